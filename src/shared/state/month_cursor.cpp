/*
 * Steps a year and month back and forth. The limit is measured against the clock's today at each
 * call and binds only `next`; `previous` has no bound.
 */
#include "shared/state/month_cursor.h"

#include "kit/di/kit_providers.h"

namespace velmora {

QString CalendarMonth::toString() const
{
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

CalendarMonth MonthCursor::build(Ref ref)
{
    return CalendarMonth::of(ref.read(clockProvider)->today());
}

CalendarMonth MonthCursor::previous()
{
    const CalendarMonth month = state().previous();
    setState(month);
    return month;
}

bool MonthCursor::canGoForward() const
{
    const CalendarMonth current = CalendarMonth::of(ref().read(clockProvider)->today());
    switch (m_limit) {
    case Limit::none: return true;
    case Limit::currentMonth: return state() < current;
    // Months compare by year, then month. With today in December 2025 the bound is 2026-01, so a
    // cursor on 2025-12 may still move and one on 2026-01 may not.
    case Limit::nextMonth: return state() < current.next();
    }
    return true;
}

CalendarMonth MonthCursor::next()
{
    if (!canGoForward())
        return state();
    const CalendarMonth month = state().next();
    setState(month);
    return month;
}

bool MonthCursor::isCurrent() const
{
    return state() == CalendarMonth::of(ref().read(clockProvider)->today());
}

} // namespace velmora
