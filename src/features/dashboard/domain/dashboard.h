#pragma once

// The home page's figures: the organization's venues and up to three overviews (sales, operations,
// finance) that the server works out for the signed-in member and includes only when the member
// may see them. The client computes none of them; lists keep the server's order.

#include "core/result.h"
#include "features/bookings/domain/booking.h"
#include "features/events/domain/event.h"
#include "features/payments/domain/payment_records.h"
#include "features/reports/domain/finance_report.h"
#include "features/tasks/domain/task.h"
#include "features/venues/domain/venue.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

struct SalesOverview {
    // The bookings of today.
    QList<BookingSummary> today;
    // Held bookings whose hold ends soon.
    QList<BookingSummary> expiringHolds;
    qint64 holdCount = 0;
    qint64 awaitingDepositCount = 0;
    qint64 upcomingConfirmedCount = 0;
};

struct OperationsOverview {
    // The events of the next 7 days.
    QList<EventSummary> nextEvents;
    // Events of this week.
    qint64 eventCount = 0;
    // The member's open tasks; absent when the server sends none, which is not an empty list.
    std::optional<QList<Task>> myTasks;
    std::optional<qint64> myTaskCount;
    std::optional<qint64> lowStockCount;
};

struct FinanceOverview {
    // The report's totals, presented as this month's.
    FinanceSummary summary;
    std::optional<ProfitSummary> profit;
    // Overdue dues; empty when the server sends none.
    QList<DueItem> overdue;
};

struct Dashboard {
    QList<VenueSummary> venues;
    // The first venue whose id is the answer's venue id; absent when there is none.
    std::optional<VenueSummary> selected;
    std::optional<SalesOverview> sales;
    std::optional<OperationsOverview> operations;
    std::optional<FinanceOverview> finance;
};

class DashboardRepository {
public:
    virtual ~DashboardRepository() = default;
    // The dashboard for the venue selected in the shell and the finance pages' venue (absent: none
    // selected, all venues).
    virtual QCoro::Task<Result<Dashboard>> dashboard(std::optional<QString> financeVenueId,
                                                     std::optional<QString> venueId) = 0;
};

// Loads the dashboard; checks nothing before the request and hands the result on unchanged.
class LoadDashboard {
public:
    explicit LoadDashboard(std::shared_ptr<DashboardRepository> repository) : m_repository(std::move(repository)) {}

    struct Args {
        std::optional<QString> financeVenueId;
        std::optional<QString> venueId;
    };
    QCoro::Task<Result<Dashboard>> call(Args args) const;

private:
    std::shared_ptr<DashboardRepository> m_repository;
};

} // namespace velmora
