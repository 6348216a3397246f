#pragma once

// What the venue screens share: the venues page's search and list, the cached venue with its
// opening hours, and the one controller through which every venue write of the screens runs.
//
// After a successful write `VenueEditor` refreshes exactly what shows venues, each once: it
// bumps the venues revision, which the venues, the venue list and the hall, space and finance
// state watch, and invalidates the shell's venue options, which watch no revision. A write that
// changed the venue on the server before a later step failed (a day refused) refreshes the same
// before its failure is shown.

#include "core/media_item.h"
#include "features/venues/domain/venue.h"
#include "platform/state/providers.h"
#include "platform/state/paged_list.h"
#include "platform/state/submit_controller.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace velmora {

// The venues page's search words (trimmed); released when no page listens.
extern const NotifierProvider<SearchText> venueSearchProvider;

// The venues page's rows: pages of 30 from `ListVenues` with the search words (none when empty);
// starts again from page 1 when the search or the venues revision changes.
class VenueList final : public PagedList<VenueSummary> {
protected:
    QCoro::Task<Result<Paged<VenueSummary>>> fetch(Ref ref, PageRequest request) override;
};
extern const AsyncNotifierProvider<VenueList> venueListProvider;

// One venue with its opening hours, per id; kept while the program runs and loaded again when the
// venues revision changes (every venue write bumps it) or when invalidated. An `Err` becomes the
// provider's error.
extern const FutureProviderFamily<Venue, QString> venueProvider;

// Every venue write of the screens, one at a time: a call while one runs is not run (its
// outcome says so at once).
class VenueEditor final : public SubmitController {
public:
    // Creates a venue (`venue` absent) or saves the profile of `venue`; its outcome.
    QCoro::Task<Outcome<Venue>> save(VenueProfile profile, std::optional<Venue> venue);
    // Deletes a venue. `beforeRefresh` runs once the server has deleted it and before anything
    // that shows venues reloads: the page of the venue leaves there, so that the venue is never
    // asked for again.
    QCoro::Task<Outcome<Unit>> remove(QString venueId, std::function<void()> beforeRefresh = {});
    // The whole new ordered list of photos (the first is the cover).
    QCoro::Task<Outcome<Venue>> setGallery(QString venueId, QList<MediaItem> photos);
    // The venue's profile saved with other facilities (the same set is saved all the same).
    QCoro::Task<Outcome<Venue>> setFacilities(Venue venue, QSet<QString> codes);

private:
    QCoro::Task<Result<Venue>> write(VenueProfile profile, std::optional<QString> id,
                                     std::optional<VenueProfile> previous);
    QCoro::Task<Result<Venue>> writeGallery(QString venueId, QList<MediaItem> photos);
    // Everything that shows venues loads again, once.
    void changed();
};
extern const NotifierProvider<VenueEditor> venueEditorProvider;

} // namespace velmora
