/*
 * Turns the JSON text of one object into an encrypted file's bytes and back. Sealing compresses
 * the text, encrypts it and puts the nonce in front. Opening undoes those steps in reverse, then
 * checks the text, and stops at the first step that fails with the `Damage` naming it. Both
 * directions use the same object check, so `sealObject` refuses a text that `open` would reject
 * after decryption.
 */
#include "network/offline/vault_format.h"

#include "network/offline/gzip_codec.h"

#include <QFuture>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QtConcurrent/QtConcurrentRun>

namespace velmora::vault_format {

QString describe(Damage damage)
{
    switch (damage) {
    case Damage::tooShort: return QStringLiteral("too short");
    case Damage::badKey: return QStringLiteral("unusable key");
    case Damage::wrongTag: return QStringLiteral("wrong tag");
    case Damage::notGzip: return QStringLiteral("not gzip");
    case Damage::notUtf8: return QStringLiteral("not UTF-8");
    case Damage::notJson: return QStringLiteral("not JSON");
    case Damage::notAnObject: return QStringLiteral("not a JSON object");
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new one has no text.
    return QString();
}

std::optional<Damage> objectTextDamage(const QByteArray &json, QJsonObject &object)
{
    // The whole text must be UTF-8, inside strings and out, before it is read as JSON.
    if (!json.isValidUtf8())
        return Damage::notUtf8;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return Damage::notJson;
    if (!document.isObject())
        return Damage::notAnObject;
    // Written only on success: after any damage the caller's object is as it was.
    object = document.object();
    return std::nullopt;
}

std::optional<Damage> objectTextDamage(const QByteArray &json)
{
    QJsonObject unused;
    return objectTextDamage(json, unused);
}

QByteArray seal(const Aead &aead, QByteArrayView key, QByteArrayView json)
{
    // GCM loses its protection when a nonce repeats under one key, so each call draws its own.
    const QByteArray nonce = secureRandomBytes(Aead::nonceSize);
    const QByteArray sealed = aead.seal(key, nonce, gzipCompress(json, 6));
    return nonce + sealed;
}

Sealed sealObject(const Aead &aead, QByteArrayView key, const QByteArray &json)
{
    // The lambda holds its own `QByteArray`, which shares the bytes cheaply and keeps them alive
    // even if `seal` throws while the check still runs.
    QFuture<std::optional<Damage>> checking =
        QtConcurrent::run([json] { return objectTextDamage(json); });
    QByteArray file = seal(aead, key, json);
    // Waiting here cannot starve: a check that no pool thread has started yet runs on this one.
    if (const std::optional<Damage> damage = checking.result())
        return {QByteArray(), damage};
    return {std::move(file), std::nullopt};
}

Opened open(const Aead &aead, QByteArrayView key, QByteArrayView file)
{
    // Must come before `first` and `sliced`, which need the nonce to be there. With 12 + 16 = 28,
    // a file of 27 bytes ends here, while one of 28 goes on with an empty cipher text and its tag.
    if (file.size() < smallestFile)
        return {QByteArray(), Damage::tooShort, {}};
    if (key.size() != Aead::keySize)
        return {QByteArray(), Damage::badKey, {}};
    const std::optional<QByteArray> body = aead.open(key, file.first(Aead::nonceSize), file.sliced(Aead::nonceSize));
    if (!body)
        return {QByteArray(), Damage::wrongTag, {}};
    std::optional<QByteArray> json = gzipDecompress(*body);
    if (!json)
        return {QByteArray(), Damage::notGzip, {}};
    QJsonObject object;
    if (const std::optional<Damage> damage = objectTextDamage(*json, object))
        return {QByteArray(), damage, {}};
    return {std::move(*json), std::nullopt, std::move(object)};
}

} // namespace velmora::vault_format
