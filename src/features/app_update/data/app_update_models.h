#pragma once

#include "features/app_update/domain/app_update.h"

#include <QJsonObject>

#include <optional>

namespace velmora {

namespace AppVersionPolicyJson {

// The "app_version" object of an answer, for the platform that was asked for. Throws
// ContractException for a missing or mistyped key; other keys are ignored.
AppVersionPolicy read(const QJsonObject &object, StorePlatform platform);

// The policy as it is kept on this computer: a JSON object with "minimum_build",
// "latest_build", "latest_version", "store_url", "message_en", "message_ar" and "updated_at" in
// that order (absent texts as null, the instant in UTC without fractions). The platform is not
// written: it names the key the text is kept under.
QString keptText(const AppVersionPolicy &policy);
// A kept text read back; absent when it is not a JSON object that reads as a policy.
std::optional<AppVersionPolicy> fromKeptText(const QString &text, StorePlatform platform);

} // namespace AppVersionPolicyJson

// The end of a snooze as it is kept: UTC with milliseconds, "2026-12-15T09:30:00.000Z".
QString snoozeUntilText(const QDateTime &until);

} // namespace velmora
