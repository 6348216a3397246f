#include "network/offline/encrypted_file_vault.h"

#include "network/offline/atomic_file.h"
#include "network/offline/vault_format.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/shared_future.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <deque>
#include <exception>
#include <vector>

namespace velmora {

namespace offline_vault_detail {

using OpenedObject = Result<std::optional<VaultContents>>;

// One operation asked of the vault and not yet run.
struct VaultJob {
    enum class Kind { read, write, wipe };
    Kind kind = Kind::read;
    QByteArray json;                              // write: the latest object asked for
    Completer<OpenedObject> opened;               // read
    Completer<Result<Unit>> done;                 // write, wipe
    std::vector<Completer<Result<Unit>>> dropped; // wipe: the writes it dropped
};

} // namespace offline_vault_detail

using offline_vault_detail::OpenedObject;
using offline_vault_detail::VaultJob;

Q_LOGGING_CATEGORY(offlineVaultLog, "velmora.offline", QtWarningMsg)

namespace {

FailurePtr vaultFailure(const char *code, const QString &message)
{
    return UnknownFailure::make(QString::fromLatin1(code), message);
}

// The failure of a secure-storage step; the store's own words say why (locked, missing, refused).
FailurePtr keyFailure(std::exception_ptr error)
{
    QString why = QStringLiteral("unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        why = QString::fromUtf8(e.what());
    } catch (...) {
    }
    return vaultFailure("OFFLINE_VAULT_KEY", QStringLiteral("The offline copy's key could not be used: ") + why);
}

// Worker: checks, seals and stores one object. Runs with copies only.
Result<Unit> sealVaultFile(std::shared_ptr<const Aead> aead, QByteArray key, QByteArray json, QString path)
{
    try {
        const vault_format::Sealed sealed = vault_format::sealObject(*aead, key, json);
        if (sealed.damage) {
            return Err{vaultFailure("OFFLINE_VAULT_NOT_AN_OBJECT",
                                    QStringLiteral("The offline copy to store is not one JSON object (")
                                        + vault_format::describe(*sealed.damage) + QStringLiteral(")."))};
        }
        replaceFileAtomically(path, sealed.file);
        return ok();
    } catch (const std::exception &e) {
        return Err{vaultFailure("OFFLINE_VAULT_FILE", QString::fromUtf8(e.what()))};
    }
}

// What the worker that opens the file gives back.
struct VaultFileOpening {
    vault_format::Opened opened;
    std::optional<QString> error; // the file could not be read: not a damaged vault
};

// Worker: reads and opens the file. Runs with copies only.
VaultFileOpening openVaultFile(std::shared_ptr<const Aead> aead, QByteArray key, QString path)
{
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {{}, QStringLiteral("The offline copy's file could not be read: ") + file.errorString()};
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return {{}, QStringLiteral("The offline copy's file could not be read: ") + file.errorString()};
        return {vault_format::open(*aead, key, bytes), std::nullopt};
    } catch (const std::exception &e) {
        return {{}, QStringLiteral("The offline copy could not be opened: ") + QString::fromUtf8(e.what())};
    }
}

} // namespace

struct EncryptedFileVault::Queue {
    QString name;
    std::shared_ptr<const SecureVaultKeys> keys;
    FolderSource folder;
    std::shared_ptr<const Aead> aead;
    std::deque<std::unique_ptr<VaultJob>> waiting;
    bool draining = false;

    QString filePath() const
    {
        return folder() + QStringLiteral("/offline/") + name + QStringLiteral(".vault");
    }
};

