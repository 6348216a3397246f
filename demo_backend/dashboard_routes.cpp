// The dashboard: GET /dashboard, gathered on every request from the answers of the pages it sums
// up, asked as the same member, so its figures and theirs always agree and each overview holds
// only what the member may read. The venues come as the venue list answers them. The sales
// overview (members who see bookings) counts the bookings on hold, awaiting their deposit and
// confirmed still to come, and lists today's bookings and the holds that lapse within two days,
// soonest first; the operations overview (members who see events) counts and lists the events of
// the next seven days, the member's own open tasks (with the tasks permission) and the low stock
// items (with the inventory permission); the finance overview (members who see reports) is this
// month's finance report for the finance venue and the overdue dues (with the payments
// permission). "venue_id" narrows sales and operations to one venue, "finance_venue_id" the
// finance overview. Every list and count is read through the lists' own kept indexes. An answer
// is kept while nothing it reads can have changed, and the organization owner's is made ahead
// with the figures it reads (`DemoBackend::keepFigures`), so the first dashboard after a sign-in
// is answered from them however large the data.

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/demo_store.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <memory>

namespace velmora::demo {

namespace {

// How many rows each list of the dashboard shows at most.
constexpr int dashboardRows = 5;
// How soon a hold must lapse to be chased.
constexpr int dashboardHoldHours = 48;

// What one of the member's own requests answers: the envelope's data and meta; absent when the
// member may not read it (or it failed).
struct DashboardRead {
    QJsonObject data;
    QJsonObject meta;

    int total() const { return meta.value(QStringLiteral("total")).toInt(); }
    QJsonArray items(const QString &key) const { return data.value(key).toArray(); }
};

class Dashboards {
public:
    explicit Dashboards(DemoBackend &backend) : m_backend(backend) {}

    // The figures the dashboard reads (the bookings by start, the money views' derived figures,
    // this month's finance report, the events), made for the demo organization's owner as the
    // program first asks them after a sign-in, in both languages.
    void makeKept()
    {
        const QString owner = organizationOwner();
        if (owner.isEmpty())
            return;
        const DemoTokens tokens = m_backend.sessions().signIn(owner);
        for (const char *language : {"en", "ar"}) {
            DemoRequest request;
            request.method = "GET";
            request.path = QStringLiteral("/dashboard");
            request.memberId = owner;
            request.organizationId = DemoStore::seedOrganization();
            request.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + tokens.accessToken);
            request.headers.set(QStringLiteral("Accept-Language"), QLatin1String(language));
            dashboard(request);
        }
        m_backend.sessions().signOut(tokens.accessToken);
    }

