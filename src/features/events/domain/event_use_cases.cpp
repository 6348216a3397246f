/*
 * Runs the event operations that need work before or after the repository call. Each checks its
 * input first and returns the failure without calling the repository; otherwise it awaits one
 * repository call. A run sheet takes a longer path: it is checked in the given order, sorted by
 * time, sent, and a failure that names a sorted line is translated back through the index map kept
 * from the sort.
 */
#include "features/events/domain/event_use_cases.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace velmora {

// Sorts a list of indexes rather than the entries, which yields the map back to the given order as
// well. Times 20:00, 18:00, 20:00 give givenIndex {1, 0, 2}.
SortedRunSheet sortRunSheet(const QList<RunSheetEntry> &entries)
{
    SortedRunSheet sorted;
    sorted.givenIndex.resize(entries.size());
    std::iota(sorted.givenIndex.begin(), sorted.givenIndex.end(), qsizetype(0));
    // Stability matters because entries may share a time; a plain sort could swap them.
    std::stable_sort(sorted.givenIndex.begin(), sorted.givenIndex.end(), [&entries](qsizetype a, qsizetype b) {
        return entries.at(a).scheduledAt < entries.at(b).scheduledAt;
    });
    sorted.entries.reserve(entries.size());
    for (qsizetype given : std::as_const(sorted.givenIndex))
        sorted.entries.append(entries.at(given));
    return sorted;
}

FailurePtr toGivenOrder(const FailurePtr &failure, const QList<qsizetype> &givenIndex)
{
    // The cast gives null for any other kind of failure, which is then passed on untouched.
    const auto validation = std::dynamic_pointer_cast<const ValidationFailure>(failure);
    if (!validation || !validation->field())
        return failure;
    // The index is required, so a failure on the whole list ("items") doesn't match and keeps its
    // field. With givenIndex {1, 0, 2}, "items.0.title" becomes "items.1.title".
    static const QRegularExpression line(QStringLiteral("^items\\.(\\d+)(\\..*)?$"));
    const QRegularExpressionMatch match = line.match(*validation->field());
    if (!match.hasMatch())
        return failure;
    bool read = false;
    const qsizetype sorted = match.captured(1).toLongLong(&read);
    // Digits too large for the integer type make `read` false, and an index beyond the map has no
    // given row; both leave the failure as it came.
    if (!read || sorted < 0 || sorted >= givenIndex.size())
        return failure;
    const QString field = EventFields::items + QLatin1Char('.') + QString::number(givenIndex.at(sorted))
                          + match.captured(2);
    if (!validation->reasons().isEmpty()) {
        FieldReasons reasons = validation->reasons();
        for (auto &entry : reasons) {
            if (entry.first == *validation->field())
                entry.first = field;
        }
        return ValidationFailure::of(std::move(reasons));
    }
    return ValidationFailure::make(field, validation->reason(), validation->code(), validation->message());
}

QCoro::Task<Result<EventDetails>> UpdateRunSheet::call(EventDetails event, QList<RunSheetEntry> entries) const
{
    // Must run before the sort: these keys already carry given positions and skip toGivenOrder.
    if (ValidationFailurePtr failure = validateRunSheet(entries, event.plan))
        co_return Err{failure};
    SortedRunSheet sorted = sortRunSheet(entries);
    // Only the entries are moved out; givenIndex has to survive the await for the translation
    // below.
    Result<EventDetails> result = co_await m_repository->updateRunSheet(event.id(), std::move(sorted.entries));
    if (result.isOk())
        co_return result;
    co_return Err{toGivenOrder(result.failure(), sorted.givenIndex)};
}

QCoro::Task<Result<EventDetails>> SaveCrewAssignment::call(EventDetails event, CrewInput input, bool update) const
{
    if (ValidationFailurePtr failure = input.validate(event.plan, event.summary.window))
        co_return Err{failure};
    // The caller chooses between changing and adding; the event's crew list isn't consulted here.
    if (update)
        co_return co_await m_repository->updateCrew(event.id(), std::move(input));
    co_return co_await m_repository->assignCrew(event.id(), std::move(input));
}

QCoro::Task<Result<EventDetails>> AddChecklistItem::call(QString eventId, ChecklistPhase phase, QString title) const
{
    if (ValidationFailurePtr failure = validateChecklistTitle(title))
        co_return Err{failure};
    co_return co_await m_repository->addChecklistItem(std::move(eventId), phase, title.trimmed());
}

QCoro::Task<Result<EventDetails>> RecordStockUse::call(QString eventId, StockUseInput input) const
{
    if (ValidationFailurePtr failure = input.validate())
        co_return Err{failure};
    co_return co_await m_repository->recordUsage(std::move(eventId), std::move(input));
}

QCoro::Task<Result<EventDetails>> UpdateEventNotes::call(QString eventId, QString notes) const
{
    if (ValidationFailurePtr failure = validateEventNotes(notes))
        co_return Err{failure};
    const QString trimmed = notes.trimmed();
    // Notes of only spaces trim to nothing and go out as none, the value updateNotes takes as
    // clearing.
    const std::optional<QString> sent = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    co_return co_await m_repository->updateNotes(std::move(eventId), sent);
}

} // namespace velmora
