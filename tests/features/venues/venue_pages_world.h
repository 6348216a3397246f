#pragma once

// What the venue page tests stand on: the program's rows (tests/support/app_world.h) on the demo
// backend with the demo member signed in (the venue repository recording what the pages asked
// for), a session the test can change, a router with the two venue routes driving a real router
// view, and recording link and map services.

#include "shared/navigation/routes.h"
#include "shared/widgets/widget_world.h"
#include "platform/routing/navigation.h"
#include "features/venues/presentation/venue_details_page.h"
#include "features/venues/presentation/venues_page.h"
#include "platform/routing/router.h"
#include "platform/routing/router_view.h"
#include "support/network/settle.h"
#include "kit/design_system/render_support.h"
#include "kit/maps/map_service.h"
#include "kit/media/image_sources.h"
#include "kit/widgets/snack_bar.h"

#include <QVBoxLayout>

namespace velmora::test {

// Forwards to the program's venue repository and keeps what each list read asked for.
class RecordingVenues final : public VenueRepository {
public:
    explicit RecordingVenues(std::shared_ptr<VenueRepository> inner) : m_inner(std::move(inner)) {}

    QList<std::pair<PageRequest, std::optional<QString>>> lists;
    QStringList reads;
    int writes = 0;

    QCoro::Task<Result<Paged<VenueSummary>>> listVenues(PageRequest request, std::optional<QString> search) override
    {
        lists.append({request, search});
        return m_inner->listVenues(request, std::move(search));
    }
    QCoro::Task<Result<Venue>> getVenue(QString id) override
    {
        reads.append(id);
        return m_inner->getVenue(std::move(id));
    }
    QCoro::Task<Result<Venue>> createVenue(VenueProfile profile) override
    {
        ++writes;
        return m_inner->createVenue(std::move(profile));
    }
    QCoro::Task<VenueWrite> updateVenue(QString id, VenueProfile profile, std::optional<VenueProfile> previous) override
    {
        ++writes;
        return m_inner->updateVenue(std::move(id), std::move(profile), std::move(previous));
    }
    QCoro::Task<Result<Unit>> deleteVenue(QString id) override
    {
        ++writes;
        return m_inner->deleteVenue(std::move(id));
    }
    QCoro::Task<VenueWrite> setGallery(QString id, QStringList mediaIds) override
    {
        ++writes;
        return m_inner->setGallery(std::move(id), std::move(mediaIds));
    }

private:
    std::shared_ptr<VenueRepository> m_inner;
};

// Keeps the points it is asked to open.
class RecordingMaps final : public MapService {
public:
    mutable QList<GeoPoint> places;
    mutable QList<GeoPoint> directions;
    bool openLocation(const GeoPoint &point, const QString &) const override
    {
        places.append(point);
        return true;
    }
    bool openDirections(const GeoPoint &point) const override
    {
        directions.append(point);
        return true;
    }
};

// The demo member's session with the organization's country and zone.
inline AuthSession venueSession(UserRole role = UserRole::owner, QSet<PermissionKey> permissions = {})
{
    AuthSession session = demoSession();
    session.organization->countryCode = QStringLiteral("SA");
    session.organization->timeZone = QStringLiteral("Asia/Riyadh");
    session.role = role;
    session.permissions = permissions;
    return session;
}

// A member without the venues permission.
inline AuthSession viewerSession()
{
    return venueSession(UserRole::staff, {PermissionKey::bookings});
}

struct VenuePagesWorld {
    WidgetWorld world;
    std::shared_ptr<RecordingVenues> venues;
    std::shared_ptr<RecordingMaps> maps = std::make_shared<RecordingMaps>();
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<Router> router;
    std::unique_ptr<QWidget> window;
    RouterView *view = nullptr;

    explicit VenuePagesWorld(const QString &language = QStringLiteral("en"), int width = 1280,
                             const QString &start = QStringLiteral("/venues"), int height = 900)
        : world(language)
    {
        venues = std::make_shared<RecordingVenues>(world.app.bound(venueRepositoryProvider));
        container = std::make_unique<ProviderContainer>(world.overrides({
            venueRepositoryProvider.overrideWithValue(std::shared_ptr<VenueRepository>(venues)),
            mapServiceProvider.overrideWithValue(std::shared_ptr<const MapService>(maps)),
            accountNavigatorProvider.overrideWithValue(AccountNavigator([this](const QString &location) { router->go(location); })),
        }));
        container->read(widgetSessionForTest.notifier()).set(venueSession());

        std::vector<RouteDef> routes{
            RouteDef::page(QStringLiteral("/venues"), [](QWidget *host, const RouteMatch &) -> QWidget * { return new VenuesPage(host); },
                           {}, {RouteDef::page(QStringLiteral(":venueId"), [](QWidget *host, const RouteMatch &match) -> QWidget * {
                                    return new VenueDetailsPage(match.parameter(QStringLiteral("venueId")), host);
                                })}),
        };
        router = std::make_unique<Router>(RouterConfig{routes, start, {}, 8, {}});

        window = windowWith(*container, language, width, height);
        ImageSources::provide(window.get(), world.app.made.images, noVariants());
        auto *fill = new QVBoxLayout(window.get());
        fill->setContentsMargins(0, 0, 0, 0);
        view = new RouterView(*router, window.get());
        fill->addWidget(view);
        settle();
    }
    ~VenuePagesWorld()
    {
        window.reset();
        router.reset();
        container.reset();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }

    static ImageVariants noVariants()
    {
        ImageVariants variants;
        variants.enabled = false;
        return variants;
    }

    template <typename Page>
    Page *page() const
    {
        return qobject_cast<Page *>(view->currentPage());
    }
    QString location() const { return router->location(); }
    void setSession(std::optional<AuthSession> session)
    {
        container->read(widgetSessionForTest.notifier()).set(std::move(session));
        test::settle();
    }
    demo::DemoBackend &backend() { return *world.demo->backend; }
};

} // namespace velmora::test
