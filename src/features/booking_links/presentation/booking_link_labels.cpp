/*
 * Chooses the wording, tone and icon that show a booking link, and draws its status as a badge.
 * The label functions are stateless: they take the texts and formatters from the caller, so a
 * language change means calling them again. The badge does that by keeping the status it was built
 * with and setting its label anew. Values without a wording of their own leave the switches and
 * reach a fallback after them.
 */
#include "features/booking_links/presentation/booking_link_labels.h"

#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QEvent>

namespace velmora {

QString BookingLinkLabels::bookingLinkTitle(const AppLocalizations &texts, const BookingLink &link)
{
    if (link.kind == BookingLinkKind::personal) {
        // A personal link may come without a contact, or with one whose names are blank; both give
        // an empty string here and so the generic title. The link's own `name` is not consulted
        // for this kind.
        const QString name = link.contact ? link.contact->name() : QString();
        return name.isEmpty() ? texts.bookingLinkPersonal() : name;
    }
    // Also reached by a link of unknown kind, which is titled like a general one.
    return link.name ? *link.name : texts.bookingLinkGeneral();
}

QString BookingLinkLabels::bookingLinkScope(const AppLocalizations &texts, const BookingLink &link)
{
    // The venue is tested first because the hall wording needs both names; a hall without a venue
    // therefore reads as every venue.
    if (!link.venueName)
        return texts.bookingLinkScopeEveryVenue();
    if (link.hallName)
        return texts.bookingLinkScopeHall(*link.hallName, *link.venueName);
    return texts.bookingLinkScopeVenue(*link.venueName);
}

QString BookingLinkLabels::dayState(const AppLocalizations &texts, DayState state)
{
    // Each state is listed and there is no `default`, so a compiler that checks switches over
    // enums can point out a state added later.
    switch (state) {
    case DayState::free: return texts.dayStateFree();
    case DayState::partlyBooked: return texts.dayStatePartlyBooked();
    case DayState::booked: return texts.dayStateBooked();
    // Both states share the wording below, so a state this client cannot read is never shown as
    // free.
    case DayState::unavailable:
    case DayState::unknown: break;
    }
    return texts.dayStateNotAvailable();
}

QString BookingLinkLabels::bookingLinkStatus(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                                             BookingLinkStatus status, const std::optional<QString> &name)
{
    switch (status) {
    case BookingLinkStatus::active: return texts.bookingLinkStatusActive();
    case BookingLinkStatus::off: return texts.bookingLinkStatusOff();
    case BookingLinkStatus::used: return texts.bookingLinkStatusUsed();
    case BookingLinkStatus::expired: return texts.bookingLinkStatusExpired();
    case BookingLinkStatus::unknown: break;
    }
    // Only an unknown status uses `name`; for a known one the argument is ignored, even when it is
    // set.
    return UnknownValueLabels::unknownLabel(kit, name);
}

QString BookingLinkLabels::clientRequestStatus(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                                               MarketRequestStatus status, const std::optional<QString> &name)
{
    switch (status) {
    case MarketRequestStatus::pending: return texts.bookStatusPending();
    case MarketRequestStatus::accepted: return texts.bookStatusAccepted();
    case MarketRequestStatus::declined: return texts.bookStatusDeclined();
    case MarketRequestStatus::cancelled: return texts.bookStatusCancelled();
    case MarketRequestStatus::expired: return texts.bookStatusExpired();
    case MarketRequestStatus::unknown: break;
    }
    // Also catches a value outside the enum, so the function returns a text on every path.
    return UnknownValueLabels::unknownLabel(kit, name);
}

QString BookingLinkLabels::bookingLinkRequests(const AppLocalizations &texts, const AppFormatters &formatters,
                                               const BookingLink &link)
{
    const int count = link.requestCount;
    // Zero pending requests, or a negative count, drop the waiting part: 5 requests with 0 pending
    // are worded as 5 requests alone.
    if (link.pendingCount <= 0)
        return texts.bookingLinkRequests(count, formatters.number(count));
    // The total goes in twice, as a number and as formatted text, while the pending count goes in
    // as text only: 5 and 2 are passed as 5, "5" and "2" in a language with Latin digits.
    return texts.bookingLinkRequestsWaiting(count, formatters.number(count), formatters.number(link.pendingCount));
}

QString BookingLinkLabels::tab(const AppLocalizations &texts, LinkTab tab)
{
    switch (tab) {
    case LinkTab::personal: return texts.bookingLinksTabPersonal();
    // General leaves the switch to share the final return, which gives a value outside the enum a
    // title too.
    case LinkTab::general: break;
    }
    return texts.bookingLinksTabGeneral();
}

AppTone BookingLinkStatusStyle::tone(BookingLinkStatus status)
{
    switch (status) {
    case BookingLinkStatus::active: return AppTone::success;
    case BookingLinkStatus::used: return AppTone::brand;
    // A link that is off, expired or unknown gets the neutral tone, so only its icon and label
    // tell these apart.
    case BookingLinkStatus::off:
    case BookingLinkStatus::expired:
    case BookingLinkStatus::unknown: break;
    }
    return AppTone::neutral;
}

AppIcon BookingLinkStatusStyle::icon(BookingLinkStatus status)
{
    switch (status) {
    case BookingLinkStatus::active: return AppIcon::named(QStringLiteral("link"));
    case BookingLinkStatus::off: return AppIcon::visibilityOff();
    case BookingLinkStatus::used: return AppIcon::named(QStringLiteral("verified"));
    case BookingLinkStatus::expired: return AppIcon::schedule();
    case BookingLinkStatus::unknown: break;
    }
    return AppIcon::info();
}

// The base starts with an empty label because the text is looked up through `this`, which the body
// does once the base exists. Tone and icon do not depend on the language and are set only here.
// The status and its name are copied, so the badge does not need `link` afterwards; a changed
// status takes a new badge.
BookingLinkStatusBadge::BookingLinkStatusBadge(const BookingLink &link, QWidget *parent)
    : AppBadge(QString(), BookingLinkStatusStyle::tone(link.status), BookingLinkStatusStyle::icon(link.status), parent),
      m_status(link.status), m_statusName(link.statusName)
{
    retranslate();
}

void BookingLinkStatusBadge::retranslate()
{
    setLabel(BookingLinkLabels::bookingLinkStatus(AppLocalizations::of(this), VelmoraKitLocalizations::of(this),
                                                  m_status, m_statusName));
}

void BookingLinkStatusBadge::changeEvent(QEvent *event)
{
    // The base class handles the event first; the label is then replaced for the two events that
    // can change its wording.
    AppBadge::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
