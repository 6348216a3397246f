#pragma once

// In-app notifications the backend writes for the signed-in member (an event confirmed or
// cancelled, crew or a task assigned, low stock, a new booking request): the records, the
// repository's contract and one use case per operation.

#include "core/paging.h"
#include "core/result.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

// What happened, in wire order.
enum class NotificationKind { eventConfirmed, eventCancelled, crewAssigned, taskAssigned, stockLow, bookingRequest };

// The kind of record a notification points to, in wire order.
enum class NotificationTarget { event, task, stockItem, booking, staff, bookingRequest };

// The record a notification points to.
struct NotificationLink {
    NotificationTarget target = NotificationTarget::event;
    QString id;
    friend bool operator==(const NotificationLink &, const NotificationLink &) = default;
};

struct AppNotification {
    QString id;
    // Absent for a kind this program does not know.
    std::optional<NotificationKind> kind;
    QString title;
    QString body;
    bool isRead = false;
    // Local time.
    QDateTime createdAt;
    // Where a tap leads; absent when the target or its id is missing or unknown.
    std::optional<NotificationLink> link;

    // The same notification, read.
    AppNotification read() const;
    friend bool operator==(const AppNotification &, const AppNotification &) = default;
};

class NotificationRepository {
public:
    virtual ~NotificationRepository() = default;
    virtual QCoro::Task<Result<Paged<AppNotification>>> listNotifications(PageRequest page) = 0;
    virtual QCoro::Task<Result<int>> unreadCount() = 0;
    virtual QCoro::Task<Result<Unit>> markRead(QString id) = 0;
    virtual QCoro::Task<Result<Unit>> markAllRead() = 0;
};

class ListNotifications {
public:
    explicit ListNotifications(std::shared_ptr<NotificationRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Paged<AppNotification>>> operator()(PageRequest page) const
    {
        return m_repository->listNotifications(page);
    }

private:
    std::shared_ptr<NotificationRepository> m_repository;
};

class CountUnreadNotifications {
public:
    explicit CountUnreadNotifications(std::shared_ptr<NotificationRepository> repository)
        : m_repository(std::move(repository))
    {
    }
    QCoro::Task<Result<int>> operator()() const { return m_repository->unreadCount(); }

private:
    std::shared_ptr<NotificationRepository> m_repository;
};

// Refuses an empty id without a request (it would name the list, not a notification).
class MarkNotificationRead {
public:
    explicit MarkNotificationRead(std::shared_ptr<NotificationRepository> repository)
        : m_repository(std::move(repository))
    {
    }
    QCoro::Task<Result<Unit>> operator()(QString id) const;

private:
    std::shared_ptr<NotificationRepository> m_repository;
};

class MarkAllNotificationsRead {
public:
    explicit MarkAllNotificationsRead(std::shared_ptr<NotificationRepository> repository)
        : m_repository(std::move(repository))
    {
    }
    QCoro::Task<Result<Unit>> operator()() const { return m_repository->markAllRead(); }

private:
    std::shared_ptr<NotificationRepository> m_repository;
};

} // namespace velmora
