/*
 * Turns exceptions into failures for `execute`, and gives the submit, counter and search notifiers
 * their changes, each made through `setState`.
 */
#include "platform/state/submit_controller.h"

namespace velmora {

FailurePtr detail::submitFailureOf(std::exception_ptr error)
{
    return failureFromException(error);
}

void SubmitController::edited(const QStringList &fields, bool conflict)
{
    const SubmitState current = state();
    // Starting a write sets the failure to null, so an edit made while it runs finds nothing to
    // remove.
    if (current.busy || !current.failure)
        return;
    FailurePtr remaining = current.failure;
    if (const auto *validation = current.failure->as<ValidationFailure>())
        remaining = validation->without(fields);
    else if (conflict && current.failure->kind() == FailureKind::conflict)
        remaining = nullptr;
    if (remaining != current.failure)
        setState({false, remaining});
}

int Revision::bump()
{
    const int before = state();
    setState(before + 1);
    return before;
}

QString SearchText::set(const QString &text)
{
    const QString trimmed = text.trimmed();
    setState(trimmed);
    return trimmed;
}

} // namespace velmora