    // The member's dashboard, kept per member, permissions, language and query while it holds:
    // no write since, and the clock short of the next day, of a booking's next change by the
    // clock and of the moment the next hold comes within the 48 hours.
    DemoReply dashboard(const DemoRequest &request)
    {
        QString key = request.memberId + QLatin1Char('\n') + request.language();
        for (const PermissionKey permission : {PermissionKey::bookings, PermissionKey::events, PermissionKey::reports,
                                               PermissionKey::tasks, PermissionKey::inventory, PermissionKey::payments})
            key += holds(request, permission) ? QLatin1Char('1') : QLatin1Char('0');
        // Only what the dashboard reads of the query: a client's other items (its routing hints)
        // make the same dashboard.
        for (const QString &name : {QStringLiteral("venue_id"), QStringLiteral("finance_venue_id")})
            key += QLatin1Char('\n') + request.queryValue(name).value_or(QString());
        const DemoStore &store = m_backend.store();
        const QDateTime at = m_backend.now();
        if (const auto kept = m_kept.constFind(key); kept != m_kept.constEnd() && kept->changeCount == store.changeCount()
                                                     && at >= kept->since && at < kept->until)
            return kept->reply;

        m_nextHoldComing = QDateTime();
        DemoReply reply = dashboardNow(request);
        if (reply.status != 200)
            return reply;
        // Taken after the answer, so that what its reads wrote (first-use seeding, holds settled
        // by the clock) is within it.
        QDateTime until = QDateTime(today().addDays(1), QTime(0, 0), demoZone()).toUTC();
        if (BookingRules *rules = m_backend.bookingRules()) {
            const BookingRules::Freshness &bookings = rules->byStart(request).freshness;
            if (bookings.until.isValid() && bookings.until < until)
                until = bookings.until;
        }
        if (m_nextHoldComing.isValid() && m_nextHoldComing < until)
            until = m_nextHoldComing;
        if (m_kept.size() >= 64)
            m_kept.clear();
        m_kept.insert(key, KeptDashboard{store.changeCount(), at, until, reply});
        return reply;
    }

private:
    DemoReply dashboardNow(const DemoRequest &request)
    {
        const QString venueId = request.queryValue(QStringLiteral("venue_id")).value_or(QString());
        const QString financeVenueId = request.queryValue(QStringLiteral("finance_venue_id")).value_or(QString());
        QJsonObject answer{{QStringLiteral("venues"), venuesOf(request)},
                           {QStringLiteral("venue_id"), venueId.isEmpty() ? QJsonValue() : QJsonValue(venueId)},
                           {QStringLiteral("sales"), QJsonValue()},
                           {QStringLiteral("operations"), QJsonValue()},
                           {QStringLiteral("finance"), QJsonValue()}};
        if (holds(request, PermissionKey::bookings))
            answer.insert(QStringLiteral("sales"), salesOf(request, venueId));
        if (holds(request, PermissionKey::events))
            answer.insert(QStringLiteral("operations"), operationsOf(request, venueId));
        if (holds(request, PermissionKey::reports)) {
            if (const std::optional<QJsonObject> finance = financeOf(request, financeVenueId))
                answer.insert(QStringLiteral("finance"), *finance);
        }
        return DemoReply::ok(QJsonObject{{QStringLiteral("dashboard"), answer}});
    }

    // The demo organization's member who sees every overview.
    QString organizationOwner() const
    {
        for (const QJsonObject &member : m_backend.members()) {
            const QString id =
                member.value(QStringLiteral("identity")).toObject().value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString();
            if (!id.isEmpty() && memberOrganization(m_backend, id) == DemoStore::seedOrganization()
                && memberHolds(m_backend, id, PermissionKey::bookings) && memberHolds(m_backend, id, PermissionKey::events)
                && memberHolds(m_backend, id, PermissionKey::reports))
                return id;
        }
        return {};
    }

    bool holds(const DemoRequest &request, PermissionKey permission) const
    {
        return memberHolds(m_backend, request.memberId, permission);
    }

    QDate today() const { return m_backend.now().toTimeZone(demoZone()).date(); }

    // A page of one of the member's own lists, asked as the member.
    std::optional<DashboardRead> read(const DemoRequest &request, const QString &path, QueryItems query,
                                      DemoBackend::Pages pages = DemoBackend::Pages::asked)
    {
        query.removeIf([](const std::pair<QString, QString> &item) { return item.second.isEmpty(); });
        const DemoReply reply = m_backend.answerWithin(request, path, query, pages);
        if (reply.status != 200)
            return std::nullopt;
        const QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
        return DashboardRead{envelope.value(QStringLiteral("data")).toObject(),
                             envelope.value(QStringLiteral("meta")).toObject()};
    }

    int countOf(const DemoRequest &request, const QString &path, QueryItems query)
    {
        query.append({QStringLiteral("per_page"), QStringLiteral("1")});
        const std::optional<DashboardRead> answer = read(request, path, std::move(query));
        return answer ? answer->total() : 0;
    }

