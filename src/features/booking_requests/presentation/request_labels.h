#pragma once

// Every text that turns a booking request into words for the requests pages: the inbox tabs, the
// status labels with their tone and icon, when the event takes place, the guests, and the WhatsApp
// message a member sends the contractor in the contractor's own language.

#include "features/booking_requests/domain/market_request.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/browser/outward_links.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tone.h"

#include <QList>
#include <QSet>
#include <QString>

class QWidget;

namespace velmora {

// The inbox tabs, in order; each lists the requests of its statuses (`all` lists every status).
enum class RequestTab { all, waiting, accepted, declined, closed };

QList<RequestTab> allRequestTabs();
// The statuses a tab lists: none (no filter) for `all`; {cancelled, expired} for `closed`.
QSet<MarketRequestStatus> requestTabStatuses(RequestTab tab);

struct RequestLabels {
    static QString tab(const AppLocalizations &texts, RequestTab tab);
    // The inbox's wording ("Waiting for you" for a pending one); an unknown status shows the
    // server's name, or the kit's "Unknown" when it has none.
    static QString requestStatus(const AppLocalizations &texts, MarketRequestStatus status,
                                 const std::optional<QString> &serverName = std::nullopt);
    // "1 guest", "12 guests" (Arabic by its plural forms), the number in the language's digits.
    static QString guests(const AppLocalizations &texts, int guests);
};

struct RequestStatusStyle {
    static AppTone tone(MarketRequestStatus status);
    static AppIcon icon(MarketRequestStatus status);
};

// The event's day, the session's name (or "By the hour") and the time range, joined by the
// detail separator.
QString requestWhenText(const QWidget *context, const MarketRequest &request);
// The same without the day.
QString requestSlotText(const QWidget *context, const MarketRequest &request);

// The language the contractor's texts are written in: the request's language code lower-cased and
// cut to its primary subtag ("ar-SA" → "ar"); anything but Arabic is English (an empty or a third
// language included), so a request never fails for its language.
QString requestLanguage(const MarketRequest &request);

// The message a member sends the contractor on WhatsApp, in the request's language (not the
// program's): a greeting and a sentence by status, then, when the request has a status token, a
// line with the address of its public status page on the booking site.
QString requestWhatsAppText(const MarketRequest &request, const QString &organizationName, const BookingPages &site);

// Whether an e-mail address may be handed to the mail program: a "?" or "&" in it could add
// headers or recipients to the new message, so such an address is refused.
bool requestEmailLaunchable(const QString &email);

} // namespace velmora
