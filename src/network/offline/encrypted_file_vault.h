#pragma once

#include "core/result.h"
#include "network/offline/aead.h"
#include "network/offline/secure_vault_keys.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

// The offline copy's one file on disk: a JSON object sealed with AES-256-GCM under a key made on
// this computer and kept in secure storage (`SecureVaultKeys`). The file is
// "<application data>/offline/<name>.vault"; its bytes are described in vault_format.h.
//
// The object goes in and comes out as its compact JSON text, byte for byte, so the order of its
// members survives (a `QJsonObject` would sort them). A write checks that the text is one JSON
// object; a read gives only such a text.
//
// Reads, writes and wipes run one at a time in the order they were asked, so two overlapping saves
// never race for the file or make two keys:
// - a write asked while another waits (not yet started) takes its place: both callers complete
//   when the latest object is in place, and the older object is never written;
// - a wipe waits for the operation that is running, and the writes still waiting are dropped
//   (they complete with the wipe's result), so nothing is sealed under a key a wipe removed.
// Sealing and opening, and moving the file, run on a worker thread with copies of their input; the
// UI thread only starts them and takes the result.
//
// No operation throws: every failure (secure storage locked, a folder or file that cannot be
// written, the vault destroyed before an operation ran) comes back as an `Err` with an
// `UnknownFailure` whose code names it. A file that cannot be opened is not a failure: the read
// wipes the file and the key and gives nothing, and the next write starts afresh with a new key.
// What a read gives: the stored object's JSON text and the object as the vault's check read it
// (its members sorted), so a reader need not parse the text again.
struct VaultContents {
    QByteArray json;
    QJsonObject object;
};

class EncryptedFileVault {
public:
    // Yields the application-data folder; asked on every operation.
    using FolderSource = std::function<QString()>;

    EncryptedFileVault(QString name, std::shared_ptr<const SecureVaultKeys> keys, FolderSource folder,
                       std::shared_ptr<const Aead> aead = std::make_shared<Aes256Gcm>());
    ~EncryptedFileVault();
    EncryptedFileVault(const EncryptedFileVault &) = delete;
    EncryptedFileVault &operator=(const EncryptedFileVault &) = delete;

    // "<folder>/offline/<name>.vault".
    QString filePath() const;

    // The stored object's JSON text; nothing when there is no key or no file (neither is touched),
    // or when the file cannot be opened with the key (then both are wiped).
    QCoro::Task<Result<std::optional<QByteArray>>> read();
    // The same, with the object as read.
    QCoro::Task<Result<std::optional<VaultContents>>> readContents();
    // Stores the object whose compact JSON text is `objectJson`, making the key first when there is
    // none. Completes when the file is in place. A text that is not one JSON object is refused
    // (code "OFFLINE_VAULT_NOT_AN_OBJECT") and the file stays as it was.
    QCoro::Task<Result<Unit>> write(QByteArray objectJson);
    // Deletes the file (when there is one), then the key. A part file left by an interrupted write
    // is not touched: the next write replaces it.
    QCoro::Task<Result<Unit>> wipe();

    struct Queue;

private:
    std::shared_ptr<Queue> m_queue;
};

} // namespace velmora
