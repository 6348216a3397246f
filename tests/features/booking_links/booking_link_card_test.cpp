// A booking link's card and texts: what each status shows (badge, requests text, buttons), the
// titles and scopes, the request counts in both languages, and the WhatsApp addresses, decoded
// back to the exact message with the link's own address inside it.

#include "features/booking_links/presentation/booking_link_labels.h"
#include "features/booking_links/presentation/widgets/booking_link_card.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_text.h"
#include "shared/widgets/widget_world.h"

#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

// Test data columns travel through QVariant, which needs these types declared, at global scope and
// before their first use in addColumn().
Q_DECLARE_METATYPE(velmora::BookingLinkKind)
Q_DECLARE_METATYPE(velmora::BookingLinkStatus)
Q_DECLARE_METATYPE(velmora::AppTone)

using namespace velmora;
using namespace velmora::test;

namespace {

// A link with the given kind and status and nothing else decided: no name, venue, hall or request.
// Only a personal link gets a contact and an expiry, so tests that change the contact must ask for
// that kind.
BookingLink linkOf(BookingLinkKind kind, BookingLinkStatus status)
{
    BookingLink link;
    link.id = QStringLiteral("lnk-1");
    link.code = QStringLiteral("NOOR-IG7K");
    link.kind = kind;
    link.status = status;
    // True for used, expired and unknown links as well, so a card that went by this flag alone
    // would show them as open.
    link.isActive = status != BookingLinkStatus::off;
    if (kind == BookingLinkKind::personal) {
        link.contact = LinkContact{QStringLiteral("Faisal"), QStringLiteral("Al-Qahtani"), QStringLiteral("+966541687954"),
                                   std::nullopt};
        // 07:00 UTC, which the expiry test expects as 10:00 in Riyadh.
        link.expiresAt = QDateTime(QDate(2026, 12, 26), QTime(7, 0), Qt::UTC);
    }
    return link;
}

// The buttons a card shows, in order, by their labels.
QStringList buttonsOf(const BookingLinkCard &card)
{
    QStringList shown;
    // The result follows the order of this list, not the positions on the card.
    for (AppButton *button : {card.copyButton(), card.whatsAppButton(), card.openButton(), card.requestButton(),
                              card.toggleButton(), card.deleteButton()}) {
        // A null pointer is a button the card never made. isHidden() asks whether the button
        // itself was hidden, so the answer does not depend on its window being on screen.
        if (button && !button->isHidden())
            shown.append(button->label());
    }
    return shown;
}

// The demo session must hold an organization, as it is written to without a check. An empty
// argument is stored as an empty text, not as a missing value.
AuthSession sessionOf(const QString &organizationName, const QString &countryCode)
{
    AuthSession session = demoSession();
    session.organization->name = organizationName;
    session.organization->countryCode = countryCode;
    return session;
}

// Only what the link and WhatsApp addresses are built from is set; the rest keeps its defaults.
// Cards made by show() take their settings from the widget world instead.
AppConfig configForLinks()
{
    AppConfig config;
    config.webSiteUrl = QStringLiteral("https://velmoraevents.com");
    config.whatsAppHost = QStringLiteral("wa.me");
    return config;
}

// The "text" parameter of a WhatsApp address, decoded once, and whether the query holds nothing
// but that one parameter written with unreserved characters and escapes.
QString decodedText(const QUrl &address)
{
    // Fully encoded, because other forms of toString() may undo escapes and so hide a character
    // that was sent wrongly.
    const QString encoded = address.toString(QUrl::FullyEncoded);
    const qsizetype at = encoded.indexOf(QStringLiteral("?text="));
    if (at < 0)
        return QStringLiteral("<no text>");
    // Skips the six characters of "?text=".
    const QString query = encoded.mid(at + 6);
    // Lets no bare "+", "&", "=" or space through, and only capital hex digits. "Noor + Sons" has
    // to arrive as "Noor%20%2B%20Sons"; a second parameter would fail on its "&".
    static const QRegularExpression strict(QStringLiteral("^([A-Za-z0-9._~-]|%[0-9A-F]{2})*$"));
    if (!strict.match(query).hasMatch())
        return QStringLiteral("<loosely encoded: %1>").arg(query);
    // Decodes one level only: "%2520" becomes "%20" and not a space. The markers returned above
    // differ from any expected message, so a failed comparison shows the reason.
    return QUrl::fromPercentEncoding(query.toUtf8());
}

} // namespace

