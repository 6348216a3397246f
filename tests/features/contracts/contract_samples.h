/*
 * Builds sample contract answers as in-memory JSON, so tests can read them without a server. Both
 * builders make a new object on each call, so a test may change its copy freely, and both write id
 * and name pairs through one helper.
 */
#pragma once

// Answers of the contract endpoints as the backend writes them: a full contract and a list row.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace velmora::test {

inline QJsonObject contractLookup(const QJsonValue &id, const char *name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}

inline QJsonObject contractJson()
{
    // Two kinds of absence are covered: groom_phone is an explicit null, while the bride_phone key
    // is left out. The version is a fraction, 2.7, and the terms open with blank lines.
    return QJsonObject{
        {"id", "con-1"},
        {"contract_number", "CON-2026-0007"},
        {"version", 2.7},
        {"status", contractLookup(1, "Sent")},
        {"booking_id", "bkg-1"},
        {"booking_reference", "BK-1042"},
        {"customer_name", "Noura Al-Harbi"},
        {"customer_phone", "+966 50 123 4567"},
        {"groom_name", "Faisal"},
        {"groom_phone", QJsonValue()},
        {"bride_name", "Noura"},
        {"event_date", "2026-04-18"},
        {"terms", "\n\nThe hall is booked.\n\nThe deposit confirms it."},
        {"created_at", "2026-03-01T09:30:00Z"},
        {"sent_at", "2026-03-02T10:00:00Z"},
        {"signed_at", QJsonValue()},
        {"signed_by", QJsonValue()},
        {"voided_at", QJsonValue()},
        {"void_reason", QJsonValue()},
        {"allowed_actions", QJsonArray{contractLookup(2, "Sign"), contractLookup(3, "Void")}},
    };
}

inline QJsonObject contractSummaryJson()
{
    // The same id as the full contract, but already signed. The signing time is late in the UTC
    // day: three hours ahead of UTC it is 00:30 on 6 March.
    return QJsonObject{
        {"id", "con-1"},
        {"contract_number", "CON-2026-0007"},
        {"version", 1},
        {"status", contractLookup(2, "Signed")},
        {"booking_id", "bkg-1"},
        {"booking_reference", "BK-1042"},
        {"customer_name", "Noura Al-Harbi"},
        {"event_date", "2026-04-18"},
        {"created_at", "2026-03-01T09:30:00Z"},
        {"signed_at", "2026-03-05T21:30:00Z"},
    };
}

} // namespace velmora::test
