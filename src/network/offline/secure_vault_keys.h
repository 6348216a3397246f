#pragma once

#include "core/storage.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

// The offline vault's key in the system's secure storage, beside the refresh token, as standard
// Base64 with padding (44 characters for the 32 bytes). Its name is written out in full rather
// than made from the storage prefix: "velmora.offline.velmora_events".
//
// Every call may throw `SecureStorageError` (a locked or missing store); the vault turns that into
// a failed result.
class SecureVaultKeys {
public:
    static QString defaultKeyName() { return QStringLiteral("velmora.offline.velmora_events"); }

    explicit SecureVaultKeys(std::shared_ptr<SecureStorage> storage, QString keyName = defaultKeyName())
        : m_storage(std::move(storage)), m_keyName(std::move(keyName)) {}

    const QString &keyName() const { return m_keyName; }

    // The stored key's bytes, or nothing when no value is stored. A value that is not Base64 gives
    // empty bytes: a key is there, but it opens nothing (the vault then wipes and starts afresh).
    QCoro::Task<std::optional<QByteArray>> read() const;
    // Stores `key`, replacing any earlier one.
    QCoro::Task<void> write(QByteArray key) const;
    // Removes the stored key; removing a missing one succeeds.
    QCoro::Task<void> remove() const;

private:
    std::shared_ptr<SecureStorage> m_storage;
    QString m_keyName;
};

} // namespace velmora
