#pragma once

// What the hall pages' tests stand on: the demo backend under the program's request pipeline with
// the demo member signed in, the real venue, hall, media and reference-data repositories over it,
// a session of the demo organization that a test may change, and a navigator that records where
// the pages go. Views are put in a window that provides the container and the demo's photos.

#include "shared/state/venue_scope.h"
#include "features/accounts/providers/auth_providers.h"
#include "demo_backend/demo_fixture.h"
#include "demo_backend/demo_images.h"
#include "platform/routing/navigation.h"
#include "features/halls/data/hall_repository_impl.h"
#include "features/halls/providers/hall_providers.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "features/media/data/media_remote_data_source.h"
#include "features/media/data/media_repository_impl.h"
#include "features/media/presentation/media_providers.h"
#include "features/venues/data/venue_repository_impl.h"
#include "features/venues/providers/venue_providers.h"
#include "features/lookups/data/lookup_repository.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_overlay.h"
#include "i18n/localization/current_language.h"
#include "kit/design_system/design_test_support.h"
#include "kit/di/kit_providers.h"
#include "kit/media/image_sources.h"

#include <QJsonArray>
#include <QStringList>

#include <memory>

namespace velmora::test {

inline AuthSession hallPagesSession(UserRole role = UserRole::owner)
{
    AuthSession session;
    session.user.id = QStringLiteral("usr-demo");
    session.user.firstName = QStringLiteral("Sara");
    Organization organization;
    organization.id = QStringLiteral("org-alnoor");
    organization.name = QStringLiteral("Al Noor Event Halls");
    organization.currency = Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
    session.organization = organization;
    session.role = role;
    return session;
}

// The session the pages see; tests change it (a member without the venues permission, none).
inline const StateProvider<std::optional<AuthSession>> hallPagesSessionForTest{std::optional<AuthSession>(hallPagesSession())};

struct HallPagesWorld {
    std::unique_ptr<Demo> demo = std::make_unique<Demo>();
    std::shared_ptr<OrganizationContext> context = std::make_shared<OrganizationContext>();
    std::shared_ptr<QStringList> visited = std::make_shared<QStringList>();
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;

    explicit HallPagesWorld(const QString &language = QStringLiteral("en"), int width = 1000, int height = 800,
                            std::vector<Override> more = {})
    {
        useKitTheme(language);
        demo->net->language = language;
        if (!demo->signIn().isOk())
            qFatal("the demo member could not sign in");
        context->setCurrency(Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2});
        context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        const auto api = demo->net->pipeline->api();
        auto visits = visited;
        std::vector<Override> overrides{
            venueRepositoryProvider.overrideWithValue(
                std::make_shared<VenueRepositoryImpl>(std::make_shared<RestVenueRemoteDataSource>(api), context)),
            hallRepositoryProvider.overrideWithValue(
                std::make_shared<HallRepositoryImpl>(std::make_shared<RestHallRemoteDataSource>(api), context)),
            mediaRepositoryProvider.overrideWithValue(
                std::shared_ptr<MediaRepository>(std::make_shared<MediaRepositoryImpl>(std::make_shared<RestMediaRemoteDataSource>(api)))),
            lookupRepositoryProvider.overrideWithValue(std::shared_ptr<LookupRepository>(
                std::make_shared<LookupRepositoryImpl>(std::make_shared<RestLookupRemoteDataSource>(api)))),
            preferencesProvider.overrideWithValue(std::make_shared<InMemoryPreferences>()),
            currentLanguageProvider.overrideWithValue(std::make_shared<CurrentLanguage>(language)),
            sessionProvider.overrideWith([](Ref ref) { return ref.watch(hallPagesSessionForTest); }),
            accountNavigatorProvider.overrideWithValue(AccountNavigator([visits](const QString &location) {
                visits->append(location);
            })),
        };
        for (Override &override : more)
            overrides.push_back(std::move(override));
        container = std::make_unique<ProviderContainer>(std::move(overrides));
        window = makeWindow(width, height, language);
        provideContainer(window.get(), *container);
        ImageSources::provide(window.get(), std::make_shared<demo::DemoImageResolver>(demo->backend), noVariants());
    }
    ~HallPagesWorld()
    {
        window.reset();
        container.reset();
    }

    static ImageVariants noVariants()
    {
        ImageVariants variants;
        variants.enabled = false;
        return variants;
    }

    void setSession(std::optional<AuthSession> session)
    {
        container->read(hallPagesSessionForTest.notifier()).set(std::move(session));
    }

    // The overlay on top, or null.
    AppOverlayRoute *topRoute() const
    {
        const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(window.get());
        return open.isEmpty() ? nullptr : open.last();
    }
    template <typename T>
    T *topContent() const
    {
        AppOverlayRoute *route = topRoute();
        return route ? qobject_cast<T *>(route->content()) : nullptr;
    }

    // A record of the demo's store, as the server keeps it.
    std::optional<QJsonObject> stored(const QString &collection, const QString &id) const
    {
        return demo->backend->store().find(collection, id);
    }
    int requests(const QByteArray &method, const QString &path) const { return demo->backend->count(method, path); }
};

} // namespace velmora::test
