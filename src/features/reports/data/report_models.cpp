/*
 * Reads the JSON of the finance report and of the item profits into plain models.
 * FinanceReportModel::fromJson is the entry for the report and hands each nested object to the
 * model it belongs to, while ItemProfitModel is read on its own. Months go through reportMonth and
 * catalog kinds through readReportKind, so both keep one rule wherever they occur. Amounts and
 * percentages stay plain numbers, as no currency is known at this stage.
 */
#include "features/reports/data/report_models.h"

#include "features/bookings/data/booking_models.h"
#include "features/catalog/data/catalog_models.h"
#include "network/data_exception.h"
#include "network/json_read.h"
#include "network/wire_values.h"

namespace velmora {

// Gives the first day of a month written as year and month: "2025-03" is 1 January 2025 plus 2
// months, so 1 March 2025. The number of digits is not checked, so "2025-3" gives the same day.
QDate reportMonth(const QJsonObject &json, QAnyStringView key)
{
    const QString text = JsonRead::str(json, key);
    const QStringList parts = text.split(QLatin1Char('-'));
    bool yearRead = false;
    bool monthRead = false;
    // With any other number of parts, as in "2025-03-01", both flags stay false, and the text is
    // refused by the same check as one that is not a number.
    const int year = parts.size() == 2 ? parts.at(0).toInt(&yearRead) : 0;
    const int month = parts.size() == 2 ? parts.at(1).toInt(&monthRead) : 0;
    if (!yearRead || !monthRead)
        throw ContractException(QStringLiteral("Expected \"%1\" to be YYYY-MM.").arg(key.toString()));
    // Months outside the year roll over, as calendar arithmetic does.
    const QDate first = QDate(year, 1, 1).addMonths(month - 1);
    // QDate has no year 0, so "0000-05" passes the number check but gives an invalid date, which
    // is refused here. A month past 12 is not: "2025-13" becomes 1 January 2026, and "2025-00"
    // becomes 1 December 2024.
    if (!first.isValid())
        throw ContractException(QStringLiteral("Expected \"%1\" to be YYYY-MM.").arg(key.toString()));
    return first;
}

FinanceSummaryModel FinanceSummaryModel::fromJson(const QJsonObject &json)
{
    FinanceSummaryModel model;
    model.booked = JsonRead::number(json, "booked");
    model.collected = JsonRead::number(json, "collected");
    model.refunded = JsonRead::number(json, "refunded");
    model.expenses = JsonRead::number(json, "expenses");
    // Net is read like any other figure and not compared with the collected, refunded and expense
    // amounts next to it.
    model.net = JsonRead::number(json, "net");
    model.outstanding = JsonRead::number(json, "outstanding");
    model.overdue = JsonRead::number(json, "overdue");
    model.dueSoon = JsonRead::number(json, "due_soon");
    model.dueSoonDays = JsonRead::integer(json, "due_soon_days");
    model.confirmedBookings = JsonRead::integer(json, "confirmed_bookings");
    // Kept as the percentage the server sent; ReportMapper turns it into a rate.
    model.occupancyPct = JsonRead::number(json, "occupancy_pct");
    return model;
}

MonthFiguresModel MonthFiguresModel::fromJson(const QJsonObject &json)
{
    MonthFiguresModel model;
    // A malformed month throws, and nothing here catches it, so a single bad entry stops the
    // reading of the whole report. The exception names the key but not which entry it was.
    model.month = reportMonth(json, "month");
    model.booked = JsonRead::number(json, "booked");
    model.collected = JsonRead::number(json, "collected");
    model.expenses = JsonRead::number(json, "expenses");
    return model;
}

HallOccupancyModel HallOccupancyModel::fromJson(const QJsonObject &json)
{
    HallOccupancyModel model;
    model.hallId = JsonRead::str(json, "hall_id");
    model.hallName = JsonRead::str(json, "hall_name");
    model.daysBooked = JsonRead::integer(json, "days_booked");
    model.days = JsonRead::integer(json, "days");
    return model;
}

namespace {

// A catalog kind lookup under "kind": nothing when missing or null; a known position gives the
// kind, any other the server's name of it. The lookup is checked (an object with a numeric id)
// before its position is looked up.
void readReportKind(const QJsonObject &json, std::optional<CatalogKind> &kind, std::optional<QString> &kindName)
{
    if (JsonRead::lookupNumberOrNull(json, "kind")) {
        kind = JsonRead::wireIfKnown(json, "kind", catalogKindWire());
        kindName = JsonRead::unknownName(json, "kind", catalogKindWire());
    }
}

} // namespace

TopItemModel TopItemModel::fromJson(const QJsonObject &json)
{
    TopItemModel model;
    model.name = JsonRead::str(json, "name");
    // Fills kind and kindName together. Both stay empty when the answer has no kind, so code that
    // uses them has to allow for that.
    readReportKind(json, model.kind, model.kindName);
    model.bookings = JsonRead::integer(json, "bookings");
    model.revenue = JsonRead::number(json, "revenue");
    return model;
}

ItemProfitModel ItemProfitModel::fromJson(const QJsonObject &json)
{
    ItemProfitModel model;
    model.itemId = JsonRead::str(json, "item_id");
    model.name = JsonRead::str(json, "name");
    readReportKind(json, model.kind, model.kindName);
    model.bookings = JsonRead::integer(json, "bookings");
    model.quantity = JsonRead::integer(json, "quantity");
    model.revenue = JsonRead::number(json, "revenue");
    model.cost = JsonRead::number(json, "cost");
    model.profit = JsonRead::number(json, "profit");
    // The one figure of an item that may be missing. It stays empty then, which is not the same as
    // a margin of 0.
    model.marginPct = JsonRead::numberOrNull(json, "margin_pct");
    return model;
}

SpaceFiguresModel SpaceFiguresModel::fromJson(const QJsonObject &json)
{
    SpaceFiguresModel model;
    // Unlike a catalog kind, the space type has no second field to hold the server's name for an
    // unknown value.
    model.kind = JsonRead::wire(json, "space_type", spaceKindWire());
    model.spaceId = JsonRead::str(json, "space_id");
    model.spaceName = JsonRead::str(json, "space_name");
    model.venueId = JsonRead::str(json, "venue_id");
    model.venueName = JsonRead::str(json, "venue_name");
    model.booked = JsonRead::number(json, "booked");
    model.collected = JsonRead::number(json, "collected");
    // Read into the model although ReportMapper does not pass a space's refunds on to the report.
    model.refunded = JsonRead::number(json, "refunded");
    model.expenses = JsonRead::number(json, "expenses");
    model.net = JsonRead::number(json, "net");
    return model;
}

ProfitModel ProfitModel::fromJson(const QJsonObject &json)
{
    ProfitModel model;
    model.revenue = JsonRead::number(json, "revenue");
    model.costs = JsonRead::number(json, "costs");
    model.profit = JsonRead::number(json, "profit");
    model.marginPct = JsonRead::numberOrNull(json, "margin_pct");
    // The callbacks add to the local model by reference, in the order in which the objects are
    // handed over. Each entry starts from a fresh Month, so no value carries over from the one
    // before.
    JsonRead::forEachObject(json, "months", [&model](const QJsonObject &item) {
        Month month;
        month.month = reportMonth(item, "month");
        month.revenue = JsonRead::number(item, "revenue");
        month.costs = JsonRead::number(item, "costs");
        month.profit = JsonRead::number(item, "profit");
        model.months.append(month);
    });
    // These spaces are a smaller record than SpaceFiguresModel: revenue, costs and profit, with
    // the venue's name but not its id.
    JsonRead::forEachObject(json, "spaces", [&model](const QJsonObject &item) {
        Space space;
        space.kind = JsonRead::wire(item, "space_type", spaceKindWire());
        space.spaceId = JsonRead::str(item, "space_id");
        space.name = JsonRead::str(item, "space_name");
        space.venueName = JsonRead::str(item, "venue_name");
        space.revenue = JsonRead::number(item, "revenue");
        space.costs = JsonRead::number(item, "costs");
        space.profit = JsonRead::number(item, "profit");
        model.spaces.append(space);
    });
    return model;
}

FinanceReportModel FinanceReportModel::fromJson(const QJsonObject &json)
{
    FinanceReportModel model;
    model.dateFrom = WireValues::date(json, "date_from");
    model.dateTo = WireValues::date(json, "date_to");
    // The summary is read as a plain object, while the profit block further down is looked up as
    // one that may be absent.
    model.summary = FinanceSummaryModel::fromJson(JsonRead::object(json, "summary"));
    JsonRead::forEachObject(json, "months",
                            [&model](const QJsonObject &item) { model.months.append(MonthFiguresModel::fromJson(item)); });
    JsonRead::forEachObject(json, "occupancy", [&model](const QJsonObject &item) {
        model.occupancy.append(HallOccupancyModel::fromJson(item));
    });
    JsonRead::forEachObject(json, "top_items",
                            [&model](const QJsonObject &item) { model.topItems.append(TopItemModel::fromJson(item)); });
    JsonRead::forEachObject(json, "spaces",
                            [&model](const QJsonObject &item) { model.spaces.append(SpaceFiguresModel::fromJson(item)); });
    // Stays empty when the answer has no number here, so that the mapper can tell "not given" from
    // zero.
    model.unassignedExpenses = JsonRead::numberOrNull(json, "unassigned_expenses");
    // Without a profit object model.profit stays empty, and the mapper then leaves the report's
    // profit unset too.
    if (const std::optional<QJsonObject> profit = JsonRead::objectOrNull(json, "profit"))
        model.profit = ProfitModel::fromJson(*profit);
    return model;
}

} // namespace velmora
