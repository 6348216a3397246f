#pragma once

// What the screens of halls share: the cached halls and combined spaces of a venue, the cached
// hall, and the one controller through which every hall and combined-space write runs.
//
// The three caches load on first read and stay until invalidated: by `HallEditor` after a write,
// by a screen's retry, or by a change of the organization's currency (they watch
// `currencyRevisionProvider`, which `organizationCurrencyChanged` bumps, so that amounts read in
// the old currency never meet the new one). An `Err` of the use case becomes the provider's error.

#include "core/media_item.h"
#include "features/halls/domain/hall.h"
#include "platform/state/providers.h"
#include "platform/state/submit_controller.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// The halls of a venue, in the server's order; per venue id.
extern const FutureProviderFamily<QList<Hall>, QString> hallsProvider;
// One hall; per hall id.
extern const FutureProviderFamily<Hall, QString> hallProvider;
// The combined spaces of a venue, in the server's order; per venue id.
extern const FutureProviderFamily<QList<CombinedSpace>, QString> combinedSpacesProvider;

// Every write of halls and combined spaces, one at a time (a second while one runs is not run).
// After a successful hall save, delete or gallery write it reloads the venue's halls and combined
// spaces and the venue options, bumps the venues revision and (save and gallery) reloads the
// hall; a combined-space write reloads only the venue's combined spaces.
class HallEditor final : public SubmitController {
public:
    // The saved hall; its failure is also kept in `state().failure`.
    QCoro::Task<Outcome<Hall>> save(HallDetails details, std::optional<QString> hallId, QString venueId);
    // Deleting a hall leaves its own cached entry alone: the page that showed it leaves it.
    QCoro::Task<Outcome<Unit>> remove(Hall hall);
    QCoro::Task<Outcome<Hall>> setGallery(Hall hall, QList<MediaItem> photos);
    QCoro::Task<Outcome<CombinedSpace>> saveCombined(CombinedSpaceDetails details, std::optional<QString> spaceId,
                                                           QList<Hall> venueHalls, QString venueId);
    QCoro::Task<Outcome<Unit>> deleteCombined(CombinedSpace space);

private:
    void refresh(const QString &venueId, const std::optional<QString> &hallId = std::nullopt);
    void refreshCombined(const QString &venueId);
};

// Released when no screen listens; a write in flight keeps it until the write ends.
extern const NotifierProvider<HallEditor> hallEditorProvider;

} // namespace velmora