// Two groups of tests: those on the card put it in a window through show(), while those on titles,
// counts and WhatsApp messages call the text functions directly and need no window.
class BookingLinkCardTest : public QObject {
    Q_OBJECT
private:
    // Declared in the order of dependence, so that destruction, which runs backwards, removes the
    // window first and the world last.
    std::unique_ptr<WidgetWorld> m_world;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;

    // Shows one card in a fresh world and window. The window owns the card, so the pointer is good
    // until cleanup(). Call it once in a test: a second call would replace the world while the
    // earlier container and window still use it.
    BookingLinkCard *show(const BookingLink &link, const QString &language = QStringLiteral("en"))
    {
        m_world = std::make_unique<WidgetWorld>(language);
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_window = windowWith(*m_container, language, 720, 400);
        auto *column = new QVBoxLayout(m_window.get());
        auto *card = new BookingLinkCard(link);
        // The card was made without a parent; adding it to the window's layout gives it one.
        column->addWidget(card);
        // Takes up the remaining height, so that the card is not stretched to fill the window.
        column->addStretch();
        settle();
        return card;
    }

private Q_SLOTS:
    void cleanup()
    {
        // The window goes first, as its widgets still use the container, and the container before
        // the world that supplied its overrides.
        m_window.reset();
        m_container.reset();
        m_world.reset();
    }

