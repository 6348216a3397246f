// The dashboard below the views: the reader and mapper of the answer (each overview absent, the
// optional lists, counts cut to whole numbers, the selected venue, a wrong type failing the whole
// answer with the key named), the request's query, the venue zones recorded from the answer
// without another request, the dashboard's state (what it reloads on, the previous dashboard kept
// during a reload, only the live run carrying the venues), and what the page derives: the
// greeting by the hour, the shortcuts and the overview access per member.

#include "features/accounts/providers/auth_providers.h"
#include "features/dashboard/data/dashboard_repository_impl.h"
#include "features/dashboard/presentation/dashboard_state.h"
#include "features/dashboard/providers/dashboard_providers.h"
#include "core/storage.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/di/kit_providers.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"
#include "support/network/settle.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"
#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_fixture.h"

#include <QCoro/QCoroTimer>
#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

const Currency dashboardRiyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// The demo's own dashboard for its owner: every overview, real rows of every reader. Made once.
QJsonObject ownerAnswer()
{
    static const QJsonObject answer = [] {
        Demo demo;
        if (!demo.signIn().isOk())
            qFatal("the demo owner could not sign in");
        const auto read = settle(guard(demo.net->api().get(QStringLiteral("/dashboard"))));
        if (!read.ok() || read.value->isErr())
            qFatal("the demo dashboard did not answer");
        return read.value->value().data().toObject().value("dashboard").toObject();
    }();
    return answer;
}

// `json` with `value` at the path of keys (an undefined value removes the last key).
QJsonObject dashboardWith(QJsonObject json, QStringList path, const QJsonValue &value)
{
    const QString key = path.takeFirst();
    if (path.isEmpty()) {
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        return json;
    }
    json.insert(key, dashboardWith(json.value(key).toObject(), path, value));
    return json;
}

AuthSession dashboardMember(std::optional<UserRole> role, QSet<PermissionKey> permissions, bool organization = true)
{
    AuthSession session;
    session.user.id = QStringLiteral("usr-1");
    session.user.firstName = QStringLiteral("Sara");
    if (organization) {
        Organization org;
        org.id = QStringLiteral("org-1");
        org.name = QStringLiteral("Al Noor");
        session.organization = org;
    }
    session.role = role;
    session.permissions = std::move(permissions);
    return session;
}

// A venue zone loader that counts how often it is asked.
class CountingZoneLoader final : public VenueZoneLoader {
public:
    QCoro::Task<VenueZoneNames> zones() override
    {
        ++calls;
        co_return VenueZoneNames{};
    }
    int calls = 0;
};

// A repository whose answers the test hands out one at a time, so that a run can be overtaken.
class HeldDashboards final : public DashboardRepository {
public:
    struct Call {
        std::optional<QString> financeVenueId;
        std::optional<QString> venueId;
    };
    QCoro::Task<Result<Dashboard>> dashboard(std::optional<QString> financeVenueId,
                                             std::optional<QString> venueId) override
    {
        calls.append({financeVenueId, venueId});
        const int mine = int(calls.size());
        while (released < mine)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        ++finished;
        if (failWith)
            co_return Err{failWith};
        co_return Ok{answers.value(mine - 1)};
    }
    QList<Call> calls;
    QList<Dashboard> answers;
    FailurePtr failWith;
    // The calls up to this one may answer.
    int released = 0;
    // How many calls have answered.
    int finished = 0;
};

} // namespace

Q_DECLARE_METATYPE(velmora::AuthSession)

class DashboardDataTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestPipeline> m_net;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<CountingZoneLoader> m_loader;
    std::shared_ptr<DashboardRepositoryImpl> m_repository;

    Dashboard readDashboard(const QJsonObject &dashboard, std::optional<QString> financeVenueId = std::nullopt,
                            std::optional<QString> venueId = std::nullopt)
    {
        m_net->transport->reply("GET", "/dashboard", 200, envelope(QJsonObject{{"dashboard", dashboard}}));
        return valueOf(m_repository->dashboard(std::move(financeVenueId), std::move(venueId)));
    }
    FailurePtr failureFor(const QJsonObject &dashboard)
    {
        m_net->transport->reply("GET", "/dashboard", 200, envelope(QJsonObject{{"dashboard", dashboard}}));
        return failureOf(m_repository->dashboard(std::nullopt, std::nullopt));
    }
    // A broken answer is an unknown failure whose cause, the readers' contract error, says what broke.
    static QString contractCause(const FailurePtr &failure)
    {
        if (!failure || failure->kind() != FailureKind::unknown)
            return QStringLiteral("not an unknown failure: ") + (failure ? failure->toString() : QStringLiteral("none"));
        const auto cause = failure->as<UnknownFailure>()->cause();
        return cause ? cause->message() : QStringLiteral("no cause");
    }

