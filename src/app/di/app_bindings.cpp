/*
 * Builds the program's long-lived objects and turns them into the provider overrides that bind
 * them. `composeObjects` goes first and fills a `Composition` step by step, because later objects
 * are made from earlier ones: the pipeline from the tokens, the language and the installed
 * program, then the offline copy and the venue source from the pipeline. `bindingRows` reads the
 * finished composition and puts the features' repositories over its API client and organization
 * context. The rows share these objects through `shared_ptr`, so tokens and organization exist
 * once per composition. The offline parts reach each other through weak callbacks.
 */
#include "app/di/app_bindings.h"

#include "features/accounts/data/auth_repository_impl.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/accounts/domain/session_audience.h"
#include "documents/document_providers.h"
#include "features/app_update/data/app_update_repository_impl.h"
#include "features/app_update/presentation/app_update_providers.h"
#include "platform/imaging/image_decoding.h"
#include "platform/routing/navigation.h"
#include "platform/state/image_probe_provider.h"
#include "features/catalog/data/catalog_repository_impl.h"
#include "features/catalog/presentation/catalog_providers.h"
#include "features/bookings/data/booking_repository_impl.h"
#include "features/bookings/providers/booking_providers.h"
#include "features/customers/data/customer_repository_impl.h"
#include "features/customers/providers/customer_providers.h"
#include "features/calendar/data/calendar_repository_impl.h"
#include "features/calendar/providers/calendar_providers.h"
#include "features/events/data/event_repository_impl.h"
#include "features/events/providers/event_providers.h"
#include "features/halls/data/hall_repository_impl.h"
#include "features/halls/providers/hall_providers.h"
#include "features/inventory/data/inventory_repository_impl.h"
#include "features/inventory/presentation/inventory_providers.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "features/media/data/media_repository_impl.h"
#include "features/notifications/data/notification_repository_impl.h"
#include "features/notifications/presentation/notification_providers.h"
#include "features/media/presentation/media_providers.h"
#include "features/resources/data/resource_repository_impl.h"
#include "features/resources/presentation/resource_providers.h"
#include "features/venues/data/venue_repository_impl.h"
#include "features/venues/providers/venue_providers.h"
#include "features/settings/data/settings_repository_impl.h"
#include "features/staff/data/staff_pay_repository_impl.h"
#include "features/staff/data/staff_repository_impl.h"
#include "features/staff/providers/staff_providers.h"
#include "features/settings/presentation/settings_providers.h"
#include "features/tasks/data/task_repository_impl.h"
#include "features/tasks/providers/task_providers.h"
#include "features/lookups/data/lookup_repository.h"
#include "features/invoices/data/invoice_repository_impl.h"
#include "features/invoices/providers/invoice_providers.h"
#include "features/payments/data/payment_repository_impl.h"
#include "features/payments/providers/payment_providers.h"
#include "features/booking_links/data/booking_link_repository_impl.h"
#include "features/booking_links/providers/booking_link_providers.h"
#include "features/expenses/data/expense_repository_impl.h"
#include "features/expenses/providers/expense_providers.h"
#include "features/payroll/data/payroll_repository_impl.h"
#include "features/payroll/providers/payroll_providers.h"
#include "features/booking_requests/data/market_request_repository_impl.h"
#include "features/booking_requests/providers/market_request_providers.h"
#include "features/reports/data/report_repository_impl.h"
#include "features/reports/providers/report_providers.h"
#include "features/dashboard/data/dashboard_repository_impl.h"
#include "features/dashboard/providers/dashboard_providers.h"
#include "features/public_booking/data/public_booking_repository_impl.h"
#include "features/public_booking/providers/public_booking_providers.h"
#include "network/security/device_id.h"
#include "network/security/token_store.h"
#include "kit/di/kit_providers.h"
#include "kit/language/locale_controller.h"
#include "kit/media/image_source.h"
#include "features/contracts/data/contract_repository_impl.h"
#include "features/contracts/providers/contract_providers.h"
#include "features/offline_copy/data/offline_copy_repository_impl.h"
#include "features/offline_copy/providers/offline_copy_providers.h"
#include "network/offline/encrypted_file_vault.h"
#include "network/offline/offline_interceptor.h"
#include "network/offline/offline_sync.h"
#include "network/offline/secure_vault_keys.h"
#include "network/offline/snapshot_answers.h"

#include <QStandardPaths>

#include <stdexcept>

