#pragma once

// The in-process demo backend: a transport that answers the backend API's requests itself, under
// the same interceptor chain as the real server (tokens, refresh, 401 retry, 426 and offline
// answering all run as they would). Each feature adds its endpoints with one registration
// function (see demo_features.h); tests can tell it to fail chosen requests.

#include "core/access_keys.h"
#include "demo_backend/demo_http.h"
#include "demo_backend/demo_seeds.h"
#include "demo_backend/demo_sign_ins.h"
#include "demo_backend/demo_sessions.h"
#include "demo_backend/demo_store.h"
#include "network/http_client.h"
#include "platform/async/generation.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>

#include <chrono>
#include <functional>
#include <memory>

namespace velmora::demo {

using DemoHandler = std::function<DemoReply(const DemoRequest &request)>;
// A handler that asks a feature's rules object (one per feature, shared by its routes) for the
// answer: `backend.route("GET", "/venues", handledBy(venues, &Venues::list))`.
template <typename Rules>
DemoHandler handledBy(std::shared_ptr<Rules> rules, DemoReply (Rules::*answer)(const DemoRequest &))
{
    return [rules = std::move(rules), answer](const DemoRequest &request) { return ((*rules).*answer)(request); };
}

// An answer made in steps, for a read of the whole store that would otherwise hold the window for
// seconds: each `step` does the next part of the work (a few milliseconds' worth) and gives the
// answer with the last part. Over `send` one step runs per event-loop step, so the window goes on
// painting and other requests are answered between them; when the store changes, or the member's
// session ends, between two steps the answer is begun again from the first. `handle` and
// `answerWithin` run every step at once.
class DemoSteps {
public:
    virtual ~DemoSteps() = default;
    virtual std::optional<DemoReply> step() = 0;
};
using DemoSteppedHandler = std::function<std::unique_ptr<DemoSteps>(const DemoRequest &request)>;

// A rule the server applies to every request before its endpoint (the build it still serves): an
// answer ends the request there, absent lets it through.
using DemoScreen = std::function<std::optional<DemoReply>(const DemoRequest &request)>;

// Who may call a route.
enum class DemoAccess {
    member,   // a valid access token ("Authorization: Bearer …"), else 401
    anonymous // anyone
};

class BookingRules;
class ExpenseRules;
class EventRules;

// A failure the backend answers with instead of handling a request.
struct DemoFault {
    enum class Kind { answer, connectionLost };
    Kind kind = Kind::answer;
    DemoReply reply;

    // 401 with the code (a token the server no longer accepts).
    static DemoFault unauthorized(const QString &code = QStringLiteral("TOKEN_EXPIRED"));
    // 426: the server no longer serves this build.
    static DemoFault updateRequired();
    // 429 with "retry_after" seconds.
    static DemoFault rateLimited(double retryAfterSeconds);
    // 503 with an HTML page, as a proxy in front of the backend answers.
    static DemoFault serviceUnavailablePage();
    // A JSON body cut short.
    static DemoFault brokenBody(int status = 200);
    // Any status with the error shape.
    static DemoFault status(int status, const QString &code, const QString &message);
    // No answer at all: the transport fails as a connection error.
    static DemoFault connectionLost();
};

class DemoBackend final : public HttpTransport {
public:
    struct Options {
        // Register every feature's endpoints (see demo_features.h); off for tests of the router.
        bool withFeatures = true;
        // How long each answer takes; zero answers in the next step of the event loop.
        std::chrono::milliseconds latency{0};
        // The day the demo data's relative dates count from ("@today+3", see DemoStore); the
        // current day in the demo organization's zone when not set. Tests fix it.
        QDate today{};
        // The server's clock for its own rules (code cooldowns and expiry); the system clock when
        // not set. Tests move it instead of waiting.
        std::function<QDateTime()> now{};
        // Where the seeded demo business is kept for the next backend that would seed the same
        // (DemoSeeds); none: every backend seeds its own, as the program's one backend does.
        std::shared_ptr<DemoSeeds> seeds{};
    };

    DemoBackend();
    explicit DemoBackend(Options options);

    // Adds an endpoint. `pattern` is a path whose "{name}" segments match one segment each
    // ("/venues/{id}/halls"); the first route that matches handles a request.
    void route(const QByteArray &method, const QString &pattern, DemoHandler handler,
               DemoAccess access = DemoAccess::member);
    // A member route that needs `permission`: a member without it gets 403 "FORBIDDEN" naming the
    // module (demo_members.h) before the handler runs.
    void route(const QByteArray &method, const QString &pattern, PermissionKey permission, DemoHandler handler);
    // A member route whose answer is made in steps (DemoSteps).
    void routeInSteps(const QByteArray &method, const QString &pattern, DemoSteppedHandler handler);

    // Adds a rule checked for every request, after the faults and before the endpoints.
    void screen(DemoScreen screen);

    // Answers the next `times` requests (every one with -1) whose method and path match `pattern`
    // with `fault`. "*" as method or pattern matches any, except that the version policy
    // ("/app-version") is never refused with 426: the program asks it whether it may go on.
    void failNext(const QByteArray &method, const QString &pattern, DemoFault fault, int times = 1);
    void clearFaults();

    DemoStore &store() { return m_store; }
    DemoSessions &sessions() { return m_sessions; }
    // The demo members (data/members.json): their sign-in and identity.
    const QList<QJsonObject> &members() const { return m_members; }
    // The accounts keep the list up to date: members who sign up are added (without a password),
    // profile changes and verifications update their identity, deleted accounts go.
    QList<QJsonObject> &members() { return m_members; }
    // The server's current time (Options::now, else the system clock), in UTC.
    QDateTime now() const;
    // How many requests came for `method` and `path` (the path as sent, without the query).
    int count(const QByteArray &method, const QString &path) const;

