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
#include "features/offline_copy/providers/offline_copy_providers.h"
#include "network/offline/encrypted_file_vault.h"
#include "network/offline/offline_copy.h"
#include "network/offline/offline_interceptor.h"
#include "network/offline/secure_vault_keys.h"
#include "network/offline/offline_status.h"
#include "network/offline/offline_sync.h"
#include "network/offline/snapshot_answers.h"
#include "support/storage/switchable_secure_storage.h"
#include "network/interceptors.h"
#include "platform/state/provider_container.h"
#include "kit/di/kit_providers.h"
#include "kit/language/locale_controller.h"
#include "kit/media/image_source.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <typeinfo>

using namespace velmora;
using velmora::test::ScriptedTransport;
using velmora::test::settle;

namespace {

// Replaces only the base address of the compiled configuration. Start-up and the expectations both
// call this, so the storage keys a test looks up are the ones start-up used.
AppConfig compositionDemoConfig()
{
    AppConfig config = AppConfig::compiled();
    config.apiBaseUrl = QStringLiteral("https://api.example.test/functions/v1/velmora");
    return config;
}

// Builds a successful backend reply. `meta` is left out when empty, so envelope(QJsonArray{})
// holds just `success` and an empty `data` array, while paged lists pass their page counts.
QByteArray envelope(const QJsonValue &data, const QJsonObject &meta = {})
{
    QJsonObject body{{"success", true}, {"data", data}};
    if (!meta.isEmpty())
        body.insert("meta", meta);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

struct Started {
    QTemporaryDir folder;
    // Kept as a member so a test can see what the running program stored.
    std::shared_ptr<InMemoryPreferences> preferences = std::make_shared<InMemoryPreferences>();
    // Shared with the program's clients: replies scripted here answer them, and their requests are
    // recorded here.
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    Composition made;

    // The defaults give a fresh run with an empty keyring and its own folder. A test that passes a
    // data folder starts on files written earlier and must keep that folder alive longer than this
    // object.
    explicit Started(QString storedLanguage = QStringLiteral("en"),
                     std::shared_ptr<SecureStorage> keyring = std::make_shared<InMemorySecureStorage>(),
                     QString dataFolder = QString())
    {
        const AppConfig config = compositionDemoConfig();
        // Has to be stored before bootstrap runs, because the start language is taken from it.
        preferences->setValue(config.storageKeys.locale(), storedLanguage);
        StartupPlatform platform;
        const std::shared_ptr<Preferences> prefs = preferences;
        // The std::function holding this lambda is kept by its owner until the task ends.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines)
        platform.openPreferences = [prefs]() -> QCoro::Task<std::shared_ptr<Preferences>> { co_return prefs; };
        // The build text "57" is what later checks find again, as the number 57 in
        // installedAppProvider and as the X-App-Build header.
        platform.packageInfo = []() -> QCoro::Task<PackageInfo> {
            co_return PackageInfo{QStringLiteral("1.4.0"), QStringLiteral("57")};
        };
        platform.secureStorage = std::move(keyring);
        platform.transport = transport;
        // Copied into the lambda below, so the callback does not depend on this constructor's
        // variables.
        const QString vaultFolder = dataFolder.isEmpty() ? folder.path() : dataFolder;
        platform.dataFolder = [vaultFolder] { return vaultFolder; };
        auto settled = settle(bootstrap(config, platform));
        // A failed QVERIFY merely returns from the function it stands in; here that would leave
        // the test running with an empty Composition. The exception stops it.
        if (!settled.ok())
            throw std::runtime_error("bootstrap failed");
        // Reached only after ok(), which makes reading the value valid.
        made = std::move(*settled.value);
    }
};

// Writes a copy whose snapshot holds the currencies, as a run before this one saved it.
void storeCopy(std::shared_ptr<SecureStorage> keyring, const QString &folder, const QDateTime &saved)
{
    // The encryption key is kept in the given keyring and the data in the folder, so a later run
    // needs both. The vault name is also part of the file name: "offline/velmora_events.vault"
    // below the folder.
    EncryptedFileVault vault(QStringLiteral("velmora_events"), std::make_shared<SecureVaultKeys>(std::move(keyring)),
                             [folder] { return folder; });
    OfflineCopy copy;
    // Records are filed under the request path, so a later read of "/currencies" that cannot reach
    // the backend can be answered with ["SAR"].
    copy.snapshot = QJsonObject{{"records", QJsonObject{{"/currencies", QJsonArray{QStringLiteral("SAR")}}}}};
    copy.savedAt = saved;
    copy.owner = OfflineOwner{QStringLiteral("usr-demo-owner"), QStringLiteral("org-demo")};
    auto written = settle(vault.write(copy.toJson()));
    // Two separate failures: the task may not have completed, or it completed and returned an
    // error. The value is read only once the first is ruled out.
    if (!written.ok() || !written.value->isOk())
        throw std::runtime_error("the copy could not be stored");
}

// Turns a client's interceptors into short labels, keeping their order, so a list comparison
// checks kind, count and sequence together.
QStringList typesOf(const std::vector<std::shared_ptr<Interceptor>> &list)
{
    QStringList names;
    for (const std::shared_ptr<Interceptor> &i : list) {
        // typeid on a reference to a polymorphic object gives its run-time class; on the
        // shared_ptr it would give only the pointer's type.
        const Interceptor &interceptor = *i;
        // Exact class comparison: a subclass of LanguageInterceptor would not match and would end
        // up as "other". That label keeps its place in the list, so an unexpected interceptor
        // breaks the comparison instead of disappearing.
        if (typeid(interceptor) == typeid(LanguageInterceptor))
            names << QStringLiteral("language");
        else if (typeid(interceptor) == typeid(AppBuildInterceptor))
            names << QStringLiteral("build");
        else if (typeid(interceptor) == typeid(AuthInterceptor))
            names << QStringLiteral("auth");
        else if (typeid(interceptor) == typeid(OfflineInterceptor))
            names << QStringLiteral("offline");
        else
            names << QStringLiteral("other");
    }
    return names;
}

} // namespace

// Each test makes its own start-up, so no preferences, requests or stored copy pass from one test
// to the next.
class CompositionRootTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows in the order of the binding list: the program's settings and services, then one
    // repository per feature, the offline copy last (later features add theirs in their place).
    void overrideRowsInOrder()
    {
        Started started;
        // Order is part of the check: a new binding must be added here at the same position it has
        // in the program's rows.
        const std::vector<const ProviderBase *> expected{
            &appConfigProvider,      &clockProvider,           &preferencesProvider,
            &currentLanguageProvider, &imageResolverProvider, &imageProbeProvider,
            &documentSharerProvider, &installedAppProvider,
            &appUpdateRepositoryProvider,
            &authRepositoryProvider, &sessionAudienceProvider, &accountNavigatorProvider,
            &lookupRepositoryProvider, &mediaRepositoryProvider, &venueRepositoryProvider, &hallRepositoryProvider,
            &catalogRepositoryProvider, &settingsRepositoryProvider, &customerRepositoryProvider,
            &bookingRepositoryProvider, &calendarRepositoryProvider, &paymentRepositoryProvider,
            &invoiceRepositoryProvider, &contractRepositoryProvider, &expenseRepositoryProvider,
            &reportRepositoryProvider, &staffRepositoryProvider, &workScheduleRepositoryProvider,
            &compensationRepositoryProvider, &payrollRepositoryProvider, &eventRepositoryProvider,
            &taskRepositoryProvider, &resourceRepositoryProvider, &inventoryRepositoryProvider,
            &notificationRepositoryProvider, &marketRequestRepositoryProvider, &bookingLinkRepositoryProvider,
            &publicBookingRepositoryProvider,
            &dashboardRepositoryProvider,
            &offlineCopyRepositoryProvider,
            &publicPageOpenerProvider,
        };
        // Names are compared first because a mismatch then prints readable text, which addresses
        // would not.
        QStringList bound;
        for (const Override &row : started.made.overrides)
            bound << row.provider().name();
        QStringList wanted;
        for (const ProviderBase *provider : expected)
            wanted << provider->name();
        QCOMPARE(bound, wanted);
        // Compares identity as well, since two providers could carry the same name. Indexing is in
        // range because the list comparison above has already returned on a difference in length.
        for (size_t i = 0; i < expected.size(); ++i)
            QVERIFY(&started.made.overrides[i].provider() == expected[i]);
    }

