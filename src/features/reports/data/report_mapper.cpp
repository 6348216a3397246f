#include "features/reports/data/report_mapper.h"

#include "network/wire_values.h"

namespace velmora {

namespace {

// The one way from a wire number to Money here. The key is the field's name in the answer, not the
// C++ member's: dueSoon goes with due_soon.
Money reportMoney(double major, QAnyStringView key, const Currency &currency)
{
    return WireValues::moneyFromMajor(major, key, currency);
}

ProfitSummary reportProfitToDomain(const ProfitModel &model, const Currency &currency)
{
    ProfitSummary profit;
    profit.revenue = reportMoney(model.revenue, u"revenue", currency);
    profit.costs = reportMoney(model.costs, u"costs", currency);
    profit.profit = reportMoney(model.profit, u"profit", currency);
    // A loss is a negative margin.
    if (model.marginPct)
        profit.margin = WireValues::signedPercentFromNumber(*model.marginPct, u"margin_pct");
    // Only the month and its profit are carried over. The months' revenue and costs and the
    // block's spaces stay in the model.
    profit.months.reserve(model.months.size());
    for (const ProfitModel::Month &month : model.months)
        profit.months.append(ProfitMonth{month.month, reportMoney(month.profit, u"profit", currency)});
    return profit;
}

} // namespace

FinanceReport ReportMapper::toDomain(const FinanceReportModel &model, const Currency &currency) const
{
    FinanceReport report;
    report.from = model.dateFrom;
    report.to = model.dateTo;
    const FinanceSummaryModel &summary = model.summary;
    // The values are matched by position, so their order must follow FinanceSummary's members. The
    // first eight are all Money, and swapping two of them would still compile. Occupancy uses the
    // plain percent conversion, unlike the margins, which may be negative.
    report.summary = FinanceSummary{
        reportMoney(summary.booked, u"booked", currency),
        reportMoney(summary.collected, u"collected", currency),
        reportMoney(summary.refunded, u"refunded", currency),
        reportMoney(summary.expenses, u"expenses", currency),
        reportMoney(summary.net, u"net", currency),
        reportMoney(summary.outstanding, u"outstanding", currency),
        reportMoney(summary.overdue, u"overdue", currency),
        reportMoney(summary.dueSoon, u"due_soon", currency),
        summary.dueSoonDays,
        summary.confirmedBookings,
        WireValues::percentFromNumber(summary.occupancyPct, u"occupancy_pct"),
    };
    for (const MonthFiguresModel &month : model.months)
        report.months.append(MonthFigures{month.month, reportMoney(month.booked, u"booked", currency),
                                          reportMoney(month.collected, u"collected", currency),
                                          reportMoney(month.expenses, u"expenses", currency)});
    // Occupancy is passed on as two counts, booked days and days, with no rate worked out. The
    // hall's id is left behind.
    for (const HallOccupancyModel &hall : model.occupancy)
        report.occupancy.append(HallOccupancy{hall.hallName, hall.daysBooked, hall.days});
    for (const TopItemModel &item : model.topItems)
        report.topItems.append(
            TopItem{item.name, item.kind, item.kindName, item.bookings, reportMoney(item.revenue, u"revenue", currency)});
    // Again matched by position, with names and ids next to each other, so check the order when
    // adding a field. The space's refunded amount is not carried over.
    for (const SpaceFiguresModel &space : model.spaces)
        report.spaces.append(SpaceFigures{space.kind, space.spaceId, space.spaceName, space.venueId, space.venueName,
                                          reportMoney(space.booked, u"booked", currency),
                                          reportMoney(space.collected, u"collected", currency),
                                          reportMoney(space.expenses, u"expenses", currency),
                                          reportMoney(space.net, u"net", currency)});
    // This tests whether a number is there, not its value: 0 gives an amount of zero, while a
    // missing number leaves the field empty.
    if (model.unassignedExpenses)
        report.unassignedExpenses = reportMoney(*model.unassignedExpenses, u"unassigned_expenses", currency);
    if (model.profit)
        report.profit = reportProfitToDomain(*model.profit, currency);
    return report;
}

QList<ItemProfit> ReportMapper::itemsToDomain(const QList<ItemProfitModel> &models, const Currency &currency) const
{
    QList<ItemProfit> items;
    items.reserve(models.size());
    for (const ItemProfitModel &model : models) {
        // The margin starts out empty and is filled below only when the model has one, so an item
        // without a margin stays distinct from one with a margin of 0.
        ItemProfit item{model.name,
                        model.kind,
                        model.kindName,
                        model.bookings,
                        model.quantity,
                        reportMoney(model.revenue, u"revenue", currency),
                        reportMoney(model.cost, u"cost", currency),
                        reportMoney(model.profit, u"profit", currency),
                        std::nullopt};
        // An item sold at a loss has a negative margin.
        if (model.marginPct)
            item.margin = WireValues::signedPercentFromNumber(*model.marginPct, u"margin_pct");
        items.append(std::move(item));
    }
    return items;
}

} // namespace velmora
