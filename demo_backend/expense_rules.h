#pragma once

// The expenses of the demo server: what the organization spent or still has to pay, by category
// (an expense reason of the reference data), for the whole organization, a venue or one of its
// spaces. Like a server it checks every write against the organization's venues, spaces, reasons,
// payment methods and photos, keeps amounts in whole minor units, reads each expense's day in the
// organization's zone, and computes the summary of a selection from the records: what is still to
// pay apart from what was spent. The demo organization's expenses (about two hundred over the last
// twelve months, some of them its bookings' costs) are made on first use.

#include "demo_backend/demo_backend.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace velmora::demo {

class ExpenseRules {
public:
    // As the wire numbers them. A stored expense without a status is paid.
    enum Status { paid = 0, planned };

    explicit ExpenseRules(DemoBackend &backend) : m_backend(backend) {}

    // GET /expenses: filters "venue_id", "space_id", "date_from"/"date_to" (the day in the
    // organization's zone), "reason", "search", "status" ("0,1"), "booking_id"; newest day first;
    // the page under "expenses" and the selection's "summary" beside it.
    DemoReply list(const DemoRequest &request);
    // POST /expenses: the details body; paid unless it says "status" 1 (what the server itself
    // records as still to pay).
    DemoReply create(const DemoRequest &request);
    // PATCH /expenses/{id}: a body with "status" marks a planned expense paid; any other body
    // changes the details it names ("" clears a venue, space, method, vendor or reference).
    DemoReply update(const DemoRequest &request);
    DemoReply remove(const DemoRequest &request);

    // The organization's expenses as stored, the demo organization's seeded on first use.
    QList<QJsonObject> expensesOf(const DemoRequest &request);
    // A stored expense as the server answers it, in the request's language.
    QJsonObject answer(const QJsonObject &expense, const DemoRequest &request);
    // The status of a stored expense: paid unless it says planned (or another number).
    static int statusOf(const QJsonObject &expense);
    // The summary of `expenses`: planned ones in "planned_total" and "planned_count" only; the
    // rest in "total_spent", "total_count", "average_expense" (rounded to the minor unit, halves
    // away from zero) and "by_reason" (largest first, ties by reason id).
    QJsonObject summaryOf(const QList<QJsonObject> &expenses, const DemoRequest &request);
    // The organization's zone (its settings, else the demo's), in which an expense's day is read.
    QTimeZone zoneOf(const DemoRequest &request);

private:
    friend class ExpenseSeed;

    // Checks a details body and writes what it says into `expense`; the refusal otherwise.
    std::optional<DemoReply> applyDetails(const QJsonObject &body, bool update, const DemoRequest &request,
                                          QJsonObject &expense);
    std::optional<DemoReply> applyPayment(const QJsonObject &body, const DemoRequest &request, QJsonObject &expense);
    // A hall or combined space of the organization.
    std::optional<QJsonObject> spaceOf(const QString &id, const DemoRequest &request);
    // The organization's currency's decimal places.
    int decimalsOf(const DemoRequest &request);
    // Today in the organization's zone, by the server's clock.
    QDate todayOf(const DemoRequest &request);
    void ensureSeeded(const DemoRequest &request);

    DemoBackend &m_backend;
};

} // namespace velmora::demo
