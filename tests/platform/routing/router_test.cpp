/*
 * Checks route matching, the refusal of faulty tables, and the router's navigation, redirects and
 * announcements. The matching checks flatten a match into two strings, its chain and its
 * parameters, so that a data row can state the expected result on one line. The navigation checks
 * build a Router on the stack, move it with go, refresh or a counter, and read its location, state
 * and signal right after the call. No event loop runs in between, so a navigation has to be
 * finished, redirects included, when the call returns.
 */
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"
#include "support/test_support.h"

#include <QWidget>

using namespace velmora;

namespace {

// Pages are never built here: the router itself makes no widgets.
RoutePageBuilder page()
{
    // The builder returns null but must exist, because a page without a builder makes the table
    // invalid.
    return [](QWidget *, const RouteMatch &) -> QWidget * { return nullptr; };
}
RouteShellBuilder frame()
{
    return [](QWidget *, const RouteMatch &) -> RouteShellFrame * { return nullptr; };
}

// A table shaped like the program's: top-level pages, and a shell around the module pages with
// static children before the parameter child.
std::vector<RouteDef> table()
{
    // Order matters among siblings: with ":bookingId" ahead of "new", the path /bookings/new would
    // match as bookingId=new. Top-level paths and those directly inside the shell start with a
    // slash, while children of a page must not.
    return {
        RouteDef::page("/", page()),
        RouteDef::page("/login", page()),
        RouteDef::page("/book/status/:token", page()),
        RouteDef::page("/book/:code", page()),
        RouteDef::shell(frame(),
                        {
                            RouteDef::page("/bookings", page(), {},
                                           {
                                               RouteDef::page("links", page()),
                                               RouteDef::page("new", page()),
                                               RouteDef::page(":bookingId", page(), {},
                                                              {
                                                                  RouteDef::page("edit", page()),
                                                                  RouteDef::page("invoices/:invoiceId", page()),
                                                              }),
                                           }),
                            RouteDef::page("/venues", page(), {},
                                           {RouteDef::page(":venueId/halls/:hallId", page())}),
                            RouteDef::page("/more", page()),
                        }),
    };
}

// The matched routes' paths from the outermost, "shell" for a shell route; empty when nothing
// matched.
QString chainOf(const RouteMatch &match)
{
    QStringList parts;
    for (const RouteDef *route : match.chain)
        parts.append(route->isShell() ? QStringLiteral("shell") : route->path);
    return parts.join(QLatin1Char(' '));
}

// The matched parameters as sorted "key=value" words, so the text does not depend on the order in
// the path: /venues/v1/halls/h2 gives "hallId=h2 venueId=v1".
QString parametersOf(const RouteMatch &match)
{
    QStringList parts;
    for (auto it = match.parameters.constBegin(); it != match.parameters.constEnd(); ++it)
        parts.append(it.key() + QLatin1Char('=') + it.value());
    parts.sort();
    return parts.join(QLatin1Char(' '));
}

// Records what reaches the background error handler while it lives.
struct ReportedErrors {
    // The handler captures this object, so it has to stay where it was built until the destructor
    // puts the previous handler back. An exception_ptr cannot be read directly, hence the rethrow
    // to get at the message.
    ReportedErrors()
    {
        previous = setBackgroundErrorHandler([this](const QString &, std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                messages.append(QString::fromUtf8(e.what()));
            }
        });
    }
    ~ReportedErrors() { setBackgroundErrorHandler(previous); }
    BackgroundErrorHandler previous;
    QStringList messages;
};

} // namespace

class RouterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matchesFirstToLastWithParameters_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("chain");
        QTest::addColumn<QString>("parameters");
        QTest::newRow("root") << "/" << "/" << "";
        // Only the path takes part in matching; "from" is a query value and does not appear among
        // the route parameters.
        QTest::newRow("top-level page") << "/login?from=%2Fstaff" << "/login" << "";
        QTest::newRow("longer static route first") << "/book/status/t1" << "/book/status/:token" << "token=t1";
        QTest::newRow("parameter route after it") << "/book/c1" << "/book/:code" << "code=c1";
        QTest::newRow("module page in the shell") << "/bookings" << "shell /bookings" << "";
        QTest::newRow("static child before parameter") << "/bookings/links" << "shell /bookings links" << "";
        QTest::newRow("new is not a booking id") << "/bookings/new?date=2025-01-01" << "shell /bookings new" << "";
        QTest::newRow("parameter child") << "/bookings/b1" << "shell /bookings :bookingId" << "bookingId=b1";
        QTest::newRow("grandchild") << "/bookings/b1/edit" << "shell /bookings :bookingId edit" << "bookingId=b1";
        // Parameters add up along the chain: bookingId comes from the parent route and invoiceId
        // from its child.
        QTest::newRow("two parameters")
            << "/bookings/b1/invoices/i9" << "shell /bookings :bookingId invoices/:invoiceId" << "bookingId=b1 invoiceId=i9";
        // A single route may cover several segments; here the child takes "v1", "halls" and "h2"
        // together.
        QTest::newRow("multi-segment child")
            << "/venues/v1/halls/h2" << "shell /venues :venueId/halls/:hallId" << "hallId=h2 venueId=v1";
        // The escaped slashes stay within one segment, so the value "a/../links" cannot lead to
        // the static "links" page.
        QTest::newRow("encoded slash stays one parameter")
            << "/bookings/a%2F..%2Flinks/edit" << "shell /bookings :bookingId edit" << "bookingId=a/../links";
        QTest::newRow("trailing slash") << "/bookings/" << "shell /bookings" << "";
        QTest::newRow("fragment ignored") << "/more#top" << "shell /more" << "";
        // The whole path must be used up. "/bookings/b1" would match, but nothing takes "delete",
        // so the result is no match at all and not the part of the chain that fitted.
        QTest::newRow("unknown child") << "/bookings/b1/delete" << "" << "";
        QTest::newRow("unknown path") << "/nowhere" << "" << "";
        QTest::newRow("prefix is not a match") << "/bookingsx" << "" << "";
        QTest::newRow("case matters") << "/Bookings" << "" << "";
        QTest::newRow("empty parameter") << "/book/status//x" << "" << "";
        QTest::newRow("relative path") << "bookings" << "" << "";
        // "halls" fits, but no segment is left for :hallId, and /venues alone would leave two
        // segments over.
        QTest::newRow("venue without hall") << "/venues/v1/halls" << "" << "";
    }
    void matchesFirstToLastWithParameters()
    {
        QFETCH(QString, location);
        // The match holds RouteDef pointers, so the table gets a name here and outlives it instead
        // of being a temporary.
        const std::vector<RouteDef> routes = table();
        const RouteMatch match = matchRoute(routes, RouteUri::parse(location));
        QTEST(chainOf(match), "chain");
        QTEST(parametersOf(match), "parameters");
        // An empty chain text has to mean the same as found() being false, and shell() must be set
        // exactly when the chain begins with a shell.
        QCOMPARE(match.found(), !chainOf(match).isEmpty());
        QCOMPARE(match.shell() != nullptr, chainOf(match).startsWith(QLatin1String("shell")));
    }

    void aParameterListedFirstShadowsAStaticSibling()
    {
        // Both routes fit /bookings/links equally well, so position alone decides; a static path
        // gets no preference over a parameter.
        const std::vector<RouteDef> routes{RouteDef::page("/bookings/:id", page()),
                                           RouteDef::page("/bookings/links", page())};
        QCOMPARE(matchRoute(routes, RouteUri::parse(QStringLiteral("/bookings/links"))).route()->path,
                 QStringLiteral("/bookings/:id"));
    }

    void faultyTablesAreRefused_data()
    {
        QTest::addColumn<int>("fault");
        // The number selects a case in the switch of the test below. A new row needs a new case
        // there, or it would check an empty table.
        QTest::newRow("top-level path without slash") << 0;
        QTest::newRow("child path with slash") << 1;
        QTest::newRow("page without builder") << 2;
        QTest::newRow("shell without children") << 3;
        QTest::newRow("shell in a shell") << 4;
        QTest::newRow("empty parameter name") << 5;
    }
    void faultyTablesAreRefused()
    {
        QFETCH(int, fault);
        std::vector<RouteDef> routes;
        switch (fault) {
        case 0: routes = {RouteDef::page("login", page())}; break;
        case 1: routes = {RouteDef::page("/bookings", page(), {}, {RouteDef::page("/links", page())})}; break;
        case 2: routes = {RouteDef::page("/login", {})}; break;
        case 3: routes = {RouteDef::shell(frame(), {})}; break;
        // The inner shell has a builder and a valid child, so the nesting is the only fault in
        // this table.
        case 4: routes = {RouteDef::shell(frame(), {RouteDef::shell(frame(), {RouteDef::page("/a", page())})})}; break;
        case 5: routes = {RouteDef::page("/book/:", page())}; break;
        }
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, checkRouteTable(routes));
        // The constructor must refuse the same tables, so that a fault shows at start and not at
        // the first navigation to the bad route.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Router(RouterConfig{.routes = routes}));
    }

    void navigationReplacesTheLocationAndAnnouncesIt()
    {
        Router router({.routes = table(), .initialLocation = QStringLiteral("/login")});
        QCOMPARE(router.location(), QStringLiteral("/login"));
        // The spy is attached after construction, so the initial location is not part of its
        // counts.
        QSignalSpy changed(&router, &Router::locationChanged);

        router.go(QStringLiteral("/bookings/b1?tab=pay"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(router.location(), QStringLiteral("/bookings/b1?tab=pay"));
        QCOMPARE(router.state().match.parameter(QStringLiteral("bookingId")), QStringLiteral("b1"));
        QCOMPARE(router.state().match.queryParameters().value(QStringLiteral("tab")), QStringLiteral("pay"));

        router.go(QStringLiteral("/bookings/b1?tab=pay")); // where it already is: nothing to announce
        router.refresh();
        QCOMPARE(changed.size(), 1);

        // An unknown location is still a move: it becomes the current location and is announced,
        // with an empty match. The error text stays empty, since no redirect failed.
        router.go(QStringLiteral("/nowhere"));
        QCOMPARE(changed.size(), 2);
        QVERIFY(!router.state().match.found());
        QCOMPARE(router.state().error, QString());
    }

    // The redirect runs on the target, then on each location it names, until one stays.
    void redirectsRunToAFixedPoint()
    {
        QStringList asked;
        // Three steps from /account?tab=x: the path is swapped to /settings with the query kept,
        // then that whole location is escaped into the "from" of /login, and /login answers with
        // itself, which ends the run.
        const RouteRedirect redirect = [&asked](const RouteUri &target) -> std::optional<QString> {
            asked.append(target.toString());
            if (target.path() == QLatin1String("/account"))
                return target.withPath(QStringLiteral("/settings")).toString();
            if (target.path() == QLatin1String("/settings"))
                return QStringLiteral("/login?from=") + encodeUriComponent(target.toString());
            if (target.path() == QLatin1String("/login"))
                return target.toString(); // naming itself means staying
            return std::nullopt;
        };
        Router router({.routes = table(), .initialLocation = QStringLiteral("/"), .redirect = redirect});
        // The constructor has already asked once, for the initial location, so the list is cleared
        // before the navigation is measured.
        QCOMPARE(asked, QStringList{"/"});
        asked.clear();

        router.go(QStringLiteral("/account?tab=x"));
        // Each location is asked about exactly once; the last one naming itself does not cause
        // another run.
        QCOMPARE(asked, (QStringList{"/account?tab=x", "/settings?tab=x", "/login?from=%2Fsettings%3Ftab%3Dx"}));
        QCOMPARE(router.location(), QStringLiteral("/login?from=%2Fsettings%3Ftab%3Dx"));
        QCOMPARE(router.state().uri().queryParameter(QStringLiteral("from")), std::optional<QString>("/settings?tab=x"));
    }

    void theInitialLocationIsRedirectedToo()
    {
        // "/" has to be left alone whatever its query. Otherwise /?from=%2Fbookings would be
        // redirected again, with its own location wrapped into a new "from".
        const RouteRedirect toSplash = [](const RouteUri &target) -> std::optional<QString> {
            if (target.path() == QLatin1String("/"))
                return std::nullopt;
            return QStringLiteral("/?from=") + encodeUriComponent(target.toString());
        };
        Router router({.routes = table(), .initialLocation = QStringLiteral("/bookings"), .redirect = toSplash});
        QCOMPARE(router.location(), QStringLiteral("/?from=%2Fbookings"));
    }

    void aRedirectLoopFailsLoudlyInsteadOfLooping_data()
    {
        QTest::addColumn<bool>("cycle");
        QTest::addColumn<QString>("message");
        // The loop is found when an answer names a location already visited, here on the second
        // run, before the limit of 3 is reached.
        QTest::newRow("back and forth") << true << "Redirect loop: /a → /b → /a";
        // With a limit of 3, the fourth answer, /a1111, is one redirect too many. It still appears
        // in the message, which therefore lists five locations.
        QTest::newRow("past the limit") << false << "Redirect loop: /a → /a1 → /a11 → /a111 → /a1111";
    }
    void aRedirectLoopFailsLoudlyInsteadOfLooping()
    {
        QFETCH(bool, cycle);
        QFETCH(QString, message);
        int runs = 0;
        const RouteRedirect redirect = [&runs, cycle](const RouteUri &target) -> std::optional<QString> {
            ++runs;
            // /login is left out of the loop so that the router can be built, and so that the test
            // has somewhere to go afterwards.
            if (target.path() == QLatin1String("/login"))
                return std::nullopt;
            if (cycle)
                return target.path() == QLatin1String("/a") ? QStringLiteral("/b") : QStringLiteral("/a");
            return target.path() + QLatin1Char('1'); // never the same twice
        };
        Router router({.routes = table(), .initialLocation = QStringLiteral("/login"), .redirect = redirect,
                       .redirectLimit = 3});
        QSignalSpy changed(&router, &Router::locationChanged);
        ReportedErrors errors;
        // Building the router ran the redirect for /login, so the count starts again here.
        runs = 0;

        router.go(QStringLiteral("/a"));
        QCOMPARE(errors.messages, QStringList{message});
        QCOMPARE(runs, cycle ? 2 : 4);
        // A failed redirect is announced once, like any other move, and the locations tried on the
        // way are not announced.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(router.location(), QStringLiteral("/a")); // the location first asked for ...
        QVERIFY(!router.state().match.found());             // ... shown as not found
        QCOMPARE(router.state().error, message);

        // The next navigation is decided afresh.
        router.go(QStringLiteral("/login"));
        QCOMPARE(router.location(), QStringLiteral("/login"));
        // The error belongs to the failed navigation only and must not linger after a good one.
        QCOMPARE(router.state().error, QString());
    }

    // A refresh runs the redirect again for the current location, so a change of the state the
    // redirect reads moves the router without any navigation.
    void aBumpOfTheRefreshCounterRerunsTheRedirect()
    {
        bool signedIn = false;
        // Signed out, /bookings/b1 leads to /login?from=%2Fbookings%2Fb1; signed in, that login
        // page leads back to the decoded "from", or to /bookings if there is none. After either
        // step the next run answers nothing, so the two rules cannot chase each other.
        const RouteRedirect redirect = [&signedIn](const RouteUri &target) -> std::optional<QString> {
            const bool onLogin = target.path() == QLatin1String("/login");
            if (!signedIn && !onLogin)
                return QStringLiteral("/login?from=") + encodeUriComponent(target.toString());
            if (signedIn && onLogin)
                return target.queryParameter(QStringLiteral("from")).value_or(QStringLiteral("/bookings"));
            return std::nullopt;
        };
        // Declared before the router, so it is destroyed after it and the router never outlives
        // the counter it listens to.
        RefreshCounter counter;
        Router router({.routes = table(), .initialLocation = QStringLiteral("/bookings/b1"), .redirect = redirect});
        router.refreshOn(&counter);
        QCOMPARE(router.location(), QStringLiteral("/login?from=%2Fbookings%2Fb1"));
        QSignalSpy changed(&router, &Router::locationChanged);

        counter.bump(); // nothing the redirect reads has changed
        QCOMPARE(changed.size(), 0);

        signedIn = true;
        counter.bump();
        // The value counts bumps and not moves: two bumps, of which only the second changed the
        // location.
        QCOMPARE(counter.value(), 2);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(router.location(), QStringLiteral("/bookings/b1"));

        signedIn = false;
        // A direct refresh does the same as a bump, this time sending the member back to the login
        // page.
        router.refresh();
        QCOMPARE(router.location(), QStringLiteral("/login?from=%2Fbookings%2Fb1"));
    }

    // A listener that navigates while a change is being announced is served after it, in order.
    void aNavigationDuringAnAnnouncementFollowsIt()
    {
        Router router({.routes = table(), .initialLocation = QStringLiteral("/login")});
        QStringList seen;
        // The nested go runs inside the outer one's signal. The location check keeps the listener
        // from navigating again when /more is announced.
        connect(&router, &Router::locationChanged, this, [&] {
            seen.append(router.location());
            if (router.location() == QLatin1String("/bookings"))
                router.go(QStringLiteral("/more"));
        });
        router.go(QStringLiteral("/bookings"));
        // Checked straight after the outer call, so the waiting navigation must also be announced
        // before that call returns.
        QCOMPARE(seen, (QStringList{"/bookings", "/more"}));
        QCOMPARE(router.location(), QStringLiteral("/more"));
    }
};

VELMORA_TEST_CLASS(RouterTest)
#include "router_test.moc"
