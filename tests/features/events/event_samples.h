/*
 * Builds a complete event answer as JSON and makes the domain types usable as columns of QtTest
 * tables. The answer takes its id-and-name pairs from one small helper, and each call returns a
 * new object, so a test can change its own copy freely. The meta-type declarations follow the
 * domain headers because they need the complete types.
 */
#pragma once

// Answers of the event endpoints as the backend writes them, and the values the event tests
// tabulate.

#include "core/failure.h"
#include "core/time_spans.h"
#include "features/events/domain/event.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaType>

// These stand at global scope because the macro specializes a Qt template and does not compile
// inside another namespace. A list such as QList<RunSheetEntry> needs no declaration of its own:
// Qt derives it from the element type.
Q_DECLARE_METATYPE(velmora::WallClock)
Q_DECLARE_METATYPE(velmora::WallClockSpan)
Q_DECLARE_METATYPE(velmora::FieldReasons)
Q_DECLARE_METATYPE(velmora::StockUseInput)
Q_DECLARE_METATYPE(velmora::RunSheetEntry)
Q_DECLARE_METATYPE(velmora::EventFilter)

namespace velmora::test {

inline QJsonObject eventLookup(int id, const char *name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}

// An event of the venue "ven-seaside" on 1 May 2026, 20:00–03:00 on the venue's clock in a zone
// three hours ahead of UTC, planned 18:00–04:00; one line of each list.
inline QJsonObject eventJson()
{
    // Times are in UTC, so the venue's clock reads three hours later: the run-sheet line at 22:00Z
    // on 1 May is 01:00 on 2 May, past midnight but inside the event. QJsonValue() writes an
    // explicit null, which is not the same as leaving the key out. The counts are separate values,
    // not derived from the lists: checklist_total is 2 while the checklist has one line.
    return QJsonObject{
        {"id", "bkg-1"},
        {"reference", "BK-1001"},
        {"title", "Noura and Fahad"},
        {"customer_name", "Noura Al-Otaibi"},
        {"groom_name", "Fahad"},
        {"groom_phone", QJsonValue()},
        {"bride_name", "Noura"},
        {"event_type", eventLookup(0, "Wedding")},
        {"venue_id", "ven-seaside"},
        {"venue_name", "Seaside"},
        {"space_name", "Coral Hall"},
        {"event_date", "2026-05-01"},
        {"starts_at", "2026-05-01T17:00:00Z"},
        {"ends_at", "2026-05-02T00:00:00Z"},
        {"guests", 220.7},
        {"stage", eventLookup(0, "Upcoming")},
        {"checklist_done", 1},
        {"checklist_total", 2},
        {"crew_count", 1},
        {"open_tasks", 3},
        {"plan_starts_at", "2026-05-01T15:00:00Z"},
        {"plan_ends_at", "2026-05-02T01:00:00Z"},
        {"customer_phone", "+966500000001"},
        {"notes", QJsonValue()},
        {"run_sheet",
         QJsonArray{QJsonObject{{"id", "rs-1"}, {"scheduled_at", "2026-05-01T22:00:00Z"}, {"title", "Zaffa"},
                                {"notes", QJsonValue()}, {"owner_staff_id", "stf-1"}, {"owner_name", "Omar"}}}},
        {"checklist",
         QJsonArray{QJsonObject{{"id", "chk-1"}, {"title", "Flowers"}, {"phase", eventLookup(7, "Week before")},
                                {"is_done", true}, {"done_by_name", "Layla"}, {"done_at", "2026-04-28T09:00:00Z"}}}},
        {"crew",
         QJsonArray{QJsonObject{{"staff_id", "stf-1"}, {"staff_name", "Omar"}, {"phone", "+966500000002"},
                                {"position", eventLookup(0, "Manager")}, {"call_at", "2026-05-01T15:30:00Z"},
                                {"notes", QJsonValue()},
                                {"warnings", QJsonArray{eventLookup(1, "Off schedule"), eventLookup(9, "Tired")}}}}},
        {"equipment",
         QJsonArray{QJsonObject{{"item_id", "cat-chairs"}, {"name", "Chairs"}, {"quantity", 220},
                                {"state", eventLookup(0, "Reserved")}}}},
        {"stock_usage",
         QJsonArray{QJsonObject{{"movement_id", "mov-1"}, {"item_id", "stk-1"}, {"item_name", "Water"},
                                {"quantity", 2.5}, {"unit", eventLookup(3, "Box")}, {"note", QJsonValue()},
                                {"recorded_by_name", QJsonValue()}, {"recorded_at", "2026-05-01T21:00:00Z"}}}},
        {"allowed_actions", QJsonArray{eventLookup(1, "Manage crew"), eventLookup(4, "Edit notes"),
                                       eventLookup(9, "Launch fireworks")}},
    };
}

} // namespace velmora::test
