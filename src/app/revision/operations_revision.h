#pragma once

// The operations revision counter: event and task writes, stock item and movement writes,
// resource maintenance, staff members and their access, and staff pay bump it after they
// succeed; the lists and details of those records watch it and reload. Only the change counts;
// the value means nothing. It lives as long as the program.
//
//     ref.read(operationsRevisionProvider.notifier()).bump();   // after a successful write
//     ref.watch(operationsRevisionProvider);                     // in a provider that must reload

#include "platform/state/providers.h"
#include "ui/state/submit_controller.h"

namespace velmora {

extern const NotifierProvider<Revision> operationsRevisionProvider;

} // namespace velmora
