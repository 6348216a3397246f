#pragma once

// The money views of the demo server, all read from the bookings: the instalments still due (the
// bookings' payment plans), the ledger of payments and refunds with its totals, and the receipt
// of one payment. Every figure is the bookings' own answer (`BookingRules::answer`), so these
// views and the booking pages always agree. Nothing here writes.

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_backend.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <functional>

namespace velmora::demo {

class PaymentRules {
public:
    explicit PaymentRules(DemoBackend &backend) : m_backend(backend) {}

    // GET /payments/dues: "venue_id", "space_id", "date_to", "status" (positions joined by ",";
    // due and partly paid when not sent); overdue first, then by due day.
    DemoReply dues(const DemoRequest &request);
    // GET /payments: "venue_id", "space_id", "booking_id", "date_from", "date_to", "type"; newest
    // first, with the "summary" of the whole period beside the page.
    DemoReply ledger(const DemoRequest &request);
    // GET /payments/{id}/receipt.
    DemoReply receipt(const DemoRequest &request);

private:
    // What the money views read of the organization's bookings, derived once and kept until the
    // store changes or the clock reaches an instant that changes a booking's status or the day:
    // every instalment of an owing booking and every payment and refund, each in the order its
    // view lists them (a request's filters pick from these and keep the order).
    struct Instalment {
        bool late = false;
        QString day;
        QDate date;
        int status = 0;
        qsizetype booking = 0;
        qsizetype index = 0;
    };
    struct Movement {
        QString at;
        QDate day;
        QString type;
        qint64 amount = 0;
        qsizetype booking = 0;
        qsizetype index = 0;
    };
    struct Derived {
        BookingRules::Freshness freshness;
        int decimals = 2;
        QList<QJsonObject> bookings; // settled, in stored order
        QList<QJsonArray> plans;     // of the owing bookings (empty for the others)
        QList<Instalment> instalments;
        QList<Movement> movements;
        qint64 collected = 0; // every movement's sum, by kind: the unfiltered ledger's summary
        qint64 refunded = 0;
        // Where each booking stands in `bookings`, by id; and the changes the bookings and the
        // ledger had taken when they were last read (their single writes are taken in).
        QHash<QString, qsizetype> placeOf;
        quint64 bookingsChanges = 0;
        quint64 ledgerChanges = 0;
    };
    const Derived &derived(const DemoRequest &request);
    // The plan, instalments and payments of the (settled) booking at `place` of `figures.bookings`,
    // added at the end of their lists (`sorted`: each in its place in the order its view lists).
    void addFiguresOf(Derived &figures, qsizetype place, const DemoLedger &money, const BookingRules::Policy &policy,
                      bool sorted);
    // Takes in the bookings and ledger entries written one at a time since `figures` were made or
    // last took writes: a written booking's, or a booking whose money moved, figures are made
    // again in their places. False when they must all be made again (another kind of change, a
    // write to the settings, the clock past a kept booking's next status).
    bool takeWritesInto(Derived &figures, const DemoRequest &request, const BookingRules::Policy &policy);

    // The answers of the bookings `wanted` picks (given each stored booking settled by the clock),
    // as the request's member sees them. Picking first spares answering the bookings a view
    // cannot show.
    QList<QJsonObject> bookingAnswers(const DemoRequest &request,
                                      const std::function<bool(const QJsonObject &)> &wanted);
    // The organization's bookings `wanted` picks, settled by the clock, not yet answered: lists
    // sort and page them first and answer the page's bookings only.
    QList<QJsonObject> settledBookings(const DemoRequest &request,
                                       const std::function<bool(const QJsonObject &)> &wanted);

    DemoBackend &m_backend;
    QHash<QString, Derived> m_derived; // by organization
};

} // namespace velmora::demo
