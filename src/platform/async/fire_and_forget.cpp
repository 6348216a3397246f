/*
 * Keeps one process-wide handler for the exceptions of unawaited tasks, and writes them to the
 * critical log while that handler is empty.
 */
#include "platform/async/fire_and_forget.h"

#include <QDebug>

#include <exception>

namespace velmora {
namespace {

BackgroundErrorHandler &currentHandler()
{
    static BackgroundErrorHandler handler;
    return handler;
}

QString describe(const std::exception_ptr &error)
{
    // An `exception_ptr` cannot be read directly; rethrowing it lets the catch clauses tell a
    // `std::exception`, which has a text, from anything else.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an exception that is not a std::exception");
    }
}

} // namespace

BackgroundErrorHandler setBackgroundErrorHandler(BackgroundErrorHandler handler)
{
    return std::exchange(currentHandler(), std::move(handler));
}

void reportBackgroundError(const QString &what, std::exception_ptr error)
{
    if (const auto &handler = currentHandler()) {
        handler(what, std::move(error));
        return;
    }
    qCritical().noquote() << "Background work failed:" << what << "-" << describe(error);
}

} // namespace velmora
