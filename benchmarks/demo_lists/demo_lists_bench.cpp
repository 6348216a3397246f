// The demo backend's list handlers on the demo business multiplied (benchmarks/support/
// demo_scale.h): each list's first page as the client asks it, answered by `DemoBackend::handle`
// (the router, the member's session check and the JSON of the answer, without the event loop's
// wait), at 1x, 10x and 100x (`BM_Bookings/100` ...), and the requests a sign-in makes up to the
// first page (`BM_SignIn/<scale>`), a crew member's profile, the member's dashboard and the
// offline copy's snapshot (counter `first_ms`: each one's first answer); the lists that keep what they derive from every
// booking, and those that keep their rows written out, also right after a write
// (`BM_AfterWrite_Calendar/100` ...), when they make it again. After the
// table each handler's 100x figure against its 1x: a list that grows linearly with its collection
// is at most about 100x (less, as a page of 30 rows and the request's own work stay the same); far
// more is a scan inside a scan.

#include "benchmarks/support/baseline_report.h"
#include "benchmarks/support/demo_scale.h"
#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_collections.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora;

namespace {

constexpr int scales[] = {1, 10, 100};

// The demo business `scale` times, its owner signed in.
struct ScaledDemo {
    demo::DemoBackend backend;
    QString token;
    QString venueId;

    explicit ScaledDemo(int scale)
    {
        bench::multiplyDemoData(backend, scale);
        // As a server holds them once its data is in: what the rules keep is made for the whole data.
        backend.makeKeptFigures();
        token = backend.sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        venueId = backend.store().readCollection(QLatin1String(demo::collections::venues.name)).first().value("id").toString();
    }
};

std::map<int, std::unique_ptr<ScaledDemo>> demos;

ScaledDemo &demoAt(int scale)
{
    std::unique_ptr<ScaledDemo> &made = demos[scale];
    if (!made)
        made = std::make_unique<ScaledDemo>(scale);
    return *made;
}

struct Ask {
    Ask(QByteArray askMethod, QString askPath, QueryItems askQuery = {}, QJsonObject askBody = {}, bool asMember = true)
        : method(std::move(askMethod)), path(std::move(askPath)), query(std::move(askQuery)), body(std::move(askBody)),
          member(asMember)
    {}
    QByteArray method;
    QString path;
    QueryItems query;
    QJsonObject body;
    bool member = true;
};

HttpRequest requestOf(const ScaledDemo &at, const Ask &ask)
{
    HttpRequest request(ask.method, ask.path, BaseOptions{});
    request.query = ask.query;
    if (ask.member)
        request.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + at.token);
    if (!ask.body.isEmpty())
        request.body = HttpBody(ask.body);
    return request;
}

const QueryItems firstPage{{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("per_page"), QStringLiteral("30")}};

QueryItems withPage(QueryItems query)
{
    return query + firstPage;
}

// The month of the demo's today, as a report asks it.
QueryItems monthOf(ScaledDemo &at)
{
    const QDate today = at.backend.store().today();
    const QDate first(today.year(), today.month(), 1);
    return {{QStringLiteral("date_from"), first.toString(Qt::ISODate)},
            {QStringLiteral("date_to"), first.addMonths(1).addDays(-1).toString(Qt::ISODate)}};
}

// Each list as its page first asks it (the first venue where the page names one; the calendar's
// month as the month view asks it, six weeks from the Monday before the first of the month).
using AskOf = std::function<Ask(ScaledDemo &)>;
struct ListRoute {
    const char *name;
    AskOf ask;
};

QueryItems venueQuery(const ScaledDemo &at) { return {{QStringLiteral("venue_id"), at.venueId}}; }

