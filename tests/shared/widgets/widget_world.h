#pragma once

// What the shell views' tests stand on: the program's own rows (tests/support/app_world.h) on the
// demo backend with the demo member signed in, a session of the demo organization, preferences in
// memory and a link service that records what it is asked to open; and a window that provides the
// container to the views inside it.

#include "core/clock.h"
#include "demo_backend/demo_backend.h"
#include "network/organization_context.h"
#include "shared/state/venue_scope.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/halls/providers/hall_providers.h"
#include "features/venues/providers/venue_providers.h"
#include "platform/state/view_binding.h"
#include "support/app_world.h"
#include "support/shared_demo_seeds.h"
#include "kit/design_system/design_test_support.h"
#include "kit/di/kit_providers.h"

#include <QList>
#include <QTimeZone>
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

// A demo server whose clock stands at `at`, its data counted from that day in the demo
// organization's zone.
inline std::shared_ptr<demo::DemoBackend> stoppedDemo(const QDateTime &at)
{
    return std::make_shared<demo::DemoBackend>(withSharedSeeds(demo::DemoBackend::Options{
        .today = at.toTimeZone(QTimeZone(QByteArrayLiteral("Asia/Riyadh"))).date(), .now = [at] { return at; }}));
}

// The instant the kept pictures of pages over the demo's data show: their dates are counted from
// it, so a picture is the same whatever the day or hour it is taken.
inline QDateTime pictureInstant()
{
    return QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
}

// The signed-in session as the test sets it.
inline const StateProvider<std::optional<AuthSession>> widgetSessionForTest{std::optional<AuthSession>(demoSession())};

struct WidgetWorld {
    AppWorld app;
    Demo *demo = app.demo.get();
    std::shared_ptr<OrganizationContext> context = app.context();
    std::shared_ptr<InMemoryPreferences> preferences = app.preferences;
    std::shared_ptr<QList<QUrl>> opened = app.opened;

    // Signs the demo member in; texts and answers come in `language`. With `stoppedAt`, the demo
    // server's clock and the program's stand at that instant (the demo's today is its day in the
    // organization's zone), so that what depends on the hour does not change near midnight.
    explicit WidgetWorld(const QString &language = QStringLiteral("en"), std::optional<QDateTime> stoppedAt = std::nullopt)
        : app(language, stoppedAt ? stoppedDemo(*stoppedAt) : nullptr), stopped(stoppedAt)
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
        if (stopped)
            more.insert(more.begin(), clockProvider.overrideWithValue(std::shared_ptr<const Clock>(
                                          std::make_shared<OrganizationClock>(std::make_shared<FixedClock>(*stopped), context))));
        return app.overrides(std::move(more));
    }

    std::optional<QDateTime> stopped;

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
