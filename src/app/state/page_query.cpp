#include "app/state/page_query.h"

#include <QHashFunctions>

namespace velmora {

size_t qHash(const PageQuery &query, size_t seed) noexcept
{
    // A sum of the pairs' hashes does not depend on the order they are visited in.
    size_t sum = 0;
    for (auto it = query.parameters().constBegin(); it != query.parameters().constEnd(); ++it)
        sum += ::qHashMulti(0, it.key(), it.value());
    return ::qHash(sum, seed);
}

std::vector<Override> pageQueryScope(const RouteMatch &match)
{
    return {pageQueryProvider.overrideWithValue(PageQuery(match.queryParameters()))};
}

} // namespace velmora
