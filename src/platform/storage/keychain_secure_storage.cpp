#include "platform/storage/keychain_secure_storage.h"

#include <qt6keychain/keychain.h>

#include "platform/async/shared_future.h"

namespace velmora {

namespace {

// Starts `job` (which deletes itself once finished) and waits for it. A job may finish inside
// `start()`, so the wait is set up first. Touches nothing of the storage object afterwards, so the
// storage may go while a job runs.
QCoro::Task<QKeychain::Job *> run(QKeychain::Job *job, QString key)
{
    job->setKey(key);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    auto finished = std::make_shared<Completer<QKeychain::Job *>>();
    QObject::connect(job, &QKeychain::Job::finished, job, [finished](QKeychain::Job *done) { finished->complete(done); });
    const SharedFuture<QKeychain::Job *> done = finished->future();
    job->start();
    co_return co_await done;
}

[[noreturn]] void fail(const QKeychain::Job &job)
{
    throw SecureStorageError(QStringLiteral("Secure storage is not available: %1").arg(job.errorString()).toStdString());
}

} // namespace

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString key)
{
    QKeychain::Job *job = co_await run(new QKeychain::ReadPasswordJob(m_service), std::move(key));
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(*job);
    co_return static_cast<QKeychain::ReadPasswordJob *>(job)->textData();
}

QCoro::Task<void> KeychainSecureStorage::write(QString key, QString value)
{
    auto *writeJob = new QKeychain::WritePasswordJob(m_service);
    writeJob->setTextData(value);
    QKeychain::Job *job = co_await run(writeJob, std::move(key));
    if (job->error() != QKeychain::NoError)
        fail(*job);
}

QCoro::Task<void> KeychainSecureStorage::remove(QString key)
{
    QKeychain::Job *job = co_await run(new QKeychain::DeletePasswordJob(m_service), std::move(key));
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(*job);
}

} // namespace velmora
