/*
 * Turns the decoded dashboard answer into the domain record in one pass. Venues are mapped first
 * because the selected venue is looked up among the mapped ones; the three overviews follow, each
 * built in a local and moved into its optional only when the model has it. Currency and zones are
 * passed in by the caller and handed down to the row mappers that need them.
 */
#include "features/dashboard/data/dashboard_mapper.h"

#include "features/bookings/data/booking_mapper.h"
#include "features/events/data/event_mapper.h"
#include "features/payments/data/payment_mapper.h"
#include "features/reports/data/report_mapper.h"
#include "features/tasks/data/task_mapper.h"
#include "features/venues/data/venue_mapper.h"

namespace velmora {

namespace {

QList<BookingSummary> dashboardBookings(const QList<BookingSummaryModel> &models, const Currency &currency,
                                        const Zones &zones)
{
    QList<BookingSummary> bookings;
    // Rows map one to one, so the final size is known up front.
    bookings.reserve(models.size());
    for (const BookingSummaryModel &model : models)
        bookings.append(BookingMapper::summaryToDomain(model, currency, zones));
    return bookings;
}

} // namespace

Dashboard DashboardMapper::toDomain(const DashboardModel &model, const Currency &currency, const Zones &zones) const
{
    Dashboard dashboard;
    VenueMapper venues;
    for (const VenueModel &venue : model.venues)
        dashboard.venues.append(venues.summaryToDomain(venue));
    if (model.venueId) {
        // An id that matches no listed venue leaves `selected` absent rather than failing.
        // std::as_const makes the loop use the list's const iterators, so iterating can't detach
        // it.
        for (const VenueSummary &venue : std::as_const(dashboard.venues)) {
            if (venue.id == *model.venueId) {
                dashboard.selected = venue;
                break;
            }
        }
    }
    if (model.sales) {
        SalesOverview sales;
        sales.today = dashboardBookings(model.sales->today, currency, zones);
        sales.expiringHolds = dashboardBookings(model.sales->expiringHolds, currency, zones);
        sales.holdCount = model.sales->holdCount;
        sales.awaitingDepositCount = model.sales->awaitingDepositCount;
        sales.upcomingConfirmedCount = model.sales->upcomingConfirmedCount;
        dashboard.sales = std::move(sales);
    }
    if (model.operations) {
        OperationsOverview operations;
        for (const EventSummaryModel &event : model.operations->nextEvents)
            operations.nextEvents.append(EventMapper::summaryToDomain(event, zones));
        operations.eventCount = model.operations->eventCount;
        if (model.operations->myTasks) {
            TaskMapper tasks;
            // Filled apart and then moved in, so a list sent with no rows becomes a present, empty
            // list, while one left out stays absent.
            QList<Task> mine;
            for (const TaskModel &task : *model.operations->myTasks)
                mine.append(tasks.toDomain(task));
            operations.myTasks = std::move(mine);
        }
        operations.myTaskCount = model.operations->myTaskCount;
        operations.lowStockCount = model.operations->lowStockCount;
        dashboard.operations = std::move(operations);
    }
    if (model.finance) {
        // The whole report is mapped, though just its summary and profit are kept.
        const FinanceReport report = ReportMapper().toDomain(model.finance->report, currency);
        FinanceOverview finance;
        finance.summary = report.summary;
        finance.profit = report.profit;
        // Unlike the tasks, an absent list and an empty one both end as an empty `overdue`.
        if (model.finance->overdue) {
            for (const DueItemModel &due : *model.finance->overdue)
                finance.overdue.append(PaymentMapper::dueToDomain(due, currency));
        }
        dashboard.finance = std::move(finance);
    }
    return dashboard;
}

} // namespace velmora
