#pragma once

// The page state of notifications: the unread count (the bell, the bottom bar, the More page and
// the page share it), the feed of the notifications page, the mark-read writes, and where a
// notification leads.
//
//     observe(this, container, unreadNotificationsProvider, [this](const AsyncValue<int> &count) {…});
//     fireAndForget(container.read(notificationActionsProvider.notifier()).markRead(item), "marking read");

#include "features/notifications/domain/notification.h"
#include "platform/state/providers.h"
#include "platform/state/paged_list.h"
#include "platform/state/submit_controller.h"

#include <QString>

#include <optional>

namespace velmora {

// The number of unread notifications of the signed-in member: 0 without a session with an
// organization (no request); otherwise the server's count, and its failure as the error (views
// show 0). Computed again when invalidated (the shell's news check, a mark read) and when a view
// starts watching it after none did.
extern const FutureProvider<int> unreadNotificationsProvider;

// The notifications in the server's order, 30 a page. It follows no revision counter: it loads
// when the page opens, on pull-to-refresh and on retry.
class NotificationFeed final : public PagedList<AppNotification> {
public:
    // Marks the loaded items read without a request: the one with `id`, or every one without an
    // id. Nothing while the feed has no value (loading or failed); the page meta and the state of
    // the next page stay.
    void showRead(const std::optional<QString> &id);

protected:
    QCoro::Task<Result<Paged<AppNotification>>> fetch(Ref ref, PageRequest request) override;
};
extern const AsyncNotifierProvider<NotificationFeed> notificationFeedProvider;

// The mark-read writes, one at a time. After a success the feed (when it exists) shows the items
// read and the unread count is asked again. A mark read started from a tile completes after its
// page is left.
class NotificationActions final : public SubmitController {
public:
    // None when another write was running (this one did not start).
    QCoro::Task<Outcome<Unit>> markRead(AppNotification notification);
    QCoro::Task<Outcome<Unit>> markAllRead();

private:
    void showRead(const Ref &ref, const std::optional<QString> &id);
};
extern const NotifierProvider<NotificationActions> notificationActionsProvider;

// The route of the record a link points to ("/bookings/<id>"…); the tasks page for a task.
QString routeFor(const NotificationLink &link);

} // namespace velmora
