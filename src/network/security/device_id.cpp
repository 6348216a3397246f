/*
 * Gives the installation a stable hash. The first call reads the stored identifier, or makes and
 * stores one when it is missing or empty; later calls answer from `m_hash`.
 */
#include "network/security/device_id.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <openssl/rand.h>

#include <stdexcept>

namespace velmora {

QString DeviceId::newIdentifier()
{
    QByteArray bytes(32, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size())) != 1)
        throw std::runtime_error("The secure random source failed.");
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

QCoro::Task<QString> DeviceId::hash()
{
    // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return.
    if (m_hash)
        co_return QString(*m_hash);
    std::optional<QString> identifier = m_preferences->string(m_key);
    if (!identifier || identifier->isEmpty()) {
        identifier = newIdentifier();
        m_preferences->setValue(m_key, *identifier);
    }
    // The hash covers the identifier's Base64 text, not the 32 raw bytes, so changing the encoding
    // would change the result.
    m_hash = QString::fromLatin1(
        QCryptographicHash::hash(identifier->toUtf8(), QCryptographicHash::Sha256).toHex());
    co_return QString(*m_hash);
}

} // namespace velmora