    // Every venue as the venue list answers it (from the rows it keeps written out).
    QJsonArray venuesOf(const DemoRequest &request)
    {
        const std::optional<DashboardRead> venues =
            read(request, QStringLiteral("/venues"), {}, DemoBackend::Pages::whole);
        return venues ? venues->items(QStringLiteral("venues")) : QJsonArray();
    }

    QJsonObject salesOf(const DemoRequest &request, const QString &venueId)
    {
        const QString day = today().toString(Qt::ISODate);
        const QString bookings = QStringLiteral("/bookings");
        const QString venue = QStringLiteral("venue_id");
        const QString status = QStringLiteral("status");
        // Today's bookings that still stand: on hold, awaiting the deposit, confirmed, under way or
        // done today.
        const std::optional<DashboardRead> todays =
            read(request, bookings,
                 {{venue, venueId}, {status, QStringLiteral("0,1,2,3,4")}, {QStringLiteral("date_from"), day},
                  {QStringLiteral("date_to"), day}, {QStringLiteral("per_page"), QStringLiteral("100")}});
        QJsonArray today;
        for (const QJsonValue &row : todays ? todays->items(bookings.mid(1)) : QJsonArray()) {
            if (today.size() >= dashboardRows)
                break;
            today.append(row);
        }
        return QJsonObject{
            {QStringLiteral("today"), today},
            {QStringLiteral("expiring_holds"), expiringHolds(request, venueId)},
            {QStringLiteral("hold_count"), countOf(request, bookings, {{venue, venueId}, {status, QStringLiteral("0")}})},
            {QStringLiteral("awaiting_deposit_count"),
             countOf(request, bookings, {{venue, venueId}, {status, QStringLiteral("1")}})},
            {QStringLiteral("upcoming_confirmed_count"),
             countOf(request, bookings,
                     {{venue, venueId}, {status, QStringLiteral("2")}, {QStringLiteral("date_from"), day}})},
        };
    }

