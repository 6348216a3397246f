/*
 * Reads the running program's version and build number without letting a slow or failing source
 * hold up the caller. The source's task and a timer share one completer, and `readInstalledApp`
 * waits on its future, which either of them can settle. An answer of none leaves both values
 * unset, while the platform is set in every case.
 */
#include "kit/app_info/read_installed_app.h"

#include "platform/async/fire_and_forget.h"
#include "platform/async/shared_future.h"
#include "kit/config/build_settings.h"

#include <QTimer>

namespace velmora {

QCoro::Task<PackageInfo> compiledPackageInfo()
{
    co_return PackageInfo{QString::fromUtf8(build::version), QString::fromUtf8(build::buildNumber)};
}

namespace {

using Answer = std::optional<PackageInfo>;

// Settles `completer` with the source's answer; an error settles it with none.
QCoro::Task<void> ask(PackageInfoSource source, std::shared_ptr<Completer<Answer>> completer)
{
    Answer answer;
    try {
        answer = co_await source();
    } catch (...) {
        // Catching everything here lets the completer settle at once on an error, so the caller
        // does not sit out the whole timeout.
        answer.reset();
    }
    completer->complete(std::move(answer));
}

std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    // " 42 " gives 42; "1.2", an empty text or a number too large for 64 bits gives none.
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace

QCoro::Task<InstalledApp> readInstalledApp(PackageInfoSource source, std::chrono::milliseconds timeout)
{
    auto completer = std::make_shared<Completer<Answer>>();
    const SharedFuture<Answer> answer = completer->future();
    fireAndForget(ask(std::move(source), completer), QStringLiteral("reading the installed program"));
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    // The lambda and the source's task each hold their own share of the completer, so a source
    // that answers after the timeout still finds it alive.
    QObject::connect(timer.get(), &QTimer::timeout, [completer] { completer->complete(std::nullopt); });
    timer->start(timeout);

    const Answer info = co_await answer;
    InstalledApp app;
    app.platform = StorePlatform::windows;
    if (info) {
        app.buildNumber = wholeNumber(info->buildNumber);
        const QString version = info->version.trimmed();
        if (!version.isEmpty())
            app.version = version;
    }
    co_return app;
}

} // namespace velmora
