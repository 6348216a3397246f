#pragma once

// The team: every active member of a venue, as the crew form, the task form, the run sheet and the
// payroll filters read it.

#include "features/staff/domain/staff.h"
#include "platform/state/providers.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// Every active member of the venue given (of the whole organization without one), in the server's
// order: every page of `ListStaff` (100 a page) with "is_active" "true" and the venue's id. Kept
// once read (not released when no view listens); read again after every operations revision (every
// staff and staff pay write bumps it). Dropped when the signed-in user or the organization changes,
// sign-out included: signed out it holds no one and asks nothing, so the next organization to sign
// in never sees the last one's team. A failure is the provider's error.
extern const FutureProviderFamily<QList<StaffMember>, std::optional<QString>> teamProvider;

// The filter the team reads with: the venue's id, active members only, nothing else.
StaffFilter teamFilter(std::optional<QString> venueId);

} // namespace velmora
