#include "shared/state/page_query.h"

#include "core/calendar_dates.h"
#include "core/format_error.h"

#include <QHashFunctions>

namespace velmora {

namespace {

// A strict day, or absent for a missing or malformed value.
std::optional<QDate> dayOf(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    try {
        return CalendarDates::parseIsoDate(*text);
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<QueryPeriod> PageQuery::period() const
{
    const std::optional<QDate> from = dayOf((*this)[QStringLiteral("from")]);
    const std::optional<QDate> to = dayOf((*this)[QStringLiteral("to")]);
    if (!from || !to || *to < *from)
        return std::nullopt;
    return QueryPeriod{*from, *to};
}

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
