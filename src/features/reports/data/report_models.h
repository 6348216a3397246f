#pragma once

// The wire form of the finance report ("report" of GET /reports/finance). Every key the answer
// carries is read and must be well formed, also those no page reads (an occupancy entry's hall id,
// a space's refunds, the profit block's months and spaces in full); numbers stay as sent, money in
// major units and percentages as plain numbers, until the mapper knows the currency.

#include "features/reports/domain/finance_report.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

struct FinanceSummaryModel {
    double booked = 0;
    double collected = 0;
    double refunded = 0;
    double expenses = 0;
    double net = 0;
    double outstanding = 0;
    double overdue = 0;
    double dueSoon = 0;
    qint64 dueSoonDays = 0;
    qint64 confirmedBookings = 0;
    double occupancyPct = 0;

    static FinanceSummaryModel fromJson(const QJsonObject &json);
};

struct MonthFiguresModel {
    QDate month;
    double booked = 0;
    double collected = 0;
    double expenses = 0;

    static MonthFiguresModel fromJson(const QJsonObject &json);
};

struct HallOccupancyModel {
    QString hallId;
    QString hallName;
    qint64 daysBooked = 0;
    qint64 days = 0;

    static HallOccupancyModel fromJson(const QJsonObject &json);
};

struct TopItemModel {
    QString name;
    // Absent with `kindName` when the answer gives no kind; absent with the server's name when its
    // position is one this client does not know.
    std::optional<CatalogKind> kind;
    std::optional<QString> kindName;
    qint64 bookings = 0;
    double revenue = 0;

    static TopItemModel fromJson(const QJsonObject &json);
};

struct SpaceFiguresModel {
    SpaceKind kind = SpaceKind::unknown;
    QString spaceId;
    QString spaceName;
    QString venueId;
    QString venueName;
    double booked = 0;
    double collected = 0;
    double refunded = 0;
    double expenses = 0;
    double net = 0;

    static SpaceFiguresModel fromJson(const QJsonObject &json);
};

struct ProfitModel {
    struct Month {
        double costs = 0;
        QDate month;
        double profit = 0;
        double revenue = 0;
    };
    struct Space {
        double costs = 0;
        SpaceKind kind = SpaceKind::unknown;
        QString name;
        double profit = 0;
        double revenue = 0;
        QString spaceId;
        QString venueName;
    };

    double revenue = 0;
    double costs = 0;
    double profit = 0;
    std::optional<double> marginPct;
    QList<Month> months;
    QList<Space> spaces;

    static ProfitModel fromJson(const QJsonObject &json);
};

struct FinanceReportModel {
    QDate dateFrom;
    QDate dateTo;
    FinanceSummaryModel summary;
    QList<MonthFiguresModel> months;
    QList<HallOccupancyModel> occupancy;
    QList<TopItemModel> topItems;
    QList<SpaceFiguresModel> spaces;
    std::optional<double> unassignedExpenses;
    std::optional<ProfitModel> profit;

    static FinanceReportModel fromJson(const QJsonObject &json);
};

// One item of the item-profit answer ("items" of GET /reports/item-profit's "report"). The item's
// id is read and must be a text but goes no further.
struct ItemProfitModel {
    QString itemId;
    QString name;
    // As a top item's: absent with `kindName` when the answer gives no kind; absent with the
    // server's name when its position is one this client does not know.
    std::optional<CatalogKind> kind;
    std::optional<QString> kindName;
    qint64 bookings = 0;
    qint64 quantity = 0;
    double revenue = 0;
    double cost = 0;
    double profit = 0;
    std::optional<double> marginPct;

    static ItemProfitModel fromJson(const QJsonObject &json);
};

// A month "YYYY-MM" under `key` as its first day; a month number outside 1 to 12 rolls into the
// year before or after. Anything else fails with `Expected "<key>" to be YYYY-MM.`
QDate reportMonth(const QJsonObject &json, QAnyStringView key);

} // namespace velmora
