/*
 * Builds a demo backend held to 15 June 2026 and hands it requests in process. A test takes its
 * backend from `answersBackend`, signs in for a token, then passes both to `askAs`, with `queryOf`
 * turning query text into the items it wants.
 */
#pragma once

// What the tests of the demo's answers share: a backend on a fixed day and clock, and a request as
// a signed-in member sends it.

#include "demo_backend/demo_backend.h"
#include "support/shared_demo_seeds.h"

#include <QDateTime>

#include <memory>

namespace velmora::test::list_answers_fixture {

using namespace velmora::demo;

// The lambda shares the clock and reads it at each call, so assigning `*clock` moves the backend's
// time; `today` stays put.
inline std::unique_ptr<DemoBackend> answersBackend(std::shared_ptr<QDateTime> clock = {})
{
    DemoBackend::Options options;
    options.today = QDate(2026, 6, 15);
    if (!clock)
        clock = std::make_shared<QDateTime>(QDate(2026, 6, 15), QTime(9, 0), Qt::UTC);
    options.now = [clock] { return *clock; };
    return std::make_unique<DemoBackend>(velmora::test::withSharedSeeds(options));
}

inline DemoReply askAs(DemoBackend &backend, const QString &token, const QByteArray &method, const QString &path,
                       const QueryItems &askedQuery = QueryItems(), const QJsonObject &askedBody = QJsonObject())
{
    HttpRequest request(method, path, BaseOptions{});
    request.query = askedQuery;
    request.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
    // An empty object means no body.
    if (!askedBody.isEmpty())
        request.body = HttpBody(askedBody);
    return backend.handle(request);
}

inline QueryItems queryOf(const QString &text)
{
    // Only the first '=' splits a pair; nothing is percent-decoded.
    QueryItems items;
    for (const QString &pair : text.split(QLatin1Char('&'), Qt::SkipEmptyParts))
        items.append({pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1)});
    return items;
}

} // namespace velmora::test::list_answers_fixture
