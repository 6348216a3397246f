#pragma once

// What the hall pages' tests stand on: the program's rows (tests/support/app_world.h) on the demo
// backend with the demo member signed in, a session of the demo organization that a test may
// change, and the fixture's navigator that records where the pages go. Views are put in a window
// that provides the container and the demo's photos.

#include "shared/state/venue_scope.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/halls/providers/hall_providers.h"
#include "features/media/presentation/media_providers.h"
#include "features/venues/providers/venue_providers.h"
#include "platform/state/view_binding.h"
#include "support/app_world.h"
#include "support/overlays.h"
#include "kit/design_system/app_overlay.h"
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
    AppWorld app;
    Demo *demo = app.demo.get();
    std::shared_ptr<OrganizationContext> context = app.context();
    std::shared_ptr<QStringList> visited = app.visited;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;

    explicit HallPagesWorld(const QString &language = QStringLiteral("en"), int width = 1000, int height = 800,
                            std::vector<Override> more = {})
        : app(language)
    {
        useKitTheme(language);
        if (!demo->signIn().isOk())
            qFatal("the demo member could not sign in");
        context->setCurrency(Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2});
        context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        more.insert(more.begin(), sessionProvider.overrideWith([](Ref ref) { return ref.watch(hallPagesSessionForTest); }));
        container = std::make_unique<ProviderContainer>(app.overrides(std::move(more)));
        window = makeWindow(width, height, language);
        provideContainer(window.get(), *container);
        ImageSources::provide(window.get(), app.made.images, noVariants());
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

    // The overlay on top of the window, or null, and its view.
    AppOverlayRoute *topRoute() const { return velmora::topRoute(window.get()); }
    template <typename T>
    T *topContent() const
    {
        return velmora::topContent<T>(window.get());
    }

    // A record of the demo's store, as the server keeps it.
    std::optional<QJsonObject> stored(const QString &collection, const QString &id) const
    {
        return demo->backend->store().find(collection, id);
    }
    int requests(const QByteArray &method, const QString &path) const { return demo->backend->count(method, path); }
};

} // namespace velmora::test