namespace velmora {
namespace {

// Makes a new repository at each call, over the token store and organization context the
// composition already holds. The token store is the one the pipeline was given, so the accounts
// and the HTTP clients work from the same tokens.
std::shared_ptr<AuthRepository> authRepository(const Composition &made)
{
    // Shared because the hash function below captures it: the device id must live as long as the
    // data source that may ask for the hash, well after this function has returned.
    auto deviceId = std::make_shared<DeviceId>(made.preferences, made.config.storageKeys);
    // Handed over as a function, so nothing is hashed here; the hash is asked for when the data
    // source calls it.
    DeviceIdHash hash = [deviceId] { return deviceId->hash(); };
    auto remote = std::make_shared<RestAuthRemoteDataSource>(made.pipeline->api(), std::move(hash));
    return std::make_shared<AuthRepositoryImpl>(std::move(remote), made.tokens, made.organization, SessionMapper{});
}

// The offline copy, in this order: the status (online, nothing saved), the answers over an empty
// copy, the vault with its key in secure storage, the synchroniser (which puts copies in use in
// the answers, and is told when they remember something), and the interceptor, last on the main
// client. The stored copy is loaded after this (`composeObjects`).
void buildOfflineCopy(Composition &made, const StartupPlatform &platform)
{
    // The status and the answers come first because the synchroniser and the interceptor are both
    // built from them.
    made.offlineStatus = std::make_shared<OfflineStatus>();
    made.snapshotAnswers = std::make_shared<SnapshotAnswers>();
    // The vault receives a function, not a path, so the folder is not looked up here. A platform
    // that gives no function gets the application-data location, which Qt derives from the
    // application's names; those must be set before the function is called.
    std::function<QString()> folder = platform.dataFolder;
    if (!folder)
        folder = [] { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); };
    made.vault = std::make_shared<EncryptedFileVault>(
        QStringLiteral("velmora_events"),
        std::make_shared<const SecureVaultKeys>(platform.secureStorage, SecureVaultKeys::defaultKeyName()),
        std::move(folder));
    // Weak, because the two objects call each other: the synchroniser hands copies to the answers,
    // and the answers report back to the synchroniser. Strong captures in both callbacks would
    // form a cycle that never frees either of them.
    const std::weak_ptr<SnapshotAnswers> answers = made.snapshotAnswers;
    made.offlineSync = std::make_shared<OfflineSync>(made.pipeline->mainClient(), made.vault, made.offlineStatus,
                                                     [answers](const OfflineCopy &copy) {
                                                         // When the answers are already gone the copy is
                                                         // dropped without an error; the same holds for the
                                                         // two callbacks below once the synchroniser is gone.
                                                         if (const auto alive = answers.lock())
                                                             alive->use(copy);
                                                     });
    // Can only be taken now that the synchroniser exists, which is why the answers get their
    // callback through a setter and not when they are made.
    const std::weak_ptr<OfflineSync> sync = made.offlineSync;
    made.snapshotAnswers->setSeenChanged([sync] {
        if (const auto alive = sync.lock())
            alive->seenChanged();
    });
    // Holds the status and the answers strongly but the synchroniser weakly. The synchroniser is
    // given the main client and this interceptor is installed on that same client, so a strong
    // capture here could close another ownership loop.
    made.offlineInterceptor = std::make_shared<OfflineInterceptor>(made.offlineStatus, made.snapshotAnswers, [sync] {
        if (const auto alive = sync.lock())
            alive->changed();
    });
    // Comes after all the wiring, so the interceptor never meets a request with its callbacks half
    // connected. A later interceptor added to the main client would take away its last place.
    made.pipeline->installOfflineInterceptor(made.offlineInterceptor);
}

} // namespace

