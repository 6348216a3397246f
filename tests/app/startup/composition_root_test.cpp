#include "documents/document_providers.h"
#include "features/catalog/presentation/catalog_providers.h"
#include "features/media/presentation/media_providers.h"
#include "features/notifications/presentation/notification_providers.h"
#include "app/di/composition_root.h"
#include "support/network/scripted_transport.h"
#include "support/network/settle.h"
#include "support/test_support.h"

#include "app/router/app_router.h"
#include "features/accounts/providers/auth_providers.h"
#include "platform/routing/navigation.h"
#include "platform/state/image_probe_provider.h"
#include "features/app_update/presentation/app_update_providers.h"
#include "features/bookings/providers/booking_providers.h"
#include "features/calendar/providers/calendar_providers.h"
#include "features/events/providers/event_providers.h"
#include "features/halls/providers/hall_providers.h"
#include "features/inventory/presentation/inventory_providers.h"
#include "features/resources/presentation/resource_providers.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "features/venues/providers/venue_providers.h"
#include "features/settings/presentation/settings_providers.h"
#include "features/staff/providers/staff_providers.h"
#include "features/contracts/providers/contract_providers.h"
#include "features/invoices/providers/invoice_providers.h"
#include "features/payments/providers/payment_providers.h"
#include "features/booking_links/providers/booking_link_providers.h"
#include "features/customers/providers/customer_providers.h"
#include "features/tasks/providers/task_providers.h"
#include "features/expenses/providers/expense_providers.h"
#include "features/payroll/providers/payroll_providers.h"
#include "features/booking_requests/providers/market_request_providers.h"
#include "features/reports/providers/report_providers.h"
#include "features/dashboard/providers/dashboard_providers.h"
#include "features/public_booking/providers/public_booking_providers.h"
#include "network/interceptors.h"
#include "platform/state/provider_container.h"
#include "kit/di/kit_providers.h"
#include "kit/language/locale_controller.h"
#include "kit/media/image_source.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <typeinfo>

using namespace velmora;
using velmora::test::ScriptedTransport;
using velmora::test::settle;

