/*
 * Checks a block request locally, then hands it to the repository, whose result comes back
 * unchanged, conflicts included.
 */
#include "features/calendar/domain/calendar_use_cases.h"

namespace velmora {

QCoro::Task<Result<BlockEntry>> BlockTime::call(BlockTimeRequest request) const
{
    if (ValidationFailurePtr failure = request.validate())
        co_return Err{failure};
    co_return co_await m_repository->blockTime(std::move(request));
}

} // namespace velmora
