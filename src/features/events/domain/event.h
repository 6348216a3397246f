#pragma once

// An event: a booking that its deposit confirmed, run on the day. Its id is the booking's id, and
// everything about it (stage, plan, crew, checklist, the actions a member may take) is held and
// computed by the server. These are the records read from it, the inputs sent to it and the rules
// checked before any request. Times of the plan, the run sheet and the crew calls are wall-clock
// values of the venue's clock; `doneAt` and `recordedAt` are instants.

#include "core/calendar_dates.h"
#include "core/failure.h"
#include "core/local_time.h"
#include "core/lookup.h"
#include "core/time_spans.h"
#include "features/bookings/domain/booking_request.h"
#include "features/resources/domain/resource.h"
#include "features/staff/domain/crew_warning.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace velmora {

// `unknown`: a stage this client does not know (its server name is kept); it offers no action.
enum class EventStage { upcoming, live, done, cancelled, unknown };
enum class ChecklistPhase { before, dayOf, after, unknown };
// An action the server may allow on an event; one this client does not know is dropped when read.
enum class EventAction { editRunSheet, manageCrew, updateChecklist, recordUsage, editNotes, addTask };

inline size_t qHash(EventStage stage, size_t seed = 0) noexcept { return ::qHash(int(stage), seed); }
inline size_t qHash(EventAction action, size_t seed = 0) noexcept { return ::qHash(int(action), seed); }

// What event cards count: checklist lines ticked and in all, crew members, tasks not done.
struct Readiness {
    int checklistDone = 0;
    int checklistTotal = 0;
    int crewCount = 0;
    int openTasks = 0;

    friend bool operator==(const Readiness &, const Readiness &) = default;
};

// One event as a list row.
struct EventSummary {
    QString id; // the booking's id
    QString reference;
    QString title;
    QString customerName;
    EventCouple couple;
    QString eventTypeName;
    QString venueId; // selects the zone of every time of the event
    QString venueName;
    QString spaceName;
    EventWindow window; // in the venue's zone
    int guests = 0;
    EventStage stage = EventStage::unknown;
    std::optional<QString> stageName; // the server's name of an unknown stage
    Readiness readiness;

    friend bool operator==(const EventSummary &, const EventSummary &) = default;
};

struct RunSheetItem {
    QString id;
    WallClock scheduledAt;
    QString title;
    std::optional<QString> notes;
    std::optional<QString> ownerStaffId;
    std::optional<QString> ownerName;

    friend bool operator==(const RunSheetItem &, const RunSheetItem &) = default;
};

struct ChecklistItem {
    QString id;
    QString title;
    ChecklistPhase phase = ChecklistPhase::unknown;
    std::optional<QString> phaseName; // the server's name of an unknown phase
    bool isDone = false;
    std::optional<QString> doneByName;
    std::optional<QDateTime> doneAt; // an instant

    friend bool operator==(const ChecklistItem &, const ChecklistItem &) = default;
};

struct CrewAssignment {
    QString staffId;
    QString staffName;
    QString phone;
    Lookup position; // the job at this event
    WallClock callAt;
    std::optional<QString> notes;
    QSet<CrewWarning> warnings;

    friend bool operator==(const CrewAssignment &, const CrewAssignment &) = default;
};

struct EquipmentUse {
    QString name;
    int quantity = 0;
    ResourceState state = ResourceState::unknown;
    std::optional<QString> stateName; // the server's name of an unknown state

    friend bool operator==(const EquipmentUse &, const EquipmentUse &) = default;
};

struct StockUse {
    QString itemName;
    double quantity = 0;
    QString unitName;
    QDateTime recordedAt; // an instant
    std::optional<QString> recordedByName;
    std::optional<QString> note;

    friend bool operator==(const StockUse &, const StockUse &) = default;
};

// One event with everything its page shows; every list in the server's order.
struct EventDetails {
    EventSummary summary;
    WallClockSpan plan; // the plan of the day, venue wall clock
    QString customerPhone;
    QList<RunSheetItem> runSheet;
    QList<ChecklistItem> checklist;
    QList<CrewAssignment> crew;
    QList<EquipmentUse> equipment;
    QList<StockUse> stockUsed;
    std::optional<QString> notes;
    QSet<EventAction> allowedActions;

