/*
 * Pins the exact text of the web links built for WhatsApp, booking pages, marketplace pages and
 * legal pages, without opening them. In the table tests, Qt Test runs a slot once for each row of
 * its _data slot, so the column names and types there must match the QFETCH lines. The builders
 * get their host, site or configuration directly, except in the last test, which reads the legal
 * pages through a provider container.
 */
#include "kit/browser/outward_links.h"
#include "support/test_support.h"

#include "platform/state/provider_container.h"
#include "kit/di/kit_providers.h"

using namespace velmora;

class OutwardLinksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void digits_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("expected");
        // The number already carries its country code, so the SA beside it adds nothing: once the
        // plus, spaces and dash are dropped, 201001234567 is left, without a 966 in front.
        QTest::newRow("plus, spaces and dashes") << " +20 100-123 4567 " << "SA" << "201001234567";
        // A leading 00 does the same job as a plus: it is dropped and 966501234567 stays, although
        // the country is EG.
        QTest::newRow("leading 00") << "00966 50 123 4567" << "EG" << "966501234567";
        // A single leading 0 gives way to the country's calling code: 0100 123 4567 loses its 0
        // and gains 20, giving 201001234567.
        QTest::newRow("national with EG") << "0100 123 4567" << "EG" << "201001234567";
        QTest::newRow("national with lower-case eg") << "0100 123 4567" << "eg" << "201001234567";
        QTest::newRow("national with SA") << "050 123 4567" << "SA" << "966501234567";
        // With no calling code to put in its place, the 0 has to stay; dropping it would leave a
        // number that is neither national nor international.
        QTest::newRow("country outside the table keeps the 0") << "0100 123 4567" << "US" << "01001234567";
        QTest::newRow("no country keeps the 0") << "0100 123 4567" << "" << "01001234567";
        QTest::newRow("no digits") << "call me" << "EG" << "";
    }
    void digits()
    {
        QFETCH(QString, number);
        QFETCH(QString, country);
        QFETCH(QString, expected);
        // An empty country cell stands for nullopt, so that row covers a missing country, not an
        // empty string.
        const std::optional<QString> code = country.isEmpty() ? std::nullopt : std::optional<QString>(country);
        QCOMPARE(WhatsApp::digits(number, code), expected);
    }

    void whatsAppLinks()
    {
        const WhatsApp whatsApp(QStringLiteral("wa.me"));
        QCOMPARE(whatsApp.chat(QStringLiteral("0501234567"), QStringLiteral("SA")).toString(),
                 QStringLiteral("https://wa.me/966501234567"));
        // A bare # would cut the text after "Booking " and turn the rest into a fragment, so the
        // query must decode to the whole text and no fragment may exist.
        const QUrl withText = whatsApp.chat(QStringLiteral("+966501234567"), std::nullopt,
                                            QStringLiteral("Booking #12 & more?"));
        QCOMPARE(withText.path(), QStringLiteral("/966501234567"));
        QCOMPARE(withText.query(QUrl::FullyDecoded), QStringLiteral("text=Booking #12 & more?"));
        QVERIFY(!withText.hasFragment());
        // A share names no recipient, so the path is just the slash and the text travels in the
        // query.
        const QUrl share = whatsApp.share(QStringLiteral("حجز قاعة الكريستال"));
        QCOMPARE(share.host(), QStringLiteral("wa.me"));
        QCOMPARE(share.path(), QStringLiteral("/"));
        QCOMPARE(share.scheme(), QStringLiteral("https"));
        QVERIFY(share.hasQuery());
        QCOMPARE(share.toString(QUrl::FullyDecoded), QStringLiteral("https://wa.me/?text=حجز قاعة الكريستال"));
        // An empty number still makes a chat link, to the host's root.
        QCOMPARE(whatsApp.chat(QString()).toString(), QStringLiteral("https://wa.me/"));
    }

    void bookingPages_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("status");
        QTest::newRow("plain") << "https://velmoraevents.com" << "AB12" << "https://velmoraevents.com/book/AB12"
                               << "https://velmoraevents.com/book/status/AB12";
        // The site's trailing slash must not be doubled before book, and the slash in the code
        // must become %2F; left bare, it would split "a/b c" into two path segments.
        QTest::newRow("slash and space stay in one segment")
            << "https://velmoraevents.com/" << "a/b c" << "https://velmoraevents.com/book/a%2Fb%20c"
            << "https://velmoraevents.com/book/status/a%2Fb%20c";
        // Left bare, the ? and # would start a query and a fragment, leaving only x as the code.
        QTest::newRow("query and fragment characters") << "https://velmoraevents.com" << "x?y#z"
                                                       << "https://velmoraevents.com/book/x%3Fy%23z"
                                                       << "https://velmoraevents.com/book/status/x%3Fy%23z";
        // The site's own path is kept: book is added after /site and does not replace it.
        QTest::newRow("site below a folder") << "https://example.com/site" << "c1" << "https://example.com/site/book/c1"
                                             << "https://example.com/site/book/status/c1";
    }
    void bookingPages()
    {
        QFETCH(QString, site);
        QFETCH(QString, code);
        QFETCH(QString, link);
        QFETCH(QString, status);
        const BookingPages pages(site);
        // The encoded form is compared so that escapes such as %2F and %23 stay visible in the
        // result.
        QCOMPARE(pages.link(code).toString(QUrl::FullyEncoded), link);
        QCOMPARE(pages.status(code).toString(QUrl::FullyEncoded), status);
    }

    void marketplacePages_data()
    {
        QTest::addColumn<bool>("hall");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English hall") << true << false << "crystal-hall" << "https://velmora.com/halls/crystal-hall";
        // With a slug, Arabic puts /ar before the section, and the id ven-palace passed by the
        // test does not appear in the link.
        QTest::newRow("Arabic venue") << false << true << "al-noor-palace"
                                      << "https://velmora.com/ar/venues/al-noor-palace";
        QTest::newRow("slug with a slash") << true << false << "a/b" << "https://velmora.com/halls/a%2Fb";
        // Without a slug the link falls back to the id, in a route behind the #. The language
        // leaves no trace there: Arabic is asked for, yet no /ar appears.
        QTest::newRow("hall without slug, Arabic") << true << true << ""
                                                   << "https://velmora.com/app/#/halls/hall-crystal";
        QTest::newRow("venue without slug") << false << false << "" << "https://velmora.com/app/#/venues/ven-palace";
    }
    void marketplacePages()
    {
        QFETCH(bool, hall);
        QFETCH(bool, arabic);
        QFETCH(QString, slug);
        QFETCH(QString, expected);
        const VelmoraPages pages(QStringLiteral("https://velmora.com"));
        const std::optional<QString> s = slug.isEmpty() ? std::nullopt : std::optional<QString>(slug);
        const QUrl url = hall ? pages.hall(QStringLiteral("hall-crystal"), arabic, s)
                              : pages.venue(QStringLiteral("ven-palace"), arabic, s);
        QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
    }

    void legalPages_data()
    {
        QTest::addColumn<bool>("inApp");
        QTest::addColumn<QString>("terms");
        QTest::addColumn<QString>("privacy");
        QTest::addColumn<QString>("refund");
        QTest::newRow("desktop: as configured") << false << "https://velmoraevents.com/terms?lang=ar" << ""
                                                << "https://velmoraevents.com/refund-policy";
        // The marker joins with & where the address already has a query (lang=ar) and with ? where
        // it has none.
        QTest::newRow("in app: app=1 beside the query") << true << "https://velmoraevents.com/terms?lang=ar&app=1"
                                                        << "" << "https://velmoraevents.com/refund-policy?app=1";
    }
    void legalPages()
    {
        QFETCH(bool, inApp);
        QFETCH(QString, terms);
        QFETCH(QString, privacy);
        QFETCH(QString, refund);
        AppConfig config;
        config.termsUrl = QStringLiteral("https://velmoraevents.com/terms?lang=ar");
        // Text that is no web address must come out as a missing page. The value_or below turns
        // that into an empty QUrl, whose text matches the empty privacy cell in both rows.
        config.privacyUrl = QStringLiteral("not a url at all");
        config.refundPolicyUrl = QStringLiteral("https://velmoraevents.com/refund-policy");
        const LegalPages pages = LegalPages::of(config, inApp);
        QCOMPARE(pages[LegalPage::terms].value_or(QUrl()).toString(), terms);
        QCOMPARE(pages[LegalPage::privacy].value_or(QUrl()).toString(), privacy);
        QCOMPARE(pages[LegalPage::refundPolicy].value_or(QUrl()).toString(), refund);
        QCOMPARE(legalPagePath(LegalPage::refundPolicy), QStringLiteral("/refund-policy"));
    }

    void emptyLegalAddressesAreMissing()
    {
        AppConfig config;
        // Addresses that were never configured give nullopt on lookup, so a caller can tell a
        // missing page without inspecting a QUrl.
        const LegalPages pages = LegalPages::of(config, false);
        QVERIFY(pages.isEmpty());
        QVERIFY(!pages[LegalPage::terms].has_value());
    }

    // The desktop program uses the configured addresses as they are.
    void legalPagesProviderOnTheDesktop()
    {
        AppConfig config;
        config.privacyUrl = QStringLiteral("https://velmoraevents.com/privacy");
        // The override feeds this configuration to whatever the container computes from it, so the
        // legal pages are derived from the address set above.
        ProviderContainer container({appConfigProvider.overrideWithValue(config)});
        QCOMPARE(container.read(legalPagesProvider)[LegalPage::privacy].value_or(QUrl()).toString(),
                 QStringLiteral("https://velmoraevents.com/privacy"));
    }
};

VELMORA_TEST_CLASS(OutwardLinksTest)
#include "outward_links_test.moc"
