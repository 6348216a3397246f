#pragma once

// The event repository and the event use cases as providers. The repository is bound by the
// composition root (EventRepositoryImpl over the one RestEventRemoteDataSource, the organization
// context and EventMapper); each use case is made over it.

#include "features/events/domain/event_use_cases.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound until the composition root binds it ("EventRepository").
extern const Provider<std::shared_ptr<EventRepository>> eventRepositoryProvider;

extern const Provider<ListEvents> listEventsProvider;
extern const Provider<GetEvent> getEventProvider;
extern const Provider<UpdateRunSheet> updateRunSheetProvider;
extern const Provider<SaveCrewAssignment> saveCrewAssignmentProvider;
extern const Provider<RemoveCrew> removeCrewProvider;
extern const Provider<AddChecklistItem> addChecklistItemProvider;
extern const Provider<SetChecklistDone> setChecklistDoneProvider;
extern const Provider<RemoveChecklistItem> removeChecklistItemProvider;
extern const Provider<RecordStockUse> recordStockUseProvider;
extern const Provider<UpdateEventNotes> updateEventNotesProvider;

} // namespace velmora
