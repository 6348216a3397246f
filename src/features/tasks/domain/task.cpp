#include "features/tasks/domain/task.h"

#include "core/validator.h"

namespace velmora {

namespace {

// A free coroutine holding the failure and its inputs by value, so a use case that was a temporary
// when called cannot dangle while its request runs.
QCoro::Task<Result<Task>> checkedTaskWrite(std::shared_ptr<TaskRepository> repository, TaskDetails details,
                                           std::optional<QString> id)
{
    if (ValidationFailurePtr failure = details.validate())
        co_return Err{std::move(failure)};
    QCoro::Task<Result<Task>> writing =
        id ? repository->updateTask(*id, std::move(details)) : repository->createTask(std::move(details));
    co_return co_await std::move(writing);
}

} // namespace

ValidationFailurePtr TaskDetails::validate() const
{
    Validator validator;
    validator.required(title, TaskFields::title);
    validator.check(title.trimmed().size() <= taskTitleMaxLength, TaskFields::title, ValidationReason::tooLong);
    validator.maxLength(notes, taskNotesMaxLength, TaskFields::notes);
    return validator.failure();
}

QCoro::Task<Result<Task>> SaveTask::call(TaskDetails details, std::optional<QString> id) const
{
    return checkedTaskWrite(m_repository, std::move(details), std::move(id));
}

} // namespace velmora
