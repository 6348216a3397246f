#pragma once

// Every text that turns a booking value into words, so that the booking pages, the lists, the
// quote panel, the calendar, events, documents and booking requests say the same thing the same
// way in both languages: statuses (with their tone and icon), history entries, slot conflicts,
// the hold countdown and the texts that say when an event takes place.
//
// The payment, payment-type and instalment labels sit with the money cards that show them.

#include "core/time_spans.h"
#include "features/bookings/domain/booking.h"
#include "features/bookings/domain/quote.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tone.h"

#include <QDateTime>
#include <QString>

#include <optional>

class QWidget;

namespace velmora {

struct BookingLabels {
    // The status's label; an unknown status shows the server's name trimmed, or the kit's
    // "Unknown" when that is absent or blank.
    static QString bookingStatus(const AppLocalizations &texts, BookingStatus status,
                                 const std::optional<QString> &serverName = std::nullopt);
    // One history entry's label; an unknown kind as for statuses.
    static QString bookingEvent(const AppLocalizations &texts, BookingEventKind kind,
                                const std::optional<QString> &serverName = std::nullopt);
    // Why a slot is taken: "Taken by <reference> (<space>)" (empty brackets without a space
    // name), "Blocked: <reason>", "<item>: only <n> free" (0 when the count is missing), or for an
    // unknown kind its label and the reference joined by the language's detail separator.
    // Numbers and separators follow the language of `texts`.
    static QString conflictText(const AppLocalizations &texts, const SlotConflict &conflict);
};

struct BookingStatusStyle {
    static AppTone tone(BookingStatus status);
    // Shared by the status badge and the booking page's status card.
    static AppIcon icon(BookingStatus status);
};

// How long a hold has left, as a bare duration ("3 hours", "٣ ساعات"): under a minute (or past)
// "any moment"; under an hour the whole minutes; under 48 hours the whole hours; otherwise the
// days, rounded to the nearest (halves up). Arabic picks its plural form by the count.
QString holdRemainingText(const AppLocalizations &texts, const AppFormatters &formatters, const QDateTime &expiry,
                          const QDateTime &now);
// In the language of `context`.
QString holdRemainingText(const QWidget *context, const QDateTime &expiry, const QDateTime &now);

// The session's name (when given) and the window's time range ("8:00 PM – 1:00 AM"), joined by
// the language's detail separator; empty parts are skipped.
QString slotText(const AppFormatters &formatters, const EventWindow &window,
                 const std::optional<QString> &sessionName = std::nullopt);
QString slotText(const QWidget *context, const EventWindow &window,
                 const std::optional<QString> &sessionName = std::nullopt);

// The window's day ("Sun, 13 Dec 2026") and `slotText`, joined by the detail separator.
QString whenText(const AppFormatters &formatters, const EventWindow &window,
                 const std::optional<QString> &sessionName = std::nullopt);
QString whenText(const QWidget *context, const EventWindow &window,
                 const std::optional<QString> &sessionName = std::nullopt);

// The day and the time range, never a session name: for share texts and documents, which have no
// view to take the language from.
QString whenTextPlain(const AppFormatters &formatters, const EventWindow &window);

} // namespace velmora
