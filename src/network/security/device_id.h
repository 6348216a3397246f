#pragma once

#include "core/storage.h"
#include "core/storage_keys.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

// The per-install device identifier: 32 random bytes made on first use and kept in the
// preferences. Only its SHA-256 ever leaves the computer (the account requests send it as
// "device_id_hash").
class DeviceId {
public:
    DeviceId(std::shared_ptr<Preferences> preferences, const StorageKeys &keys)
        : m_preferences(std::move(preferences)), m_key(keys.deviceId()) {}

    // 64 lower-case hexadecimal digits, the same in every run of this installation.
    QCoro::Task<QString> hash();

    // A new identifier: 32 bytes from a secure random source in URL-safe Base64 with its "="
    // (44 characters).
    static QString newIdentifier();

private:
    std::shared_ptr<Preferences> m_preferences;
    QString m_key;
    std::optional<QString> m_hash;
};

} // namespace velmora