    // Every provider the feature areas leave unbound resolves in the built root.
    void unboundProvidersResolve()
    {
        Started started;
        // Contains the program's rows and nothing from the test, so a missing repository binding
        // cannot be covered up here.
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
        QVERIFY(container.read(dashboardRepositoryProvider) != nullptr);
        QVERIFY(container.read(sessionAudienceProvider) != nullptr);
        // The account pages' navigator drives the program's router.
        const AccountNavigator navigate = container.read(accountNavigatorProvider);
        // The request goes through the program's redirect, so the router ends on the splash with
        // "/sign-up" kept as its encoded return target, not on the sign-up page itself. Reading
        // routerProvider from the same container shows that the navigator moved that very router.
        navigate(QStringLiteral("/sign-up"));
        QCOMPARE(container.read(routerProvider)->location(), QStringLiteral("/?from=%2Fsign-up"));
        QVERIFY(container.read(clockProvider) != nullptr);
        // Compares pointers, so an equal but separate preferences object would fail. The
        // conversion gives both sides the one type QCOMPARE needs.
        QCOMPARE(container.read(preferencesProvider), std::shared_ptr<Preferences>(started.made.preferences));
        QCOMPARE(container.read(currentLanguageProvider), started.made.language);
        QCOMPARE(container.read(appConfigProvider).apiBaseUrl, compositionDemoConfig().apiBaseUrl);
        const InstalledApp app = container.read(installedAppProvider);
        QCOMPARE(app.platform, std::optional<StorePlatform>(StorePlatform::windows));
        // The package information supplies text; the provider is expected to hold it as a number.
        QCOMPARE(app.buildNumber, std::optional<int>(57));
    }

