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

#include <stdexcept>

namespace velmora {
namespace {

std::shared_ptr<AuthRepository> authRepository(const Composition &made)
{
    auto deviceId = std::make_shared<DeviceId>(made.preferences, made.config.storageKeys);
    DeviceIdHash hash = [deviceId] { return deviceId->hash(); };
    auto remote = std::make_shared<RestAuthRemoteDataSource>(made.pipeline->api(), std::move(hash));
    return std::make_shared<AuthRepositoryImpl>(std::move(remote), made.tokens, made.organization, SessionMapper{});
}

} // namespace

std::vector<Override> bindingRows(const Composition &made, const ProgramServices &services)
{
    const std::shared_ptr<const ApiClient> api = made.pipeline->api();
    const std::shared_ptr<OrganizationContext> &ctx = made.organization;
    const std::shared_ptr<const Clock> device =
        services.deviceClock ? services.deviceClock : std::make_shared<const SystemClock>();

    using std::make_shared;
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
    rows.push_back(appUpdateRepositoryProvider.overrideWithValue(
        make_shared<AppUpdateRepositoryImpl>(make_shared<RestAppUpdateRemoteDataSource>(api), made.preferences,
                                             made.config.storageKeys, made.pipeline->appBuildInterceptor())));
    rows.push_back(authRepositoryProvider.overrideWithValue(authRepository(made)));
    rows.push_back(sessionAudienceProvider.overrideWithValue(make_shared<OrganizationsAudience>(VelmoraProduct::events)));
    if (services.accountNavigator)
        rows.push_back(accountNavigatorProvider.overrideWith(services.accountNavigator));
    // Schedules, time off and pay share one data source.
    const auto staffPay = make_shared<const RestStaffPayRemoteDataSource>(api);
    std::vector<Override> repositories{
        lookupRepositoryProvider.overrideWithValue(
            make_shared<LookupRepositoryImpl>(make_shared<RestLookupRemoteDataSource>(api))),
        venueRepositoryProvider.overrideWithValue(make_shared<VenueRepositoryImpl>(made.venues, ctx, VenueMapper{})),
        hallRepositoryProvider.overrideWithValue(
            make_shared<HallRepositoryImpl>(make_shared<RestHallRemoteDataSource>(api), ctx, HallMapper{})),
        bookingRepositoryProvider.overrideWithValue(std::shared_ptr<BookingRepository>(make_shared<BookingRepositoryImpl>(
            make_shared<RestBookingRemoteDataSource>(api), ctx, BookingMapper{}))),
        eventRepositoryProvider.overrideWithValue(std::shared_ptr<EventRepository>(make_shared<EventRepositoryImpl>(
            make_shared<RestEventRemoteDataSource>(api), ctx, EventMapper{}))),
        inventoryRepositoryProvider.overrideWithValue(make_shared<InventoryRepositoryImpl>(
            make_shared<RestInventoryRemoteDataSource>(api), InventoryMapper{})),
        mediaRepositoryProvider.overrideWithValue(
            std::shared_ptr<MediaRepository>(make_shared<MediaRepositoryImpl>(make_shared<RestMediaRemoteDataSource>(api)))),
        catalogRepositoryProvider.overrideWithValue(std::shared_ptr<CatalogRepository>(
            make_shared<CatalogRepositoryImpl>(make_shared<RestCatalogRemoteDataSource>(api), ctx))),
        resourceRepositoryProvider.overrideWithValue(std::shared_ptr<ResourceRepository>(
            make_shared<ResourceRepositoryImpl>(make_shared<RestResourceRemoteDataSource>(api), ctx, ResourceMapper{}))),
        settingsRepositoryProvider.overrideWithValue(std::shared_ptr<SettingsRepository>(
            make_shared<SettingsRepositoryImpl>(make_shared<RestSettingsRemoteDataSource>(api), ctx, SettingsMapper{}))),
        notificationRepositoryProvider.overrideWithValue(std::shared_ptr<NotificationRepository>(
            make_shared<NotificationRepositoryImpl>(make_shared<RestNotificationRemoteDataSource>(api)))),
        staffRepositoryProvider.overrideWithValue(std::shared_ptr<StaffRepository>(
            make_shared<StaffRepositoryImpl>(make_shared<RestStaffRemoteDataSource>(api), ctx, StaffMapper{}))),
        workScheduleRepositoryProvider.overrideWithValue(
            std::shared_ptr<WorkScheduleRepository>(make_shared<WorkScheduleRepositoryImpl>(staffPay, StaffPayMapper{}))),
        compensationRepositoryProvider.overrideWithValue(std::shared_ptr<CompensationRepository>(
            make_shared<CompensationRepositoryImpl>(staffPay, ctx, StaffPayMapper{}))),
        contractRepositoryProvider.overrideWithValue(std::shared_ptr<ContractRepository>(make_shared<ContractRepositoryImpl>(
            make_shared<RestContractRemoteDataSource>(api), ctx, ContractMapper{}))),
        invoiceRepositoryProvider.overrideWithValue(std::shared_ptr<InvoiceRepository>(
            make_shared<InvoiceRepositoryImpl>(make_shared<RestInvoiceRemoteDataSource>(api), ctx, InvoiceMapper{}))),
        paymentRepositoryProvider.overrideWithValue(std::shared_ptr<PaymentRepository>(
            make_shared<PaymentRepositoryImpl>(make_shared<RestPaymentRemoteDataSource>(api), ctx, PaymentMapper{}))),
        // A link carries no money and no wall-clock times: no organization context.
        bookingLinkRepositoryProvider.overrideWithValue(std::shared_ptr<BookingLinkRepository>(
            make_shared<BookingLinkRepositoryImpl>(make_shared<RestBookingLinkRemoteDataSource>(api), BookingLinkMapper{}))),
        customerRepositoryProvider.overrideWithValue(std::shared_ptr<CustomerRepository>(
            make_shared<CustomerRepositoryImpl>(make_shared<RestCustomerRemoteDataSource>(api)))),
        calendarRepositoryProvider.overrideWithValue(std::shared_ptr<CalendarRepository>(make_shared<CalendarRepositoryImpl>(
            make_shared<RestCalendarRemoteDataSource>(api), ctx, CalendarMapper{}))),
        taskRepositoryProvider.overrideWithValue(std::shared_ptr<TaskRepository>(
            make_shared<TaskRepositoryImpl>(make_shared<RestTaskRemoteDataSource>(api), TaskMapper{}))),
        expenseRepositoryProvider.overrideWithValue(std::shared_ptr<ExpenseRepository>(make_shared<ExpenseRepositoryImpl>(
            make_shared<RestExpenseRemoteDataSource>(api), ctx, ExpenseMapper{}))),
        payrollRepositoryProvider.overrideWithValue(std::shared_ptr<PayrollRepository>(make_shared<PayrollRepositoryImpl>(
            make_shared<RestPayrollRemoteDataSource>(api), ctx, PayrollMapper{}))),
        marketRequestRepositoryProvider.overrideWithValue(std::shared_ptr<MarketRequestRepository>(
            make_shared<MarketRequestRepositoryImpl>(make_shared<RestMarketRequestRemoteDataSource>(api), ctx,
                                                     MarketRequestMapper{}))),
        reportRepositoryProvider.overrideWithValue(std::shared_ptr<ReportRepository>(make_shared<ReportRepositoryImpl>(
            make_shared<RestReportRemoteDataSource>(api), ctx, ReportMapper{}))),
        // Used without signing in: no organization context; the venue zones come with each link.
        publicBookingRepositoryProvider.overrideWithValue(std::shared_ptr<PublicBookingRepository>(
            make_shared<PublicBookingRepositoryImpl>(make_shared<RestPublicBookingRemoteDataSource>(api),
                                                     PublicBookingMapper{}))),
        dashboardRepositoryProvider.overrideWithValue(std::shared_ptr<DashboardRepository>(make_shared<DashboardRepositoryImpl>(
            make_shared<RestDashboardRemoteDataSource>(api), ctx, DashboardMapper{}))),
    };
    for (Override &row : repositories)
        rows.push_back(std::move(row));
    if (services.publicPageOpener)
        rows.push_back(publicPageOpenerProvider.overrideWithValue(services.publicPageOpener));
    return rows;
}

QCoro::Task<Composition> composeObjects(AppConfig config, StartupPlatform platform)
{
    if (!platform.openPreferences || !platform.secureStorage || !platform.transport)
        throw std::logic_error("Start-up needs a preferences store, secure storage and a transport.");

    Composition made;
    made.config = config;
    made.preferences = co_await platform.openPreferences();
    if (!made.preferences)
        throw std::runtime_error("The preferences store could not be opened.");
    QCoro::Task<InstalledApp> reading = readInstalledApp(platform.packageInfo);
    made.installedApp = co_await reading;
    made.language = std::make_shared<CurrentLanguage>(
        LocaleController::initialLanguage(*made.preferences, config.storageKeys.locale()));

    auto refreshTokens = std::make_shared<const SecureRefreshTokenStorage>(platform.secureStorage, config.storageKeys);
    made.tokens = std::make_shared<TokenStore>(refreshTokens);
    made.organization = std::make_shared<OrganizationContext>();
    made.images = platform.images;

    const std::shared_ptr<CurrentLanguage> language = made.language;
    made.pipeline = std::make_shared<ApiPipeline>(ApiPipelineInputs{
        .options = apiBaseOptions(config.apiBaseUrl, config.region),
        .transport = platform.transport,
        .currentLanguage = [language] { return language->code(); },
        .installedApp = made.installedApp,
        .tokens = made.tokens,
    });

    made.venues = std::make_shared<RestVenueRemoteDataSource>(made.pipeline->api());
    made.organization->setVenueZoneLoader(made.venues);
    co_return made;
}

} // namespace velmora
