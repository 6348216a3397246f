#pragma once

// The page state of resources: the list of the selected venue, one resource's details, and the
// one write controller. Both providers watch the operations and bookings revisions, so a
// successful write (which bumps the operations revision) makes every shown resource load afresh.

#include "features/resources/domain/resource.h"
#include "platform/state/providers.h"
#include "platform/state/submit_controller.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// Every write of resources, one at a time. After a successful write the operations revision is
// bumped before the busy flag falls; a failed write keeps its failure for the form to show.
class ResourceActions final : public SubmitController {
public:
    // Takes units out of service after the maintenance rule; the outcome with the resource's new
    // details (a failure also stays here for the sheet).
    QCoro::Task<Outcome<ResourceDetails>> startMaintenance(Resource resource, MaintenanceInput input);
    // Brings the units of an open record back.
    QCoro::Task<Outcome<ResourceDetails>> endMaintenance(Resource resource, MaintenanceRecord record);

    // A sheet opened: the failure of an earlier write (a failed "Back in service", another sheet's
    // save) must not show as this sheet's banner. A write still running keeps its busy state.
    void formOpened();
};

// The resources of the selected venue, in the server's order: it follows the selected venue's id
// only (kept while the venues reload or after they failed), asks nothing while the venues load for
// the first time, and lists every resource of the organization when it has no venue.
extern const FutureProvider<QList<Resource>> resourcesProvider;
// One resource with its bookings and repairs, by id; kept once read.
extern const FutureProviderFamily<ResourceDetails, QString> resourceProvider;
extern const NotifierProvider<ResourceActions> resourceActionsProvider;

} // namespace velmora