    void interceptorOrder()
    {
        Started started;
        // Neither `auth` nor `offline` is on this client, so a token refresh does not pass through
        // the AuthInterceptor and is not answered from the stored copy.
        QCOMPARE(typesOf(started.made.pipeline->refreshClient()->interceptors()),
                 QStringList({"language", "build"}));
        // Starts with the same two interceptors and then adds its own, in this order.
        QCOMPARE(typesOf(started.made.pipeline->mainClient()->interceptors()),
                 QStringList({"language", "build", "auth", "offline"}));
        // One language and one build interceptor, shared by both clients.
        QCOMPARE(started.made.pipeline->refreshClient()->interceptors()[0],
                 started.made.pipeline->mainClient()->interceptors()[0]);
        // Pointer equality again: one object in both lists, not two of the same class. The
        // comparisons above have already established that both indexes exist.
        QCOMPARE(started.made.pipeline->refreshClient()->interceptors()[1],
                 started.made.pipeline->mainClient()->interceptors()[1]);
    }

    // Start-up itself sends nothing; the language is read at each request, so a language chosen
    // later in the run is the one sent.
    void languageChosenLaterIsSent()
    {
        Started started;
        // Checked before the test sends anything, so a request found here could only have come
        // from start-up.
        QCOMPARE(started.transport->requests().size(), 0);
        ProviderContainer container(started.made.overrides);
        // Changes the language after the clients were built. A value copied into the interceptor
        // at start-up would still send "en" below.
        container.read(localeProvider.notifier()).select(QLocale(QStringLiteral("ar")));
        // Scripted before the call, so the reply is waiting when the request arrives.
        started.transport->reply("GET", "/currencies", 200, envelope(QJsonArray{}));
        // Anonymous access is enough here; no one is signed in after this start-up.
        QVERIFY(settle(started.made.pipeline->api()->get(QStringLiteral("/currencies"), {}, RequestAccess::anonymous)).ok());
        QCOMPARE(started.transport->requests().size(), 1);
        const HttpRequest &sent = started.transport->requests().constFirst();
        QCOMPARE(sent.headers.value(QStringLiteral("Accept-Language")), std::optional<QString>(QStringLiteral("ar")));
        QCOMPARE(sent.headers.value(QStringLiteral("X-App-Build")), std::optional<QString>(QStringLiteral("57")));
        // The choice is also written under the locale key, the same key Started fills to set the
        // language of a run.
        QCOMPARE(started.preferences->string(compositionDemoConfig().storageKeys.locale()),
                 std::optional<QString>(QStringLiteral("ar")));
    }

