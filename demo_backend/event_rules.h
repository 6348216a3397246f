#pragma once

// The events of the demo server: every booking its deposit confirmed is an event with the
// booking's id, derived from the bookings' rules (`BookingRules`) each time it is asked for, so an
// event follows its booking (its stage by the clock, its plan around the booking's window, its
// equipment from the booked items). What the team adds to an event (run sheet, crew, checklist,
// notes) is stored per event; the stock an event uses is a movement of the one stock ledger
// (collections::stockMovements), so it lowers the item's on-hand on the stock pages too.

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_backend.h"

#include <QJsonArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace velmora::demo {

class EventRules {
public:
    // The stages and actions as the wire numbers them.
    enum Stage { upcoming = 0, live, done, cancelled };
    enum Action { editRunSheet = 0, manageCrew, updateChecklist, recordUsage, editNotes, addTask };

    explicit EventRules(DemoBackend &backend);

    DemoReply list(const DemoRequest &request);
    DemoReply one(const DemoRequest &request);
    DemoReply patchNotes(const DemoRequest &request);
    DemoReply replaceRunSheet(const DemoRequest &request);
    DemoReply addCrew(const DemoRequest &request);
    DemoReply updateCrew(const DemoRequest &request);
    DemoReply removeCrew(const DemoRequest &request);
    DemoReply addChecklistItem(const DemoRequest &request);
    DemoReply updateChecklistItem(const DemoRequest &request);
    DemoReply removeChecklistItem(const DemoRequest &request);
    DemoReply recordStockUse(const DemoRequest &request);

    // The stage of a booking as an event, by the clock; none when the booking is no event (never
    // confirmed by its deposit). The bookings offer `viewEvent` by the same rule.
    static std::optional<Stage> stageOf(const BookingRules &bookings, const QJsonObject &settledBooking);
    // The same from the booking's status by the clock, already read.
    static std::optional<Stage> stageFor(int status, const QJsonObject &settledBooking);

    // A server holds an event's record from the moment its booking is confirmed, so the lists and
    // the crew calls only read them. Stores the record of every seeded booking that is an event by
    // the clock, in the bookings' stored order (run once the bookings and what is seeded from them
    // are made); and, after a write made it one (a deposit), the record of that booking. A record
    // already stored stays as it is.
    void storeSeededEvents(const DemoRequest &request);
    void storeEventOf(const QJsonObject &booking, const DemoRequest &request);

    // The member's crew calls still to come (called at or after now) on events that are not over,
    // soonest first: each with its event, call time, crew position, venue and the warnings the
    // crew list shows ("onLeave" from time off, "offSchedule" from the weekly schedule).
    QJsonArray upcomingShiftsOf(const QString &staffId, const DemoRequest &request);

private:
    // An event being answered or written: its settled booking, its stored part and its stage.
    struct Event {
        QJsonObject booking;
        QJsonObject record;
        Stage stage = upcoming;
    };

