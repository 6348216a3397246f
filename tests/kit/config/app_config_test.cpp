/*
 * Checks which API addresses pass the start-up check, then the settings compiled into this build
 * and how a provider container hands them out. The address rows start from the compiled settings
 * and replace only the API address, so the remaining values are those of the build under test.
 */
#include "platform/state/provider_container.h"
#include "kit/config/app_config.h"
#include "support/test_support.h"

using namespace velmora;

class AppConfigTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startUpCheck_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("problem");
        const QString setIt = QStringLiteral("Set API_BASE_URL, or USE_MOCK_BACKEND=true for the demo data.");
        const QString https = QStringLiteral("API_BASE_URL must use https.");
        QTest::newRow("https") << "https://api.example.com/functions/v1/api" << QString();
        QTest::newRow("empty") << "" << setIt;
        QTest::newRow("bare host and path") << "api.example.com/functions/v1/api" << setIt;
        // A scheme alone is not enough: with an empty host the address counts as not set.
        QTest::newRow("scheme without host") << "https:///functions/v1/api" << setIt;
        QTest::newRow("http") << "http://api.example.com/functions/v1/api" << https;
        // This one has a host, so the complaint is about the scheme and not about a missing
        // address.
        QTest::newRow("other scheme") << "ftp://api.example.com" << https;
    }
    void startUpCheck()
    {
        QFETCH(QString, url);
        QFETCH(QString, problem);
        AppConfig config = AppConfig::compiled();
        config.apiBaseUrl = url;
        // No problem is nullopt, which becomes the empty string that the "https" row expects.
        QCOMPARE(config.problem().value_or(QString()), problem);
    }

    // This build's settings, as CMake compiled them in (a demo build in the default preset).
    void compiledSettings()
    {
        const AppConfig config = AppConfig::compiled();
        QVERIFY(!config.problem());
        QCOMPARE(config.storageKeys.prefix(), QStringLiteral("velmora_events"));
        QCOMPARE(config.storageKeys.locale(), QStringLiteral("velmora_events.locale"));
        QCOMPARE(config.region, QStringLiteral("eu-central-1"));
        QVERIFY(config.apiBaseUrl.startsWith(QStringLiteral("https://")));
        QCOMPARE(config.privacyUrl, config.webSiteUrl + QStringLiteral("/privacy"));
        QCOMPARE(config.termsUrl, config.webSiteUrl + QStringLiteral("/terms"));
        QCOMPARE(config.refundPolicyUrl, config.webSiteUrl + QStringLiteral("/refund-policy"));

        ProviderContainer container;
        QCOMPARE(container.read(appConfigProvider), config);
        AppConfig checked = config;
        checked.apiBaseUrl = QStringLiteral("https://bound.example/api");
        // The override carries an address that differs from the compiled one, so reading it back
        // proves that the value came from the override.
        ProviderContainer bound({appConfigProvider.overrideWithValue(checked)});
        QCOMPARE(bound.read(appConfigProvider).apiBaseUrl, QStringLiteral("https://bound.example/api"));
    }
};

VELMORA_TEST_CLASS(AppConfigTest)
#include "app_config_test.moc"