namespace {

using Queue = EncryptedFileVault::Queue;

QCoro::Task<Result<Unit>> wipeVaultNow(std::shared_ptr<Queue> queue)
{
    QFile file(queue->filePath());
    if (file.exists() && !file.remove()) {
        co_return Err{vaultFailure("OFFLINE_VAULT_FILE",
                                   QStringLiteral("The offline copy's file could not be deleted: ") + file.errorString())};
    }
    try {
        co_await queue->keys->remove();
    } catch (...) {
        co_return Err{keyFailure(std::current_exception())};
    }
    co_return ok();
}

QCoro::Task<Result<Unit>> writeVaultNow(std::shared_ptr<Queue> queue, QByteArray json)
{
    std::optional<QByteArray> key;
    try {
        key = co_await queue->keys->read();
        // A key that is missing, or stored damaged, is replaced by a new one before anything is
        // sealed under it.
        if (!key || key->size() != Aead::keySize) {
            key = secureRandomBytes(Aead::keySize);
            co_await queue->keys->write(*key);
        }
    } catch (...) {
        co_return Err{keyFailure(std::current_exception())};
    }
    QFuture<Result<Unit>> sealing = QtConcurrent::run(&sealVaultFile, queue->aead, *key, json, queue->filePath());
    Result<Unit> stored = co_await sealing;
    co_return stored;
}

QCoro::Task<OpenedObject> readVaultNow(std::shared_ptr<Queue> queue)
{
    std::optional<QByteArray> key;
    try {
        key = co_await queue->keys->read();
    } catch (...) {
        co_return Err{keyFailure(std::current_exception())};
    }
    const QString path = queue->filePath();
    if (!key || !QFileInfo::exists(path))
        co_return Ok{std::optional<VaultContents>()};
    QFuture<VaultFileOpening> opening = QtConcurrent::run(&openVaultFile, queue->aead, *key, path);
    VaultFileOpening result = co_await opening;
    if (result.error)
        co_return Err{vaultFailure("OFFLINE_VAULT_FILE", *result.error)};
    if (result.opened.damage) {
        // Unreadable with this key: neither is any use now, and the next write starts afresh.
        qCWarning(offlineVaultLog, "The offline copy could not be opened (%s); it is wiped.",
                  qPrintable(vault_format::describe(*result.opened.damage)));
        Result<Unit> wiped = co_await wipeVaultNow(queue);
        if (wiped.isErr())
            co_return Err{wiped.failure()};
        co_return Ok{std::optional<VaultContents>()};
    }
    co_return Ok{std::optional<VaultContents>(
        VaultContents{std::move(result.opened.json), std::move(result.opened.object)})};
}

// Runs the waiting operations one after another until none is left. An unexpected exception
// (out of memory) fails that operation only; the queue goes on.
QCoro::Task<void> drainVaultQueue(std::shared_ptr<Queue> queue)
{
    while (!queue->waiting.empty()) {
        std::unique_ptr<VaultJob> job = std::move(queue->waiting.front());
        queue->waiting.pop_front();
        FailurePtr unexpected;
        try {
            switch (job->kind) {
            case VaultJob::Kind::read: {
                OpenedObject opened = co_await readVaultNow(queue);
                job->opened.complete(std::move(opened));
                break;
            }
            case VaultJob::Kind::write: {
                Result<Unit> written = co_await writeVaultNow(queue, job->json);
                job->done.complete(std::move(written));
                break;
            }
            case VaultJob::Kind::wipe: {
                Result<Unit> wiped = co_await wipeVaultNow(queue);
                for (Completer<Result<Unit>> &droppedWrite : job->dropped)
                    droppedWrite.complete(wiped);
                job->done.complete(std::move(wiped));
                break;
            }
            }
        } catch (const std::exception &e) {
            unexpected = vaultFailure("OFFLINE_VAULT_FAILED", QString::fromUtf8(e.what()));
        }
        if (unexpected) {
            job->opened.complete(Err{unexpected});
            job->done.complete(Err{unexpected});
            for (Completer<Result<Unit>> &droppedWrite : job->dropped)
                droppedWrite.complete(Err{unexpected});
        }
    }
    queue->draining = false;
}

void startDraining(const std::shared_ptr<Queue> &queue)
{
    if (queue->draining)
        return;
    queue->draining = true;
    fireAndForget(drainVaultQueue(queue), QStringLiteral("running the offline vault's operations"));
}

// The result of a queued operation; a queue destroyed before it ran gives a failure, not an
// exception.
template <typename T>
QCoro::Task<Result<T>> vaultJobResult(SharedFuture<Result<T>> future)
{
    try {
        Result<T> result = co_await future;
        co_return result;
    } catch (...) {
        co_return Err{vaultFailure("OFFLINE_VAULT_CLOSED",
                                   QStringLiteral("The offline vault was closed before the operation ran."))};
    }
}

} // namespace