    DemoStore &store() { return m_backend.store(); }
    // The next number of the lines of events' plans (run sheets and checklists), shared by all.
    int nextLine() { return store().take(QStringLiteral("event lines"), 1); }
    // The bookings kept by start (BookingRules::byStart) that are events, with what a list filters
    // them by (stage, day, venue), read once per run of bookings and kept while the run holds (the
    // same freshness), so that a list reads no booking it does not answer: places in the run in its
    // order, and per venue. `clockMade`: the event's booking still awaits its deposit, so the clock
    // alone made it an event and its record may not be stored yet (every other event's record was
    // stored with its booking).
    struct EventRun {
        BookingRules::Freshness of;
        quint64 generation = 0;
        QList<qsizetype> indexes;
        QList<Stage> stages;
        QList<QDate> days;
        QList<bool> clockMade;
        QHash<QString, QList<qsizetype>> byVenue; // places in `indexes`
    };
    QHash<QString, EventRun> m_runs; // by organization
    quint64 m_runsMade = 0;
    // What the runs read of each stored booking (by its place in the stored order): its venue, its
    // event day, whether it awaits its deposit and whether a deposit was ever recorded. These
    // change only with the booking, so they are kept while the bookings' collection takes no
    // change: a run made again after a write elsewhere (a list seeded on first use) reads none.
    struct BookingFacts {
        bool made = false;
        quint64 bookingsChanges = 0;
        QList<QString> venues;
        QList<QDate> days;
        QList<bool> awaitingDeposit;
        QList<bool> depositRecorded;
    };
    QHash<QString, BookingFacts> m_facts; // by organization
    const BookingFacts &factsOf(const BookingRules::ByStart &sorted, const DemoRequest &request);
    // The facts of the booking kept at `index` of `sorted`, in its stored place.
    static void setFactsOf(BookingFacts &facts, const BookingRules::ByStart &sorted, qsizetype index);
    // Takes the bookings written one at a time since `facts` were made in (`sorted` has them);
    // false when they must be made again.
    bool takeWritesInto(BookingFacts &facts, const BookingRules::ByStart &sorted, quint64 changes);
    const EventRun &eventRunOf(const BookingRules::ByStart &sorted, const DemoRequest &request);
    // Which clock-made events of a run a list found stored, while the run and the events'
    // collection stay (a record once stored is only removed by a change of that collection).
    struct KnownEvents {
        quint64 generation = 0;
        quint64 eventsChanges = 0;
        QList<bool> stored;
    };
    QHash<QString, KnownEvents> m_known; // by organization
    // The staff an event of each venue starts with (ids and positions), read once for a list.
    using StartingCrews = QHash<QString, QList<std::pair<QJsonValue, int>>>;
    // Stores the clock-made events at `places` of `run` not stored yet, in the bookings' stored
    // order (their lines are numbered in the order they are made), as the first list that reads
    // them does.
    void makeEvents(const BookingRules::ByStart &sorted, const EventRun &run, const QList<qsizetype> &places,
                    const DemoRequest &request, StartingCrews *crews);
    // The crew's events not over (upcoming or live), as the server's index of crew calls by staff
    // member: for each member, the indexes in the bookings by start of the events calling them,
    // ascending; made once while the store does not change (the clock may end some of those
    // events meanwhile: a reader checks their stage).
    struct CrewCalls {
        quint64 changeCount = 0;
        bool made = false;
        QHash<QString, QList<qsizetype>> byStaff;
    };
    QHash<QString, CrewCalls> m_crewCalls; // by organization
    const CrewCalls &crewCallsOf(const BookingRules::ByStart &sorted, const DemoRequest &request);
    // `crews`, when given, keeps the starting crews read for the events made while listing.
    std::optional<Event> eventOf(const QString &id, const DemoRequest &request, StartingCrews *crews = nullptr);
    // The event of a booking already settled and staged: its stored part, made on first use.
    Event eventOf(const QJsonObject &settledBooking, Stage stage, const DemoRequest &request,
                  StartingCrews *crews = nullptr);
    // The event of the path when the member may take `action` on it now; else the refusal.
    std::variant<Event, DemoReply> writable(const DemoRequest &request, Action action);
    // Stores the changed record and answers the event as it now stands.
    DemoReply saved(Event event, const DemoRequest &request);
    QJsonObject defaultRecord(const QJsonObject &booking, Stage stage, const DemoRequest &request,
                              StartingCrews *crews = nullptr);

    QList<int> actionsOf(Stage stage, const DemoRequest &request) const;
    // `openTasks`: the event's open and in-progress tasks (`openTasksOf`).
    QJsonObject summaryOf(const Event &event, int openTasks, const DemoRequest &request);
    // Through the tasks' index by event: a list counts the tasks of its page's events only.
    int openTasksOf(const QString &eventId, const DemoRequest &request);
    QJsonObject detailsOf(const Event &event, const DemoRequest &request);
    QJsonArray crewAnswer(const Event &event, const DemoRequest &request);
    QJsonArray warningsOf(const QString &staffId, const QDateTime &callAt, const Event &event,
                          const DemoRequest &request);
    QJsonArray equipmentOf(const Event &event, const DemoRequest &request);
    QJsonArray stockUsageOf(const QString &eventId, const DemoRequest &request);
    double onHand(const QString &itemId, const DemoRequest &request);
    std::optional<QJsonObject> staffOf(const QString &staffId, const DemoRequest &request);

    DemoBackend &m_backend;
    QJsonArray m_positions; // staff positions {id, en, ar}
    QJsonArray m_units;     // stock units {id, en, ar}
};

} // namespace velmora::demo
