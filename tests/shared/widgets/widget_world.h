#pragma once

// What the shell views' tests stand on: the program's own rows (tests/support/app_world.h) on the
// demo backend with the demo member signed in, a session of the demo organization, preferences in
// memory and a link service that records what it is asked to open; and a window that provides the
// container to the views inside it.

#include "shared/state/venue_scope.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/halls/providers/hall_providers.h"
#include "features/venues/providers/venue_providers.h"
#include "platform/state/view_binding.h"
#include "support/app_world.h"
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
    AppWorld app;
    Demo *demo = app.demo.get();
    std::shared_ptr<OrganizationContext> context = app.context();
    std::shared_ptr<InMemoryPreferences> preferences = app.preferences;
    std::shared_ptr<QList<QUrl>> opened = app.opened;

    // Signs the demo member in; texts and answers come in `language`.
    explicit WidgetWorld(const QString &language = QStringLiteral("en")) : app(language)
    {
        if (!demo->signIn().isOk())
            qFatal("the demo member could not sign in");
        context->setCurrency(Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2});
        context->setTimeZone(QStringLiteral("Asia/Riyadh"));
    }

    // The program's rows with the demo organization's session, then `more`.
    std::vector<Override> overrides(std::vector<Override> more = {}) const
    {
        more.insert(more.begin(), sessionProvider.overrideWith([](Ref ref) { return ref.watch(widgetSessionForTest); }));
        return app.overrides(std::move(more));
    }

    int venueRequests() const { return app.requests("GET", QStringLiteral("/venues")); }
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