EncryptedFileVault::EncryptedFileVault(QString name, std::shared_ptr<const SecureVaultKeys> keys, FolderSource folder,
                                       std::shared_ptr<const Aead> aead)
    : m_queue(std::make_shared<Queue>())
{
    m_queue->name = std::move(name);
    m_queue->keys = std::move(keys);
    m_queue->folder = std::move(folder);
    m_queue->aead = std::move(aead);
}

// An operation that is running keeps the queue alive until the queue is empty.
EncryptedFileVault::~EncryptedFileVault() = default;

QString EncryptedFileVault::filePath() const
{
    return m_queue->filePath();
}

QCoro::Task<Result<std::optional<VaultContents>>> EncryptedFileVault::readContents()
{
    auto job = std::make_unique<VaultJob>();
    job->kind = VaultJob::Kind::read;
    SharedFuture<OpenedObject> opened = job->opened.future();
    m_queue->waiting.push_back(std::move(job));
    startDraining(m_queue);
    return vaultJobResult<std::optional<VaultContents>>(opened);
}

QCoro::Task<Result<std::optional<QByteArray>>> EncryptedFileVault::read()
{
    QCoro::Task<Result<std::optional<VaultContents>>> reading = readContents();
    Result<std::optional<VaultContents>> contents = co_await std::move(reading);
    if (contents.isErr())
        co_return Err{contents.failure()};
    std::optional<VaultContents> opened = std::move(contents).value();
    if (!opened)
        co_return Ok{std::optional<QByteArray>()};
    co_return Ok{std::optional<QByteArray>(std::move(opened->json))};
}

QCoro::Task<Result<Unit>> EncryptedFileVault::write(QByteArray objectJson)
{
    // A write still waiting is overtaken: it takes this object and completes with this write.
    if (!m_queue->waiting.empty() && m_queue->waiting.back()->kind == VaultJob::Kind::write) {
        VaultJob &waiting = *m_queue->waiting.back();
        waiting.json = std::move(objectJson);
        return vaultJobResult<Unit>(waiting.done.future());
    }
    auto job = std::make_unique<VaultJob>();
    job->kind = VaultJob::Kind::write;
    job->json = std::move(objectJson);
    SharedFuture<Result<Unit>> done = job->done.future();
    m_queue->waiting.push_back(std::move(job));
    startDraining(m_queue);
    return vaultJobResult<Unit>(done);
}

QCoro::Task<Result<Unit>> EncryptedFileVault::wipe()
{
    if (!m_queue->waiting.empty() && m_queue->waiting.back()->kind == VaultJob::Kind::wipe)
        return vaultJobResult<Unit>(m_queue->waiting.back()->done.future());
    auto job = std::make_unique<VaultJob>();
    job->kind = VaultJob::Kind::wipe;
    // The writes still waiting would seal under the key this wipe removes: they are dropped, and
    // their callers learn the wipe's result.
    for (auto it = m_queue->waiting.begin(); it != m_queue->waiting.end();) {
        if ((*it)->kind == VaultJob::Kind::write) {
            job->dropped.push_back(std::move((*it)->done));
            it = m_queue->waiting.erase(it);
        } else {
            ++it;
        }
    }
    SharedFuture<Result<Unit>> done = job->done.future();
    m_queue->waiting.push_back(std::move(job));
    startDraining(m_queue);
    return vaultJobResult<Unit>(done);
}

} // namespace velmora
