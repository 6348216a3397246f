#pragma once

#include "core/result.h"
#include "features/app_update/domain/app_update.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <optional>

namespace velmora {

// The version policy from the backend, the last one kept on this computer, the member's snooze
// and the backend's refusals of this build.
class AppUpdateRepository {
public:
    virtual ~AppUpdateRepository() = default;

    // Fetches the platform's policy; on success keeps it (before answering).
    virtual QCoro::Task<Result<AppVersionPolicy>> policy(StorePlatform platform) = 0;
    // The kept policy of the platform; absent when none is kept or it cannot be read.
    virtual std::optional<AppVersionPolicy> keptPolicy(StorePlatform platform) const = 0;
    // The stored snooze; absent when either part is missing or unreadable.
    virtual std::optional<UpdateSnooze> snooze() const = 0;
    // Stores the snooze (the build, then the end), replacing the one before.
    virtual void saveSnooze(const UpdateSnooze &snooze) = 0;
    // Calls `onRefused` for every answer with HTTP status 426 on any request, until `context` is
    // destroyed or the returned connection is disconnected.
    virtual QMetaObject::Connection updateRequired(const QObject *context, std::function<void()> onRefused) = 0;
};

} // namespace velmora