private Q_SLOTS:
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        settle(m_net->tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        m_context = std::make_shared<OrganizationContext>();
        m_loader = std::make_shared<CountingZoneLoader>();
        m_context->setVenueZoneLoader(m_loader);
        m_context->setCurrency(dashboardRiyal);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_repository = std::make_shared<DashboardRepositoryImpl>(
            std::make_shared<RestDashboardRemoteDataSource>(m_net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        m_repository.reset();
        m_net.reset();
    }

    // The query carries the selected venue, then the finance venue, each only when there is one.
    void theRequest_data()
    {
        QTest::addColumn<std::optional<QString>>("financeVenue");
        QTest::addColumn<std::optional<QString>>("venue");
        QTest::addColumn<QueryItems>("query");
        const std::optional<QString> none;
        QTest::newRow("neither") << none << none << QueryItems{};
        QTest::newRow("the selected venue") << none << std::optional<QString>("ven 1")
                                            << QueryItems{{"venue_id", "ven 1"}};
        QTest::newRow("the finance venue") << std::optional<QString>("ven-2") << none
                                           << QueryItems{{"finance_venue_id", "ven-2"}};
        QTest::newRow("both") << std::optional<QString>("ven-2") << std::optional<QString>("ven-1")
                              << QueryItems{{"venue_id", "ven-1"}, {"finance_venue_id", "ven-2"}};
        QTest::newRow("empty ids") << std::optional<QString>("") << std::optional<QString>("") << QueryItems{};
    }
    void theRequest()
    {
        QFETCH(std::optional<QString>, financeVenue);
        QFETCH(std::optional<QString>, venue);
        QFETCH(QueryItems, query);
        const Dashboard dashboard = readDashboard(QJsonObject{}, financeVenue, venue);
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/dashboard").last()), query);
        // An answer with nothing in it: no venues and no overview.
        QVERIFY(dashboard.venues.isEmpty());
        QVERIFY(!dashboard.selected && !dashboard.sales && !dashboard.operations && !dashboard.finance);
    }

    // An overview the answer leaves out (missing or null) is absent; the others stay as they came.
    void eachOverviewAbsent_data()
    {
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("asNull");
        for (const bool asNull : {false, true}) {
            const char *how = asNull ? "null" : "missing";
            QTest::addRow("no sales, %s", how) << QStringList{"sales"} << asNull;
            QTest::addRow("no operations, %s", how) << QStringList{"operations"} << asNull;
            QTest::addRow("no finance, %s", how) << QStringList{"finance"} << asNull;
            QTest::addRow("none, %s", how) << QStringList{"sales", "operations", "finance"} << asNull;
        }
    }
    void eachOverviewAbsent()
    {
        QFETCH(QStringList, left);
        QFETCH(bool, asNull);
        QJsonObject answer = ownerAnswer();
        for (const QString &key : left)
            answer = dashboardWith(answer, {key}, asNull ? QJsonValue() : QJsonValue(QJsonValue::Undefined));
        const Dashboard dashboard = readDashboard(answer);
        QCOMPARE(bool(dashboard.sales), !left.contains("sales"));
        QCOMPARE(bool(dashboard.operations), !left.contains("operations"));
        QCOMPARE(bool(dashboard.finance), !left.contains("finance"));
        QCOMPARE(dashboard.venues.size(), ownerAnswer().value("venues").toArray().size());
        QVERIFY(!dashboard.venues.isEmpty());
    }

    // Rows keep the answer's order and map through their own readers; counts are copied.
    void theRowsAndCounts()
    {
        const QJsonObject answer = ownerAnswer();
        const Dashboard dashboard = readDashboard(answer);
        const QJsonArray venues = answer.value("venues").toArray();
        for (qsizetype i = 0; i < venues.size(); ++i)
            QCOMPARE(dashboard.venues.at(i).id, venues.at(i).toObject().value("id").toString());
        const QJsonObject sales = answer.value("sales").toObject();
        QCOMPARE(dashboard.sales->holdCount, sales.value("hold_count").toInteger());
        QCOMPARE(dashboard.sales->expiringHolds.size(), sales.value("expiring_holds").toArray().size());
        for (qsizetype i = 0; i < dashboard.sales->expiringHolds.size(); ++i)
            QCOMPARE(dashboard.sales->expiringHolds.at(i).id,
                     sales.value("expiring_holds").toArray().at(i).toObject().value("id").toString());
        const QJsonArray events = answer.value("operations").toObject().value("next_events").toArray();
        QVERIFY(!events.isEmpty());
        QCOMPARE(dashboard.operations->nextEvents.size(), events.size());
        QCOMPARE(dashboard.operations->nextEvents.first().id, events.first().toObject().value("id").toString());
        QCOMPARE(dashboard.operations->eventCount, answer.value("operations").toObject().value("event_count").toInteger());
        // The finance report's totals, in the organization's currency.
        const double collected =
            answer.value("finance").toObject().value("report").toObject().value("summary").toObject().value("collected").toDouble();
        QCOMPARE(dashboard.finance->summary.collected, Money(qRound64(collected * 100), dashboardRiyal));
    }

    // A decimal count is cut to its whole part; optional counts stay absent when missing or null.
    void countsAndOptionalCounts()
    {
        QJsonObject answer = dashboardWith(ownerAnswer(), {"sales", "hold_count"}, 2.7);
        answer = dashboardWith(answer, {"sales", "awaiting_deposit_count"}, 0.2);
        answer = dashboardWith(answer, {"operations", "event_count"}, 3.9);
        answer = dashboardWith(answer, {"operations", "my_task_count"}, QJsonValue());
        answer = dashboardWith(answer, {"operations", "low_stock_count"}, QJsonValue(QJsonValue::Undefined));
        const Dashboard dashboard = readDashboard(answer);
        QCOMPARE(dashboard.sales->holdCount, 2);
        QCOMPARE(dashboard.sales->awaitingDepositCount, 0);
        QCOMPARE(dashboard.operations->eventCount, 3);
        QVERIFY(!dashboard.operations->myTaskCount);
        QVERIFY(!dashboard.operations->lowStockCount);
        const Dashboard counted = readDashboard(dashboardWith(ownerAnswer(), {"operations", "low_stock_count"}, 0));
        QCOMPARE(counted.operations->lowStockCount, std::optional<qint64>(0));
    }

    // "my_tasks" missing or null gives no task list and [] an empty one; "overdue" missing, null or
    // [] gives no dues.
    void theOptionalLists_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("hasTasks");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("null") << QJsonValue() << false;
        QTest::newRow("empty") << QJsonValue(QJsonArray()) << true;
    }
    void theOptionalLists()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, hasTasks);
        QJsonObject answer = dashboardWith(ownerAnswer(), {"operations", "my_tasks"}, value);
        answer = dashboardWith(answer, {"finance", "overdue"}, value);
        const Dashboard dashboard = readDashboard(answer);
        QCOMPARE(dashboard.operations->myTasks.has_value(), hasTasks);
        if (hasTasks)
            QVERIFY(dashboard.operations->myTasks->isEmpty());
        QVERIFY(dashboard.finance->overdue.isEmpty());
    }

    // The selected venue is the first venue of the answer with the answer's venue id.
    void theSelectedVenue_data()
    {
        QTest::addColumn<QJsonValue>("venueId");
        QTest::addColumn<int>("selected"); // index into the venues, -1 for none
        QTest::newRow("the second venue") << QJsonValue("v2") << 1;
        QTest::newRow("a duplicate id: the first") << QJsonValue("v1") << 0;
        QTest::newRow("an unknown venue") << QJsonValue("v9") << -1;
        QTest::newRow("null") << QJsonValue() << -1;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << -1;
    }
    void theSelectedVenue()
    {
        QFETCH(QJsonValue, venueId);
        QFETCH(int, selected);
        const QJsonObject venue = ownerAnswer().value("venues").toArray().first().toObject();
        QJsonObject first = venue;
        first["id"] = "v1";
        first["name"] = "First";
        QJsonObject second = venue;
        second["id"] = "v2";
        second["name"] = "Second";
        QJsonObject again = venue;
        again["id"] = "v1";
        again["name"] = "Again";
        QJsonObject answer{{"venues", QJsonArray{first, second, again}}};
        if (!venueId.isUndefined())
            answer.insert("venue_id", venueId);
        const Dashboard dashboard = readDashboard(answer);
        QCOMPARE(dashboard.venues.size(), 3);
        if (selected < 0) {
            QVERIFY(!dashboard.selected);
        } else {
            QVERIFY(dashboard.selected);
            QCOMPARE(dashboard.selected->name, dashboard.venues.at(selected).name);
        }
    }

    // The answer's venues record every venue's zone and mark them loaded: the times are read in
    // their own venue's zone without asking for the venues. A later duplicate id wins.
    void theVenueZones()
    {
        QJsonArray venues;
        const QJsonObject venue = ownerAnswer().value("venues").toArray().first().toObject();
        const QList<std::pair<QString, QString>> zones{
            {"v1", "Asia/Dubai"}, {"v2", "Europe/London"}, {"v1", "Asia/Tokyo"}};
        for (const auto &[id, zone] : zones) {
            QJsonObject row = venue;
            row["id"] = id;
            row["timezone"] = zone;
            venues.append(row);
        }
        readDashboard(QJsonObject{{"venues", venues}});
        QVERIFY(m_context->loaded());
        QCOMPARE(m_loader->calls, 0);
        const QHash<QString, WireZone> recorded = m_context->venueZones();
        QCOMPARE(recorded.value("v1"), WireZone::named(QStringLiteral("Asia/Tokyo")));
        QCOMPARE(recorded.value("v2"), WireZone::named(QStringLiteral("Europe/London")));
    }

    // A wrong type anywhere fails the whole answer, the key named; a venue without its zone too.
    void aWrongTypeFailsTheWholeAnswer_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("key");
        QTest::newRow("venues as an object") << QStringList{"venues"} << QJsonValue(QJsonObject()) << "venues";
        QTest::newRow("venue id as a number") << QStringList{"venue_id"} << QJsonValue(3) << "venue_id";
        QTest::newRow("sales as a list") << QStringList{"sales"} << QJsonValue(QJsonArray()) << "sales";
        QTest::newRow("hold count missing") << QStringList{"sales", "hold_count"} << QJsonValue(QJsonValue::Undefined)
                                            << "hold_count";
        QTest::newRow("today as text") << QStringList{"sales", "today"} << QJsonValue("x") << "today";
        QTest::newRow("event count as text") << QStringList{"operations", "event_count"} << QJsonValue("3")
                                             << "event_count";
        QTest::newRow("my tasks as text") << QStringList{"operations", "my_tasks"} << QJsonValue("x") << "my_tasks";
        QTest::newRow("low stock as text") << QStringList{"operations", "low_stock_count"} << QJsonValue("1")
                                           << "low_stock_count";
        QTest::newRow("report missing") << QStringList{"finance", "report"} << QJsonValue(QJsonValue::Undefined)
                                        << "report";
        QTest::newRow("overdue as an object") << QStringList{"finance", "overdue"} << QJsonValue(QJsonObject())
                                              << "overdue";
    }
    void aWrongTypeFailsTheWholeAnswer()
    {
        QFETCH(QStringList, path);
        QFETCH(QJsonValue, value);
        QFETCH(QString, key);
        const QString cause = contractCause(failureFor(dashboardWith(ownerAnswer(), path, value)));
        QVERIFY2(cause.contains(QLatin1Char('"') + key + QLatin1Char('"')), qPrintable(cause));
    }
    void aVenueWithoutItsZoneFails()
    {
        QJsonObject venue = ownerAnswer().value("venues").toArray().first().toObject();
        venue.remove("timezone");
        const QString cause = contractCause(failureFor(dashboardWith(ownerAnswer(), {"venues"}, QJsonArray{venue})));
        QVERIFY2(cause.contains("\"timezone\""), qPrintable(cause));
    }

    // Without the organization's currency the read fails before any mapping.
    void noCurrency()
    {
        m_context->setCurrency(std::nullopt);
        QCOMPARE(contractCause(failureFor(ownerAnswer())), QStringLiteral("No organization currency: not signed in."));
    }

    // The greeting changes at 12:00 and 17:00; Arabic says good
    // evening in the afternoon too.
    void theGreeting_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        QTest::newRow("00") << 0 << "Good morning, Sara" << "صباح الخير، Sara";
        QTest::newRow("11") << 11 << "Good morning, Sara" << "صباح الخير، Sara";
        QTest::newRow("12") << 12 << "Good afternoon, Sara" << "مساء الخير، Sara";
        QTest::newRow("16") << 16 << "Good afternoon, Sara" << "مساء الخير، Sara";
        QTest::newRow("17") << 17 << "Good evening, Sara" << "مساء الخير، Sara";
        QTest::newRow("23") << 23 << "Good evening, Sara" << "مساء الخير، Sara";
    }
    void theGreeting()
    {
        QFETCH(int, hour);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        const DashboardGreeting greeting = dashboardGreetingAt(hour);
        QCOMPARE(dashboardTitle(AppLocalizationsEn(), greeting, "Sara"), english);
        QCOMPARE(dashboardTitle(AppLocalizationsAr(), greeting, "Sara"), arabic);
    }

    // The shortcuts and the overview access per role and permission set.
    void theShortcutsAndAccess_data()
    {
        using M = AppModule;
        using P = PermissionKey;
        QTest::addColumn<AuthSession>("session");
        QTest::addColumn<QList<AppModule>>("shortcuts");
        QTest::addColumn<bool>("access");
        QList<AppModule> everyButTheDashboard = AppModule::available();
        everyButTheDashboard.removeFirst();
        QTest::newRow("owner") << dashboardMember(UserRole::owner, {}) << everyButTheDashboard << true;
        QTest::newRow("admin") << dashboardMember(UserRole::admin, {}) << everyButTheDashboard << true;
        QTest::newRow("sales")
            << dashboardMember(UserRole::sales, {P::dashboard, P::calendar, P::bookings, P::customers, P::contracts,
                                                 P::catalog, P::quotations})
            << QList<AppModule>{M::calendar, M::bookings, M::requests, M::customers, M::contracts, M::catalog} << true;
        QTest::newRow("crew") << dashboardMember(UserRole::operations, {P::calendar, P::events, P::tasks, P::inventory})
                              << QList<AppModule>{M::calendar, M::events, M::tasks, M::inventory} << true;
        QTest::newRow("reports only") << dashboardMember(UserRole::finance, {P::reports})
                                      << QList<AppModule>{M::reports} << true;
        QTest::newRow("settings needs its permission")
            << dashboardMember(UserRole::finance, {P::settings, P::expenses})
            << QList<AppModule>{M::expenses, M::settings} << false;
        QTest::newRow("nothing held") << dashboardMember(UserRole::operations, {}) << QList<AppModule>{} << false;
        QTest::newRow("no organization") << dashboardMember(UserRole::owner, {P::bookings}, false)
                                         << QList<AppModule>{} << false;
    }
    void theShortcutsAndAccess()
    {
        QFETCH(AuthSession, session);
        QFETCH(QList<AppModule>, shortcuts);
        QFETCH(bool, access);
        QCOMPARE(dashboardShortcuts(session), shortcuts);
        QCOMPARE(dashboardOverviewAccess(session), access);
    }

    // The dashboard loads again on each revision and venue it watches, keeps the previous dashboard
    // while it does, and only the run still current hands its venues to the switcher.
    void theDashboardState()
    {
        auto held = std::make_shared<HeldDashboards>();
        const auto named = [](const QString &id) {
            Dashboard dashboard;
            VenueSummary venue;
            venue.id = id;
            venue.name = id;
            dashboard.venues = {venue};
            return dashboard;
        };
        held->answers = {named("first"), named("overtaken"), named("third")};
        ProviderContainer container(std::vector<Override>{
            dashboardRepositoryProvider.overrideWithValue(std::shared_ptr<DashboardRepository>(held)),
            sessionProvider.overrideWithValue(std::optional<AuthSession>()),
            preferencesProvider.overrideWithValue(std::shared_ptr<Preferences>(std::make_shared<InMemoryPreferences>()))});
        auto keep = container.listen(dashboardProvider, [](const auto &) {});
        QStringList carriedSeen;
        auto carrying = container.listen(carriedVenuesProvider, [&carriedSeen](const std::optional<QList<VenueSummary>> &venues) {
            if (venues && !venues->isEmpty())
                carriedSeen.append(venues->first().id);
        });
        QTRY_COMPARE(held->calls.size(), 1);
        QVERIFY(!held->calls.first().venueId && !held->calls.first().financeVenueId);
        held->released = 1;
        QTRY_VERIFY(container.read(dashboardProvider).hasValue() && !container.read(dashboardProvider).isLoading());
        QCOMPARE(container.read(carriedVenuesProvider)->first().id, QStringLiteral("first"));

        // A new venue: the first dashboard stays while the new one loads.
        container.read(selectedVenueIdProvider.notifier()).select(QStringLiteral("ven-1"));
        QTRY_COMPARE(held->calls.size(), 2);
        QCOMPARE(held->calls.last().venueId, std::optional<QString>("ven-1"));
        QVERIFY(container.read(dashboardProvider).isReloading());
        QCOMPARE(container.read(dashboardProvider).value().venues.first().id, QStringLiteral("first"));
        // Overtaken before it answers: a finance venue change starts a third run.
        container.read(financeVenueProvider.notifier()).select(QStringLiteral("ven-2"));
        QTRY_COMPARE(held->calls.size(), 3);
        QCOMPARE(held->calls.last().financeVenueId, std::optional<QString>("ven-2"));
        held->released = 3;
        QTRY_COMPARE(held->finished, 3);
        QTRY_VERIFY(!container.read(dashboardProvider).isLoading());
        // The overtaken run answered too, and its venues went nowhere.
        QCOMPARE(carriedSeen, (QStringList{"first", "third"}));
        QCOMPARE(container.read(dashboardProvider).value().venues.first().id, QStringLiteral("third"));
        QCOMPARE(container.read(carriedVenuesProvider)->first().id, QStringLiteral("third"));

        // Every watched revision loads it again.
        held->answers.append({named("4"), named("5"), named("6"), named("7")});
        held->released = 7;
        container.read(bookingsRevisionProvider.notifier()).bump();
        QTRY_COMPARE(held->calls.size(), 4);
        container.read(operationsRevisionProvider.notifier()).bump();
        QTRY_COMPARE(held->calls.size(), 5);
        container.read(expensesRevisionProvider.notifier()).bump();
        QTRY_COMPARE(held->calls.size(), 6);
        container.read(venuesRevisionProvider.notifier()).bump();
        QTRY_COMPARE(held->calls.size(), 7);
        QTRY_VERIFY(!container.read(dashboardProvider).isLoading());

        // A failure is the provider's error and leaves the carried venues alone.
        held->failWith = ServerFailure::make(QStringLiteral("DOWN"));
        const QString carried = container.read(carriedVenuesProvider)->first().id;
        container.read(bookingsRevisionProvider.notifier()).bump();
        held->released = 8;
        QTRY_VERIFY(container.read(dashboardProvider).hasError() && !container.read(dashboardProvider).isLoading());
        QCOMPARE(container.read(dashboardProvider).error()->kind(), FailureKind::server);
        QCOMPARE(container.read(carriedVenuesProvider)->first().id, carried);
    }
};

VELMORA_TEST_CLASS(DashboardDataTest)
#include "dashboard_data_test.moc"