namespace {

AppConfig compositionDemoConfig()
{
    AppConfig config = AppConfig::compiled();
    config.apiBaseUrl = QStringLiteral("https://api.example.test/functions/v1/velmora");
    return config;
}

QByteArray envelope(const QJsonValue &data, const QJsonObject &meta = {})
{
    QJsonObject body{{"success", true}, {"data", data}};
    if (!meta.isEmpty())
        body.insert("meta", meta);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

struct Started {
    std::shared_ptr<InMemoryPreferences> preferences = std::make_shared<InMemoryPreferences>();
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    Composition made;

    explicit Started(QString storedLanguage = QStringLiteral("en"))
    {
        const AppConfig config = compositionDemoConfig();
        preferences->setValue(config.storageKeys.locale(), storedLanguage);
        StartupPlatform platform;
        const std::shared_ptr<Preferences> prefs = preferences;
        // The std::function holding this lambda is kept by its owner until the task ends.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines)
        platform.openPreferences = [prefs]() -> QCoro::Task<std::shared_ptr<Preferences>> { co_return prefs; };
        platform.packageInfo = []() -> QCoro::Task<PackageInfo> {
            co_return PackageInfo{QStringLiteral("1.4.0"), QStringLiteral("57")};
        };
        platform.secureStorage = std::make_shared<InMemorySecureStorage>();
        platform.transport = transport;
        auto settled = settle(bootstrap(config, platform));
        if (!settled.ok())
            throw std::runtime_error("bootstrap failed");
        made = std::move(*settled.value);
    }
};

QStringList typesOf(const std::vector<std::shared_ptr<Interceptor>> &list)
{
    QStringList names;
    for (const std::shared_ptr<Interceptor> &i : list) {
        const Interceptor &interceptor = *i;
        if (typeid(interceptor) == typeid(LanguageInterceptor))
            names << QStringLiteral("language");
        else if (typeid(interceptor) == typeid(AppBuildInterceptor))
            names << QStringLiteral("build");
        else if (typeid(interceptor) == typeid(AuthInterceptor))
            names << QStringLiteral("auth");
        else
            names << QStringLiteral("other");
    }
    return names;
}

} // namespace

class CompositionRootTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows bound today, in the order of the list (later features add theirs in their place).
    void overrideRowsInOrder()
    {
        Started started;
        const std::vector<const ProviderBase *> expected{
            &appConfigProvider,      &clockProvider,           &preferencesProvider,
            &currentLanguageProvider, &imageResolverProvider, &imageProbeProvider,
            &documentSharerProvider, &installedAppProvider,
            &appUpdateRepositoryProvider,
            &authRepositoryProvider, &sessionAudienceProvider, &accountNavigatorProvider, &lookupRepositoryProvider,
            &venueRepositoryProvider, &hallRepositoryProvider, &bookingRepositoryProvider,
            &eventRepositoryProvider,
            &inventoryRepositoryProvider,
            &mediaRepositoryProvider, &catalogRepositoryProvider, &resourceRepositoryProvider,
            &settingsRepositoryProvider,
            &notificationRepositoryProvider,
            &staffRepositoryProvider, &workScheduleRepositoryProvider, &compensationRepositoryProvider,
            &contractRepositoryProvider,
            &invoiceRepositoryProvider, &paymentRepositoryProvider,
            &bookingLinkRepositoryProvider,
            &customerRepositoryProvider,
            &calendarRepositoryProvider,
            &taskRepositoryProvider,
            &expenseRepositoryProvider,
            &payrollRepositoryProvider,
            &marketRequestRepositoryProvider,
            &reportRepositoryProvider,
            &publicBookingRepositoryProvider,
            &dashboardRepositoryProvider,
            &publicPageOpenerProvider,
        };
        QStringList bound;
        for (const Override &row : started.made.overrides)
            bound << row.provider().name();
        QStringList wanted;
        for (const ProviderBase *provider : expected)
            wanted << provider->name();
        QCOMPARE(bound, wanted);
        for (size_t i = 0; i < expected.size(); ++i)
            QVERIFY(&started.made.overrides[i].provider() == expected[i]);
    }

    // Every provider the feature areas leave unbound resolves in the built root.
    void unboundProvidersResolve()
    {
        Started started;
        ProviderContainer container(started.made.overrides);
        QVERIFY(container.read(authRepositoryProvider) != nullptr);
        QVERIFY(container.read(appUpdateRepositoryProvider) != nullptr);
        QVERIFY(container.read(lookupRepositoryProvider) != nullptr);
        QVERIFY(container.read(venueRepositoryProvider) != nullptr);
        QVERIFY(container.read(hallRepositoryProvider) != nullptr);
        QVERIFY(container.read(inventoryRepositoryProvider) != nullptr);
        QVERIFY(container.read(resourceRepositoryProvider) != nullptr);
        QVERIFY(container.read(settingsRepositoryProvider) != nullptr);
        QVERIFY(container.read(staffRepositoryProvider) != nullptr);
        QVERIFY(container.read(workScheduleRepositoryProvider) != nullptr);
        QVERIFY(container.read(compensationRepositoryProvider) != nullptr);
        QVERIFY(container.read(calendarRepositoryProvider) != nullptr);
        QVERIFY(container.read(sessionAudienceProvider) != nullptr);
        // The account pages' navigator drives the program's router.
        const AccountNavigator navigate = container.read(accountNavigatorProvider);
        navigate(QStringLiteral("/sign-up"));
        QCOMPARE(container.read(routerProvider)->location(), QStringLiteral("/?from=%2Fsign-up"));
        QVERIFY(container.read(clockProvider) != nullptr);
        QCOMPARE(container.read(preferencesProvider), std::shared_ptr<Preferences>(started.made.preferences));
        QCOMPARE(container.read(currentLanguageProvider), started.made.language);
        QCOMPARE(container.read(appConfigProvider).apiBaseUrl, compositionDemoConfig().apiBaseUrl);
        const InstalledApp app = container.read(installedAppProvider);
        QCOMPARE(app.platform, std::optional<StorePlatform>(StorePlatform::windows));
        QCOMPARE(app.buildNumber, std::optional<int>(57));
    }

