/*
 * Defines the providers of the event use cases, each built from the repository that
 * eventRepositoryProvider supplies. That provider is unbound here, so it has to be given a
 * repository before a use case can be read.
 */
#include "features/events/providers/event_providers.h"

namespace velmora {

const Provider<std::shared_ptr<EventRepository>> eventRepositoryProvider{Unbound{"EventRepository"}};

// Watching the repository ties each use case to it, so a replaced repository leads to a rebuilt
// use case.
#define VELMORA_EVENT_USE_CASE(provider, UseCase)                                                   \
    const Provider<UseCase> provider{[](Ref ref) { return UseCase(ref.watch(eventRepositoryProvider)); }, \
                                     {.name = #provider}};

VELMORA_EVENT_USE_CASE(listEventsProvider, ListEvents)
VELMORA_EVENT_USE_CASE(getEventProvider, GetEvent)
VELMORA_EVENT_USE_CASE(updateRunSheetProvider, UpdateRunSheet)
VELMORA_EVENT_USE_CASE(saveCrewAssignmentProvider, SaveCrewAssignment)
VELMORA_EVENT_USE_CASE(removeCrewProvider, RemoveCrew)
VELMORA_EVENT_USE_CASE(addChecklistItemProvider, AddChecklistItem)
VELMORA_EVENT_USE_CASE(setChecklistDoneProvider, SetChecklistDone)
VELMORA_EVENT_USE_CASE(removeChecklistItemProvider, RemoveChecklistItem)
VELMORA_EVENT_USE_CASE(recordStockUseProvider, RecordStockUse)
VELMORA_EVENT_USE_CASE(updateEventNotesProvider, UpdateEventNotes)

#undef VELMORA_EVENT_USE_CASE

} // namespace velmora
