/*
 * Builds locations as strings and answers a few questions about paths. An id enters a path through
 * `withSegment`, and nested paths grow from their parent's builder, so an invoice path begins with
 * whatever `booking` gives. Query items are collected in a list in the order they are to appear
 * and handed to `buildLocation`; a period adds its two days at the end of that list.
 */
#include "shared/navigation/routes.h"

#include "core/calendar_dates.h"
#include "platform/routing/route_uri.h"

namespace velmora {
namespace {

// `path` followed by "/" and `id` as one encoded segment.
QString withSegment(const QString &path, const QString &id)
{
    // Only the id is encoded. `path` has to be a finished path already, since its slashes must
    // stay separators.
    return path + QLatin1Char('/') + pathSegment(id);
}

// The builders of a period: the given entries first, then "from" and "to".
QString periodLocation(const QString &path, QDate from, QDate to, QList<QueryItem> first = {})
{
    // The list is a copy, so appending leaves the caller's own untouched. `PageQuery::period`
    // looks up these same two names and gives no period when "to" lies before "from", so the names
    // must match there and callers pass the days in order.
    first.append({QStringLiteral("from"), CalendarDates::isoDate(from)});
    first.append({QStringLiteral("to"), CalendarDates::isoDate(to)});
    return buildLocation(path, first);
}

} // namespace

QString Routes::booking(const QString &id) { return withSegment(QStringLiteral("/bookings"), id); }

QString Routes::editBooking(const QString &id) { return booking(id) + QStringLiteral("/edit"); }

QString Routes::invoice(const QString &bookingId, const QString &invoiceId)
{
    // The booking's path arrives with its id already encoded and is only extended: "b1" and "i2"
    // give "/bookings/b1/invoices/i2".
    return withSegment(booking(bookingId) + QStringLiteral("/invoices"), invoiceId);
}

QString Routes::newBooking(const NewBookingPrefill &prefill)
{
    QList<QueryItem> query;
    // Each test asks whether the optional holds a value, not whether its text is empty, so a
    // present but empty string still becomes an entry.
    if (prefill.customerId)
        query.append({QStringLiteral("customer"), *prefill.customerId});
    if (prefill.spaceKind)
        query.append({QStringLiteral("space_kind"), *prefill.spaceKind});
    if (prefill.spaceId)
        query.append({QStringLiteral("space"), *prefill.spaceId});
    if (prefill.date)
        query.append({QStringLiteral("date"), CalendarDates::isoDate(*prefill.date)});
    if (prefill.sessionId)
        query.append({QStringLiteral("session"), *prefill.sessionId});
    return buildLocation(QStringLiteral("/bookings/new"), query);
}

QString Routes::request(const QString &id) { return withSegment(QStringLiteral("/requests"), id); }

QString Routes::customer(const QString &id) { return withSegment(QStringLiteral("/customers"), id); }

QString Routes::contract(const QString &id) { return withSegment(QStringLiteral("/contracts"), id); }

QString Routes::event(const QString &id) { return withSegment(QStringLiteral("/events"), id); }

QString Routes::venue(const QString &id) { return withSegment(QStringLiteral("/venues"), id); }

QString Routes::hall(const QString &venueId, const QString &hallId)
{
    return withSegment(venue(venueId) + QStringLiteral("/halls"), hallId);
}

QString Routes::resource(const QString &id) { return withSegment(QStringLiteral("/resources"), id); }

QString Routes::stockItem(const QString &id) { return withSegment(QStringLiteral("/inventory"), id); }

QString Routes::staffMember(const QString &id) { return withSegment(QStringLiteral("/staff"), id); }

QString Routes::staffMemberTab(const QString &id, const QString &tab)
{
    return buildLocation(staffMember(id), {{QStringLiteral("tab"), tab}});
}

QString Routes::payslip(const QString &id) { return withSegment(QStringLiteral("/payroll"), id); }

QString Routes::myPayslip(const QString &id) { return withSegment(QStringLiteral("/my-work/payslips"), id); }

QString Routes::bookStatus(const QString &token) { return withSegment(QStringLiteral("/book/status"), token); }
QString Routes::book(const QString &code) { return withSegment(QStringLiteral("/book"), code); }

QString Routes::verifyEmailFor(const QString &email, std::chrono::milliseconds resend)
{
    // Floor rounds towards the lower second, also below zero: 59400 ms gives 59, 999 ms gives 0
    // and -1 ms gives -1.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(resend).count();
    return buildLocation(verifyEmail, {{QStringLiteral("email"), email},
                                       {QStringLiteral("resend"), QString::number(seconds)}});
}

QString Routes::expensesIn(QDate from, QDate to) { return periodLocation(QStringLiteral("/expenses"), from, to); }

QString Routes::paymentsReceivedIn(QDate from, QDate to)
{
    // The tab goes in first, so the location opens just like `paymentsReceived` and the period
    // follows it.
    return periodLocation(QStringLiteral("/payments"), from, to, {{QStringLiteral("tab"), QStringLiteral("received")}});
}

QString Routes::bookingsBooked(QDate from, QDate to, const std::optional<QString> &space,
                               const std::optional<QString> &venue)
{
    // The two filters treat absence differently: a missing venue is written out as "all", while a
    // missing space leaves no entry.
    QList<QueryItem> first{{QStringLiteral("show"), QStringLiteral("booked")},
                           {QStringLiteral("venue"), venue.value_or(QStringLiteral("all"))}};
    if (space)
        first.append({QStringLiteral("space"), *space});
    return periodLocation(QStringLiteral("/bookings"), from, to, first);
}

QString Routes::payslipsIn(QDate from, QDate to, const QStringList &statuses)
{
    QList<QueryItem> first;
    // Several statuses share one entry, "a" and "b" becoming "a,b", so a name must not hold a
    // comma itself. An empty list adds no status entry instead of an empty one.
    if (!statuses.isEmpty())
        first.append({QStringLiteral("status"), statuses.join(QLatin1Char(','))});
    first.append({QStringLiteral("starting"), QStringLiteral("1")});
    return periodLocation(QStringLiteral("/payroll"), from, to, first);
}

QString Routes::homeFor(const ModuleAccess &access)
{
    // The order of this list decides the home page. `first` needs a non-empty list, so the empty
    // case is settled before it is called.
    const QList<AppModule> open = AppModule::permittedFor(access);
    return open.isEmpty() ? noAccess : open.first().path();
}

// The closing slash keeps the member pages out: "/book/abc" and "/book/status/abc" match,
// "/bookings" and "/bookings/abc" do not.
bool Routes::isClientPage(QStringView path) { return path.startsWith(QLatin1String("/book/")); }

// The whole text is compared, so the caller passes a bare path; "/update-required?x=1" would count
// as a different page and give true.
bool Routes::offersUpdates(QStringView path) { return path != splash && path != updateRequired; }

} // namespace velmora
