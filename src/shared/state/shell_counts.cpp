#include "shared/state/shell_counts.h"

namespace velmora {

const FutureProvider<int> pendingRequestsProvider{[](Ref) -> QCoro::Task<int> { co_return 0; },
                                                  {.autoDispose = true}};

const StateProvider<OfflineCopyState> offlineCopyProvider{OfflineCopyState{}};

} // namespace velmora
