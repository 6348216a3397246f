#pragma once

// The calendar of the demo server: a venue's bookings (from the bookings' rules, settled by the
// clock) and its blocked time over a run of days, and the blocking and freeing of time. A block is
// refused with the bookings it would overlap; the bookings' quote reads the same stored blocks.

#include "demo_backend/demo_backend.h"

#include <QJsonObject>

namespace velmora::demo {

class CalendarRules {
public:
    explicit CalendarRules(DemoBackend &backend) : m_backend(backend) {}

    // GET "/calendar?venue_id&date_from&date_to": {"entries": bookings whose day falls in the days
    // (cancelled and expired left out) and blocks that overlap them, sorted by start then id}.
    DemoReply entries(const DemoRequest &request);
    // POST "/settings/blocked-times": {"blocked_time": …} (201), 422 on a field, or 409 with the
    // "affected_bookings" the block would overlap.
    DemoReply block(const DemoRequest &request);
    // DELETE "/settings/blocked-times/{id}".
    DemoReply unblock(const DemoRequest &request);

private:
    DemoStore &store() { return m_backend.store(); }

    DemoBackend &m_backend;
};

} // namespace velmora::demo