    // The holds that lapse within `dashboardHoldHours`, soonest first (every hold read at once).
    QJsonArray expiringHolds(const DemoRequest &request, const QString &venueId)
    {
        const QDateTime now = m_backend.now();
        const QDateTime until = now.addSecs(qint64(dashboardHoldHours) * 3600);
        QList<std::pair<QDateTime, QJsonObject>> soon;
        for (int page = 1;; ++page) {
            const std::optional<DashboardRead> holds =
                read(request, QStringLiteral("/bookings"),
                     {{QStringLiteral("venue_id"), venueId},
                      {QStringLiteral("status"), QStringLiteral("0")},
                      {QStringLiteral("page"), QString::number(page)},
                      {QStringLiteral("per_page"), QStringLiteral("100")}},
                     DemoBackend::Pages::whole);
            if (!holds)
                break;
            for (const QJsonValue &row : holds->items(QStringLiteral("bookings"))) {
                const QDateTime lapses =
                    QDateTime::fromString(row.toObject().value(QStringLiteral("hold_expires_at")).toString(), Qt::ISODate);
                if (lapses.isValid() && lapses > now && lapses <= until)
                    soon.append({lapses, row.toObject()});
                // When the next hold comes within the hours: the kept dashboard ends then.
                const QDateTime coming = lapses.addSecs(-qint64(dashboardHoldHours) * 3600);
                if (lapses.isValid() && lapses > until && (!m_nextHoldComing.isValid() || coming < m_nextHoldComing))
                    m_nextHoldComing = coming;
            }
            if (page >= holds->meta.value(QStringLiteral("total_pages")).toInt())
                break;
        }
        std::stable_sort(soon.begin(), soon.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QJsonArray rows;
        for (const auto &hold : std::as_const(soon)) {
            if (rows.size() >= dashboardRows)
                break;
            rows.append(hold.second);
        }
        return rows;
    }

    QJsonObject operationsOf(const DemoRequest &request, const QString &venueId)
    {
        const QDate first = today();
        const std::optional<DashboardRead> events =
            read(request, QStringLiteral("/events"),
                 {{QStringLiteral("venue_id"), venueId},
                  {QStringLiteral("stage"), QStringLiteral("0,1")},
                  {QStringLiteral("date_from"), first.toString(Qt::ISODate)},
                  {QStringLiteral("date_to"), first.addDays(6).toString(Qt::ISODate)},
                  {QStringLiteral("per_page"), QString::number(dashboardRows)}});
        QJsonObject operations{
            {QStringLiteral("next_events"), events ? events->items(QStringLiteral("events")) : QJsonArray()},
            {QStringLiteral("event_count"), events ? events->total() : 0},
            {QStringLiteral("my_tasks"), QJsonValue()},
            {QStringLiteral("my_task_count"), QJsonValue()},
            {QStringLiteral("low_stock_count"), QJsonValue()},
        };
        if (holds(request, PermissionKey::tasks)) {
            if (const std::optional<DashboardRead> tasks =
                    read(request, QStringLiteral("/tasks"),
                         {{QStringLiteral("assignee_id"), QStringLiteral("me")},
                          {QStringLiteral("status"), QStringLiteral("0,1")},
                          {QStringLiteral("per_page"), QString::number(dashboardRows)}})) {
                operations.insert(QStringLiteral("my_tasks"), tasks->items(QStringLiteral("tasks")));
                operations.insert(QStringLiteral("my_task_count"), tasks->total());
            }
        }
        if (holds(request, PermissionKey::inventory)) {
            if (const std::optional<DashboardRead> low =
                    read(request, QStringLiteral("/inventory/items"),
                         {{QStringLiteral("venue_id"), venueId},
                          {QStringLiteral("is_low"), QStringLiteral("true")},
                          {QStringLiteral("per_page"), QStringLiteral("1")}}))
                operations.insert(QStringLiteral("low_stock_count"), low->total());
        }
        return operations;
    }

    std::optional<QJsonObject> financeOf(const DemoRequest &request, const QString &financeVenueId)
    {
        const QDate day = today();
        const QDate first(day.year(), day.month(), 1);
        const std::optional<DashboardRead> report =
            read(request, QStringLiteral("/reports/finance"),
                 {{QStringLiteral("venue_id"), financeVenueId},
                  {QStringLiteral("date_from"), first.toString(Qt::ISODate)},
                  {QStringLiteral("date_to"), first.addMonths(1).addDays(-1).toString(Qt::ISODate)}});
        if (!report)
            return std::nullopt;
        QJsonObject finance{{QStringLiteral("report"), report->data.value(QStringLiteral("report"))},
                            {QStringLiteral("overdue"), QJsonValue()}};
        if (holds(request, PermissionKey::payments)) {
            if (const std::optional<DashboardRead> dues =
                    read(request, QStringLiteral("/payments/dues"),
                         {{QStringLiteral("venue_id"), financeVenueId},
                          {QStringLiteral("status"), QStringLiteral("3")},
                          {QStringLiteral("per_page"), QString::number(dashboardRows)}}))
                finance.insert(QStringLiteral("overdue"), dues->items(QStringLiteral("dues")));
        }
        return finance;
    }

    struct KeptDashboard {
        quint64 changeCount = 0;
        QDateTime since;
        QDateTime until;
        DemoReply reply;
    };

    DemoBackend &m_backend;
    QHash<QString, KeptDashboard> m_kept;
    // Set while a dashboard is made: when the first hold beyond the 48 hours comes within them.
    QDateTime m_nextHoldComing;
};

} // namespace

void registerDashboardRoutes(DemoBackend &backend)
{
    auto dashboards = std::make_shared<Dashboards>(backend);
    backend.route("GET", QStringLiteral("/dashboard"), handledBy(dashboards, &Dashboards::dashboard));
    backend.keepFigures([dashboards] { dashboards->makeKept(); });
}

} // namespace velmora::demo