    void storedLanguageIsTheStartLanguage()
    {
        Started started(QStringLiteral("ar"));
        // "ar" travels from the preferences through bootstrap into the language object; the
        // default "en" would show that the stored value was ignored.
        QCOMPARE(started.made.language->code(), QStringLiteral("ar"));
    }

    // The organization context loads venue zones through the one venue data source.
    void venueZonesLoadThroughTheVenueSource()
    {
        Started started;
        QVERIFY(started.made.venues != nullptr);
        const QJsonArray venues{QJsonObject{{"id", "ven-palace"}, {"timezone", "Asia/Riyadh"}}};
        // The paging data says page 1 of 1, so one reply is the complete list, which the request
        // count of 1 below confirms.
        started.transport->reply("GET", "/venues", 200,
                                 envelope(QJsonObject{{"venues", venues}},
                                          QJsonObject{{"page", 1}, {"per_page", 100}, {"total", 1}, {"total_pages", 1}}));
        auto zones = settle(started.made.organization->zones());
        if (!zones.ok()) {
            // The stored exception is opaque until it is rethrown; catching it again puts its
            // message in the test output instead of a bare failure.
            try {
                std::rethrow_exception(zones.error);
            } catch (const std::exception &e) {
                QFAIL(e.what());
            }
        }
        QCOMPARE(started.transport->count("GET", "/venues"), 1);
        // Zones are looked up by venue id, so the reply's "ven-palace" entry must lead to the zone
        // named in the same object.
        QCOMPARE(started.made.organization->venueZones().value(QStringLiteral("ven-palace")).name(),
                 std::optional<QString>(QStringLiteral("Asia/Riyadh")));
    }

    // A stored copy is in use when start-up ends, before any view exists: a read that cannot reach
    // the backend is answered from it at once, and the status knows when it was saved.
    void aStoredCopyIsInUseBeforeTheFirstFrame()
    {
        // Declared before Started, so the vault file outlives the program run that reads it.
        QTemporaryDir folder;
        // Shared by the writer and the start-up below. With a new keyring the key would be missing
        // and the copy could not be decrypted.
        auto keyring = std::make_shared<InMemorySecureStorage>();
        // A fixed moment in the past, so finding it in the status shows it came from the stored
        // copy and not from the clock.
        const QDateTime saved(QDate(2026, 3, 1), QTime(18, 30), Qt::UTC);
        storeCopy(keyring, folder.path(), saved);

        Started started(QStringLiteral("en"), keyring, folder.path());
        QCOMPARE(started.made.offlineStatus->state().savedAt, std::optional<QDateTime>(saved));
        // Having a copy does not mean being offline: the flag is still false here and turns true
        // only after the failed read below.
        QVERIFY(!started.made.offlineStatus->state().offline);
        // The transport has no currencies to give, so a successful read can only have been
        // answered from the copy.
        started.transport->fail("GET", "/currencies", HttpErrorKind::connectionError);
        auto read = settle(started.made.pipeline->api()->get(QStringLiteral("/currencies"), {}, RequestAccess::anonymous));
        QVERIFY(read.ok());
        QCOMPARE(read.value->data().toArray(), QJsonArray{QStringLiteral("SAR")});
        QVERIFY(started.made.offlineStatus->state().offline);
        // The program's binding is that copy's repository.
        ProviderContainer container(started.made.overrides);
        // The same object, not another repository over the same file, so the state checked next is
        // the one start-up loaded.
        QCOMPARE(container.read(offlineCopyRepositoryProvider), started.made.offlineCopy);
        QCOMPARE(container.read(offlineCopyRepositoryProvider)->state().savedAt, std::optional<QDateTime>(saved));
    }

