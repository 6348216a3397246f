#pragma once

// The wire form of the dashboard ("dashboard" of GET /dashboard). Each row is read by its own
// feature's reader; a wrong type anywhere fails the whole answer with the reader's message naming
// the key.

#include "features/bookings/data/booking_models.h"
#include "features/events/data/event_models.h"
#include "features/payments/data/payment_models.h"
#include "features/reports/data/report_models.h"
#include "features/tasks/data/task_models.h"
#include "features/venues/data/venue_models.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

struct DashboardSalesModel {
    QList<BookingSummaryModel> today;         // missing or null: empty
    QList<BookingSummaryModel> expiringHolds; // missing or null: empty
    qint64 holdCount = 0;                     // required; a decimal cut to its whole part
    qint64 awaitingDepositCount = 0;
    qint64 upcomingConfirmedCount = 0;

    static DashboardSalesModel fromJson(const QJsonObject &json);
};

struct DashboardOperationsModel {
    QList<EventSummaryModel> nextEvents; // missing or null: empty
    qint64 eventCount = 0;               // required
    std::optional<QList<TaskModel>> myTasks; // missing or null: absent
    std::optional<qint64> myTaskCount;
    std::optional<qint64> lowStockCount;

    static DashboardOperationsModel fromJson(const QJsonObject &json);
};

struct DashboardFinanceModel {
    FinanceReportModel report;                // required
    std::optional<QList<DueItemModel>> overdue; // missing or null: absent

    static DashboardFinanceModel fromJson(const QJsonObject &json);
};

struct DashboardModel {
    QList<VenueModel> venues; // missing or null: empty
    std::optional<QString> venueId;
    std::optional<DashboardSalesModel> sales;
    std::optional<DashboardOperationsModel> operations;
    std::optional<DashboardFinanceModel> finance;

    static DashboardModel fromJson(const QJsonObject &json);
};

} // namespace velmora
