#include "features/notifications/domain/notification.h"

#include "core/validator.h"

namespace velmora {

AppNotification AppNotification::read() const
{
    AppNotification copy = *this;
    copy.isRead = true;
    return copy;
}

QCoro::Task<Result<Unit>> MarkNotificationRead::operator()(QString id) const
{
    Validator validator;
    validator.required(id, QStringLiteral("id"));
    if (ValidationFailurePtr failure = validator.failure())
        co_return Err{failure};
    co_return co_await m_repository->markRead(std::move(id));
}

} // namespace velmora
