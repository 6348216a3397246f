/*
 * Checks how links are opened and built without opening anything: a recording launcher takes the
 * place of the system and keeps the addresses it is handed. The opening tests look at the answer
 * of the link service and at that record, because a refused address must not reach the launcher
 * either. The static address builders and the choice of update link are checked on what they
 * return, the latter against one fixed configuration. Qt Test fills the rows of a data-driven test
 * from the function of the same name ending in _data before it runs the test.
 */
#include "kit/browser/link_service.h"
#include "kit/browser/update_links.h"
#include "support/test_support.h"

#include <stdexcept>

using namespace velmora;

namespace {

// Records what would have been handed to the system.
struct Launches {
    // Holds only addresses for which the launcher returned normally: a raise throws before the
    // append and leaves no entry.
    QList<QUrl> urls;
    bool answer = true;
    bool raise = false;

    // The returned function captures this, so the Launches object must stay in place and outlive
    // any service made from it. In exchange, a test can change answer or raise after building the
    // service, and the next call sees the change.
    UrlLauncher launcher()
    {
        return [this](const QUrl &url, LaunchMode) {
            if (raise)
                throw std::runtime_error("no handler");
            urls.append(url);
            return answer;
        };
    }
};

// The rows of updateLinks_data() repeat these addresses as expected results, so a change here has
// to be made there too.
AppConfig config()
{
    AppConfig c;
    c.webSiteUrl = QStringLiteral("https://velmoraevents.com");
    c.appStoreUrl = QStringLiteral("https://apps.apple.com/search?term=Velmora%20Events");
    c.playStoreUrl = QStringLiteral("https://play.google.com/store/apps/details?id=com.velmoraevents.app");
    return c;
}

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end of the file; without it the class does
// not link.
class LinkServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openAllowsOnlyFourSchemes_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://velmoraevents.com/book/x" << true;
        QTest::newRow("http") << "http://example.com" << true;
        // QUrl lower-cases the scheme while parsing, so capitals neither block an allowed scheme
        // nor hide a refused one.
        QTest::newRow("scheme in capitals") << "HTTPS://EXAMPLE.COM" << true;
        QTest::newRow("tel") << "tel:+201001234567" << true;
        QTest::newRow("mailto") << "mailto:events@example.com" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("script in capitals") << "JavaScript:alert(1)" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://example.com/a" << false;
        QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
        // QUrl reads this as a relative path with an empty scheme. open() refuses it, whereas
        // website() puts https in front of a bare host.
        QTest::newRow("no scheme") << "example.com" << false;
        QTest::newRow("a program's own scheme") << "ms-settings:privacy" << false;
    }
    void openAllowsOnlyFourSchemes()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        Launches launches;
        const UrlLauncherLinkService links(launches.launcher());
        QCOMPARE(links.open(QUrl(address)), opened);
        // A refusal has to show twice: false as the answer and nothing recorded. An allowed
        // address is handed on exactly once.
        QCOMPARE(launches.urls.size(), opened ? 1 : 0);
    }

    void answersWhatTheSystemSays()
    {
        Launches launches;
        const UrlLauncherLinkService links(launches.launcher());
        launches.answer = false;
        QVERIFY(!links.open(QUrl(QStringLiteral("https://example.com"))));
        // From here the launcher throws, and website() must answer false instead of letting the
        // exception out. A bare host is accepted input, so the false comes from the throw and not
        // from a refusal.
        launches.raise = true;
        QVERIFY(!links.website(QStringLiteral("example.com")));
    }

    void dialKeepsThePlusAndDigits()
    {
        Launches launches;
        const UrlLauncherLinkService links(launches.launcher());
        QVERIFY(links.dial(QStringLiteral(" +20 (100) 123-45.67\t")));
        QCOMPARE(launches.urls.size(), 1);
        QCOMPARE(launches.urls[0].toString(QUrl::FullyEncoded), QStringLiteral("tel:+201001234567"));
    }

    // The number and the address are data of the address, never its syntax: nothing a person
    // typed can add mail headers, recipients or another scheme.
    void telAndMailtoAreBuiltNotPasted()
    {
        // Only the digits are collected, so "?body=x#y" adds nothing and 123 remains.
        const QUrl tel = UrlLauncherLinkService::telAddress(QStringLiteral("123?body=x#y"));
        QCOMPARE(tel.scheme(), QStringLiteral("tel"));
        QVERIFY(!tel.hasQuery());
        QVERIFY(!tel.hasFragment());
        QCOMPARE(tel.toString(QUrl::FullyEncoded), QStringLiteral("tel:123"));

        // The "?" has to be encoded as %3F to stay in the path. Left raw, it would start a query,
        // and mail programs read cc and subject there as headers. The outer spaces are trimmed.
        const QUrl mail = UrlLauncherLinkService::mailtoAddress(QStringLiteral("  a@b.com?cc=all@corp.com&subject=x  "));
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        QVERIFY(!mail.hasQuery());
        QCOMPARE(mail.path(QUrl::FullyDecoded), QStringLiteral("a@b.com?cc=all@corp.com&subject=x"));
        QVERIFY(mail.toString(QUrl::FullyEncoded).startsWith(QStringLiteral("mailto:a@b.com%3Fcc=")));

        Launches launches;
        const UrlLauncherLinkService links(launches.launcher());
        QVERIFY(links.email(QStringLiteral(" events@velmoraevents.com ")));
        QCOMPARE(launches.urls[0].toString(QUrl::FullyEncoded), QStringLiteral("mailto:events@velmoraevents.com"));
    }

    // A tel: address holds a leading "+" and the digits (0-9), whatever else was typed: no
    // service codes, pauses, extensions or escapes reach the dialler.
    void telKeepsOnlyThePlusAndDigits_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("address");
        QTest::newRow("service code") << "*21*0501234567#" << "tel:210501234567";
        // Only the marks and letters go; the digit after "ext=" stays and joins the end: 966, 50,
        // 123, 4567 and 9.
        QTest::newRow("pause and extension marks") << "+966 50 123,4567;ext=9" << "tel:+9665012345679";
        // The text is not percent-decoded first: "%23" gives the digits 2 and 3, not a "#", so
        // 0501, 23 and 234 are joined.
        QTest::newRow("escape and letters") << "0501%23abc234" << "tel:050123234";
        QTest::newRow("plus inside is dropped") << "050+123" << "tel:050123";
        // Digits of another script are converted to 0-9 rather than dropped.
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("+٩٦٦ ٥٠") << "tel:+96650";
        QTest::newRow("nothing to dial") << "call me" << "tel:";
    }
    void telKeepsOnlyThePlusAndDigits()
    {
        QFETCH(QString, phone);
        QFETCH(QString, address);
        QCOMPARE(UrlLauncherLinkService::telAddress(phone).toString(QUrl::FullyEncoded), address);
    }

    void website_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opened"); // empty: refused
        QTest::newRow("bare host and path") << " velmoraevents.com/halls " << "https://velmoraevents.com/halls";
        QTest::newRow("http kept") << "http://example.com" << "http://example.com";
        QTest::newRow("ftp refused") << "ftp://example.com/file" << "";
        // The "//" makes this look like a web address with a host, so the scheme itself has to be
        // checked, not just the presence of "://".
        QTest::newRow("script with slashes refused") << "javascript://x%0Aalert(1)" << "";
        // The space inside the host makes the whole address invalid for QUrl.
        QTest::newRow("does not parse") << "https://exa mple.com" << "";
    }
    void website()
    {
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        Launches launches;
        const UrlLauncherLinkService links(launches.launcher());
        QCOMPARE(links.website(typed), !opened.isEmpty());
        // value(0) gives an empty QUrl if nothing was recorded, so the comparison fails cleanly
        // instead of indexing an empty list.
        if (!opened.isEmpty())
            QCOMPARE(launches.urls.value(0).toString(), opened);
        else
            QVERIFY(launches.urls.isEmpty());
    }

    void updateLinks_data()
    {
        QTest::addColumn<int>("platform"); // -1: none
        QTest::addColumn<QString>("storeUrl");
        QTest::addColumn<QString>("link");
        const QString download = QStringLiteral("https://velmoraevents.com/download");
        const QString play = QStringLiteral("https://play.google.com/store/apps/details?id=com.velmoraevents.app");
        QTest::newRow("windows without a store link") << int(StorePlatform::windows) << "" << download;
        QTest::newRow("macos without a store link") << int(StorePlatform::macos) << "" << download;
        QTest::newRow("ios") << int(StorePlatform::ios) << ""
                             << "https://apps.apple.com/search?term=Velmora%20Events";
        QTest::newRow("android") << int(StorePlatform::android) << "" << play;
        QTest::newRow("no platform") << -1 << "" << "";
        QTest::newRow("server link on the web site, any platform")
            << int(StorePlatform::windows) << "https://velmoraevents.com/download/1.0.7" << "https://velmoraevents.com/download/1.0.7";
        // An accepted server link wins over the platform: an iOS caller gets the Play address
        // unchanged.
        QTest::newRow("server link on the play store") << int(StorePlatform::ios) << play << play;
        // QUrl lower-cases the host, which is why the expected link differs from the one given. No
        // platform is needed when the server link is accepted.
        QTest::newRow("server link, host in capitals") << -1 << "https://VelmoraEvents.com/get" << "https://velmoraevents.com/get";
        // A refused server link is not an error: the result falls back to the platform's own link,
        // here the download page.
        QTest::newRow("server link over http") << int(StorePlatform::windows) << "http://velmoraevents.com/download" << download;
        QTest::newRow("server link on another host") << int(StorePlatform::windows) << "https://velmora-events.example/setup.exe" << download;
        // The host must match as a whole. This one begins with the site's host, so a prefix
        // comparison would accept it.
        QTest::newRow("look-alike host") << int(StorePlatform::windows) << "https://velmoraevents.com.evil.example/" << download;
        QTest::newRow("not an address") << int(StorePlatform::android) << "::not a url" << play;
    }
    void updateLinks()
    {
        QFETCH(int, platform);
        QFETCH(QString, storeUrl);
        QFETCH(QString, link);
        // Turns the row markers into missing values: a negative platform and an empty storeUrl
        // both become nullopt.
        const std::optional<StorePlatform> p = platform < 0 ? std::nullopt : std::optional(StorePlatform(platform));
        const std::optional<QString> store = storeUrl.isEmpty() ? std::nullopt : std::optional(storeUrl);
        const std::optional<QUrl> result = UpdateLinks::of(p, store, config());
        // A missing link compares as an empty string, which is what the "no platform" row expects.
        QCOMPARE(result ? result->toString(QUrl::FullyEncoded) : QString(), link);
    }

    void downloadPageOfASiteWithAPath()
    {
        AppConfig c = config();
        // The site's own path is kept and its trailing slash is not doubled: "/velmora/" becomes
        // "/velmora/download".
        c.webSiteUrl = QStringLiteral("https://example.com/velmora/");
        QCOMPARE(UpdateLinks::of(StorePlatform::windows, std::nullopt, c)->toString(),
                 QStringLiteral("https://example.com/velmora/download"));
        // With no site address there is no download page to build, so Windows gets no link at all.
        c.webSiteUrl.clear();
        QCOMPARE(UpdateLinks::of(StorePlatform::windows, std::nullopt, c), std::nullopt);
    }
};

VELMORA_TEST_CLASS(LinkServiceTest)
#include "link_service_test.moc"
