#include "network/offline/offline_sync.h"

#include "platform/async/fire_and_forget.h"

#include <QCoro/QCoroFuture>

#include <QJsonValue>
#include <QLoggingCategory>

#include <exception>

namespace velmora {

Q_LOGGING_CATEGORY(offlineSyncLog, "velmora.offline", QtWarningMsg)

namespace offline_sync_detail {

constexpr int notModified = 304;

FailurePtr notASnapshot(const QString &why)
{
    return UnknownFailure::make(QStringLiteral("OFFLINE_SNAPSHOT_UNREADABLE"),
                                QStringLiteral("The offline snapshot answer could not be read: ") + why);
}

// The snapshot of a 200 answer's body: {"data": {"snapshot": {…}}}.
Result<QJsonObject> snapshotOf(const HttpResponse &response)
{
    if (!response.data.isObject())
        return Err{notASnapshot(QStringLiteral("the body is not a JSON object."))};
    const QJsonValue data = response.data.toObject().value(QStringLiteral("data"));
    if (!data.isObject())
        return Err{notASnapshot(QStringLiteral("Expected \"data\" to be an object."))};
    const QJsonValue snapshot = data.toObject().value(QStringLiteral("snapshot"));
    if (!snapshot.isObject())
        return Err{notASnapshot(QStringLiteral("Expected \"data.snapshot\" to be an object."))};
    return Ok{snapshot.toObject()};
}

// What a log may say of a failure: its kind and code, never its words (they may quote data).
QString describeFailure(const FailurePtr &failure)
{
    return failure ? failure->kindName() + QLatin1Char(' ') + failure->code().value_or(QString()) : QString();
}

} // namespace offline_sync_detail

using namespace offline_sync_detail;

OfflineSync::OfflineSync(std::shared_ptr<const HttpClient> http, std::shared_ptr<EncryptedFileVault> vault,
                         std::shared_ptr<OfflineStatus> status, Use use, std::shared_ptr<SyncClock> clock,
                         OfflineSyncOptions options)
    : m_http(std::move(http)), m_vault(std::move(vault)), m_status(std::move(status)), m_use(std::move(use)),
      m_clock(std::move(clock)), m_options(std::move(options))
{
    m_passTimer = m_clock->makeTimer();
    m_changeTimer = m_clock->makeTimer();
    m_saveTimer = m_clock->makeTimer();
}

// The timers go with the object; work still running sees its generation gone and stops.
OfflineSync::~OfflineSync() = default;

QCoro::Task<void> OfflineSync::load()
{
    if (!m_loading)
        m_loading = shareTask<Unit>(loadOnce(m_generation.token()));
    const SharedFuture<Unit> loading = *m_loading;
    co_await loading;
}

QCoro::Task<Unit> OfflineSync::loadOnce(Generation::Token token)
{
    Result<std::optional<VaultContents>> stored = Err{UnknownFailure::make()};
    try {
        stored = co_await m_vault->readContents();
    } catch (const std::exception &) {
        // The vault reports its failures as results; anything else still must not stop the start.
        qCWarning(offlineSyncLog, "The stored offline copy could not be read; going on without it.");
        co_return Unit{};
    }
    if (!token)
        co_return Unit{};
    if (stored.isErr()) {
        qCWarning(offlineSyncLog, "The stored offline copy could not be read (%s); going on without it.",
                  qPrintable(describeFailure(stored.failure())));
        co_return Unit{};
    }
    if (!stored.value())
        co_return Unit{};
    // The vault's check read the object already: the text is not parsed a second time.
    Result<OfflineCopy> copy = OfflineCopy::fromJson(stored.value()->json, stored.value()->object);
    if (copy.isErr()) {
        qCWarning(offlineSyncLog, "The stored offline copy could not be understood (%s); going on without it.",
                  qPrintable(describeFailure(copy.failure())));
        co_return Unit{};
    }
    putInUse(std::move(copy).value());
    co_return Unit{};
}

QCoro::Task<Result<Unit>> OfflineSync::start(OfflineOwner owner, BelongsToUser belongsToUser,
                                             std::optional<SharedFuture<Unit>> passAfter)
{
    Generation::Token token = m_generation.token();
    co_await load();
    if (!token)
        co_return ok();
    const bool someoneElses = !m_copy.owner || *m_copy.owner != owner;
    const bool refused = belongsToUser && m_copy.savedAt && !belongsToUser(m_copy);
    if (!m_copy.isEmpty() && (someoneElses || refused)) {
        QCoro::Task<Result<Unit>> wiping = wipe();
        // The generation this wipe began; a sign-out while it runs ends this start too.
        token = m_generation.token();
        Result<Unit> wiped = co_await wiping;
        if (!token)
            co_return ok();
        if (wiped.isErr()) {
            // The copy in use is empty already; the file goes with the next save or wipe.
            qCWarning(offlineSyncLog, "The previous offline copy could not be deleted (%s).",
                      qPrintable(describeFailure(wiped.failure())));
        }
    }
    m_owner = owner;
    m_copy.owner = owner;
    if (passAfter) {
        try {
            co_await *passAfter;
        } catch (const std::exception &) {
            // Whoever was to say when lost track of it: the pass goes ahead rather than never.
        }
        if (!token)
            co_return ok();
    }
    Result<Unit> passed = co_await sync();
    co_return passed;
}

QCoro::Task<Result<Unit>> OfflineSync::sync()
{
    const SharedFuture<Result<Unit>> flight = m_flight.run([this] { return runPass(); });
    Result<Unit> outcome = co_await flight;
    co_return outcome;
}

QCoro::Task<Result<Unit>> OfflineSync::runPass()
{
    const Generation::Token token = m_generation.token();
    Result<Unit> outcome = Err{UnknownFailure::make()};
    try {
        outcome = co_await pass(token);
    } catch (const std::exception &e) {
        // An interceptor's own error (not the HTTP client's): this pass fails, the next still comes.
        outcome = Err{UnknownFailure::make(QStringLiteral("OFFLINE_PASS_FAILED"), QString::fromUtf8(e.what()))};
    }
    if (token)
        scheduleNextPass();
    co_return outcome;
}

QCoro::Task<Result<Unit>> OfflineSync::pass(Generation::Token token)
{
    HttpRequest request = m_http->request("GET", m_options.snapshotPath);
    if (m_copy.etag)
        request.headers.set(QStringLiteral("If-None-Match"), *m_copy.etag);
    std::optional<HttpResponse> answer;
    bool unchanged = false;
    try {
        answer = co_await m_http->send(request);
    } catch (const HttpError &error) {
        // 304 is no error here; anything else the client refuses ends the pass quietly.
        unchanged = error.status() == notModified;
        if (!unchanged)
            co_return ok();
    }
    if (!token)
        co_return ok();
    // Answered from the copy itself: nothing new from the server.
    if (answer && answer->extra.value(offlineAnswerMark).toBool())
        co_return ok();
    if (answer && answer->statusCode != 200)
        co_return ok();

    const QDateTime at = m_clock->now().toUTC();
    OfflineCopy next = m_copy;
    next.savedAt = at;
    if (!unchanged) {
        Result<QJsonObject> snapshot = snapshotOf(*answer);
        if (snapshot.isErr())
            co_return Err{snapshot.failure()};
        next.snapshot = std::move(snapshot).value();
        next.etag = answer->headers.value(QStringLiteral("ETag"));
        putInUse(std::move(next));
    } else {
        // The same snapshot and answers stay in use.
        m_copy = std::move(next);
    }
    m_status->saved(at);
    Result<Unit> saved = co_await save(token);
    co_return saved;
}

QCoro::Task<Result<Unit>> OfflineSync::save(Generation::Token token)
{
    // Only a started member's copy is kept; work begun before a wipe keeps nothing.
    if (!token || !m_owner)
        co_return ok();
    // Serialised on a worker: a copy of megabytes would hold the interface up.
    QFuture<QByteArray> serialising = m_copy.toJsonOnWorker();
    const QByteArray json = co_await serialising;
    if (!token)
        co_return ok();
    Result<Unit> written = co_await m_vault->write(json);
    co_return written;
}

QCoro::Task<void> OfflineSync::saveWhenDue()
{
    const Generation::Token token = m_generation.token();
    Result<Unit> saved = co_await save(token);
    if (saved.isErr()) {
        qCWarning(offlineSyncLog, "The offline copy could not be saved (%s).",
                  qPrintable(describeFailure(saved.failure())));
    }
}

void OfflineSync::changed()
{
    m_changeTimer->start(m_options.changeDelay, [this] { fireAndForget(sync(), QStringLiteral("an offline copy pass")); });
}

void OfflineSync::seenChanged()
{
    if (!m_owner)
        return;
    m_saveTimer->start(m_options.saveDelay,
                       [this] { fireAndForget(saveWhenDue(), QStringLiteral("saving the offline copy")); });
}

void OfflineSync::stop()
{
    m_passTimer->cancel();
    m_changeTimer->cancel();
    m_saveTimer->cancel();
}

QCoro::Task<Result<Unit>> OfflineSync::wipe()
{
    stop();
    m_generation.next();
    // A pass still in flight belongs to the old generation: the next `sync` starts its own.
    m_flight = SingleFlight<Result<Unit>>();
    m_owner.reset();
    putInUse(OfflineCopy{});
    m_status->reset();
    Result<Unit> wiped = co_await m_vault->wipe();
    co_return wiped;
}

void OfflineSync::putInUse(OfflineCopy copy)
{
    m_copy = std::move(copy);
    if (m_use)
        m_use(m_copy);
    if (m_copy.savedAt)
        m_status->saved(*m_copy.savedAt);
}

void OfflineSync::scheduleNextPass()
{
    const std::chrono::seconds wait = m_status->state().offline ? m_options.offlinePeriod : m_options.period;
    m_passTimer->start(wait, [this] { fireAndForget(sync(), QStringLiteral("an offline copy pass")); });
}

} // namespace velmora
