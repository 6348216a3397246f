#pragma once

// The finance filter's spaces: the active halls and combined spaces of the venue the filter
// offers, and the space chosen among them (absent: all spaces).

#include "shared/state/venue_scope.h"
#include "features/halls/domain/hall.h"
#include "features/venues/domain/venue.h"
#include "platform/state/providers.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// A bookable space offered by the finance filter.
struct FinanceSpace {
    QString id;
    QString name;
    SpaceKind kind = SpaceKind::hall;

    friend bool operator==(const FinanceSpace &, const FinanceSpace &) = default;
};

// Every active hall (kind hall), then every active combined space (kind combined), each in the
// given order; inactive ones are left out.
QList<FinanceSpace> financeSpacesOf(const QList<Hall> &halls, const QList<CombinedSpace> &combined);

// The spaces of one venue: its halls, then (once they have arrived) its combined spaces, as
// `financeSpacesOf` gives them. Either failure is the provider's error. Reloads on a venues
// revision.
extern const FutureProviderFamily<QList<FinanceSpace>, QString> venueSpacesProvider;

// The venue whose spaces the filter offers: the finance venue when one is set; otherwise the only
// venue when the venue options hold exactly one; otherwise none (no options yet, no venue, or two
// and more venues).
std::optional<QString> financeSpacesVenueOf(const std::optional<QString> &financeVenue,
                                            const QList<VenueSummary> *options);
extern const Provider<std::optional<QString>> financeSpacesVenueProvider;

// The spaces the filter offers: none (without a request) when there is no venue to offer, else
// that venue's spaces. Released when no view shows it.
extern const FutureProvider<QList<FinanceSpace>> financeSpacesProvider;

// The chosen space by id (absent: all spaces). Returns to all spaces when the signed-in user
// changes (sign-out included) and when the venue the filter offers changes.
class FinanceSpaceController final : public FinanceChoice {
public:
    std::optional<QString> build(Ref ref) override;
};
extern const NotifierProvider<FinanceSpaceController> financeSpaceProvider;

// Chooses one space in the finance filter, with its venue when `venueId` is given. Choosing a venue
// resets the space, so the venue is set and that reset done first, and the space chosen after it:
// the filter ends on that venue and that space, never on the whole venue.
void chooseFinanceSpace(ProviderContainer &container, const std::optional<QString> &venueId, const QString &spaceId);

} // namespace velmora
