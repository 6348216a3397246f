/*
 * Reads the dashboard's JSON from the top down: DashboardModel::fromJson takes the venues and
 * hands each overview object that is there to that overview's own fromJson, which reads its rows
 * through the two list helpers. The choice of helper or reader for a key decides whether a missing
 * value becomes an empty list, an absent optional or a failure, so changing one changes what
 * DashboardMapper and the page see.
 */
#include "features/dashboard/data/dashboard_models.h"

#include "network/json_read.h"

namespace velmora {

namespace {

// Works for a row type with a static fromJson taking a QJsonObject; the type is named at the call,
// since it can't be deduced from the arguments.
template <typename Model>
QList<Model> dashboardRows(const QJsonObject &json, QAnyStringView key)
{
    QList<Model> rows;
    JsonRead::forEachObject(json, key, [&rows](const QJsonObject &item) { rows.append(Model::fromJson(item)); });
    return rows;
}

// A list that may be left out: absent for null or missing, else read as `dashboardRows`.
template <typename Model>
std::optional<QList<Model>> dashboardOptionalRows(const QJsonObject &json, QAnyStringView key)
{
    // Tested before reading, because dashboardRows would turn null into an empty list. With
    // "my_tasks": null the result is nullopt; with "my_tasks": [] it is a present list of no rows.
    if (JsonRead::isNull(JsonRead::value(json, key)))
        return std::nullopt;
    return dashboardRows<Model>(json, key);
}

} // namespace

DashboardSalesModel DashboardSalesModel::fromJson(const QJsonObject &json)
{
    DashboardSalesModel model;
    model.today = dashboardRows<BookingSummaryModel>(json, "today");
    model.expiringHolds = dashboardRows<BookingSummaryModel>(json, "expiring_holds");
    model.holdCount = JsonRead::integer(json, "hold_count");
    model.awaitingDepositCount = JsonRead::integer(json, "awaiting_deposit_count");
    model.upcomingConfirmedCount = JsonRead::integer(json, "upcoming_confirmed_count");
    return model;
}

DashboardOperationsModel DashboardOperationsModel::fromJson(const QJsonObject &json)
{
    DashboardOperationsModel model;
    model.nextEvents = dashboardRows<EventSummaryModel>(json, "next_events");
    model.eventCount = JsonRead::integer(json, "event_count");
    model.myTasks = dashboardOptionalRows<TaskModel>(json, "my_tasks");
    // Read apart from the list: the count is neither derived from the rows of "my_tasks" nor
    // checked against them.
    model.myTaskCount = JsonRead::intOrNull(json, "my_task_count");
    model.lowStockCount = JsonRead::intOrNull(json, "low_stock_count");
    return model;
}

DashboardFinanceModel DashboardFinanceModel::fromJson(const QJsonObject &json)
{
    DashboardFinanceModel model;
    // A finance object can't come without its report, while the overdue list beside it may be left
    // out.
    model.report = FinanceReportModel::fromJson(JsonRead::object(json, "report"));
    model.overdue = dashboardOptionalRows<DueItemModel>(json, "overdue");
    return model;
}

DashboardModel DashboardModel::fromJson(const QJsonObject &json)
{
    DashboardModel model;
    model.venues = dashboardRows<VenueModel>(json, "venues");
    // Kept as a bare id here; DashboardMapper looks it up among the venues.
    model.venueId = JsonRead::strOrNull(json, "venue_id");
    // An empty object still counts as sent: {} goes on to fromJson, which then requires the
    // counts.
    if (const std::optional<QJsonObject> sales = JsonRead::objectOrNull(json, "sales"))
        model.sales = DashboardSalesModel::fromJson(*sales);
    if (const std::optional<QJsonObject> operations = JsonRead::objectOrNull(json, "operations"))
        model.operations = DashboardOperationsModel::fromJson(*operations);
    if (const std::optional<QJsonObject> finance = JsonRead::objectOrNull(json, "finance"))
        model.finance = DashboardFinanceModel::fromJson(*finance);
    return model;
}

} // namespace velmora
