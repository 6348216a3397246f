/*
 * Keeps the vault key as Base64 text under one name in the secure storage and turns it back into
 * bytes.
 */
#include "network/offline/secure_vault_keys.h"

namespace velmora {

QCoro::Task<std::optional<QByteArray>> SecureVaultKeys::read() const
{
    const std::optional<QString> stored = co_await m_storage->read(m_keyName);
    if (!stored)
        co_return std::nullopt;
    // Strict decoding is needed: the lenient default skips foreign characters and would return
    // wrong bytes as if they were the key.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(stored->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        co_return QByteArray();
    co_return decoded.decoded;
}

QCoro::Task<void> SecureVaultKeys::write(QByteArray key) const
{
    co_await m_storage->write(m_keyName, QString::fromLatin1(key.toBase64()));
}

QCoro::Task<void> SecureVaultKeys::remove() const
{
    co_await m_storage->remove(m_keyName);
}

} // namespace velmora
