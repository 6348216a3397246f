#pragma once

// The calendar of the demo server: a venue's bookings (from the bookings' rules, settled by the
// clock) and its blocked time over a run of days, and the blocking and freeing of time. A block is
// refused with the bookings it would overlap; the bookings' quote reads the same stored blocks.

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_backend.h"

#include <QDateTime>
#include <QHash>
#include <QList>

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
    // A stored block as the server answers it: {"id", "venue_id", "hall_ids", "start_at",
    // "end_at", "reason"}.
    static QJsonObject blockedTimeAnswer(const QJsonObject &stored);

    // What holds one hall of a venue from the first day to the last (days in the venue's zone; a
    // booking of the day before that runs past midnight counts): the bookings that block their
    // slot on a space sharing the hall, and the venue's blocked time over the hall, sorted by
    // start. Read from the same kept order as `entries`, so a month costs a search, not a scan.
    struct Busy {
        QDateTime start;
        QDateTime end;
    };
    QList<Busy> hallBusy(const DemoRequest &request, const QJsonObject &venue, const QString &hallId, QDate first,
                         QDate last);

private:
    DemoStore &store() { return m_backend.store(); }

    // The organization's bookings the calendar shows (cancelled and expired left out), settled,
    // each venue's sorted by day then as stored, so a run of days is found by binary search; kept
    // until the store changes or the clock changes a status or the day. Each booking's entry is
    // made when first asked, per language, and kept with them.
    struct Slot {
        QDate day;
        qsizetype booking = 0;
        QDateTime start;
        QString id;
    };
    struct Kept {
        BookingRules::Freshness freshness;
        int decimals = 2; // the currency's places its entries were written with
        QList<QJsonObject> bookings;
        QHash<QString, QList<Slot>> byVenue;
        // The same slots by hall (a booking of several halls under each), and by venue those of
        // bookings naming no hall (they take every hall of their venue): a hall's month reads
        // its own bookings, not its venue's.
        QHash<QString, QList<Slot>> byHall;
        QHash<QString, QList<Slot>> wholeVenue;
        // Each entry written out (compact JSON), by language, then booking.
        QHash<QString, QHash<qsizetype, QByteArray>> entries;
        // Where each booking stands in `bookings`, by id; and the changes the bookings and the
        // ledger had taken when they were last read (their single writes are taken in).
        QHash<QString, qsizetype> placeOf;
        quint64 bookingsChanges = 0;
        quint64 ledgerChanges = 0;
    };
    Kept &kept(const DemoRequest &request);
    // Takes in the bookings and ledger entries written one at a time since `calendar` was made or
    // last took writes: a booking's slots and entry follow it, an entry for a booking whose money
    // moved is written again. False when it must be made again (another kind of change, a write
    // to what else it reads, the clock past a kept booking's next status).
    bool takeWritesInto(Kept &calendar, const DemoRequest &request);
    // Puts the (settled) booking at `place` of `calendar.bookings` among the slots, when the
    // calendar shows it.
    void placeSlots(Kept &calendar, qsizetype place);

    DemoBackend &m_backend;
    QHash<QString, Kept> m_kept; // by organization
};

} // namespace velmora::demo
