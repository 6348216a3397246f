/*
 * Builds the JSON answers that the booking tests read, as plain functions returning a fresh
 * QJsonObject, so a test can change its copy without touching another's. The samples nest: a
 * booking carries the quote and one payment, and lookupJson() builds most of the id and name pairs
 * in them. They mix ordinary values with awkward ones, such as unknown ids, nulls, fractions in a
 * count and a text in place of a flag. The expected domain values in booking_wire_test.cpp are
 * written out by hand against these figures, so a number changed here has to be changed there too.
 */
#pragma once

// Answers of the booking endpoints as the backend writes them: a quote, a full booking, a list
// row, a bookable space.

#include "core/money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace velmora::test {

// The last field is the number of decimals, which sets how a wire amount becomes minor units: with
// 2, the 19.99 of the quote sample is 1999.
inline const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// Takes minor units, not riyals: the 15000 on the wire is sr(1500000), and sr(100) is one riyal.
inline Money sr(qint64 minor)
{
    return Money(minor, sar);
}

// The id goes out as a JSON number. Tests that need a text id or a null name build the object by
// hand instead.
inline QJsonObject lookupJson(int id, const char *name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}

// The lines add up to the subtotal (15000 + 57.97 + 1), and 15058.97 - 1500.5 + 2033.77 gives the
// total of 15592.24. The discount amount is deliberately no fixed point of that sum: 12.5 % of the
// subtotal would be 1882.37, so a reader that worked the amount out instead of taking it as sent
// would be noticed. The quantity 2.9, the line type 42, the price unit 9 and the conflict type 7
// exercise rounding down and unknown ids.
inline QJsonObject quoteJson()
{
    return QJsonObject{
        {"lines",
         QJsonArray{
             QJsonObject{{"type", lookupJson(0, "Hall")}, {"description", "Crystal Hall"}, {"quantity", 1},
                         {"price_unit", lookupJson(0, "Flat")}, {"unit_price", 15000}, {"amount", 15000}},
             QJsonObject{{"type", lookupJson(1, "Food")}, {"description", "Buffet"}, {"quantity", 2.9},
                         {"price_unit", QJsonValue()}, {"unit_price", 19.99}, {"amount", 57.97}},
             QJsonObject{{"type", lookupJson(42, "Tip")}, {"description", "Tip"}, {"quantity", 1},
                         {"price_unit", lookupJson(9, "Per table")}, {"unit_price", 1}, {"amount", 1}},
         }},
        {"subtotal", 15058.97},
        {"discount_pct", 12.5},
        {"discount_amount", 1500.5},
        {"tax_pct", 15},
        {"tax_amount", 2033.77},
        {"total", 15592.24},
        {"deposit_pct", 30},
        {"deposit_amount", 4677.67},
        {"conflicts",
         QJsonArray{
             QJsonObject{{"type", lookupJson(1, "Blocked time")}, {"label", "Maintenance"},
                         {"starts_at", "2026-03-14T15:00:00Z"}, {"ends_at", QJsonValue()},
                         {"space_name", "Crystal Hall"}, {"requested", QJsonValue()}, {"available", QJsonValue()}},
             QJsonObject{{"type", lookupJson(7, "Sound limit")}, {"label", "Quiet hours"}, {"requested", 5},
                         {"available", 2.9}},
         }},
    };
}

// The instant of payment falls on different days in the organization's and the venue's zone.
// expectedBooking() wants 9 March, so the day is taken in the organization's zone, Cairo.
inline QJsonObject paymentJson()
{
    return QJsonObject{
        {"id", "pay-1"},
        {"type", lookupJson(0, "Deposit")},
        {"amount", 3000},
        {"payment_method", lookupJson(2, "Bank transfer")},
        {"paid_at", "2026-03-09T21:30:00Z"}, // 23:30 on the 9th in Cairo, the 10th in Riyadh
        {"reference", "TRX-88"},
        {"note", "First part"},
        {"recorded_by_name", "Sara"},
        {"receipt_number", QJsonValue()},
    };
}

