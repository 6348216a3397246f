#pragma once

// The texts, tones and icons of a booking link, for its card, the link-ready view and the page.

#include "features/booking_links/domain/booking_link.h"
#include "features/booking_links/presentation/booking_links_state.h"
#include "features/booking_requests/domain/market_request.h"
#include "features/public_booking/domain/hall_calendar.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tone.h"

#include <QString>

#include <optional>

namespace velmora {

class AppLocalizations;
class AppFormatters;
class VelmoraKitLocalizations;

struct BookingLinkLabels {
    // A personal link: its contact's name, else "Personal link"; any other: its name, else
    // "General link".
    static QString bookingLinkTitle(const AppLocalizations &texts, const BookingLink &link);
    // "Opens <hall> at <venue>", "Opens <venue>", or "Opens every venue" without a venue (a hall
    // alone included).
    static QString bookingLinkScope(const AppLocalizations &texts, const BookingLink &link);
    // "Open", "Turned off", "Used", "Expired"; unknown: the server's name, or the kit's "Unknown".
    static QString bookingLinkStatus(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                                     BookingLinkStatus status, const std::optional<QString> &name = std::nullopt);
    // "No requests yet", "1 request", "5 requests"; with pending ones "5 requests, 2 waiting"; the
    // counts written in the language's digits and plural forms.
    static QString bookingLinkRequests(const AppLocalizations &texts, const AppFormatters &formatters,
                                       const BookingLink &link);
    // "General links", "Personal links".
    static QString tab(const AppLocalizations &texts, LinkTab tab);
    // A day or session of a hall's month: "Free", "Partly booked", "Booked"; "Not available" for
    // a day the hall takes nothing on and for a state this client does not know.
    static QString dayState(const AppLocalizations &texts, DayState state);
    // A request's status in its sender's words: "Waiting for the venue", "Accepted", "Declined",
    // "Cancelled", "Expired"; unknown: the server's name, or the kit's "Unknown".
    static QString clientRequestStatus(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                                       MarketRequestStatus status, const std::optional<QString> &name = std::nullopt);
};

struct BookingLinkStatusStyle {
    // Active success, used brand, the others neutral.
    static AppTone tone(BookingLinkStatus status);
    // Active a link, off a crossed-out eye, used a verified tick, expired a clock, unknown an
    // information sign.
    static AppIcon icon(BookingLinkStatus status);
};

// The status of a link as a badge: its label, tone and icon.
class BookingLinkStatusBadge final : public AppBadge {
    Q_OBJECT
public:
    explicit BookingLinkStatusBadge(const BookingLink &link, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    BookingLinkStatus m_status;
    std::optional<QString> m_statusName;
};

} // namespace velmora
