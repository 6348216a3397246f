/*
 * Guards the member's two tokens with a generation counter: clearing moves the counter on before
 * secure storage is touched, and saving compares the caller's generation with it before either
 * token changes.
 */
#include "network/security/token_store.h"

#include <QPointer>

namespace velmora {

TokenStore::TokenStore(std::shared_ptr<const SecureRefreshTokenStorage> refreshTokens, QObject *parent)
    : QObject(parent), m_refreshTokens(std::move(refreshTokens))
{
}

QCoro::Task<std::optional<QString>> TokenStore::readRefreshToken() const
{
    return m_refreshTokens->read();
}

QCoro::Task<void> TokenStore::save(QString accessToken, QString refreshToken, std::optional<quint64> forGeneration)
{
    if (forGeneration && *forGeneration != m_generation)
        return []() -> QCoro::Task<void> { co_return; }();
    m_accessToken = std::move(accessToken);
    return m_refreshTokens->write(std::move(refreshToken));
}

QCoro::Task<void> TokenStore::clear()
{
    m_generation += 1;
    m_accessToken.reset();
    return m_refreshTokens->remove();
}

QCoro::Task<void> TokenStore::expire(std::optional<QString> reason)
{
    // The store may be destroyed while the removal is awaited, so the signal goes out only through
    // a pointer that still holds.
    const QPointer<TokenStore> self(this);
    co_await clear();
    if (self)
        Q_EMIT self->sessionExpired(reason);
}

} // namespace velmora
