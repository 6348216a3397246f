/*
 * Turns booking values into words, tones and icons, and puts together the texts about time. The
 * value lookups are switches whose unknown case drops out to one shared fallback below the switch.
 * The time texts build on each other: whenText() puts the day in front of slotText(), which puts
 * the session name in front of the time range. Overloads that take a widget only look up its
 * language and pass on to the ones that take formatters. Nothing is stored between calls.
 */
#include "features/bookings/presentation/booking_labels.h"

#include "features/halls/presentation/hall_labels.h"
#include "i18n/app_texts/kit_strings.h"
#include "i18n/localization/failure_text.h"

#include <QWidget>

#include <cmath>

namespace velmora {

namespace {

// The shared fallback of statuses, history entries and conflicts. It takes the kit's strings from
// the same `texts`, so a caller passes one set of texts and the two cannot differ in language.
QString bookingUnknownLabel(const AppLocalizations &texts, const std::optional<QString> &serverName)
{
    return UnknownValueLabels::unknownLabel(kitStrings(texts), serverName);
}

} // namespace

QString BookingLabels::bookingStatus(const AppLocalizations &texts, BookingStatus status,
                                     const std::optional<QString> &serverName)
{
    // There is no default case, so a compiler that warns about switches can point out a newly
    // added status that has no label. `serverName` plays no part for a known status.
    switch (status) {
    case BookingStatus::hold: return texts.bookingStatusHold();
    case BookingStatus::pendingDeposit: return texts.bookingStatusPendingDeposit();
    case BookingStatus::confirmed: return texts.bookingStatusConfirmed();
    case BookingStatus::inProgress: return texts.bookingStatusInProgress();
    case BookingStatus::completed: return texts.bookingStatusCompleted();
    case BookingStatus::cancelled: return texts.bookingStatusCancelled();
    case BookingStatus::expired: return texts.bookingStatusExpired();
    case BookingStatus::unknown: break;
    }
    return bookingUnknownLabel(texts, serverName);
}

QString BookingLabels::bookingEvent(const AppLocalizations &texts, BookingEventKind kind,
                                    const std::optional<QString> &serverName)
{
    switch (kind) {
    case BookingEventKind::created: return texts.bookingEventCreated();
    case BookingEventKind::updated: return texts.bookingEventUpdated();
    case BookingEventKind::holdExtended: return texts.bookingEventHoldExtended();
    case BookingEventKind::committed: return texts.bookingEventCommitted();
    case BookingEventKind::depositRecorded: return texts.bookingEventDepositRecorded();
    case BookingEventKind::paymentRecorded: return texts.bookingEventPaymentRecorded();
    case BookingEventKind::refunded: return texts.bookingEventRefunded();
    case BookingEventKind::planChanged: return texts.bookingEventPlanChanged();
    case BookingEventKind::invoiceIssued: return texts.bookingEventInvoiceIssued();
    case BookingEventKind::invoiceVoided: return texts.bookingEventInvoiceVoided();
    case BookingEventKind::contractCreated: return texts.bookingEventContractCreated();
    case BookingEventKind::contractSent: return texts.bookingEventContractSent();
    case BookingEventKind::contractSigned: return texts.bookingEventContractSigned();
    case BookingEventKind::contractVoided: return texts.bookingEventContractVoided();
    case BookingEventKind::cancelled: return texts.bookingEventCancelled();
    case BookingEventKind::expired: return texts.bookingEventExpired();
    case BookingEventKind::started: return texts.bookingEventStarted();
    case BookingEventKind::completed: return texts.bookingEventCompleted();
    case BookingEventKind::unknown: break;
    }
    return bookingUnknownLabel(texts, serverName);
}

QString BookingLabels::conflictText(const AppLocalizations &texts, const SlotConflict &conflict)
{
    // There is no widget to ask here, so the formatters are found through the locale name of
    // `texts`; taking them from elsewhere could mix the digits of one language with the words of
    // another.
    const AppFormatters &formatters = AppFormatters::forLanguage(texts.localeName());
    switch (conflict.kind) {
    case ConflictKind::booking: return texts.bookingConflictBooking(conflict.label, conflict.spaceName.value_or(QString()));
    case ConflictKind::blockedTime: return texts.bookingConflictBlocked(conflict.label);
    case ConflictKind::equipment:
        return texts.bookingConflictEquipment(conflict.label, formatters.number(conflict.available.value_or(0)));
    case ConflictKind::unknown: break;
    }
    return formatters.details({bookingUnknownLabel(texts, conflict.unknownKindName), conflict.label});
}

AppTone BookingStatusStyle::tone(BookingStatus status)
{
    // Completed and expired share the neutral tone with unknown, so the tone alone does not tell
    // them apart; their icons and labels do.
    switch (status) {
    case BookingStatus::hold: return AppTone::warning;
    case BookingStatus::pendingDeposit: return AppTone::accent;
    case BookingStatus::confirmed: return AppTone::success;
    case BookingStatus::inProgress: return AppTone::info;
    case BookingStatus::cancelled: return AppTone::error;
    case BookingStatus::completed:
    case BookingStatus::expired:
    case BookingStatus::unknown: break;
    }
    return AppTone::neutral;
}

AppIcon BookingStatusStyle::icon(BookingStatus status)
{
    switch (status) {
    case BookingStatus::hold: return AppIcon::named(QStringLiteral("hourglass_top"));
    case BookingStatus::pendingDeposit: return AppIcon::named(QStringLiteral("savings"));
    case BookingStatus::confirmed: return AppIcon::named(QStringLiteral("verified"));
    case BookingStatus::inProgress: return AppIcon::named(QStringLiteral("celebration"));
    case BookingStatus::completed: return AppIcon::check();
    case BookingStatus::cancelled: return AppIcon::named(QStringLiteral("event_busy"));
    case BookingStatus::expired: return AppIcon::schedule();
    case BookingStatus::unknown: break;
    }
    return AppIcon::named(QStringLiteral("info_outline"));
}

QString holdRemainingText(const AppLocalizations &texts, const AppFormatters &formatters, const QDateTime &expiry,
                          const QDateTime &now)
{
    constexpr qint64 minuteMs = 60'000;
    constexpr qint64 hourMs = 3'600'000;
    constexpr qint64 minutesPerDay = 1440;
    constexpr qint64 hoursShownUpTo = 48;
    // Negative once the expiry has passed. Qt compares both times in UTC, so they may be in
    // different time zones, and gives 0 if either is invalid, which ends in "any moment" too.
    const qint64 remaining = now.msecsTo(expiry);
    const qint64 minutes = remaining / minuteMs; // truncated toward zero
    // Covers the past as well: 59 seconds left and 30 seconds ago both give 0 minutes, and 5
    // minutes ago gives -5.
    if (minutes < 1)
        return texts.bookingHoldAnyMoment();
    const qint64 hours = remaining / hourMs;
    if (hours < 1)
        return texts.bookingHoldMinutes(minutes, formatters.integer(minutes));
    // Hours are cut, not rounded: 47 hours 59 minutes still reads as 47 hours, and exactly 48
    // hours is the first value to go on to days.
    if (hours < hoursShownUpTo)
        return texts.bookingHoldHours(hours, formatters.integer(hours));
    // The division is done in doubles because whole numbers would lose the half that decides the
    // rounding. 60 hours are 3600 minutes, so 2.5 days, shown as 3; 59 hours are about 2.46, shown
    // as 2. The smallest count to get here is 2, from 2880 minutes.
    const auto days = static_cast<qint64>(std::llround(double(minutes) / double(minutesPerDay)));
    return texts.bookingHoldDays(days, formatters.integer(days));
}

QString holdRemainingText(const QWidget *context, const QDateTime &expiry, const QDateTime &now)
{
    return holdRemainingText(AppLocalizations::of(context), AppFormatters::of(context), expiry, now);
}

QString slotText(const AppFormatters &formatters, const EventWindow &window, const std::optional<QString> &sessionName)
{
    // A missing session name becomes an empty part, which details() skips, so the time range then
    // stands alone without a separator.
    return formatters.details({sessionName.value_or(QString()), timeRangePlain(formatters, window.range)});
}

QString slotText(const QWidget *context, const EventWindow &window, const std::optional<QString> &sessionName)
{
    return slotText(AppFormatters::of(context), window, sessionName);
}

QString whenText(const AppFormatters &formatters, const EventWindow &window, const std::optional<QString> &sessionName)
{
    // The slot text goes in as one finished part. As both levels use the same separator, day,
    // session and time range read as one flat list.
    return formatters.details({formatters.date(window.date), slotText(formatters, window, sessionName)});
}

QString whenText(const QWidget *context, const EventWindow &window, const std::optional<QString> &sessionName)
{
    return whenText(AppFormatters::of(context), window, sessionName);
}

// Has no parameter for a session name, so a caller cannot let one slip into a shared text.
QString whenTextPlain(const AppFormatters &formatters, const EventWindow &window)
{
    return formatters.details({formatters.date(window.date), timeRangePlain(formatters, window.range)});
}

} // namespace velmora
