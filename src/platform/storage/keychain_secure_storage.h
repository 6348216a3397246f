#pragma once

#include "core/storage.h"

#include <QString>

namespace velmora {

// Secure storage in the operating system's credential store (Windows Credential Manager, the
// Secret Service on Linux, the macOS keychain) through QtKeychain. There is no plaintext
// fallback: when the store cannot be used, the call fails with `SecureStorageError`. Reading or
// deleting a missing entry is not a failure.
class KeychainSecureStorage final : public SecureStorage {
public:
    // Entries are kept under `service` ("velmora_events"), one per key.
    explicit KeychainSecureStorage(QString service = QStringLiteral("velmora_events"))
        : m_service(std::move(service)) {}

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};

} // namespace velmora
