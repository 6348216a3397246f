#include "features/notifications/presentation/notification_state.h"

#include "shared/navigation/routes.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/notifications/presentation/notification_providers.h"

namespace velmora {

namespace {

// The last read step: which notification (none: all) the server marked read. The feed listens
// to it while it exists, so a mark read that completes after the page closed touches no feed.
struct NotificationReadMark {
    int serial = 0;
    std::optional<QString> id;
    friend bool operator==(const NotificationReadMark &, const NotificationReadMark &) = default;
};

class NotificationReadMarks final : public Notifier<NotificationReadMark> {
public:
    NotificationReadMark build(Ref) override { return {}; }
    void mark(std::optional<QString> id) { setState({state().serial + 1, std::move(id)}); }
};

const NotifierProvider<NotificationReadMarks> notificationReadMarksProvider{{.autoDispose = true}};

// The signed-in user's id while the session has an organization.
std::optional<QString> notificationUserOf(const std::optional<AuthSession> &session)
{
    if (!session || !session->organization)
        return std::nullopt;
    return session->user.id;
}

} // namespace

const FutureProvider<int> unreadNotificationsProvider{
    [](Ref ref) -> QCoro::Task<int> {
        const std::optional<QString> user = ref.watch(sessionProvider.select(&notificationUserOf));
        if (!user)
            co_return 0;
        const CountUnreadNotifications count = ref.watch(countUnreadNotificationsProvider);
        Result<int> result = co_await count();
        co_return valueOrRaise(std::move(result));
    },
    {.autoDispose = true}};

QCoro::Task<Result<Paged<AppNotification>>> NotificationFeed::fetch(Ref ref, PageRequest request)
{
    if (request.page == 1) {
        // Follow the read steps of this build's life (a rebuild listens anew).
        ref.listen(notificationReadMarksProvider,
                   [this](const NotificationReadMark &mark) { showRead(mark.id); });
    }
    const ListNotifications list = ref.read(listNotificationsProvider);
    co_return co_await list(request);
}

void NotificationFeed::showRead(const std::optional<QString> &id)
{
    const AsyncValue<PagedState<AppNotification>> &current = state();
    if (current.isLoading() || current.hasError() || !current.hasValue())
        return;
    PagedState<AppNotification> next = current.value();
    bool changed = false;
    for (AppNotification &item : next.items) {
        if (!item.isRead && (!id || item.id == *id)) {
            item = item.read();
            changed = true;
        }
    }
    if (changed)
        setState(AsyncValue<PagedState<AppNotification>>::data(std::move(next)));
}

const AsyncNotifierProvider<NotificationFeed> notificationFeedProvider{{.autoDispose = true}};

QCoro::Task<Outcome<Unit>> NotificationActions::markRead(AppNotification notification)
{
    const MarkNotificationRead mark = ref().read(markNotificationReadProvider);
    const QString id = notification.id;
    auto action = [mark, id] { return mark(id); };
    auto onSuccess = [this, id](const Unit &) { showRead(ref(), id); };
    Outcome<Unit> result = co_await execute(action, onSuccess);
    co_return result;
}

QCoro::Task<Outcome<Unit>> NotificationActions::markAllRead()
{
    const MarkAllNotificationsRead markAll = ref().read(markAllNotificationsReadProvider);
    auto action = [markAll] { return markAll(); };
    auto onSuccess = [this](const Unit &) { showRead(ref(), std::nullopt); };
    Outcome<Unit> result = co_await execute(action, onSuccess);
    co_return result;
}

void NotificationActions::showRead(const Ref &ref, const std::optional<QString> &id)
{
    ref.read(notificationReadMarksProvider.notifier()).mark(id);
    ref.invalidate(unreadNotificationsProvider);
}

const NotifierProvider<NotificationActions> notificationActionsProvider{{.autoDispose = true}};

QString routeFor(const NotificationLink &link)
{
    switch (link.target) {
    case NotificationTarget::event:
        return Routes::event(link.id);
    case NotificationTarget::task:
        return AppModule(AppModule::tasks).path();
    case NotificationTarget::stockItem:
        return Routes::stockItem(link.id);
    case NotificationTarget::booking:
        return Routes::booking(link.id);
    case NotificationTarget::staff:
        return Routes::staffMember(link.id);
    case NotificationTarget::bookingRequest:
        return Routes::request(link.id);
    }
    return AppModule(AppModule::dashboard).path();
}

} // namespace velmora
