/*
 * Loads halls and combined spaces through providers keyed by id, and writes them through
 * `HallEditor`. Each write hands `execute` two callables: an action that makes the call, and a
 * step that takes the written value and invalidates the providers that the change made stale. The
 * loaders then fetch again, so the editor never patches a loaded list itself.
 */
#include "features/halls/presentation/hall_state.h"

#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"
#include "features/halls/providers/hall_providers.h"

namespace velmora {

const FutureProviderFamily<QList<Hall>, QString> hallsProvider{
    [](Ref ref, QString venueId) -> QCoro::Task<QList<Hall>> {
        // The value is not used: watching it makes the list load again when the currency revision
        // changes. Both watches come before the `co_await`, so the dependencies are in place while
        // the call is pending.
        ref.watch(currencyRevisionProvider);
        const ListHalls list = ref.watch(listHallsProvider);
        Result<QList<Hall>> halls = co_await list.call(venueId);
        // The provider yields a plain list, so a failed `Result` has to leave the coroutine as a
        // raised failure.
        co_return valueOrRaise(std::move(halls));
    },
    {.name = "hallsProvider"}};

const FutureProviderFamily<Hall, QString> hallProvider{
    [](Ref ref, QString hallId) -> QCoro::Task<Hall> {
        ref.watch(currencyRevisionProvider);
        const GetHall get = ref.watch(getHallProvider);
        Result<Hall> hall = co_await get.call(hallId);
        co_return valueOrRaise(std::move(hall));
    },
    {.name = "hallProvider"}};

const FutureProviderFamily<QList<CombinedSpace>, QString> combinedSpacesProvider{
    [](Ref ref, QString venueId) -> QCoro::Task<QList<CombinedSpace>> {
        ref.watch(currencyRevisionProvider);
        const ListCombinedSpaces list = ref.watch(listCombinedSpacesProvider);
        Result<QList<CombinedSpace>> spaces = co_await list.call(venueId);
        co_return valueOrRaise(std::move(spaces));
    },
    {.name = "combinedSpacesProvider"}};

const NotifierProvider<HallEditor> hallEditorProvider{{.name = "hallEditorProvider", .autoDispose = true}};

// Run after a hall is written. The venue's hall list, its combined spaces and the venue options
// are invalidated together, and the revision bump reaches whatever watches
// `venuesRevisionProvider`. The single hall is invalidated just when `hallId` is given.
void HallEditor::refresh(const QString &venueId, const std::optional<QString> &hallId)
{
    const Ref current = ref();
    current.invalidate(hallsProvider(venueId));
    current.invalidate(combinedSpacesProvider(venueId));
    current.invalidate(venueOptionsProvider);
    current.read(venuesRevisionProvider.notifier()).bump();
    if (hallId)
        current.invalidate(hallProvider(*hallId));
}

// Narrower than `refresh`: a change to a combined space leaves the hall providers, venue options
// and venues revision alone.
void HallEditor::refreshCombined(const QString &venueId)
{
    ref().invalidate(combinedSpacesProvider(venueId));
}

// The parameters are taken by value because the coroutine can suspend, and references to the
// caller's objects could dangle by then.
QCoro::Task<Outcome<Hall>> HallEditor::save(HallDetails details, std::optional<QString> hallId, QString venueId)
{
    const SaveHall saveHall = ref().read(saveHallProvider);
    // Named first: GCC 12 mishandles lambdas made inside a co_await expression.
    auto action = [saveHall, details, hallId, venueId] { return saveHall.call(details, hallId, venueId); };
    // Uses the id of the saved hall, not the `hallId` parameter: that one is empty for a new hall,
    // and `refresh` would then skip `hallProvider`.
    auto step = [this, venueId](const Hall &hall) { refresh(venueId, hall.id); };
    Outcome<Hall> saved = co_await execute(std::move(action), std::move(step));
    co_return saved;
}

QCoro::Task<Outcome<Unit>> HallEditor::remove(Hall hall)
{
    const DeleteHall deleteHall = ref().read(deleteHallProvider);
    auto action = [deleteHall, id = hall.id] { return deleteHall.call(id); };
    // Passes no hall id, so `hallProvider` is not told to fetch a hall that has just been deleted.
    auto step = [this, venueId = hall.venueId](const Unit &) { refresh(venueId); };
    Outcome<Unit> deleted = co_await execute(std::move(action), std::move(step));
    co_return deleted;
}

QCoro::Task<Outcome<Hall>> HallEditor::setGallery(Hall hall, QList<MediaItem> photos)
{
    const UpdateHallGallery update = ref().read(updateHallGalleryProvider);
    auto action = [update, id = hall.id, photos] { return update.call(id, photos); };
    // The photos belong to an existing hall, so both ids can be copied from the argument and the
    // returned hall is ignored.
    auto step = [this, venueId = hall.venueId, id = hall.id](const Hall &) { refresh(venueId, id); };
    Outcome<Hall> written = co_await execute(std::move(action), std::move(step));
    co_return written;
}

QCoro::Task<Outcome<CombinedSpace>> HallEditor::saveCombined(CombinedSpaceDetails details,
                                                                   std::optional<QString> spaceId,
                                                                   QList<Hall> venueHalls, QString venueId)
{
    const SaveCombinedSpace saveSpace = ref().read(saveCombinedSpaceProvider);
    // The venue's halls go along with the details, so the save call gets them from the caller
    // instead of loading them here.
    auto action = [saveSpace, details, spaceId, venueHalls, venueId] {
        return saveSpace.call(details, spaceId, venueHalls, venueId);
    };
    auto step = [this, venueId](const CombinedSpace &) { refreshCombined(venueId); };
    Outcome<CombinedSpace> saved = co_await execute(std::move(action), std::move(step));
    co_return saved;
}

QCoro::Task<Outcome<Unit>> HallEditor::deleteCombined(CombinedSpace space)
{
    const DeleteCombinedSpace deleteSpace = ref().read(deleteCombinedSpaceProvider);
    // Copies just the id, leaving the callable independent of `space`.
    auto action = [deleteSpace, id = space.id] { return deleteSpace.call(id); };
    auto step = [this, venueId = space.venueId](const Unit &) { refreshCombined(venueId); };
    Outcome<Unit> deleted = co_await execute(std::move(action), std::move(step));
    co_return deleted;
}

} // namespace velmora