    void interceptorOrder()
    {
        Started started;
        QCOMPARE(typesOf(started.made.pipeline->refreshClient()->interceptors()),
                 QStringList({"language", "build"}));
        QCOMPARE(typesOf(started.made.pipeline->mainClient()->interceptors()),
                 QStringList({"language", "build", "auth"}));
        // One language and one build interceptor, shared by both clients.
        QCOMPARE(started.made.pipeline->refreshClient()->interceptors()[0],
                 started.made.pipeline->mainClient()->interceptors()[0]);
        QCOMPARE(started.made.pipeline->refreshClient()->interceptors()[1],
                 started.made.pipeline->mainClient()->interceptors()[1]);
    }

    // Start-up itself sends nothing; the language is read at each request, so a language chosen
    // later in the run is the one sent.
    void languageChosenLaterIsSent()
    {
        Started started;
        QCOMPARE(started.transport->requests().size(), 0);
        ProviderContainer container(started.made.overrides);
        container.read(localeProvider.notifier()).select(QLocale(QStringLiteral("ar")));
        started.transport->reply("GET", "/currencies", 200, envelope(QJsonArray{}));
        QVERIFY(settle(started.made.pipeline->api()->get(QStringLiteral("/currencies"), {}, RequestAccess::anonymous)).ok());
        QCOMPARE(started.transport->requests().size(), 1);
        const HttpRequest &sent = started.transport->requests().constFirst();
        QCOMPARE(sent.headers.value(QStringLiteral("Accept-Language")), std::optional<QString>(QStringLiteral("ar")));
        QCOMPARE(sent.headers.value(QStringLiteral("X-App-Build")), std::optional<QString>(QStringLiteral("57")));
        QCOMPARE(started.preferences->string(compositionDemoConfig().storageKeys.locale()),
                 std::optional<QString>(QStringLiteral("ar")));
    }

    void storedLanguageIsTheStartLanguage()
    {
        Started started(QStringLiteral("ar"));
        QCOMPARE(started.made.language->code(), QStringLiteral("ar"));
    }

    // The organization context loads venue zones through the one venue data source.
    void venueZonesLoadThroughTheVenueSource()
    {
        Started started;
        QVERIFY(started.made.venues != nullptr);
        const QJsonArray venues{QJsonObject{{"id", "ven-palace"}, {"timezone", "Asia/Riyadh"}}};
        started.transport->reply("GET", "/venues", 200,
                                 envelope(QJsonObject{{"venues", venues}},
                                          QJsonObject{{"page", 1}, {"per_page", 100}, {"total", 1}, {"total_pages", 1}}));
        auto zones = settle(started.made.organization->zones());
        if (!zones.ok()) {
            try {
                std::rethrow_exception(zones.error);
            } catch (const std::exception &e) {
                QFAIL(e.what());
            }
        }
        QCOMPARE(started.transport->count("GET", "/venues"), 1);
        QCOMPARE(started.made.organization->venueZones().value(QStringLiteral("ven-palace")).name(),
                 std::optional<QString>(QStringLiteral("Asia/Riyadh")));
    }

    void missingPreferencesEndStartUp()
    {
        StartupPlatform platform;
        platform.openPreferences = []() -> QCoro::Task<std::shared_ptr<Preferences>> { co_return std::shared_ptr<Preferences>(); };
        platform.secureStorage = std::make_shared<InMemorySecureStorage>();
        platform.transport = std::make_shared<ScriptedTransport>();
        auto settled = settle(bootstrap(compositionDemoConfig(), platform));
        QVERIFY(settled.finished);
        QVERIFY(settled.errorAs<std::runtime_error>().has_value());
    }
};

VELMORA_TEST_CLASS(CompositionRootTest)
#include "composition_root_test.moc"