    const QString &id() const { return summary.id; }
    // False for an event of unknown stage whatever the server listed; otherwise whether it listed
    // the action.
    bool can(EventAction action) const;

    friend bool operator==(const EventDetails &, const EventDetails &) = default;
};

// The validation keys of the event inputs.
namespace EventFields {
inline const QString items = QStringLiteral("items");
inline const QString title = QStringLiteral("title");
inline const QString notes = QStringLiteral("notes");
inline const QString scheduledAt = QStringLiteral("scheduledAt");
inline const QString ownerStaffId = QStringLiteral("ownerStaffId");
inline const QString staffId = QStringLiteral("staffId");
inline const QString position = QStringLiteral("position");
inline const QString callAt = QStringLiteral("callAt");
inline const QString itemId = QStringLiteral("itemId");
inline const QString quantity = QStringLiteral("quantity");
inline const QString note = QStringLiteral("note");
// "items.<index>.<field>"
QString runSheetItem(qsizetype index, const QString &field);
} // namespace EventFields

namespace EventLimits {
inline constexpr int runSheetEntries = 60;
inline constexpr int runSheetTitle = 120;
inline constexpr int runSheetNotes = 500;
inline constexpr int crewNotes = 300;
inline constexpr int stockNote = 300;
inline constexpr int checklistTitle = 160;
inline constexpr int teamNotes = 2000;
} // namespace EventLimits

// One line of a run sheet as the member entered it; the run sheet is always saved whole.
struct RunSheetEntry {
    WallClock scheduledAt;
    QString title;                      // as typed
    std::optional<QString> notes;       // as typed
    std::optional<QString> ownerStaffId;

    friend bool operator==(const RunSheetEntry &, const RunSheetEntry &) = default;
};

struct CrewInput {
    std::optional<QString> staffId;  // none until chosen
    std::optional<QString> position; // the id of the position lookup
    WallClock callAt;
    std::optional<QString> notes; // as typed

    // "staffId" and "position" required; "callAt" outOfRange before the plan start or at or after
    // the end of the event window; "notes" tooLong over 300 characters as typed.
    ValidationFailurePtr validate(const WallClockSpan &plan, const EventWindow &window) const;

    friend bool operator==(const CrewInput &, const CrewInput &) = default;
};

struct StockUseInput {
    std::optional<QString> itemId; // none until chosen
    double quantity = 0;
    std::optional<QString> note; // as typed

    // "itemId" required; "quantity" outOfRange unless above zero (not a number fails too); "note"
    // tooLong over 300 characters as typed.
    ValidationFailurePtr validate() const;

    friend bool operator==(const StockUseInput &, const StockUseInput &) = default;
};

// Which events a list shows. `stages` keeps its own order (the query sends it so); empty lists
// every stage.
struct EventFilter {
    std::optional<QString> venueId;
    std::optional<QDate> from;
    std::optional<QDate> to;
    QList<EventStage> stages;
    std::optional<QString> search;

    friend bool operator==(const EventFilter &, const EventFilter &) = default;
};

// The venue wall-clock moment at which `time` falls within the plan: on the plan start's date
// when that is not before the plan start, else on the next date (a plan of 16:00–02:00 puts 23:30
// on the first date and 00:30 on the second).
WallClock placeInPlan(const WallClockSpan &plan, LocalTime time);

// "items" tooMany over 60 entries; per entry "items.<i>.title" required (trimmed blank) or tooLong
// (over 120 as typed), "items.<i>.notes" tooLong (over 500 as typed), "items.<i>.scheduledAt"
// outOfRange outside the plan (both ends allowed). Every entry is checked even when there are too
// many.
ValidationFailurePtr validateRunSheet(const QList<RunSheetEntry> &entries, const WallClockSpan &plan);
// A checklist line's title: "title" required, and at most 160 characters once trimmed.
ValidationFailurePtr validateChecklistTitle(const QString &title);
// Team notes: at most 2000 characters once trimmed ("notes" tooLong); blank clears them.
ValidationFailurePtr validateEventNotes(const QString &notes);

} // namespace velmora