    // Every status of both kinds: the badge, the requests text, the expiry and the buttons.
    void cardPerStatus_data()
    {
        QTest::addColumn<BookingLinkKind>("kind");
        QTest::addColumn<BookingLinkStatus>("status");
        QTest::addColumn<bool>("hasRequest");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<AppTone>("tone");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("expiryShown");
        QTest::addColumn<QStringList>("buttons");

        // The three sharing buttons, which only the rows of active links expect.
        const QStringList open{"Copy link", "Send on WhatsApp", "Open"};
        const auto general = BookingLinkKind::general;
        const auto personal = BookingLinkKind::personal;
        QTest::newRow("general active") << general << BookingLinkStatus::active << false << "Open" << AppTone::success
                                        << "link" << false << (open + QStringList{"Turn off", "Delete"});
        // The only row that expects an expiry. Other personal links have the same date set, but it
        // is not shown once they are off, used, expired or unknown.
        QTest::newRow("personal active") << personal << BookingLinkStatus::active << false << "Open" << AppTone::success
                                         << "link" << true << (open + QStringList{"Turn off", "Delete"});
        // A link that is off cannot be shared, and its toggle offers the way back.
        QTest::newRow("general off") << general << BookingLinkStatus::off << false << "Turned off" << AppTone::neutral
                                     << "visibility_off" << false << QStringList{"Turn on", "Delete"};
        QTest::newRow("personal off") << personal << BookingLinkStatus::off << false << "Turned off" << AppTone::neutral
                                      << "visibility_off" << false << QStringList{"Turn on", "Delete"};
        QTest::newRow("personal used with its request")
            << personal << BookingLinkStatus::used << true << "Used" << AppTone::brand << "verified" << false
            << QStringList{"Open its request", "Delete"};
        // Used, but without a request id, so there is no request to open.
        QTest::newRow("general used") << general << BookingLinkStatus::used << false << "Used" << AppTone::brand
                                      << "verified" << false << QStringList{"Delete"};
        QTest::newRow("personal expired") << personal << BookingLinkStatus::expired << false << "Expired"
                                          << AppTone::neutral << "schedule" << false << QStringList{"Delete"};
        // The request button depends on the request id and not on the kind: a general link shows
        // it too.
        QTest::newRow("general expired with a request")
            << general << BookingLinkStatus::expired << true << "Expired" << AppTone::neutral << "schedule" << false
            << QStringList{"Open its request", "Delete"};
        // For a status the program does not know, the badge shows the server's own word, here with
        // the spaces around it removed. Sharing and the toggle are not offered.
        QTest::newRow("unknown with a request") << personal << BookingLinkStatus::unknown << true << "paused"
                                                << AppTone::neutral << "info" << false
                                                << QStringList{"Open its request", "Delete"};
    }
    void cardPerStatus()
    {
        QFETCH(BookingLinkKind, kind);
        QFETCH(BookingLinkStatus, status);
        QFETCH(bool, hasRequest);
        QFETCH(QString, badge);
        QFETCH(AppTone, tone);
        QFETCH(QString, icon);
        QFETCH(bool, expiryShown);
        QFETCH(QStringList, buttons);

        BookingLink link = linkOf(kind, status);
        if (status == BookingLinkStatus::unknown)
            link.statusName = QStringLiteral("  paused ");
        if (hasRequest)
            link.requestId = QStringLiteral("req-1");
        // The same counts in all rows, since the requests text must not depend on the status.
        link.requestCount = 3;
        link.pendingCount = 1;
        BookingLinkCard *card = show(link);

        QCOMPARE(card->statusBadge()->label(), badge);
        QCOMPARE(card->statusBadge()->tone(), tone);
        QCOMPARE(card->statusBadge()->icon().name(), icon);
        QCOMPARE(card->requestsFact()->textView()->text(), "3 requests, 1 waiting");
        // A fact that does not apply is not created at all, so null is what the test looks for.
        QCOMPARE(card->expiryFact() != nullptr, expiryShown);
        // The phone is tied to the kind alone and stays on the card in each status.
        QCOMPARE(card->phoneFact() != nullptr, kind == BookingLinkKind::personal);
        QCOMPARE(buttonsOf(*card), buttons);
        QCOMPARE(card->addressLabel()->text(), "https://velmoraevents.com/book/NOOR-IG7K");
        // As plain text, a code with markup characters in it is shown as it is and not
        // interpreted.
        QCOMPARE(card->addressLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(card->addressLabel()->layoutDirection(), Qt::LeftToRight);
    }

    // The expiry of an open personal link in the device's time, in the language's digits.
    void expiryInTheDevicesTime()
    {
        // Set before the card is built, as the card writes its expiry in the zone that holds at
        // that time. Riyadh is three hours ahead of UTC, so 07:00 becomes 10:00.
        const DeviceZone zone("Asia/Riyadh");
        BookingLinkCard *card = show(linkOf(BookingLinkKind::personal, BookingLinkStatus::active), QStringLiteral("ar"));
        QVERIFY(card->expiryFact());
        const QString shown = card->expiryFact()->textView()->text();
        // The expected date has no zone given and therefore counts as device time, the same as
        // what the card should show.
        QCOMPARE(shown, QStringLiteral("مفتوح حتى ") + AppFormatters::forLanguage(QStringLiteral("ar"))
                                                          .dateTime(QDateTime(QDate(2026, 12, 26), QTime(10, 0))));
        // The comparison above uses the program's own formatter on both sides, so it could not
        // tell if that wrote Western digits. This line looks for the ten in Arabic digits.
        QVERIFY2(shown.contains(QStringLiteral("١٠")), qPrintable(shown));
    }

    void titleAndScope_data()
    {
        QTest::addColumn<BookingLinkKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("contactFirst");
        QTest::addColumn<QString>("venue");
        QTest::addColumn<QString>("hall");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("scope");
        // With both names known, the scope gives the hall and its venue.
        QTest::newRow("named general, hall at venue") << BookingLinkKind::general << "Instagram" << "" << "Al Noor Palace"
                                                      << "Crystal Hall" << "Instagram"
                                                      << "Opens Crystal Hall at Al Noor Palace";
        QTest::newRow("unnamed general, venue") << BookingLinkKind::general << "" << "" << "Al Noor Palace" << ""
                                                << "General link" << "Opens Al Noor Palace";
        // A hall is named only together with its venue. Without one the scope falls back to all
        // venues and the hall's name is not used.
        QTest::newRow("hall without venue") << BookingLinkKind::general << "" << "" << "" << "Crystal Hall"
                                            << "General link" << "Opens every venue";
        // A personal link is titled by its contact's full name, even when it has a name of its
        // own.
        QTest::newRow("personal with contact") << BookingLinkKind::personal << "Ignored" << "Faisal" << "" << ""
                                               << "Faisal Al-Qahtani" << "Opens every venue";
        QTest::newRow("personal without contact") << BookingLinkKind::personal << "" << "" << "" << ""
                                                  << "Personal link" << "Opens every venue";
        QTest::newRow("unknown kind is titled as general") << BookingLinkKind::unknown << "" << "" << "" << ""
                                                           << "General link" << "Opens every venue";
    }
    void titleAndScope()
    {
        QFETCH(BookingLinkKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, contactFirst);
        QFETCH(QString, venue);
        QFETCH(QString, hall);
        QFETCH(QString, title);
        QFETCH(QString, scope);
        BookingLink link = linkOf(kind, BookingLinkStatus::active);
        // linkOf() gives each personal link a contact, which the rows without one must not have.
        link.contact.reset();
        if (!contactFirst.isEmpty())
            link.contact = LinkContact{contactFirst, QStringLiteral("Al-Qahtani"), QStringLiteral("+966541687954"), {}};
        // An empty column stands for a missing value, so the field is left unset instead of being
        // set to an empty text.
        if (!name.isEmpty())
            link.name = name;
        if (!venue.isEmpty())
            link.venueName = venue;
        if (!hall.isEmpty())
            link.hallName = hall;
        const AppLocalizations &texts = lookupAppLocalizations(QLocale(QStringLiteral("en")));
        QCOMPARE(BookingLinkLabels::bookingLinkTitle(texts, link), title);
        QCOMPARE(BookingLinkLabels::bookingLinkScope(texts, link), scope);
    }

    void requestsText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << "en" << 0 << 0 << "No requests yet";
        QTest::newRow("one") << "en" << 1 << 0 << "1 request";
        QTest::newRow("five, two waiting") << "en" << 5 << 2 << "5 requests, 2 waiting";
        // The request count picks singular or plural; the waiting part has the same form for one
        // as for two.
        QTest::newRow("one, one waiting") << "en" << 1 << 1 << "1 request, 1 waiting";
        // The waiting part appears only for a number above zero, so -1 is dropped and not printed.
        QTest::newRow("negative pending reads as none") << "en" << 2 << -1 << "2 requests";
        QTest::newRow("Arabic none") << "ar" << 0 << 0 << "لا طلبات بعد";
        // Arabic has a dual: the word alone says two, without a digit.
        QTest::newRow("Arabic two") << "ar" << 2 << 0 << "طلبان";
        // Three to ten take the plural, here with five; the digits are Arabic ones as well.
        QTest::newRow("Arabic few, waiting") << "ar" << 5 << 2 << "٥ طلبات، ٢ بانتظار الرد";
        // From eleven the counted noun is singular again, in a form of its own.
        QTest::newRow("Arabic many") << "ar" << 11 << 0 << "١١ طلبًا";
    }
    void requestsText()
    {
        QFETCH(QString, language);
        QFETCH(int, requests);
        QFETCH(int, pending);
        QFETCH(QString, text);
        BookingLink link = linkOf(BookingLinkKind::general, BookingLinkStatus::active);
        link.requestCount = requests;
        link.pendingCount = pending;
        // The words come from the texts and the digits from the formatter, so both must be given
        // the same language.
        QCOMPARE(BookingLinkLabels::bookingLinkRequests(lookupAppLocalizations(QLocale(language)),
                                                        AppFormatters::forLanguage(language), link),
                 text);
    }