// Needs a composition filled by `composeObjects`: the pipeline is used without a null check, while
// the images and the synchroniser may be null. Optional services add a row only when given, so the
// number of rows varies and no row may be found by a fixed index. Calling it twice gives two sets
// of repositories over the same shared objects.
std::vector<Override> bindingRows(const Composition &made, const ProgramServices &services)
{
    // One API client for all the REST data sources below, so their requests share the pipeline's
    // interceptors, tokens and base options.
    const std::shared_ptr<const ApiClient> api = made.pipeline->api();
    // A reference into `made`, good only during this call. The repositories are constructed right
    // here, and no lambda below captures the reference.
    const std::shared_ptr<OrganizationContext> &ctx = made.organization;
    // The machine's clock is not bound directly: `OrganizationClock` wraps it together with the
    // organization context. A test that passes a fixed `deviceClock` therefore still goes through
    // the organization's clock.
    const std::shared_ptr<const Clock> device =
        services.deviceClock ? services.deviceClock : std::make_shared<const SystemClock>();

    using std::make_shared;
    // Holds just the rows that are present in every composition. The list is then extended with
    // `push_back`, because an initializer list cannot leave out a row on a condition.
    std::vector<Override> rows{
        appConfigProvider.overrideWithValue(made.config),
        clockProvider.overrideWithValue(make_shared<OrganizationClock>(device, ctx)),
        preferencesProvider.overrideWithValue(made.preferences),
        currentLanguageProvider.overrideWithValue(made.language),
        imageResolverProvider.overrideWithValue(made.images ? made.images : CachedImageSourceResolver::shared()),
        imageProbeProvider.overrideWithValue(ImageProbe(&decodesWithin)),
    };
    if (services.documentSharer)
        rows.push_back(documentSharerProvider.overrideWithValue(services.documentSharer));
    rows.push_back(installedAppProvider.overrideWithValue(made.installedApp));
    // Takes more than the API client: the preferences with the configured storage keys, and the
    // build interceptor that the pipeline owns, so the repository works with that very object and
    // not with a second one.
    rows.push_back(appUpdateRepositoryProvider.overrideWithValue(
        make_shared<AppUpdateRepositoryImpl>(make_shared<RestAppUpdateRemoteDataSource>(api), made.preferences,
                                             made.config.storageKeys, made.pipeline->appBuildInterceptor())));
    rows.push_back(authRepositoryProvider.overrideWithValue(authRepository(made)));
    rows.push_back(sessionAudienceProvider.overrideWithValue(make_shared<OrganizationsAudience>(VelmoraProduct::events)));
    // Bound with `overrideWith`, not with a value: the function needs a `Ref`, and that exists
    // only once a container has been made from these rows. The program's navigator uses it to read
    // the router.
    if (services.accountNavigator)
        rows.push_back(accountNavigatorProvider.overrideWith(services.accountNavigator));
    // Schedules, time off and pay share one data source.
    const auto staffPay = make_shared<const RestStaffPayRemoteDataSource>(api);
    // Each entry puts a repository over a data source on `api`. Two sources are not made in place:
    // venues use `made.venues`, the same object the organization context loads its zones from, and
    // schedules and pay use `staffPay`. Giving venues a source of their own would break that
    // sharing. Mappers are passed as fresh values, and `ctx` goes to the repositories that need
    // the organization.
    std::vector<Override> repositories{
        lookupRepositoryProvider.overrideWithValue(
            make_shared<LookupRepositoryImpl>(make_shared<RestLookupRemoteDataSource>(api))),
        mediaRepositoryProvider.overrideWithValue(
            std::shared_ptr<MediaRepository>(make_shared<MediaRepositoryImpl>(make_shared<RestMediaRemoteDataSource>(api)))),
        venueRepositoryProvider.overrideWithValue(make_shared<VenueRepositoryImpl>(made.venues, ctx, VenueMapper{})),
        hallRepositoryProvider.overrideWithValue(
            make_shared<HallRepositoryImpl>(make_shared<RestHallRemoteDataSource>(api), ctx, HallMapper{})),
        catalogRepositoryProvider.overrideWithValue(std::shared_ptr<CatalogRepository>(
            make_shared<CatalogRepositoryImpl>(make_shared<RestCatalogRemoteDataSource>(api), ctx))),
        settingsRepositoryProvider.overrideWithValue(std::shared_ptr<SettingsRepository>(
            make_shared<SettingsRepositoryImpl>(make_shared<RestSettingsRemoteDataSource>(api), ctx, SettingsMapper{}))),
        customerRepositoryProvider.overrideWithValue(std::shared_ptr<CustomerRepository>(
            make_shared<CustomerRepositoryImpl>(make_shared<RestCustomerRemoteDataSource>(api)))),
        bookingRepositoryProvider.overrideWithValue(std::shared_ptr<BookingRepository>(make_shared<BookingRepositoryImpl>(
            make_shared<RestBookingRemoteDataSource>(api), ctx, BookingMapper{}))),
        calendarRepositoryProvider.overrideWithValue(std::shared_ptr<CalendarRepository>(make_shared<CalendarRepositoryImpl>(
            make_shared<RestCalendarRemoteDataSource>(api), ctx, CalendarMapper{}))),
        paymentRepositoryProvider.overrideWithValue(std::shared_ptr<PaymentRepository>(
            make_shared<PaymentRepositoryImpl>(make_shared<RestPaymentRemoteDataSource>(api), ctx, PaymentMapper{}))),
        invoiceRepositoryProvider.overrideWithValue(std::shared_ptr<InvoiceRepository>(
            make_shared<InvoiceRepositoryImpl>(make_shared<RestInvoiceRemoteDataSource>(api), ctx, InvoiceMapper{}))),
        contractRepositoryProvider.overrideWithValue(std::shared_ptr<ContractRepository>(make_shared<ContractRepositoryImpl>(
            make_shared<RestContractRemoteDataSource>(api), ctx, ContractMapper{}))),
        expenseRepositoryProvider.overrideWithValue(std::shared_ptr<ExpenseRepository>(make_shared<ExpenseRepositoryImpl>(
            make_shared<RestExpenseRemoteDataSource>(api), ctx, ExpenseMapper{}))),
        reportRepositoryProvider.overrideWithValue(std::shared_ptr<ReportRepository>(make_shared<ReportRepositoryImpl>(
            make_shared<RestReportRemoteDataSource>(api), ctx, ReportMapper{}))),
        staffRepositoryProvider.overrideWithValue(std::shared_ptr<StaffRepository>(
            make_shared<StaffRepositoryImpl>(make_shared<RestStaffRemoteDataSource>(api), ctx, StaffMapper{}))),
        workScheduleRepositoryProvider.overrideWithValue(
            std::shared_ptr<WorkScheduleRepository>(make_shared<WorkScheduleRepositoryImpl>(staffPay, StaffPayMapper{}))),
        compensationRepositoryProvider.overrideWithValue(std::shared_ptr<CompensationRepository>(
            make_shared<CompensationRepositoryImpl>(staffPay, ctx, StaffPayMapper{}))),
        payrollRepositoryProvider.overrideWithValue(std::shared_ptr<PayrollRepository>(make_shared<PayrollRepositoryImpl>(
            make_shared<RestPayrollRemoteDataSource>(api), ctx, PayrollMapper{}))),
        eventRepositoryProvider.overrideWithValue(std::shared_ptr<EventRepository>(make_shared<EventRepositoryImpl>(
            make_shared<RestEventRemoteDataSource>(api), ctx, EventMapper{}))),
        taskRepositoryProvider.overrideWithValue(std::shared_ptr<TaskRepository>(
            make_shared<TaskRepositoryImpl>(make_shared<RestTaskRemoteDataSource>(api), TaskMapper{}))),
        resourceRepositoryProvider.overrideWithValue(std::shared_ptr<ResourceRepository>(
            make_shared<ResourceRepositoryImpl>(make_shared<RestResourceRemoteDataSource>(api), ctx, ResourceMapper{}))),
        inventoryRepositoryProvider.overrideWithValue(make_shared<InventoryRepositoryImpl>(
            make_shared<RestInventoryRemoteDataSource>(api), InventoryMapper{})),
        notificationRepositoryProvider.overrideWithValue(std::shared_ptr<NotificationRepository>(
            make_shared<NotificationRepositoryImpl>(make_shared<RestNotificationRemoteDataSource>(api)))),
        marketRequestRepositoryProvider.overrideWithValue(std::shared_ptr<MarketRequestRepository>(
            make_shared<MarketRequestRepositoryImpl>(make_shared<RestMarketRequestRemoteDataSource>(api), ctx,
                                                     MarketRequestMapper{}))),
        // A link carries no money and no wall-clock times: no organization context.
        bookingLinkRepositoryProvider.overrideWithValue(std::shared_ptr<BookingLinkRepository>(
            make_shared<BookingLinkRepositoryImpl>(make_shared<RestBookingLinkRemoteDataSource>(api), BookingLinkMapper{}))),
        // Used without signing in: no organization context; the venue zones come with each link.
        publicBookingRepositoryProvider.overrideWithValue(std::shared_ptr<PublicBookingRepository>(
            make_shared<PublicBookingRepositoryImpl>(make_shared<RestPublicBookingRemoteDataSource>(api),
                                                     PublicBookingMapper{}))),
        dashboardRepositoryProvider.overrideWithValue(std::shared_ptr<DashboardRepository>(make_shared<DashboardRepositoryImpl>(
            make_shared<RestDashboardRemoteDataSource>(api), ctx, DashboardMapper{}))),
        // Stops the synchroniser's timers when released at the end of the run.
        offlineCopyRepositoryProvider.overrideWith([copy = made.offlineCopy, sync = made.offlineSync](Ref ref) {
            // The hook is registered when the container first builds this provider, so a run that
            // never reads the offline copy repository never reaches this `stop`. The synchroniser
            // is captured strongly and so is still there when the hook runs.
            ref.onDispose([sync] {
                // Null when the platform keeps no offline copy, because `composeObjects` then
                // makes no synchroniser.
                if (sync)
                    sync->stop();
            });
            // The object made at start, whichever kind it is; building the provider again would
            // give the same one.
            return copy;
        }),
    };
    // Appended after the rows above, which keeps the binding order; the rows are moved, so
    // `repositories` must not be read afterwards.
    for (Override &row : repositories)
        rows.push_back(std::move(row));
    if (services.publicPageOpener)
        rows.push_back(publicPageOpenerProvider.overrideWithValue(services.publicPageOpener));
    return rows;
}

