/*
 * Builds each calendar use case from the repository that `calendarRepositoryProvider` holds, so
 * binding that one provider decides what loading, blocking and removing work on. The repository
 * has no builder here, only the name of its unbound state.
 */
#include "features/calendar/providers/calendar_providers.h"

namespace velmora {

const Provider<std::shared_ptr<CalendarRepository>> calendarRepositoryProvider{Unbound{"CalendarRepository"}};

const Provider<LoadCalendar> loadCalendarProvider{
    [](Ref ref) { return LoadCalendar(ref.watch(calendarRepositoryProvider)); }, {.name = "loadCalendarProvider"}};
const Provider<BlockTime> blockTimeProvider{[](Ref ref) { return BlockTime(ref.watch(calendarRepositoryProvider)); },
                                            {.name = "blockTimeProvider"}};
const Provider<RemoveBlock> removeBlockProvider{
    [](Ref ref) { return RemoveBlock(ref.watch(calendarRepositoryProvider)); }, {.name = "removeBlockProvider"}};

} // namespace velmora