    // A copy that cannot be loaded never stops start-up: it is logged and the run starts with an
    // empty copy (the stored one stays for a later run when only the key could not be read).
    void aCopyThatCannotLoadNeverStopsStartUp_data()
    {
        // Selects how loading fails: the key cannot be read, or the file cannot. Both rows share
        // the expectations at the end.
        QTest::addColumn<bool>("lockedKeyring");
        QTest::newRow("credential store locked") << true;
        QTest::newRow("file unreadable") << false;
    }
    void aCopyThatCannotLoadNeverStopsStartUp()
    {
        QFETCH(bool, lockedKeyring);
        QTemporaryDir folder;
        auto keyring = std::make_shared<velmora::test::SwitchableSecureStorage>();
        // This shared_ptr points at the inner storage but shares ownership of the whole keyring,
        // so the copy is written directly to the inner storage and the outer object stays alive.
        storeCopy(std::shared_ptr<SecureStorage>(keyring, &keyring->inner), folder.path(),
                  QDateTime(QDate(2026, 3, 1), QTime(18, 30), Qt::UTC));
        const QString file = folder.path() + QStringLiteral("/offline/velmora_events.vault");
        // Proves there is a copy to fail on; without it both rows could pass because nothing had
        // been stored.
        QVERIFY(QFile::exists(file));
        if (lockedKeyring) {
            // Switched on only after the copy was written, since storing it needs a working
            // keyring.
            keyring->failReads = true;
            // Aims the failure at the vault's key, so the row is about the copy and not about
            // other stored secrets.
            keyring->onlyKey = SecureVaultKeys::defaultKeyName();
        } else {
            // A folder where the file should be: no one can read it as a file, not even root.
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkpath(file));
        }

        Started started(QStringLiteral("en"), keyring, folder.path());
        QVERIFY(started.made.offlineCopy != nullptr);
        // Equal to a default state, so not even the saved time of the unreadable copy may show.
        QCOMPARE(started.made.offlineStatus->state(), OfflineState{});
        QVERIFY(started.made.snapshotAnswers->copy().isEmpty());
        // In the locked row this shows that the encrypted file was not deleted. In the other row
        // the folder made above satisfies it, because QFile::exists also accepts directories.
        QVERIFY(QFile::exists(file));
    }

    void missingPreferencesEndStartUp()
    {
        // The package information and data folder are left unset, as start-up is expected to end
        // at the preferences.
        StartupPlatform platform;
        // The task itself succeeds and yields a null pointer, so the error checked below is raised
        // by start-up, not by this callback.
        platform.openPreferences = []() -> QCoro::Task<std::shared_ptr<Preferences>> { co_return std::shared_ptr<Preferences>(); };
        platform.secureStorage = std::make_shared<InMemorySecureStorage>();
        platform.transport = std::make_shared<ScriptedTransport>();
        auto settled = settle(bootstrap(compositionDemoConfig(), platform));
        // Checked apart from the error, so a start-up that hangs is told from one that ends with
        // an exception.
        QVERIFY(settled.finished);
        QVERIFY(settled.errorAs<std::runtime_error>().has_value());
    }
};

VELMORA_TEST_CLASS(CompositionRootTest)
#include "composition_root_test.moc"
