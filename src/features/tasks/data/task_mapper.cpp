/*
 * Translates tasks between their wire form and the domain records, in both directions and without
 * state. Incoming models become tasks with local due times, while outgoing details, statuses and
 * filters become request bodies and queries. The two kinds of output treat absence differently: a
 * body omits a key or sends "" to clear it, while a query keeps the key with a null value.
 */
#include "features/tasks/data/task_mapper.h"

#include "network/wire_zone.h"

#include <QStringList>

namespace velmora {

namespace {

QVariant taskQueryText(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// A value the member may clear: trimmed when set, "" on an update once cleared, nothing on a create.
void putClearable(QJsonObject &body, bool update, const QString &key, const std::optional<QString> &value)
{
    // Blank text counts as cleared: "  " trims to "", so an update sends "" and a create omits the
    // key.
    const QString trimmed = value ? value->trimmed() : QString();
    if (!trimmed.isEmpty())
        body.insert(key, trimmed);
    else if (update)
        body.insert(key, QString());
}

} // namespace

Task TaskMapper::toDomain(const TaskModel &model) const
{
    Task task;
    task.id = model.id;
    task.details.title = model.title;
    task.details.notes = model.notes;
    if (model.dueAt)
        task.details.dueAt = model.dueAt->toLocalTime();
    task.details.priority = model.priority;
    task.details.assigneeId = model.assigneeId;
    task.details.venueId = model.venueId;
    // The event id is stored twice, in the editable details and in the reference that carries the
    // event's title.
    if (model.event) {
        task.details.eventId = model.event->id;
        task.event = TaskEventRef{model.event->id, model.event->reference, model.event->title};
    }
    task.status = model.status;
    task.statusName = model.statusName;
    task.isOverdue = model.isOverdue;
    task.assigneeName = model.assigneeName;
    return task;
}

QJsonObject TaskMapper::detailsToJson(const TaskDetails &details, bool update) const
{
    QJsonObject body{{QStringLiteral("title"), details.title.trimmed()}};
    putClearable(body, update, QStringLiteral("notes"), details.notes);
    putClearable(body, update, QStringLiteral("due_at"),
                 details.dueAt ? std::optional<QString>(instantToWire(*details.dueAt)) : std::nullopt);
    // An unknown priority has no number to send, so the key is left out, even on an update.
    if (taskPriorityWire().canSend(details.priority))
        body.insert(QStringLiteral("priority"), taskPriorityWire().toWire(details.priority));
    putClearable(body, update, QStringLiteral("assignee_id"), details.assigneeId);
    putClearable(body, update, QStringLiteral("event_id"), details.eventId);
    putClearable(body, update, QStringLiteral("venue_id"), details.venueId);
    return body;
}

QJsonObject TaskMapper::statusToJson(TaskStatus status) const
{
    return QJsonObject{{QStringLiteral("status"), taskStatusWire().toWire(status)}};
}

ApiQuery TaskMapper::filterToQuery(const TaskFilter &filter) const
{
    QStringList statuses;
    // The filter's order is kept: `done` then `open` becomes "2,0".
    for (TaskStatus status : filter.statuses)
        statuses.append(QString::number(taskStatusWire().toWire(status)));
    // `mine` takes precedence, so an `assigneeId` set along with it is ignored.
    return ApiQuery{
        {QStringLiteral("assignee_id"), filter.mine ? QVariant(QStringLiteral("me")) : taskQueryText(filter.assigneeId)},
        {QStringLiteral("event_id"), taskQueryText(filter.eventId)},
        {QStringLiteral("venue_id"), taskQueryText(filter.venueId)},
        {QStringLiteral("status"), statuses.isEmpty() ? QVariant() : QVariant(statuses.join(QLatin1Char(',')))},
        {QStringLiteral("search"), taskQueryText(filter.search)},
    };
}

} // namespace velmora
