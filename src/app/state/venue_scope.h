#pragma once

// The organization's venues as the shell's pages share them.

#include "features/venues/domain/venue.h"
#include "platform/state/providers.h"

#include <QList>

namespace velmora {

// Every venue of the organization, read page by page (100 a page) with `ListVenues`. Venue and
// hall writes invalidate it (their rows carry hall counts and guest ranges); a page invalidates
// it to retry.
extern const FutureProvider<QList<VenueSummary>> venueOptionsProvider;

} // namespace velmora
