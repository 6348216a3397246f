#pragma once

// What the shell views' tests stand on: the demo backend under the program's request pipeline
// with the demo member signed in, the real venue and hall repositories over it, a session of the
// demo organization, preferences in memory and a link service that records what it is asked to
// open; and a window that provides the container to the views inside it.

#include "shared/state/venue_scope.h"
#include "features/accounts/providers/auth_providers.h"
#include "demo_backend/demo_fixture.h"
#include "features/halls/data/hall_repository_impl.h"
#include "features/halls/providers/hall_providers.h"
#include "features/venues/data/venue_repository_impl.h"
#include "features/venues/providers/venue_providers.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/design_test_support.h"
#include "kit/di/kit_providers.h"

#include <QList>
#include <QUrl>

#include <memory>

namespace velmora::test {

inline AuthSession demoSession(const QString &userId = QStringLiteral("usr-demo"))
{
    AuthSession session;
    session.user.id = userId;
    session.user.firstName = QStringLiteral("Sara");
    Organization organization;
    organization.id = QStringLiteral("org-alnoor");
    organization.name = QStringLiteral("Al Noor Event Halls");
    organization.currency = Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
    session.organization = organization;
    session.role = UserRole::owner;
    return session;
}

// The signed-in session as the test sets it.
inline const StateProvider<std::optional<AuthSession>> widgetSessionForTest{std::optional<AuthSession>(demoSession())};

struct WidgetWorld {
    std::unique_ptr<Demo> demo = std::make_unique<Demo>();
    std::shared_ptr<OrganizationContext> context = std::make_shared<OrganizationContext>();
    std::shared_ptr<InMemoryPreferences> preferences = std::make_shared<InMemoryPreferences>();
    std::shared_ptr<QList<QUrl>> opened = std::make_shared<QList<QUrl>>();

    // Signs the demo member in; answers come in `language`.
    explicit WidgetWorld(const QString &language = QStringLiteral("en"))
    {
        demo->net->language = language;
        if (!demo->signIn().isOk())
            qFatal("the demo member could not sign in");
        context->setCurrency(Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2});
        context->setTimeZone(QStringLiteral("Asia/Riyadh"));
    }

    std::vector<Override> overrides(std::vector<Override> more = {}) const
    {
        const auto api = demo->net->pipeline->api();
        auto opens = opened;
        std::vector<Override> all{
            venueRepositoryProvider.overrideWithValue(
                std::make_shared<VenueRepositoryImpl>(std::make_shared<RestVenueRemoteDataSource>(api), context)),
            hallRepositoryProvider.overrideWithValue(
                std::make_shared<HallRepositoryImpl>(std::make_shared<RestHallRemoteDataSource>(api), context)),
            preferencesProvider.overrideWithValue(preferences),
            sessionProvider.overrideWith([](Ref ref) { return ref.watch(widgetSessionForTest); }),
            linkServiceProvider.overrideWithValue(std::make_shared<UrlLauncherLinkService>([opens](const QUrl &url, LaunchMode) {
                opens->append(url);
                return true;
            })),
        };
        for (Override &override : more)
            all.push_back(std::move(override));
        return all;
    }

    int venueRequests() const { return demo->backend->count("GET", QStringLiteral("/venues")); }
};

// A window providing `container` to what is put in it, in a language, `width` wide.
inline std::unique_ptr<QWidget> windowWith(ProviderContainer &container, const QString &language = QStringLiteral("en"),
                                           int width = 480, int height = 400)
{
    useKitTheme(language);
    auto window = makeWindow(width, height, language);
    provideContainer(window.get(), container);
    return window;
}

} // namespace velmora::test
