#pragma once

// The invoices of the demo server: issued from a booking as a snapshot of its priced lines,
// totals and payments at that moment, numbered, listed and voided with a reason. The booking's
// figures are the bookings' own answer (`BookingRules::answer`), taken in both languages so the
// invoice reads in the language of whoever asks later. The demo organization's completed bookings
// are invoiced on first use.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_query.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

namespace velmora::demo {

class InvoiceRules {
public:
    enum Status { issued = 0, voided = 1 };

    explicit InvoiceRules(DemoBackend &backend) : m_backend(backend) {}

    DemoReply list(const DemoRequest &request);
    DemoReply one(const DemoRequest &request);
    DemoReply issue(const DemoRequest &request);
    DemoReply voidOne(const DemoRequest &request);

    // Issues the invoice of a booking at `at`: the stored invoice, or the reply that refuses it
    // (no such booking 404; a booking that is not booked, or already has an issued invoice, 409).
    using Outcome = std::variant<QJsonObject, DemoReply>;
    Outcome issueAt(const QString &bookingId, const DemoRequest &request, const QDateTime &at);

    // Why the booking may not be invoiced now (not booked; an issued invoice already), as the
    // server refuses it; none when it may. The bookings offer `issueInvoice` by the same rule.
    static std::optional<DemoReply> issueRefusal(DemoBackend &backend, const QJsonObject &settledBooking,
                                                 const DemoRequest &request);
    // The booking's issued invoice (a void one is not current); none when it has none.
    static std::optional<QJsonObject> currentOf(DemoBackend &backend, const QString &bookingId,
                                                const DemoRequest &request);
    // An invoice as a booking's answer refers to it: {id, invoice_number, status}.
    static QJsonObject referenceOf(const QJsonObject &invoice);

    // Makes the demo organization's invoices on first use (run once the bookings are seeded).
    void ensureSeeded(const DemoRequest &request);

private:
    DemoStore &store() { return m_backend.store(); }
    DemoRecords invoices(const DemoRequest &request);
    QJsonObject answerOf(const QJsonObject &invoice, const DemoRequest &request);

    DemoBackend &m_backend;
    DemoKeptRecords m_newestFirst; // every invoice, the newest first; by organization
};

} // namespace velmora::demo