// A booking in the venue "ven-seaside" (Asia/Riyadh): 22:00 to 02:00 on 14 March 2026.
inline QJsonObject bookingJson()
{
    // Several values are there to be dropped or defaulted. Of the allowed actions, the one with
    // the text id "2" and the unknown 11 are left out and the doubled 4 counts once; the text
    // "true" in is_deposit reads as false; the lights' null quantity reads as 1. The balance is
    // the quote's total less what was paid, 15592.24 - 3000 = 12592.24.
    return QJsonObject{
        {"payment_plan",
         QJsonObject{{"installments",
                      QJsonArray{QJsonObject{{"id", "ins-1"}, {"due_date", "2026-02-01"}, {"amount", 3000},
                                             {"paid", 3000}, {"status", lookupJson(2, "Paid")}, {"is_deposit", true}},
                                 QJsonObject{{"id", "ins-2"}, {"due_date", "2026-03-01"}, {"amount", 12000.5},
                                             {"paid", 0}, {"status", lookupJson(7, "Disputed")},
                                             {"is_deposit", "true"}}}},
                     {"is_custom", true}}},
        {"id", "bkg-1"},
        {"reference", "BK-1071"},
        {"status", lookupJson(1, "Pending deposit")},
        {"venue_id", "ven-seaside"},
        {"venue_name", "Al Noor Seaside"},
        {"space_type", lookupJson(0, "Hall")},
        {"space_id", "hall-crystal"},
        {"space_name", "Crystal Hall"},
        {"hall_ids", QJsonArray{"hall-crystal"}},
        {"event_date", "2026-03-14"},
        {"starts_at", "2026-03-14T19:00:00Z"},
        {"ends_at", "2026-03-14T23:00:00Z"},
        {"session_id", QJsonValue()},
        {"session_name", QJsonValue()},
        {"guests", 150},
        {"event_type", lookupJson(3, "Wedding")},
        {"title", "Al-Dossari wedding"},
        {"groom_name", "Fahad"},
        {"groom_phone", "0551234567"},
        {"bride_name", " Reem "},
        {"bride_phone", QJsonValue()},
        {"source", lookupJson(10, "Velmora")},
        {"notes", QJsonValue()},
        {"salesperson_staff_id", "stf-2"},
        {"salesperson_name", "Sara"},
        {"customer_id", "cus-noura"},
        {"customer_name", "Noura Al-Qahtani"},
        {"customer_phone", "0550000000"},
        {"customer_email", QJsonValue()},
        {"customer_has_id_photo", true},
        {"items",
         QJsonArray{
             QJsonObject{{"name", "Buffet"}, {"kind", lookupJson(0, "Food")}, {"item_id", "itm-buffet"},
                         {"quantity", 150}, {"hours", QJsonValue()}, {"extras", QJsonArray{"Dessert"}},
                         {"unit_cost", 40}, {"supplier", "Chef Co"}, {"cost_total", 6000}},
             QJsonObject{{"name", "Lights"}, {"kind", lookupJson(9, "Lighting")}, {"item_id", "itm-lights"},
                         {"quantity", QJsonValue()}, {"hours", 5}, {"extras", QJsonValue()},
                         {"unit_cost", QJsonValue()}, {"supplier", QJsonValue()}, {"cost_total", QJsonValue()}},
             QJsonObject{{"name", "DJ"}, {"kind", QJsonValue()}, {"item_id", "itm-dj"}, {"quantity", 1},
                         {"cost_total", 800}},
         }},
        {"outside_vendors", QJsonValue()},
        {"custom_additions",
         QJsonArray{QJsonObject{{"title", "Stage"}, {"amount", 5000}, {"unit_cost", 0}, {"supplier", " "},
                                {"cost_total", QJsonValue()}}}},
        {"costs_total", 6800},
        {"profit", 20000},
        {"margin_pct", 74.63},
        {"discount_reason", "Loyal customer"},
        {"quote", quoteJson()},
        {"paid", 3000},
        {"balance", 12592.24},
        {"deposit_outstanding", 0},
        {"hold_expires_at", QJsonValue()},
        {"allowed_actions", QJsonArray{lookupJson(1, "Extend"), QJsonObject{{"id", "2"}, {"name", "Commit"}},
                                       lookupJson(11, "Archive"), lookupJson(4, "Cancel"), lookupJson(4, "Cancel")}},
        {"payments", QJsonArray{paymentJson()}},
        {"history",
         QJsonArray{QJsonObject{{"type", lookupJson(0, "Created")}, {"at", "2026-02-01T08:00:00Z"},
                                {"by_name", "Sara"}, {"note", QJsonValue()}},
                    QJsonObject{{"type", lookupJson(30, "Audited")}, {"at", "2026-02-02T09:30:00Z"},
                                {"by_name", QJsonValue()}, {"note", "Checked"}}}},
        {"cancellation", QJsonValue()},
        {"created_at", "2026-02-01T08:00:00Z"},
        {"payment_status", lookupJson(1, "Deposit paid")},
        {"refunded", QJsonValue()},
        {"refund_outstanding", QJsonValue()},
        {"invoice", QJsonObject{{"id", "inv-1"}, {"invoice_number", "INV-0001"}, {"status", lookupJson(0, "Issued")}}},
        {"contract", QJsonValue()},
    };
}

// Has the id of the full booking but its own hours and status: 15:00Z to 20:00Z is 18:00 to 23:00
// in Riyadh. There is no payment_status key, so a test can add one to see the optional filled.
inline QJsonObject summaryJson()
{
    return QJsonObject{
        {"id", "bkg-1"},
        {"reference", "BK-1071"},
        {"status", lookupJson(0, "Hold")},
        {"venue_id", "ven-seaside"},
        {"event_date", "2026-03-14"},
        {"starts_at", "2026-03-14T15:00:00Z"},
        {"ends_at", "2026-03-14T20:00:00Z"},
        {"space_name", "Crystal Hall"},
        {"customer_name", "Noura Al-Qahtani"},
        {"guests", 150},
        {"total", 15592.24},
        {"event_type", lookupJson(3, "Wedding")},
        {"title", QJsonValue()},
        {"groom_name", "Fahad"},
        {"hold_expires_at", "2026-03-01T12:00:00Z"},
    };
}

// The session runs over midnight, from 18:00 to 01:00, and the null buffer is read as 0 minutes.
// hourly_enabled decides whether the three hourly keys are read at all.
inline QJsonObject spaceJson()
{
    return QJsonObject{
        {"hourly_enabled", true},
        {"space_type", lookupJson(1, "Combined")},
        {"space_id", "cs-crystal-pearl"},
        {"name", "Crystal + Pearl"},
        {"hall_ids", QJsonArray{"hall-crystal", "hall-pearl"}},
        {"min_guests", 100},
        {"max_guests", 600},
        {"turnover_buffer_minutes", QJsonValue()},
        {"sessions", QJsonArray{QJsonObject{{"id", "ses-evening"}, {"name", "Evening"}, {"start_time", "18:00"},
                                            {"end_time", "01:00"}, {"price", 25000}}}},
        {"hourly_rate", 1500},
        {"hourly_min_hours", 3},
        {"hourly_max_hours", 10},
    };
}

} // namespace velmora::test
