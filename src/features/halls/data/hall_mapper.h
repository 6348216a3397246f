#pragma once

#include "core/money.h"
#include "features/halls/data/hall_models.h"
#include "features/halls/domain/hall.h"

#include <QJsonObject>

#include <optional>

namespace velmora {

// Between the hall and combined-space wire models and their records, both ways. Stateless; the
// caller gives the currency that hall amounts are read in.
class HallMapper {
public:
    // Prices and the hourly rate from major units into `currency`.
    Hall toDomain(const HallModel &model, const Currency &currency) const;
    CombinedSpace combinedToDomain(const CombinedSpaceModel &model) const;

    // The create body (with `venueId`) or the update body (without). An unknown setting or price
    // display is left out; a description is left out of a create when empty and sent (maybe
    // empty) on update; a session without an id goes without one.
    QJsonObject detailsToJson(const HallDetails &details, const std::optional<QString> &venueId = std::nullopt) const;
    QJsonObject combinedToJson(const CombinedSpaceDetails &details,
                               const std::optional<QString> &venueId = std::nullopt) const;
};

} // namespace velmora
