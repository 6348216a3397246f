#pragma once

#include "core/storage.h"
#include "core/storage_keys.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

// The refresh token in the operating system's secure storage, under `StorageKeys.refreshToken`.
class SecureRefreshTokenStorage {
public:
    SecureRefreshTokenStorage(std::shared_ptr<SecureStorage> storage, const StorageKeys &keys)
        : m_storage(std::move(storage)), m_key(keys.refreshToken()) {}

    QCoro::Task<std::optional<QString>> read() const { return m_storage->read(m_key); }
    QCoro::Task<void> write(QString token) const { return m_storage->write(m_key, std::move(token)); }
    QCoro::Task<void> remove() const { return m_storage->remove(m_key); }

private:
    std::shared_ptr<SecureStorage> m_storage;
    QString m_key;
};

// The member's tokens: the access token in memory only, the refresh token in secure storage.
// `generation` counts sign-outs: a token answer that was asked for in an older generation is not
// stored, so a sign-out during a refresh is not undone by its answer. One per program, on the UI
// thread.
class TokenStore final : public QObject {
    Q_OBJECT
public:
    explicit TokenStore(std::shared_ptr<const SecureRefreshTokenStorage> refreshTokens, QObject *parent = nullptr);

    const std::optional<QString> &accessToken() const { return m_accessToken; }
    quint64 generation() const { return m_generation; }

    QCoro::Task<std::optional<QString>> readRefreshToken() const;
    // Keeps both tokens, unless `forGeneration` is given and is no longer the current generation.
    // Sign-in saves without a generation.
    QCoro::Task<void> save(QString accessToken, QString refreshToken,
                           std::optional<quint64> forGeneration = std::nullopt);
    // Starts a new generation, forgets the access token and deletes the refresh token.
    QCoro::Task<void> clear();
    // `clear`, then announces the end of the session on `sessionExpired`.
    QCoro::Task<void> expire(std::optional<QString> reason = std::nullopt);

Q_SIGNALS:
    // The session ended without the member asking: the server's reason code, when it gave one.
    void sessionExpired(const std::optional<QString> &reason);

private:
    std::shared_ptr<const SecureRefreshTokenStorage> m_refreshTokens;
    std::optional<QString> m_accessToken;
    quint64 m_generation = 0;
};

} // namespace velmora
