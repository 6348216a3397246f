/*
 * Maps a booking request's status and fields to the tab filters, labels, tones, icons and texts
 * shown on screen, and writes the message sent to the contractor. Nothing here keeps state: each
 * result depends on the arguments and the localization tables. Screen texts follow the program's
 * language, through the texts or widget passed in, while the WhatsApp message follows the
 * request's own language through requestLanguage. A status this client does not know has its own
 * path in each mapping, so it still gets a label, a tone, an icon and a message.
 */
#include "features/booking_requests/presentation/request_labels.h"

#include "features/bookings/presentation/booking_labels.h"
#include "i18n/app_texts/kit_strings.h"
#include "i18n/localization/failure_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <QWidget>

namespace velmora {

QList<RequestTab> allRequestTabs()
{
    return {RequestTab::all, RequestTab::waiting, RequestTab::accepted, RequestTab::declined, RequestTab::closed};
}

// An empty set means "no filter", not "no requests". MarketRequestStatus::unknown is in none of
// the sets, so a request with that status can be listed under `all` alone. A status added to the
// enum has to be placed in a set here to be found under a narrower tab.
QSet<MarketRequestStatus> requestTabStatuses(RequestTab tab)
{
    switch (tab) {
    case RequestTab::all: return {};
    case RequestTab::waiting: return {MarketRequestStatus::pending};
    case RequestTab::accepted: return {MarketRequestStatus::accepted};
    case RequestTab::declined: return {MarketRequestStatus::declined};
    case RequestTab::closed: return {MarketRequestStatus::cancelled, MarketRequestStatus::expired};
    }
    return {};
}

QString RequestLabels::tab(const AppLocalizations &texts, RequestTab tab)
{
    switch (tab) {
    case RequestTab::all: return texts.requestTabAll();
    case RequestTab::waiting: return texts.requestTabWaiting();
    case RequestTab::accepted: return texts.requestTabAccepted();
    case RequestTab::declined: return texts.requestTabDeclined();
    case RequestTab::closed: return texts.requestTabClosed();
    }
    return {};
}

QString RequestLabels::requestStatus(const AppLocalizations &texts, MarketRequestStatus status,
                                     const std::optional<QString> &serverName)
{
    // There is no default case, so compilers that check enum switches can point out a status added
    // later. The server's name is used for the unknown status; a known one keeps the local wording
    // even when a name is passed.
    switch (status) {
    case MarketRequestStatus::pending: return texts.requestStatusPending();
    case MarketRequestStatus::accepted: return texts.requestStatusAccepted();
    case MarketRequestStatus::declined: return texts.requestStatusDeclined();
    case MarketRequestStatus::cancelled: return texts.requestStatusCancelled();
    case MarketRequestStatus::expired: return texts.requestStatusExpired();
    case MarketRequestStatus::unknown: break;
    }
    return UnknownValueLabels::unknownLabel(kitStrings(texts), serverName);
}

QString RequestLabels::guests(const AppLocalizations &texts, int guests)
{
    // The count goes in twice: the raw number selects the plural form, and the formatted string is
    // what the reader sees.
    return texts.requestGuests(guests, AppFormatters::forLanguage(texts.localeName()).number(guests));
}

AppTone RequestStatusStyle::tone(MarketRequestStatus status)
{
    // Cancelled, expired and unknown share the neutral tone, so icon() and the label are what tell
    // them apart.
    switch (status) {
    case MarketRequestStatus::pending: return AppTone::warning;
    case MarketRequestStatus::accepted: return AppTone::success;
    case MarketRequestStatus::declined: return AppTone::error;
    case MarketRequestStatus::cancelled:
    case MarketRequestStatus::expired:
    case MarketRequestStatus::unknown: break;
    }
    return AppTone::neutral;
}

AppIcon RequestStatusStyle::icon(MarketRequestStatus status)
{
    switch (status) {
    case MarketRequestStatus::pending: return AppIcon::named(QStringLiteral("hourglass_top"));
    case MarketRequestStatus::accepted: return AppIcon::named(QStringLiteral("verified"));
    case MarketRequestStatus::declined: return AppIcon::cancel();
    case MarketRequestStatus::cancelled: return AppIcon::named(QStringLiteral("event_busy"));
    case MarketRequestStatus::expired: return AppIcon::schedule();
    case MarketRequestStatus::unknown: break;
    }
    return AppIcon::info();
}

QString requestWhenText(const QWidget *context, const MarketRequest &request)
{
    // The "by the hour" wording replaces a session name that is absent; a name that is present but
    // empty is passed on as it is.
    return whenText(context, request.window,
                    request.sessionName.value_or(AppLocalizations::of(context).slotByTheHour()));
}

QString requestSlotText(const QWidget *context, const MarketRequest &request)
{
    return slotText(context, request.window,
                    request.sessionName.value_or(AppLocalizations::of(context).slotByTheHour()));
}

QString requestLanguage(const MarketRequest &request)
{
    // Trimming and lower-casing come before the cut, so " AR_sa " becomes "ar_sa" and then "ar".
    // The whole first part is compared: "arz" gives "en", and so does an empty code.
    QString code = request.language.trimmed().toLower();
    code = code.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0);
    return code == QLatin1String("ar") ? QStringLiteral("ar") : QStringLiteral("en");
}

QString requestWhatsAppText(const MarketRequest &request, const QString &organizationName, const BookingPages &site)
{
    const QString language = requestLanguage(request);
    // Texts and formatters are both looked up by the request's language, so the date in the
    // sentence matches the words around it. No widget is involved, and the program's current
    // language has no effect.
    const AppLocalizations &texts = lookupAppLocalizations(QLocale(language));
    const AppFormatters &formatters = AppFormatters::forLanguage(language);
    const QString firstName = request.contact.firstName.trimmed();
    const QString when = whenTextPlain(formatters, request.window);
    // Each sentence is filled in one pass, so a name holding "%1" stays as it is.
    QString message;
    switch (request.status) {
    case MarketRequestStatus::pending:
        message = texts.requestWhatsAppPending().arg(firstName, organizationName, request.number, request.hallName, when);
        break;
    case MarketRequestStatus::accepted:
        // The sixth value is the booking reference; while the request has none, its own number
        // stands in, so the sentence has no gap.
        message = texts.requestWhatsAppAccepted().arg(firstName, organizationName, request.number, request.hallName,
                                                      when, request.bookingReference.value_or(request.number));
        break;
    case MarketRequestStatus::declined:
        message = texts.requestWhatsAppDeclined().arg(firstName, organizationName, request.number, request.hallName, when);
        break;
    case MarketRequestStatus::cancelled:
    case MarketRequestStatus::expired:
    case MarketRequestStatus::unknown:
        // Cancelled, expired and unknown requests share a sentence that takes neither the hall nor
        // the time, just the first name, the organization and the request number.
        message = texts.requestWhatsAppOther().arg(firstName, organizationName, request.number);
        break;
    }
    // The token is tested for presence before it is read, and an empty one adds no line. Full
    // encoding writes spaces and non-ASCII characters as percent escapes, so the address stays in
    // one piece within the plain text.
    if (request.statusToken && !request.statusToken->isEmpty())
        message += QLatin1Char('\n')
                   + texts.requestWhatsAppFollow(site.status(*request.statusToken).toString(QUrl::FullyEncoded));
    return message;
}

bool requestEmailLaunchable(const QString &email)
{
    const QString trimmed = email.trimmed();
    return !trimmed.isEmpty() && !trimmed.contains(QLatin1Char('?')) && !trimmed.contains(QLatin1Char('&'));
}

} // namespace velmora
