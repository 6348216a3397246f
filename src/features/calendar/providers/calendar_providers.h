#pragma once

// The calendar repository and the calendar use cases as providers. The repository is bound by the
// composition root (CalendarRepositoryImpl over the one RestCalendarRemoteDataSource, the
// organization context and CalendarMapper).

#include "features/calendar/domain/calendar_use_cases.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound until the composition root binds it ("CalendarRepository").
extern const Provider<std::shared_ptr<CalendarRepository>> calendarRepositoryProvider;

extern const Provider<LoadCalendar> loadCalendarProvider;
extern const Provider<BlockTime> blockTimeProvider;
extern const Provider<RemoveBlock> removeBlockProvider;

} // namespace velmora