    // The bookings' rules, which the calendar, events, customers and money rules read through;
    // null while the bookings' routes are not registered.
    BookingRules *bookingRules() const { return m_bookingRules.get(); }
    void setBookingRules(std::shared_ptr<BookingRules> rules) { m_bookingRules = std::move(rules); }
    // What the neighbouring rules make of the demo organization's bookings on first use (its
    // contracts, its invoices) is made as soon as the bookings are, so a booking read first
    // already shows them: the rules add a hook, the bookings' rules run them once seeded.
    void afterBookingsSeeded(std::function<void(const DemoRequest &request)> hook)
    {
        m_afterBookingsSeeded.append(std::move(hook));
    }
    void bookingsSeeded(const DemoRequest &request);
    // Runs `seed`, which makes the demo organization's business on `request`; or, when the backend
    // keeps seeds (Options::seeds) and one on the same basis began from a store with the same
    // changes as this one, takes the store that seeding left instead.
    void seedOnce(const DemoRequest &request, const std::function<void()> &seed);

    // What the rules keep between requests (indexes, derived figures, kept answers) made ahead, as
    // a server that has been running holds them, so the first reader does not wait for them: a
    // rule adds a maker, and `makeKeptFigures` runs them all. Whoever seeds data in bulk runs it
    // once the data is in (the demo's own small data is made on first use: making it ahead would
    // move the ids and times its first writes give).
    void keepFigures(std::function<void()> maker) { m_keepers.append(std::move(maker)); }
    void makeKeptFigures();

    // The sign-in accounts (the authentication routes keep them); null while those routes are not
    // registered.
    DemoSignIns *signIns() const { return m_signIns.get(); }
    void setSignIns(std::shared_ptr<DemoSignIns> signIns) { m_signIns = std::move(signIns); }

    // The expenses' rules, which the reports read through (so the demo organization's expenses are
    // made once, whoever asks first); null while the expenses' routes are not registered.
    ExpenseRules *expenseRules() const { return m_expenseRules.get(); }
    void setExpenseRules(std::shared_ptr<ExpenseRules> rules) { m_expenseRules = std::move(rules); }

    // The events' rules, which a member's answer reads their upcoming crew calls through; null
    // while the events' routes are not registered.
    EventRules *eventRules() const { return m_eventRules.get(); }
    void setEventRules(std::shared_ptr<EventRules> rules) { m_eventRules = std::move(rules); }

    // Answers one request at once (the transport's work without the wait).
    DemoReply handle(const HttpRequest &request);
    // Answers a GET of `path` that the server makes for itself while it answers `asking` (the
    // offline snapshot gathers what the member may read): as the same member, in the same
    // language, past the faults and screens, and not counted.
    // `whole`: a list answers every row on its first page (a read of the server's own lists that
    // no client can ask for), so that gathering a whole list does not filter it once a page.
    enum class Pages { asked, whole };
    DemoReply answerWithin(const DemoRequest &asking, const QString &path, const QueryItems &query = {},
                           Pages pages = Pages::asked);
    QCoro::Task<TransportResponse> send(HttpRequest request) override;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        DemoHandler handler;
        DemoAccess access;
        std::optional<PermissionKey> permission;
        DemoSteppedHandler stepped = {};
    };
    // A routed request: its answer, or the steps that make it.
    struct Routed {
        DemoReply reply;
        std::unique_ptr<DemoSteps> steps;
    };
    struct Fault {
        QByteArray method;
        QStringList segments;
        bool anyPath;
        DemoFault fault;
        int remaining;
    };
    std::optional<DemoFault> takeFault(const QByteArray &method, const QStringList &segments);
    // What a request meets before its endpoint: counted, then a fault or a screen that answers it.
    std::optional<DemoReply> admit(const HttpRequest &request, const QStringList &segments);
    // The endpoint's answer: the route that matches, its access and permission checked.
    DemoReply dispatch(const HttpRequest &request, const QStringList &segments, Pages pages = Pages::asked);
    Routed routed(const HttpRequest &request, const QStringList &segments, Pages pages = Pages::asked);
    // The answer of a routed request made in steps over the event loop (see DemoSteps).
    QCoro::Task<DemoReply> stepped(HttpRequest request, QStringList segments, Routed routing);

    Options m_options;
    QList<Route> m_routes;
    QList<DemoScreen> m_screens;
    QList<Fault> m_faults;
    QHash<QString, int> m_counts;
    DemoStore m_store;
    DemoSessions m_sessions;
    QList<QJsonObject> m_members;
    std::shared_ptr<BookingRules> m_bookingRules;
    QList<std::function<void(const DemoRequest &request)>> m_afterBookingsSeeded;
    QList<std::function<void()>> m_keepers;
    std::shared_ptr<DemoSignIns> m_signIns;
    std::shared_ptr<ExpenseRules> m_expenseRules;
    std::shared_ptr<EventRules> m_eventRules;
    Generation m_alive;
};

// A demo backend made, with `options`, when it is first asked something: the program shows its
// first screen without reading the demo data and registering the endpoints (about 3 ms of a
// start), which a start that finds no session never asks.
class DemoBackendOnFirstUse final : public HttpTransport {
public:
    explicit DemoBackendOnFirstUse(DemoBackend::Options options = {}) : m_options(std::move(options)) {}

    QCoro::Task<TransportResponse> send(HttpRequest request) override;

    // The backend, once made; null before the first request.
    const DemoBackend *made() const { return m_backend.get(); }

private:
    DemoBackend::Options m_options;
    std::shared_ptr<DemoBackend> m_backend;
};

} // namespace velmora::demo
