/*
 * Sorts a stored exception by rethrowing it, so that an `AsyncValue` can hold it as a failure.
 */
#include "platform/state/async_value.h"

#include <QDebug>

namespace velmora {

FailurePtr failureFromException(const std::exception_ptr &error)
{
    try {
        // `error` must hold an exception, because rethrowing a null pointer is undefined
        // behaviour.
        std::rethrow_exception(error);
    } catch (const FailureError &e) {
        return e.failure();
    } catch (const std::exception &e) {
        qWarning().noquote() << "An asynchronous provider failed with an exception that is not a failure:"
                             << e.what();
        return UnknownFailure::make(std::nullopt, QString::fromUtf8(e.what()));
    } catch (...) {
        qWarning() << "An asynchronous provider failed with an unknown exception";
        return UnknownFailure::make();
    }
}

} // namespace velmora
