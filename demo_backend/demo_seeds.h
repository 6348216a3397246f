#pragma once

// The demo business as seeded, kept to be copied: every backend that seeds the demo organization
// makes its bookings, contracts, invoices, events and pay slips from the same data files, which
// takes a second or more in an instrumented build. Backends made with the same `DemoSeeds` (the
// tests' backends, one per test function) seed it once and copy the store that seeding left to
// the next that would make the same, as a server whose data was seeded a moment before.

#include "demo_backend/demo_store.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <chrono>
#include <optional>

namespace velmora::demo {

class DemoSeeds {
public:
    // What seeding reads besides the store's data files: the day they count from, the server's
    // clock, the member whose request seeds (payroll's approvals name them, contracts take their
    // currency), the request's language and every member's identity.
    struct Basis {
        QDate today;
        QDateTime at;
        // A clock a test set (fixed or moved by hand) seeds at exactly its instant; the system
        // clock's, at any instant of the last `systemClockReuse`: the store made then, as a server
        // that seeded a moment ago holds it.
        bool setClock = false;
        QString memberId;
        QString language;
        QList<QJsonObject> members;
    };
    static constexpr std::chrono::minutes systemClockReuse{10};

    // The store a seeding on `basis` left, when one was kept that began from a store with the same
    // changes as `before` (DemoStore::sameChangesAs); counted as a copy.
    const DemoStore *find(const Basis &basis, const DemoStore &before);
    // How many times a kept seeding was found to copy.
    int copies() const { return m_copies; }
    // Keeps `seeded`, what seeding on `basis` left of `before`.
    void keep(const Basis &basis, const DemoStore &before, const DemoStore &seeded);

private:
    struct Kept {
        Basis basis;
        DemoStore before;
        DemoStore seeded;
    };
    // A few: tests that fix different clocks take turns.
    static constexpr qsizetype keptAtMost = 4;
    QList<Kept> m_kept;
    int m_copies = 0;
};

} // namespace velmora::demo