const std::vector<ListRoute> &listRoutes()
{
    static const std::vector<ListRoute> routes{
        {"Venues", [](const ScaledDemo &) { return Ask{"GET", "/venues", firstPage}; }},
        {"Halls", [](const ScaledDemo &at) { return Ask{"GET", "/halls", venueQuery(at)}; }},
        {"CombinedSpaces", [](const ScaledDemo &at) { return Ask{"GET", "/combined-spaces", venueQuery(at)}; }},
        {"Catalog", [](const ScaledDemo &at) { return Ask{"GET", "/catalog-items", withPage(venueQuery(at))}; }},
        {"Resources", [](const ScaledDemo &at) { return Ask{"GET", "/resources", venueQuery(at)}; }},
        {"Stock", [](const ScaledDemo &at) { return Ask{"GET", "/inventory/items", withPage(venueQuery(at))}; }},
        {"Bookings", [](const ScaledDemo &) { return Ask{"GET", "/bookings", firstPage}; }},
        {"BookableSpaces", [](const ScaledDemo &at) { return Ask{"GET", "/bookable-spaces", venueQuery(at)}; }},
        {"Calendar",
         [](ScaledDemo &at) {
             const QDate first = at.backend.store().today().addDays(1 - at.backend.store().today().day());
             const QDate from = first.addDays(1 - first.dayOfWeek());
             return Ask{"GET", "/calendar",
                        venueQuery(at) + QueryItems{{QStringLiteral("date_from"), from.toString(Qt::ISODate)},
                                                    {QStringLiteral("date_to"), from.addDays(41).toString(Qt::ISODate)}}};
         }},
        {"Customers", [](const ScaledDemo &) { return Ask{"GET", "/customers", firstPage}; }},
        {"Events", [](const ScaledDemo &) { return Ask{"GET", "/events", firstPage}; }},
        {"Tasks", [](const ScaledDemo &) { return Ask{"GET", "/tasks", firstPage}; }},
        {"Contracts", [](const ScaledDemo &) { return Ask{"GET", "/contracts", firstPage}; }},
        {"Invoices", [](const ScaledDemo &) { return Ask{"GET", "/invoices", firstPage}; }},
        {"PaymentDues", [](const ScaledDemo &) { return Ask{"GET", "/payments/dues", firstPage}; }},
        {"PaymentLedger", [](const ScaledDemo &) { return Ask{"GET", "/payments", firstPage}; }},
        {"PaymentTotals",
         [](const ScaledDemo &) {
             return Ask{"GET", "/payments", {{QStringLiteral("per_page"), QStringLiteral("1")}}};
         }},
        {"Notifications", [](const ScaledDemo &) { return Ask{"GET", "/notifications", firstPage}; }},
        {"UnreadCount", [](const ScaledDemo &) { return Ask{"GET", "/notifications/unread-count"}; }},
        {"Staff", [](const ScaledDemo &) { return Ask{"GET", "/staff", firstPage}; }},
        {"TimeOff", [](const ScaledDemo &) { return Ask{"GET", "/time-off", firstPage}; }},
        // A visitor's month of the Crystal Hall through its booking link: no member, the month of
        // the demo's today.
        {"PublicMonth",
         [](ScaledDemo &at) {
             return Ask{"GET", "/book/PALACE8Q/halls/hall-crystal/calendar",
                        {{QStringLiteral("month"), at.backend.store().today().toString(QStringLiteral("yyyy-MM"))}},
                        {},
                        false};
         }},
        {"Requests", [](const ScaledDemo &) { return Ask{"GET", "/booking-requests", firstPage}; }},
        {"BookingLinks", [](const ScaledDemo &) { return Ask{"GET", "/booking-links", firstPage}; }},
        {"Expenses", [](const ScaledDemo &) { return Ask{"GET", "/expenses", firstPage}; }},
        // The reports over the demo's month, and the staff roles list.
        {"FinanceReport", [](ScaledDemo &at) { return Ask{"GET", "/reports/finance", monthOf(at)}; }},
        {"ItemProfit", [](ScaledDemo &at) { return Ask{"GET", "/reports/item-profit", monthOf(at)}; }},
        {"PayrollReport", [](ScaledDemo &at) { return Ask{"GET", "/reports/payroll", monthOf(at)}; }},
        {"StaffRoles", [](const ScaledDemo &) { return Ask{"GET", "/staff-roles"}; }},
        {"Payslips", [](const ScaledDemo &) { return Ask{"GET", "/payslips", firstPage}; }},
        // The home page after a sign-in: the member's dashboard, every overview the owner may see.
        {"Dashboard", [](const ScaledDemo &) { return Ask{"GET", "/dashboard"}; }},
        {"RequestsWaiting", [](const ScaledDemo &) { return Ask{"GET", "/booking-requests/pending-count"}; }},
        // A crew member's profile with their coming shifts (a manager every event of the venue calls).
        {"StaffMember", [](const ScaledDemo &) { return Ask{"GET", "/staff/stf-palace-omar"}; }},
        // The offline copy's snapshot as the first pass after a sign-in asks it: every list whole and
        // the details of every item (each staff member's profile among them).
        {"OfflineSnapshot", [](const ScaledDemo &) { return Ask{"GET", "/offline/snapshot"}; }},
    };
    return routes;
}