// Both parameters are taken by value, so they live in the coroutine's frame across its waits and
// the caller need not keep them. An exception thrown inside is kept by the task and comes out
// where the task is awaited.
QCoro::Task<Composition> composeObjects(AppConfig config, StartupPlatform platform)
{
    // Checked before anything is opened, so an incomplete platform fails with no side effects:
    // with a null `transport`, for example, the preferences are never touched. The other members
    // may stay unset, as each has a default or a fallback.
    if (!platform.openPreferences || !platform.secureStorage || !platform.transport)
        throw std::logic_error("Start-up needs a preferences store, secure storage and a transport.");

    Composition made;
    made.config = config;
    made.preferences = co_await platform.openPreferences();
    // Opening may also end with a null store and no exception. It has to stop here, because the
    // language step below dereferences the pointer.
    if (!made.preferences)
        throw std::runtime_error("The preferences store could not be opened.");
    QCoro::Task<InstalledApp> reading = readInstalledApp(platform.packageInfo);
    made.installedApp = co_await reading;
    // Reads the stored choice from the preferences, so it must follow their opening. The holder is
    // shared: the pipeline and the language row both use this one object.
    made.language = std::make_shared<CurrentLanguage>(
        LocaleController::initialLanguage(*made.preferences, config.storageKeys.locale()));

    auto refreshTokens = std::make_shared<const SecureRefreshTokenStorage>(platform.secureStorage, config.storageKeys);
    made.tokens = std::make_shared<TokenStore>(refreshTokens);
    made.organization = std::make_shared<OrganizationContext>();
    // May be null; `bindingRows` then binds the shared cached resolver.
    made.images = platform.images;

    // A pointer of its own for the callback below. Capturing `made` by reference would leave the
    // pipeline with a dangling reference once this coroutine has returned.
    const std::shared_ptr<CurrentLanguage> language = made.language;
    // Needs the language, the installed program and the token store made above. The language goes
    // in as a function that asks the holder at each call, so a language chosen later is not hidden
    // behind the code read at start.
    made.pipeline = std::make_shared<ApiPipeline>(ApiPipelineInputs{
        .options = apiBaseOptions(config.apiBaseUrl, config.region),
        .transport = platform.transport,
        .currentLanguage = [language] { return language->code(); },
        .installedApp = made.installedApp,
        .tokens = made.tokens,
    });

    if (platform.keepsOfflineCopy) {
        // Uses the pipeline's main client, so it cannot move above the pipeline.
        buildOfflineCopy(made, platform);
        // The stored copy answers before the first frame. One that cannot be loaded is logged by
        // the synchroniser, and the run starts with an empty copy.
        QCoro::Task<void> loading = made.offlineSync->load();
        // Awaited before the composition is returned, so no caller can build rows or views while
        // the stored copy is still being read.
        co_await std::move(loading);
        // Comes after the load and shares the synchroniser and the status with the interceptor's
        // side, so pages and requests follow the same online state.
        made.offlineCopy = std::make_shared<OfflineCopyRepositoryImpl>(
            made.offlineSync, made.offlineStatus, std::make_shared<EventLoopSyncClock>(), platform.offlineReturns);
    } else {
        // The status, answers, vault, synchroniser and interceptor all stay null on this path;
        // code that takes them from the composition must check for that.
        made.offlineCopy = std::make_shared<NoOfflineCopy>();
    }

    // Made outside the `if`, after the offline interceptor has had its chance to be installed, so
    // the venue source exists with or without an offline copy.
    made.venues = std::make_shared<RestVenueRemoteDataSource>(made.pipeline->api());
    // The organization context was made before there was an API client, so it gets its loader
    // here. Until this line it has no source for venue zones.
    made.organization->setVenueZoneLoader(made.venues);
    co_return made;
}

} // namespace velmora
