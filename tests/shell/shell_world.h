#pragma once

// What the shell's tests stand on: the widget world of the shared views (the demo backend with the
// demo owner signed in, the venue repositories, preferences and a session the test sets), plus
// the notification repository over the same pipeline, a navigator that records where the member
// is sent, a clock the test moves, a pending-requests count and an offline copy the test sets.

#include "features/offline_copy/providers/offline_copy_providers.h"
#include "shared/state/shell_counts.h"
#include "support/offline_copy_double.h"
#include "shared/widgets/widget_world.h"
#include "platform/routing/route_table.h"
#include "platform/routing/route_uri.h"

#include <QStringList>

namespace velmora::test {

// A session of the demo organization with exactly `permissions` (a sales member).
inline AuthSession sessionWith(const QSet<PermissionKey> &permissions)
{
    AuthSession session = demoSession(QStringLiteral("usr-demo-owner"));
    session.user.firstName = QStringLiteral("Layla");
    session.user.lastName = QStringLiteral("Haddad");
    session.role = UserRole::sales;
    session.permissions = permissions;
    return session;
}

// The count of waiting booking requests the test sets.
inline const StateProvider<int> pendingForTest{0};

inline QCoro::Task<int> readyCount(int count)
{
    co_return count;
}

struct ShellWorld {
    WidgetWorld world;
    std::shared_ptr<QStringList> visited = world.app.visited;
    std::shared_ptr<FixedClock> clock =
        std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC));
    std::shared_ptr<int> pendingBuilds = std::make_shared<int>(0);
    // The offline copy the test moves between online and offline.
    std::shared_ptr<OfflineCopyDouble> offline = std::make_shared<OfflineCopyDouble>();

    // With `stoppedAt`, the demo server's clock and the program's stand at that instant.
    explicit ShellWorld(const QString &language = QStringLiteral("en"), std::optional<QDateTime> stoppedAt = std::nullopt)
        : world(language, stoppedAt)
    {
    }

    std::vector<Override> overrides(std::vector<Override> more = {}) const
    {
        auto builds = pendingBuilds;
        std::vector<Override> all{
            clockProvider.overrideWithValue(std::shared_ptr<const Clock>(clock)),
            pendingRequestsProvider.overrideWith([builds](Ref ref) {
                ++*builds;
                return readyCount(ref.watch(pendingForTest));
            }),
            offlineCopyRepositoryProvider.overrideWithValue(std::shared_ptr<OfflineCopyRepository>(offline)),
        };
        for (Override &override : more)
            all.push_back(std::move(override));
        return world.overrides(std::move(all));
    }

    int unreadRequests() const
    {
        return world.demo->backend->count("GET", QStringLiteral("/notifications/unread-count"));
    }
    void advance(int seconds) { clock->set(clock->now().addSecs(seconds)); }
};

inline RouteMatch matchOf(const QString &location)
{
    RouteMatch match;
    match.uri = RouteUri::parse(location);
    return match;
}

} // namespace velmora::test