// What the program asks from the sign-in to its first painted dashboard: the version policy, the
// login (which carries the session's identity), the venue options' first page, the bell's count,
// the waiting requests' count and the dashboard.
std::vector<Ask> signInAsks(const ScaledDemo &at)
{
    const QJsonObject login{{QStringLiteral("email"), QStringLiteral("demo@velmoraevents.com")},
                            {QStringLiteral("password"), QStringLiteral("VelmoraDemo2024")},
                            {QStringLiteral("remember_me"), true},
                            {QStringLiteral("device_id_hash"), QString(64, QLatin1Char('a'))}};
    Q_UNUSED(at)
    return {Ask{"GET", "/app-version", {{QStringLiteral("platform"), QStringLiteral("3")}}, {}, false},
            Ask{"POST", "/auth/login", {}, login, false},
            Ask{"GET", "/venues", {{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("per_page"), QStringLiteral("100")}}},
            Ask{"GET", "/notifications/unread-count"},
            Ask{"GET", "/booking-requests/pending-count"},
            Ask{"GET", "/dashboard"}};
}

qsizetype answerOrFail(benchmark::State &state, demo::DemoBackend &backend, const HttpRequest &request)
{
    const demo::DemoReply reply = backend.handle(request);
    if (reply.status < 200 || reply.status > 299) {
        state.SkipWithError(qPrintable(QStringLiteral("%1 %2 answered %3: %4")
                                           .arg(QString::fromLatin1(request.method), request.path)
                                           .arg(reply.status)
                                           .arg(QString::fromUtf8(reply.body.left(200)))));
    }
    benchmark::DoNotOptimize(reply.body.size());
    return reply.body.size();
}

void listBenchmark(benchmark::State &state, const AskOf &ask)
{
    ScaledDemo &at = demoAt(int(state.range(0)));
    const HttpRequest request = requestOf(at, ask(at));
    // The first answer warms what the handler keeps; its time is counter `first_ms`.
    QElapsedTimer first;
    first.start();
    const qsizetype bytes = answerOrFail(state, at.backend, request);
    state.counters["first_ms"] = double(first.nsecsElapsed()) / 1e6;
    // The answer's size: a list whose answer grows with the data (every hall of a venue) costs at
    // least that much more to write, whatever its lookups.
    state.counters["answer_kb"] = double(bytes) / 1024.0;
    for (auto _ : state)
        answerOrFail(state, at.backend, request);
}

// The same list asked right after a write: what the handler keeps between requests is made again
// (the first request after a change of the store pays for it).
void afterWriteBenchmark(benchmark::State &state, const AskOf &ask)
{
    ScaledDemo &at = demoAt(int(state.range(0)));
    const HttpRequest request = requestOf(at, ask(at));
    answerOrFail(state, at.backend, request);
    for (auto _ : state) {
        at.backend.store().change(QStringLiteral("bench_writes"), [](QList<QJsonObject> &) {}); // counts as a change, changes nothing
        answerOrFail(state, at.backend, request);
    }
}

// The same list asked right after one booking was written as stored (a payment or a note on it
// writes the booking so): the bookings kept by start take it in. `whole`: the same booking
// written through a change of the whole collection, which makes them again from every booking, as
// any write of a booking did before they took writes in.
void afterBookingWriteBenchmark(benchmark::State &state, const AskOf &ask, bool whole)
{
    ScaledDemo &at = demoAt(int(state.range(0)));
    const HttpRequest request = requestOf(at, ask(at));
    answerOrFail(state, at.backend, request);
    demo::DemoStore &store = at.backend.store();
    const QString name = QLatin1String(demo::collections::bookings.name);
    const QJsonObject booking = store.readCollection(name).constLast();
    for (auto _ : state) {
        if (whole)
            store.change(name, [](QList<QJsonObject> &) {});
        else
            store.replace(name, booking);
        answerOrFail(state, at.backend, request);
    }
}

