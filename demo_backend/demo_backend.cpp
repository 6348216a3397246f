/*
 * Answers HTTP requests in process by matching them against a table of registered routes. A
 * request first passes `admit`, which counts it and lets an injected fault or a screen answer it;
 * otherwise `routed` picks the route, checks session and permission, and yields a reply or a
 * stepped job. `handle` runs that path synchronously, `send` runs it after a wait and spreads
 * stepped jobs over the event loop, and `answerWithin` enters after `admit`. They share one store,
 * session table and fault list, so a request can be affected by whatever changed while it waited.
 */
#include "demo_backend/demo_backend.h"

#include "demo_backend/demo_features.h"
#include "demo_backend/demo_members.h"
#include "platform/async/event_loop.h"

#include <QCoro/QCoroTimer>
#include <QJsonArray>
#include <QTimer>
#include <QUrl>

namespace velmora::demo {

// ---------------------------------------------------------------------------------------------
// Faults

DemoFault DemoFault::unauthorized(const QString &code)
{
    return status(401, code, QStringLiteral("Your session has expired."));
}

DemoFault DemoFault::updateRequired()
{
    return status(426, QStringLiteral("UPDATE_REQUIRED"), QStringLiteral("Please update the app to continue."));
}

DemoFault DemoFault::rateLimited(double retryAfterSeconds)
{
    DemoFault fault;
    fault.reply = DemoReply::error(429, QStringLiteral("RATE_LIMITED"), QStringLiteral("Too many requests."),
                                   std::nullopt, QJsonObject{{QStringLiteral("retry_after"), retryAfterSeconds}});
    return fault;
}

DemoFault DemoFault::serviceUnavailablePage()
{
    DemoFault fault;
    fault.reply = DemoReply::raw(503,
                                 QByteArrayLiteral("<!DOCTYPE html><html><head><title>503 Service Unavailable</title>"
                                                   "</head><body><h1>Service Unavailable</h1></body></html>"),
                                 QStringLiteral("text/html; charset=utf-8"));
    return fault;
}

DemoFault DemoFault::brokenBody(int status)
{
    DemoFault fault;
    // The text stops inside the first venue object, so parsing fails even though the status (200
    // by default) and the content type promise valid JSON.
    fault.reply = DemoReply::raw(status, QByteArrayLiteral("{\"success\": true, \"data\": {\"venues\": [{\"id\""),
                                 QStringLiteral("application/json"));
    return fault;
}

DemoFault DemoFault::status(int status, const QString &code, const QString &message)
{
    DemoFault fault;
    fault.reply = DemoReply::error(status, code, message);
    return fault;
}

DemoFault DemoFault::connectionLost()
{
    DemoFault fault;
    // `reply` keeps its default value here, so whoever consumes a fault has to look at `kind`
    // before using the reply, as `admit` does.
    fault.kind = Kind::connectionLost;
    return fault;
}

// ---------------------------------------------------------------------------------------------
// Routing

namespace {

QStringList segmentsOf(const QString &path)
{
    // Empty parts are dropped, so "/venues/", "venues" and "//venues" all give ["venues"] and
    // reach the same route.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Whether `path` matches `pattern`; fills `params` with the "{name}" segments.
bool matches(const QStringList &pattern, const QStringList &path, QHash<QString, QString> *params)
{
    // A placeholder stands for exactly one segment, so differing lengths can never match:
    // "/venues/{id}" does not take "/venues/7/halls".
    if (pattern.size() != path.size())
        return false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString &expected = pattern.at(i);
        if (expected.startsWith(QLatin1Char('{')) && expected.endsWith(QLatin1Char('}'))) {
            // `params` is null when only the yes or no matters, as for faults. For "{id}", mid(1,
            // 2) gives the key "id". Decoding happens after the path was split, so "a%2Fb" stays
            // one segment and arrives as "a/b". Values may already be inserted when a later
            // segment fails to match, so a caller should pass a fresh hash for each pattern.
            if (params)
                params->insert(expected.mid(1, expected.size() - 2),
                               QUrl::fromPercentEncoding(path.at(i).toUtf8()));
        } else if (expected != path.at(i)) {
            return false;
        }
    }
    return true;
}

QString bearerToken(const HttpHeaders &headers)
{
    const QString value = headers.value(QStringLiteral("Authorization")).value_or(QString());
    if (!value.startsWith(QStringLiteral("Bearer ")))
        return {};
    // 7 is the length of "Bearer ", including the space.
    return value.mid(7);
}

// The request as an endpoint reads it (the route's parameters are filled by `matches`).
void fillDemoRequest(const HttpRequest &request, DemoRequest &demoRequest)
{
    demoRequest.method = request.method;
    demoRequest.path = request.path;
    demoRequest.query = request.query;
    demoRequest.headers = request.headers;
    // Null when the body is not JSON, in which case the request keeps its default `json`; the form
    // below works the same way.
    if (const QJsonValue *json = request.body.json())
        demoRequest.json = *json;
    if (const MultipartForm *form = request.body.form())
        demoRequest.form = *form;
}

DemoRequest demoRequestOf(const HttpRequest &request)
{
    DemoRequest demoRequest;
    fillDemoRequest(request, demoRequest);
    return demoRequest;
}

} // namespace

DemoBackend::DemoBackend() : DemoBackend(Options{}) {}

DemoBackend::DemoBackend(Options options) : m_options(options)
{
    // The current day is taken in the demo zone, not in UTC: with a zone two hours ahead, 23:00
    // UTC on the 4th already counts as the 5th.
    m_store.setToday(m_options.today.isValid() ? m_options.today
                                               : QDateTime::currentDateTimeUtc().toTimeZone(demoZone()).date());
    for (const QJsonValue &member : readDemoData(QStringLiteral("members.json")).toArray())
        m_members.append(member.toObject());
    // Registration comes last, so the features receive a backend whose day and members are already
    // set.
    if (m_options.withFeatures)
        registerDemoFeatures(*this);
}

void DemoBackend::route(const QByteArray &method, const QString &pattern, DemoHandler handler, DemoAccess access)
{
    m_routes.append(Route{method, segmentsOf(pattern), std::move(handler), access, std::nullopt});
}

void DemoBackend::route(const QByteArray &method, const QString &pattern, PermissionKey permission, DemoHandler handler)
{
    m_routes.append(Route{method, segmentsOf(pattern), std::move(handler), DemoAccess::member, permission});
}

void DemoBackend::routeInSteps(const QByteArray &method, const QString &pattern, DemoSteppedHandler handler)
{
    // The plain handler stays empty; `routed` returns through `stepped` before it would call it.
    m_routes.append(Route{method, segmentsOf(pattern), {}, DemoAccess::member, std::nullopt, std::move(handler)});
}

void DemoBackend::screen(DemoScreen screen)
{
    m_screens.append(std::move(screen));
}

void DemoBackend::failNext(const QByteArray &method, const QString &pattern, DemoFault fault, int times)
{
    // Faults are tried in the order they were added, so several queued for one path are served one
    // after another. With "*" the stored segments are never compared, because `anyPath` is tested
    // first.
    m_faults.append(Fault{method, segmentsOf(pattern), pattern == QStringLiteral("*"), std::move(fault), times});
}

void DemoBackend::clearFaults()
{
    m_faults.clear();
}

QDateTime DemoBackend::now() const
{
    // A clock supplied by the options may answer in any zone; converting here keeps every reader
    // on UTC.
    return (m_options.now ? m_options.now() : QDateTime::currentDateTimeUtc()).toUTC();
}

void DemoBackend::seedOnce(const DemoRequest &request, const std::function<void()> &seed)
{
    if (!m_options.seeds) {
        seed();
        return;
    }
    // Everything listed here takes part in deciding whether a kept seeding can be reused. A new
    // input that influences what `seed` makes has to join the basis, or a store made under other
    // conditions could be taken.
    const DemoSeeds::Basis basis{m_store.today(), now(), bool(m_options.now), request.memberId, request.language(),
                                 m_members};
    if (const DemoStore *kept = m_options.seeds->find(basis, m_store)) {
        m_store.takeSeeded(*kept);
        return;
    }
    // Copied before `seed` changes the store, since the seeding is kept together with the state it
    // began from.
    const DemoStore before = m_store;
    seed();
    m_options.seeds->keep(basis, before, m_store);
}

void DemoBackend::bookingsSeeded(const DemoRequest &request)
{
    // By index: a hook may read the bookings again, never add a hook.
    for (qsizetype i = 0; i < m_afterBookingsSeeded.size(); ++i)
        m_afterBookingsSeeded.at(i)(request);
}

void DemoBackend::makeKeptFigures()
{
    for (qsizetype i = 0; i < m_keepers.size(); ++i)
        m_keepers.at(i)();
}

int DemoBackend::count(const QByteArray &method, const QString &path) const
{
    // The key must be built exactly as in `admit`, for example "GET /venues". A request that never
    // came gives 0.
    return m_counts.value(QString::fromLatin1(method) + QLatin1Char(' ') + path);
}

std::optional<DemoFault> DemoBackend::takeFault(const QByteArray &method, const QStringList &segments)
{
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault &fault = m_faults[i];
        if (fault.method != "*" && fault.method != method)
            continue;
        if (!fault.anyPath && !matches(fault.segments, segments, nullptr))
            continue;
        // Only a "*" path spares the version policy; a 426 registered for "/app-version" itself is
        // still served.
        if (fault.anyPath && fault.fault.reply.status == 426 && segments == QStringList{QStringLiteral("app-version")})
            continue;
        // Copied first, because `fault` refers into the list and `removeAt` below would leave it
        // dangling.
        DemoFault taken = fault.fault;
        // Only a positive count runs down: with 2, the first match leaves 1 and the second removes
        // the entry. A count of -1 fails the first test and stays until `clearFaults`.
        if (fault.remaining > 0 && --fault.remaining == 0)
            m_faults.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

std::optional<DemoReply> DemoBackend::admit(const HttpRequest &request, const QStringList &segments)
{
    // Counted before anything can refuse the request, so faulted and screened requests show up
    // too. The raw path is the key, so "/venues" and "/venues/" are counted apart although they
    // share a route.
    m_counts[QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path] += 1;
    if (std::optional<DemoFault> fault = takeFault(request.method, segments)) {
        // A lost connection has no reply to return, so it leaves as an exception: directly out of
        // `handle`, and through the awaited task for `send`.
        if (fault->kind == DemoFault::Kind::connectionLost)
            throw HttpError(HttpErrorKind::connectionError, request, QStringLiteral("Connection refused"));
        return fault->reply;
    }

    if (!m_screens.isEmpty()) {
        // Built without a route, so a screen sees no path parameters, member or organization. The
        // first screen that answers wins.
        const DemoRequest screened = demoRequestOf(request);
        for (const DemoScreen &screen : std::as_const(m_screens)) {
            if (std::optional<DemoReply> refusal = screen(screened))
                return refusal;
        }
    }
    return std::nullopt;
}

DemoReply DemoBackend::handle(const HttpRequest &request)
{
    const QStringList segments = segmentsOf(request.path);
    if (std::optional<DemoReply> early = admit(request, segments))
        return std::move(*early);
    return dispatch(request, segments);
}

DemoReply DemoBackend::answerWithin(const DemoRequest &asking, const QString &path, const QueryItems &query,
                                    Pages pages)
{
    HttpRequest inner;
    inner.method = "GET";
    inner.path = path;
    inner.query = query;
    inner.headers = asking.headers;
    // Going straight to `dispatch` skips `admit`. The copied headers carry the asking member's
    // token, so session and permission are still checked for the inner path.
    return dispatch(inner, segmentsOf(path), pages);
}

DemoReply DemoBackend::dispatch(const HttpRequest &request, const QStringList &segments, Pages pages)
{
    Routed routing = routed(request, segments, pages);
    if (!routing.steps)
        return std::move(routing.reply);
    // Blocks until the job hands over its answer, so each `DemoSteps` has to finish after a finite
    // number of steps.
    for (;;) {
        if (std::optional<DemoReply> done = routing.steps->step())
            return std::move(*done);
    }
}

DemoBackend::Routed DemoBackend::routed(const HttpRequest &request, const QStringList &segments, Pages pages)
{
    bool pathKnown = false;
    for (const Route &route : std::as_const(m_routes)) {
        // Fresh for each route, so parameters captured by a pattern that did not fit cannot leak
        // into the next.
        DemoRequest demoRequest;
        if (!matches(route.segments, segments, &demoRequest.params))
            continue;
        // Remembered before the method is compared, so that a known path with the wrong method
        // ends in 405 rather than 404. The search goes on, since a later route may serve the same
        // path with the right method.
        pathKnown = true;
        if (route.method != request.method)
            continue;
        if (route.access == DemoAccess::member) {
            // Also fills `memberId`, which the organization lookup and the permission check below
            // depend on. Anonymous routes skip this, so their handlers get no member even if a
            // token was sent.
            switch (m_sessions.check(bearerToken(request.headers), &demoRequest.memberId)) {
            case DemoSessions::AccessCheck::valid: break;
            case DemoSessions::AccessCheck::expired:
                return {DemoReply::error(401, QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("Your session has expired.")), {}};
            case DemoSessions::AccessCheck::missing:
                return {DemoReply::error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Please sign in.")), {}};
            }
        }
        fillDemoRequest(request, demoRequest);
        demoRequest.wholePages = pages == Pages::whole;
        if (route.access == DemoAccess::member)
            demoRequest.organizationId = memberOrganization(*this, demoRequest.memberId);
        // Comes after the session check, so a caller without a valid session gets 401 and never
        // learns about the permission.
        if (route.permission && !memberHolds(*this, demoRequest.memberId, *route.permission))
            return {forbidden(demoRequest, *route.permission), {}};
        if (route.stepped)
            return {DemoReply{}, route.stepped(demoRequest)};
        return {route.handler(demoRequest), {}};
    }
    if (pathKnown)
        return {DemoReply::error(405, QStringLiteral("METHOD_NOT_ALLOWED"), QStringLiteral("Method not allowed.")), {}};
    return {DemoReply::notFound(QStringLiteral("No such endpoint.")), {}};
}

// Takes its arguments by value because the coroutine outlives the call that started it and needs
// them again after each wait.
QCoro::Task<DemoReply> DemoBackend::stepped(HttpRequest request, QStringList segments, Routed routing)
{
    // Taken before the first wait; it can still be asked after the backend is destroyed, when no
    // member may be touched.
    const Generation::Token alive = m_alive.token();
    while (routing.steps) {
        if (std::optional<DemoReply> done = routing.steps->step())
            co_return std::move(*done);
        // What the steps themselves changed (a collection seeded on first use) is part of the
        // answer; a change made by anyone else while they wait makes the answer stale.
        const quint64 changes = m_store.changeCount();
        co_await afterCurrentStep();
        if (!alive)
            throw HttpError(HttpErrorKind::cancel, request, QStringLiteral("The demo backend was closed."));
        QString memberId;
        // Routing again replaces the job with a new one, or with a plain reply such as 401 when
        // the session has ended, which ends the loop. It does not pass `admit`, so a restart is
        // neither counted again nor uses up another fault.
        if (m_store.changeCount() != changes
            || m_sessions.check(bearerToken(request.headers), &memberId) != DemoSessions::AccessCheck::valid)
            routing = routed(request, segments);
    }
    co_return std::move(routing.reply);
}

QCoro::Task<TransportResponse> DemoBackendOnFirstUse::send(HttpRequest request)
{
    if (!m_backend)
        m_backend = std::make_shared<DemoBackend>(m_options);
    // Passes the inner task on without awaiting it, so the backend's own `send` does all the
    // waiting.
    return m_backend->send(std::move(request));
}

QCoro::Task<TransportResponse> DemoBackend::send(HttpRequest request)
{
    // Answered later, as a server would: a caller never gets its answer inside its own call.
    const std::chrono::milliseconds latency = m_options.latency;
    const Generation::Token alive = m_alive.token();
    if (latency.count() > 0) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(latency);
        co_await timer;
    } else {
        co_await afterCurrentStep();
    }
    // Must stay ahead of every use of a member below, since the backend may have been destroyed
    // during the wait.
    if (!alive)
        throw HttpError(HttpErrorKind::cancel, std::move(request), QStringLiteral("The demo backend was closed."));
    const QStringList segments = segmentsOf(request.path);
    // Runs after the wait, so a fault added or cleared while the request was pending still counts,
    // and `count` rises only now.
    std::optional<DemoReply> reply = admit(request, segments);
    if (!reply) {
        Routed routing = routed(request, segments);
        if (routing.steps)
            reply = co_await stepped(request, segments, std::move(routing));
        else
            reply = std::move(routing.reply);
    }
    co_return TransportResponse{reply->status, std::move(reply->headers), std::move(reply->body)};
}

} // namespace velmora::demo
