/*
 * Loads venues for the screens and carries out the changes made to them. Reads run in providers
 * that watch the venues revision; writes run as coroutines of the editor. A write is split into an
 * action that calls the use case and a step that receives its value, both handed to execute. The
 * step ends in changed(), whose bump makes the readers load again. A write that fails after
 * changing something on the server is refreshed from write or writeGallery instead.
 */
#include "features/venues/presentation/venue_state.h"

#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"
#include "features/venues/providers/venue_providers.h"

namespace velmora {

const NotifierProvider<SearchText> venueSearchProvider{{.name = "venueSearchProvider", .autoDispose = true}};

const AsyncNotifierProvider<VenueList> venueListProvider{{.name = "venueListProvider", .autoDispose = true}};

QCoro::Task<Result<Paged<VenueSummary>>> VenueList::fetch(Ref ref, PageRequest request)
{
    // Watched for its changes alone, so the value is dropped. The three watches stand before the
    // co_await and are in place before the fetch is suspended.
    ref.watch(venuesRevisionProvider);
    const QString search = ref.watch(venueSearchProvider);
    const ListVenues list = ref.watch(listVenuesProvider);
    std::optional<QString> words;
    if (!search.isEmpty())
        words = search;
    Result<Paged<VenueSummary>> page = co_await list.call(request, words);
    co_return page;
}

const FutureProviderFamily<Venue, QString> venueProvider{
    [](Ref ref, QString id) -> QCoro::Task<Venue> {
        ref.watch(venuesRevisionProvider);
        const GetVenue get = ref.watch(getVenueProvider);
        Result<Venue> venue = co_await get.call(id);
        co_return valueOrRaise(std::move(venue));
    },
    {.name = "venueProvider"}};

const NotifierProvider<VenueEditor> venueEditorProvider{{.name = "venueEditorProvider", .autoDispose = true}};

void VenueEditor::changed()
{
    // The venues, the venues page's list and the hall, space and finance state watch the revision:
    // the bump alone loads each of them again, once (invalidating one of them as well loaded it
    // twice). The shell's venue options watch no revision.
    const Ref current = ref();
    current.invalidate(venueOptionsProvider);
    current.read(venuesRevisionProvider.notifier()).bump();
}

QCoro::Task<Result<Venue>> VenueEditor::write(VenueProfile profile, std::optional<QString> id,
                                              std::optional<VenueProfile> previous)
{
    const SaveVenue saveVenue = ref().read(saveVenueProvider);
    // The editor's provider is autoDispose and may be released while the server answers. The guard
    // lives in the coroutine's frame, so mounted() can be asked after the wait and before
    // changed() uses the editor.
    const Ref guard = ref();
    VenueWrite written = co_await saveVenue.call(std::move(profile), id, std::move(previous));
    // The server holds a part of the write: show it before the failure.
    if (written.result.isErr() && written.changed && id && guard.mounted())
        changed();
    co_return std::move(written.result);
}

QCoro::Task<Result<Venue>> VenueEditor::writeGallery(QString venueId, QList<MediaItem> photos)
{
    const UpdateVenueGallery update = ref().read(updateVenueGalleryProvider);
    const Ref guard = ref();
    VenueWrite written = co_await update.call(venueId, std::move(photos));
    // Unlike write, this needs no test for an id: the gallery is that of a venue which already has
    // one.
    if (written.result.isErr() && written.changed && guard.mounted())
        changed();
    co_return std::move(written.result);
}

QCoro::Task<Outcome<Venue>> VenueEditor::save(VenueProfile profile, std::optional<Venue> venue)
{
    std::optional<QString> id;
    std::optional<VenueProfile> previous;
    // Id and previous profile are set together or not at all: both empty means a new venue, both
    // present means a change to this one.
    if (venue) {
        id = venue->id;
        previous = venue->profile;
    }
    // Named first: GCC 12 mishandles lambdas made inside a co_await expression.
    auto action = [this, profile, id, previous] { return write(profile, id, previous); };
    // Takes a Venue, so it serves the successful write; the failed one has been refreshed inside
    // write, which keeps it to one refresh on either path.
    auto step = [this](const Venue &) { changed(); };
    Outcome<Venue> saved = co_await execute(std::move(action), std::move(step));
    co_return saved;
}

QCoro::Task<Outcome<Unit>> VenueEditor::remove(QString venueId, std::function<void()> beforeRefresh)
{
    const DeleteVenue deleteVenue = ref().read(deleteVenueProvider);
    auto action = [deleteVenue, venueId] { return deleteVenue.call(venueId); };
    auto step = [this, beforeRefresh](const Unit &) {
        // The callback is optional, and calling an empty std::function would throw.
        if (beforeRefresh)
            beforeRefresh();
        changed();
    };
    Outcome<Unit> deleted = co_await execute(std::move(action), std::move(step));
    co_return deleted;
}

QCoro::Task<Outcome<Venue>> VenueEditor::setGallery(QString venueId, QList<MediaItem> photos)
{
    auto action = [this, venueId, photos] { return writeGallery(venueId, photos); };
    auto step = [this](const Venue &) { changed(); };
    Outcome<Venue> written = co_await execute(std::move(action), std::move(step));
    co_return written;
}

QCoro::Task<Outcome<Venue>> VenueEditor::setFacilities(Venue venue, QSet<QString> codes)
{
    const VenueProfile profile = venue.profile.withFacilityCodes(codes);
    // The previous profile is the one the new profile was made from, so the two differ in the
    // facility codes alone. The id is present, so write treats this as a change to an existing
    // venue.
    auto action = [this, profile, id = venue.id, previous = venue.profile] { return write(profile, id, previous); };
    auto step = [this](const Venue &) { changed(); };
    Outcome<Venue> written = co_await execute(std::move(action), std::move(step));
    co_return written;
}

} // namespace velmora