void signInBenchmark(benchmark::State &state)
{
    ScaledDemo &at = demoAt(int(state.range(0)));
    std::vector<HttpRequest> requests;
    for (const Ask &ask : signInAsks(at))
        requests.push_back(requestOf(at, ask));
    // The first round meets what was made ahead at seeding, or makes it: counter `first_ms`.
    QElapsedTimer first;
    first.start();
    for (const HttpRequest &request : requests)
        answerOrFail(state, at.backend, request);
    state.counters["first_ms"] = double(first.nsecsElapsed()) / 1e6;
    for (auto _ : state) {
        for (const HttpRequest &request : requests)
            answerOrFail(state, at.backend, request);
    }
}

std::string nameAt(const std::string &name, int scale) { return "BM_" + name + "/" + std::to_string(scale); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const ListRoute &route : listRoutes()) {
        const AskOf ask = route.ask;
        benchmark::RegisterBenchmark((std::string("BM_") + route.name).c_str(),
                                     [ask](benchmark::State &state) { listBenchmark(state, ask); })
            ->Arg(scales[0])->Arg(scales[1])->Arg(scales[2])
            ->Unit(benchmark::kMillisecond);
    }
    // The lists that keep figures derived from every booking (the reports among them), and those
    // that keep their rows written out (the resources, the bookable spaces), asked after a write.
    for (const ListRoute &route : listRoutes()) {
        const std::string name = route.name;
        if (name != "Bookings" && name != "Calendar" && name != "Events" && name.rfind("Payment", 0) != 0
            && name != "Resources" && name != "BookableSpaces" && name != "FinanceReport" && name != "ItemProfit")
            continue;
        const AskOf ask = route.ask;
        benchmark::RegisterBenchmark(("BM_AfterWrite_" + name).c_str(),
                                     [ask](benchmark::State &state) { afterWriteBenchmark(state, ask); })
            ->Arg(scales[0])->Arg(scales[1])->Arg(scales[2])
            ->Unit(benchmark::kMillisecond);
    }
    // The lists that keep what they read of every booking (by start, the calendar, the money
    // views), after one booking was written.
    for (const ListRoute &route : listRoutes()) {
        const std::string name = route.name;
        if (name != "Bookings" && name != "Events" && name != "Calendar" && name.rfind("Payment", 0) != 0)
            continue;
        const AskOf ask = route.ask;
        for (const bool whole : {false, true}) {
            benchmark::RegisterBenchmark(((whole ? "BM_AfterBookingsChanged_" : "BM_AfterBookingWrite_") + name).c_str(),
                                         [ask, whole](benchmark::State &state) {
                                             afterBookingWriteBenchmark(state, ask, whole);
                                         })
                ->Arg(scales[0])->Arg(scales[1])->Arg(scales[2])
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("BM_SignIn", signInBenchmark)
        ->Arg(scales[0])->Arg(scales[1])->Arg(scales[2])
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    bench::BaselineReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    std::printf("\n100x against 1x (a list that grows linearly stays at or under about 100x):\n");
    for (const ListRoute &route : listRoutes())
        report.printRatio(route.name, nameAt(route.name, 100), nameAt(route.name, 1));
    report.printRatio("SignIn", nameAt("SignIn", 100), nameAt("SignIn", 1));
    // Ten times the data from 10x to 100x: a handler linear in its data stays within about 10x
    // (the fixed work of a request counts less at 10x than at 1x, so this is the sharper test).
    std::printf("\n100x against 10x (goal: at most 12x):\n");
    for (const ListRoute &route : listRoutes()) {
        if (const std::optional<double> ratio = report.printRatio(route.name, nameAt(route.name, 100), nameAt(route.name, 10)))
            std::printf("    %s\n", *ratio <= 12.0 ? "PASS" : "FAIL");
    }
    // A hall's month holds only that hall's days: the copies of other halls may cost their scan,
    // but the month must stay near its 1x figure.
    std::printf("\nA visitor's hall month at 100x against 1x (goal: at most 3x):\n");
    report.printRatio("PublicMonth", nameAt("PublicMonth", 100), nameAt("PublicMonth", 1));
    benchmark::Shutdown();
    demos.clear();
    return 0;
}
