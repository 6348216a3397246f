#pragma once

#include "network/offline/aead.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace velmora {

// The bytes of a vault file, in order: a nonce (12 bytes, new for every write), the cipher text and
// the tag (16 bytes). The cipher text is the AES-256-GCM encryption, without associated data, of
// one gzip member (deflate level 6, window 15, memory level 8) of the compact UTF-8 JSON text of
// one object. A file shorter than nonce and tag is not a vault file.
//
// The object travels as its JSON text, not as a `QJsonObject`, which would sort its members: the
// offline copy's maps keep their order (oldest first), and the text is what the vault seals and
// gives back, byte for byte. These functions are pure; they run on a worker thread.
namespace vault_format {

constexpr qsizetype smallestFile = Aead::nonceSize + Aead::tagSize;

// Why a vault file could not be opened, or why a text is not one JSON object.
enum class Damage {
    tooShort,    // fewer bytes than nonce and tag
    badKey,      // the stored key is not 32 bytes of Base64
    wrongTag,    // the key or a byte of the file is not what was sealed
    notGzip,     // not exactly one gzip member
    notUtf8,
    notJson,
    notAnObject, // JSON, but an array, a number, a text …
};

// A word or two for the log ("wrong tag"); never anything of the data.
QString describe(Damage damage);

// Why `json` is not the UTF-8 text of one JSON object, or nothing when it is.
std::optional<Damage> objectTextDamage(const QByteArray &json);
// The same, giving the object as read into `object` when it is one.
std::optional<Damage> objectTextDamage(const QByteArray &json, QJsonObject &object);

// The file's bytes for `json` under `key`, with a fresh random nonce; `json` is not checked.
QByteArray seal(const Aead &aead, QByteArrayView key, QByteArrayView json);

// What sealing an object's text gives: the file's bytes, or why the text is not one object.
struct Sealed {
    QByteArray file;
    std::optional<Damage> damage;
};
// Checks `json` and seals it. The check (a whole JSON parse) runs on a second worker beside the
// compression, which takes about as long, so a save waits for the longer of the two instead of
// both; nothing is given back unless the check passed.
Sealed sealObject(const Aead &aead, QByteArrayView key, const QByteArray &json);

// What opening a vault file gives: the object's JSON text and the object as the check read it,
// or why there is none.
struct Opened {
    QByteArray json;
    std::optional<Damage> damage;
    QJsonObject object;
};
Opened open(const Aead &aead, QByteArrayView key, QByteArrayView file);

} // namespace vault_format

} // namespace velmora
