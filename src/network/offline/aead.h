#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace velmora {

// Authenticated encryption with associated data: sealing gives the cipher text followed by the
// authentication tag; opening checks the tag and gives the plain text, or nothing when the key,
// the nonce, the associated data or a byte of the sealed text is not what was sealed.
//
// Both calls are safe from any thread at once: an implementation keeps no state between calls.
// A key or nonce of the wrong length is a programming error (`std::invalid_argument`); a failure
// of the crypto library itself is `std::runtime_error`.
class Aead {
public:
    static constexpr qsizetype keySize = 32;
    static constexpr qsizetype nonceSize = 12;
    static constexpr qsizetype tagSize = 16;

    virtual ~Aead() = default;

    virtual QByteArray seal(QByteArrayView key, QByteArrayView nonce, QByteArrayView plainText,
                            QByteArrayView associatedData = {}) const = 0;
    virtual std::optional<QByteArray> open(QByteArrayView key, QByteArrayView nonce, QByteArrayView sealed,
                                           QByteArrayView associatedData = {}) const = 0;
};

// AES-256 in Galois/Counter mode (96-bit nonce, 128-bit tag) through OpenSSL's EVP interface.
class Aes256Gcm final : public Aead {
public:
    QByteArray seal(QByteArrayView key, QByteArrayView nonce, QByteArrayView plainText,
                    QByteArrayView associatedData = {}) const override;
    std::optional<QByteArray> open(QByteArrayView key, QByteArrayView nonce, QByteArrayView sealed,
                                   QByteArrayView associatedData = {}) const override;
};

// `count` bytes from the system's cryptographically secure random source (OpenSSL `RAND_bytes`);
// `std::runtime_error` when the source fails.
QByteArray secureRandomBytes(qsizetype count);

} // namespace velmora