    // The message travels fully encoded: decoded once it is the message exactly, whatever the
    // names hold, and the link's address inside it is the address as the card shows it.
    void whatsAppMessageArrivesUnchanged_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("organization");
        QTest::addColumn<QString>("firstName"); // empty: no contact
        QTest::addColumn<QString>("code");
        // Each of these characters has a meaning in a query: a bare "+" may be read as a space,
        // "&" ends the parameter and "%" starts an escape.
        QTest::newRow("plus, ampersand and percent") << "en" << "Noor + Sons & Co 100%" << "" << "NOOR-IG7K";
        // The code holds a literal "%3D". In the link's address it is written "%253D", and inside
        // the WhatsApp query "%25253D"; each reader takes off one level, and the code comes out
        // unchanged.
        QTest::newRow("a code that needs escaping") << "en" << "Al Noor" << "" << "A B/+&%3D?x";
        // The "%20" belongs to the name and must not turn into a space.
        QTest::newRow("contact with plus and ampersand") << "en" << "Al Noor" << "Sara+Lina & %20" << "AB12";
        QTest::newRow("Arabic names") << "ar" << "قاعات النور" << "فيصل" << "NOOR-IG7K";
        QTest::newRow("no organization") << "en" << "" << "" << "AB12";
    }
    void whatsAppMessageArrivesUnchanged()
    {
        QFETCH(QString, language);
        QFETCH(QString, organization);
        QFETCH(QString, firstName);
        QFETCH(QString, code);
        const AppConfig config = configForLinks();
        // Only a personal link comes with a contact, and the first name below is written into it
        // without a check.
        BookingLink link = linkOf(firstName.isEmpty() ? BookingLinkKind::general : BookingLinkKind::personal,
                                  BookingLinkStatus::active);
        link.code = code;
        if (!firstName.isEmpty())
            link.contact->firstName = firstName;
        // The row without an organization has no session at all, not a session with an empty name.
        const std::optional<AuthSession> session =
            organization.isEmpty() ? std::nullopt : std::optional<AuthSession>(sessionOf(organization, QString()));
        const AppLocalizations &texts = lookupAppLocalizations(QLocale(language));

        const LinkWhatsApp sent = linkWhatsApp(texts, config, session, link);
        const QString address = bookingLinkAddress(config, link);
        // The address closes the message in both languages, so no word or full stop can run into
        // it.
        QVERIFY(sent.message.endsWith(address));
        QVERIFY(sent.message.contains(organization));
        if (!firstName.isEmpty())
            QVERIFY(sent.message.contains(firstName));
        // Compares the whole message, so a character lost, added or decoded twice anywhere in it
        // would show.
        QCOMPARE(decodedText(sent.address), sent.message);
        QCOMPARE(sent.address.host(), "wa.me");
        QCOMPARE(sent.address.scheme(), "https");
        // The address of the link survives one decoding: its code is still one escaped segment.
        QCOMPARE(QUrl(address, QUrl::StrictMode).path(QUrl::FullyDecoded), QStringLiteral("/book/") + code);
    }

    // Without a contact the share form carries only the text; with one the chat goes to the
    // contact's number under the organization's country code.
    void whatsAppShareOrChat_data()
    {
        QTest::addColumn<QString>("phone"); // empty: no contact
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("path");
        // No number in the path: the member picks the chat after opening the address.
        QTest::newRow("share") << "" << "SA" << "/";
        // The number already has its country code, so only the plus sign and the spaces go.
        QTest::newRow("international number") << "+966 55 210 4417" << "SA" << "/966552104417";
        // The leading 0 gives way to 966, and the country code is accepted in small letters.
        QTest::newRow("local number under the country code") << "055 210 4417" << "sa" << "/966552104417";
        // Without a country there is nothing to put in place of the 0, so the digits stay as they
        // were typed.
        QTest::newRow("local number without a known country") << "055 210 4417" << "" << "/0552104417";
    }
    void whatsAppShareOrChat()
    {
        QFETCH(QString, phone);
        QFETCH(QString, country);
        QFETCH(QString, path);
        BookingLink link = linkOf(BookingLinkKind::personal, BookingLinkStatus::active);
        // The link stays personal here, so it is the missing contact, not the kind, that leads to
        // the share form.
        if (phone.isEmpty())
            link.contact.reset();
        else
            link.contact->phone = phone;
        const LinkWhatsApp sent = linkWhatsApp(lookupAppLocalizations(QLocale(QStringLiteral("en"))), configForLinks(),
                                               sessionOf(QStringLiteral("Al Noor"), country), link);
        QCOMPARE(sent.address.path(), path);
        // The greeting follows the same choice: a message to be shared names the organization
        // alone, while one to a contact begins with the first name.
        QVERIFY(sent.message.startsWith(phone.isEmpty() ? QStringLiteral("Book with Al Noor: ")
                                                        : QStringLiteral("Hello Faisal, this is Al Noor. ")));
    }
};

VELMORA_TEST_CLASS(BookingLinkCardTest)
#include "booking_link_card_test.moc"
