#pragma once

// The finance report: figures the server works out for one period and, at the member's choice,
// one venue and one hall or combined space. The client computes none of them; it carries them as
// the server answered them, lists in the server's order.

#include "core/failure.h"
#include "core/money.h"
#include "core/result.h"
#include "features/catalog/domain/catalog.h"
#include "features/halls/domain/hall.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace velmora {

// The period's totals.
struct FinanceSummary {
    Money booked;
    Money collected;
    Money refunded;
    Money expenses;
    Money net;
    Money outstanding;
    Money overdue;
    // The part of `outstanding` that falls due within `dueSoonDays`.
    Money dueSoon;
    qint64 dueSoonDays = 0;
    // The confirmed bookings behind `booked`.
    qint64 confirmedBookings = 0;
    Rate occupancy;

    friend bool operator==(const FinanceSummary &, const FinanceSummary &) = default;
};

// One month's figures; `month` is its first day.
struct MonthFigures {
    QDate month;
    Money booked;
    Money collected;
    Money expenses;

    friend bool operator==(const MonthFigures &, const MonthFigures &) = default;
};

// Days of the period with at least one booking in the hall, of the period's days.
struct HallOccupancy {
    QString hallName;
    qint64 daysBooked = 0;
    qint64 days = 0;

    friend bool operator==(const HallOccupancy &, const HallOccupancy &) = default;
};

// A best seller. `kind` is absent when the answer gives none or one this client does not know;
// `kindName` is the server's name of such an unknown kind.
struct TopItem {
    QString name;
    std::optional<CatalogKind> kind;
    std::optional<QString> kindName;
    qint64 bookings = 0;
    Money revenue;

    friend bool operator==(const TopItem &, const TopItem &) = default;
};

// One hall's or combined space's figures; a combined space's bookings count as its own, not its
// halls'.
struct SpaceFigures {
    SpaceKind kind = SpaceKind::unknown;
    QString spaceId;
    QString spaceName;
    QString venueId;
    QString venueName;
    Money booked;
    Money collected;
    Money expenses;
    Money net;

    friend bool operator==(const SpaceFigures &, const SpaceFigures &) = default;
};

struct ProfitMonth {
    QDate month;
    Money profit;

    friend bool operator==(const ProfitMonth &, const ProfitMonth &) = default;
};

struct ProfitSummary {
    // After the discount, before tax.
    Money revenue;
    // What the bookings cost.
    Money costs;
    Money profit;
    std::optional<Rate> margin;
    QList<ProfitMonth> months;

    friend bool operator==(const ProfitSummary &, const ProfitSummary &) = default;
};

struct FinanceReport {
    std::optional<ProfitSummary> profit;
    // The days the figures cover, as the server answered them.
    QDate from;
    QDate to;
    FinanceSummary summary;
    QList<MonthFigures> months;
    QList<HallOccupancy> occupancy;
    QList<TopItem> topItems;
    QList<SpaceFigures> spaces;
    // Expenses that belong to no hall or combined space; absent when the answer has none.
    std::optional<Money> unassignedExpenses;

    friend bool operator==(const FinanceReport &, const FinanceReport &) = default;
};

// What one catalog item sold, cost and earned in a period, as the server works it out. `kind` is
// absent when the answer gives none or one this client does not know; `kindName` is the server's
// name of such an unknown kind.
struct ItemProfit {
    QString name;
    std::optional<CatalogKind> kind;
    std::optional<QString> kindName;
    qint64 bookings = 0;
    // Units sold.
    qint64 quantity = 0;
    Money revenue;
    Money cost;
    Money profit;
    std::optional<Rate> margin;

    friend bool operator==(const ItemProfit &, const ItemProfit &) = default;
};

// The periods the reports offer, in the order they are offered.
enum class ReportPeriod { thisMonth, lastMonth, lastThreeMonths, thisYear };

struct ReportRange {
    QDate from;
    QDate to;

    friend bool operator==(const ReportRange &, const ReportRange &) = default;
};

// The first and the last day (both included) of `period` for `today`: this month, the month
// before, the two months before and this one, or this calendar year.
ReportRange reportPeriodRange(ReportPeriod period, QDate today);

class ReportRepository {
public:
    virtual ~ReportRepository() = default;
    // The report of the days `from` to `to`, for one venue and one space when given.
    virtual QCoro::Task<Result<FinanceReport>> financeReport(QDate from, QDate to, std::optional<QString> venueId,
                                                             std::optional<QString> spaceId) = 0;
    // What each item sold, cost and earned in the days `from` to `to`, for one venue when given and
    // the kinds in `kinds` (empty: every kind), in the server's order.
    virtual QCoro::Task<Result<QList<ItemProfit>>> itemProfit(QDate from, QSet<CatalogKind> kinds, QDate to,
                                                              std::optional<QString> venueId) = 0;
};

// Loads the report; nothing is checked before the request.
class LoadFinanceReport {
public:
    explicit LoadFinanceReport(std::shared_ptr<ReportRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<FinanceReport>> call(QDate from, QDate to, std::optional<QString> venueId,
                                            std::optional<QString> spaceId) const
    {
        return m_repository->financeReport(from, to, std::move(venueId), std::move(spaceId));
    }

private:
    std::shared_ptr<ReportRepository> m_repository;
};

// Loads the item profit; nothing is checked before the request.
class LoadItemProfit {
public:
    explicit LoadItemProfit(std::shared_ptr<ReportRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<QList<ItemProfit>>> call(QDate from, QSet<CatalogKind> kinds, QDate to,
                                                std::optional<QString> venueId) const
    {
        return m_repository->itemProfit(from, std::move(kinds), to, std::move(venueId));
    }

private:
    std::shared_ptr<ReportRepository> m_repository;
};

} // namespace velmora
