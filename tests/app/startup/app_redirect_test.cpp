/*
 * Drives the start-up redirect through tables of sign-in state, update gate and location, and
 * checks where each location leads. Rows carry a Who value that stateOf turns into a full
 * AuthState, so a table names a situation without building it. The same redirect is checked three
 * ways: one step through appRedirect, repeated steps through hops until it stops, and inside a
 * Router with the program's routes. returnTargetOf has its own table for which `from` values are
 * accepted. An empty expected text stands for "no redirect" or "no target".
 */
#include "app/router/app_redirect.h"
#include "app/router/app_router.h"
#include "shared/navigation/routes.h"
#include "shared/navigation/app_module.h"
#include "platform/routing/router.h"
#include "support/test_support.h"

using namespace velmora;

// Lets the gate travel through the QVariant-based test columns. It specialises a Qt template, so
// it has to stand outside any namespace.
Q_DECLARE_METATYPE(velmora::UpdateGate)

namespace {

// The sign-in states the table names.
enum class Who {
    // Rows store these as int and cast back with Who(who), so the enum needs no metatype. A new
    // value also needs its case in stateOf.
    restoring,
    restoreFailed,
    signedOutExpired,
    signedOutByUser,
    owner,           // every module
    staffNoGrants,   // a staff member without any permission
    calendarOnly,    // a member whose first permitted module is the calendar
    bookingsOnly,    // bookings, no staff
    mustChangePassword,
};

// The role and the permission set are given separately because an owner passes an empty set here
// and is still expected to open every module, while staff with the same empty set open none of the
// restricted ones.
AuthSession session(UserRole role, QSet<PermissionKey> permissions, bool mustChange = false)
{
    AuthSession s;
    s.user.id = QStringLiteral("usr-1");
    s.user.email = QStringLiteral("sara@alnoor.sa");
    // The forced password change is a property of the user, not of the session's role or
    // permissions.
    s.user.mustChangePassword = mustChange;
    s.organization = Organization{};
    s.role = role;
    s.permissions = std::move(permissions);
    return s;
}

AuthState stateOf(Who who)
{
    switch (who) {
    case Who::restoring:
        return AuthRestoring{};
    case Who::restoreFailed:
        return AuthRestoreFailed{};
    case Who::signedOutExpired:
        // Differs from the next case in what the redirect remembers: after an expiry
        // "/calendar?d=2" is kept as the return target, after the member's own sign-out it is
        // dropped.
        return SignedOut{.end = SessionEnd::expired};
    case Who::signedOutByUser:
        return SignedOut{.end = std::nullopt, .byUser = true};
    case Who::owner:
        return SignedIn{session(UserRole::owner, {})};
    case Who::staffNoGrants:
        return SignedIn{session(UserRole::staff, {})};
    case Who::calendarOnly:
        // Holds bookings too, yet home is expected to be "/calendar". A QSet has no order, so
        // "first permitted" cannot come from the order written here.
        return SignedIn{session(UserRole::sales, {PermissionKey::calendar, PermissionKey::bookings})};
    case Who::bookingsOnly:
        // Has no staff permission, which is what makes "/staff" the refused page in the tables.
        return SignedIn{session(UserRole::sales, {PermissionKey::dashboard, PermissionKey::bookings})};
    case Who::mustChangePassword:
        return SignedIn{session(UserRole::owner, {}, true)};
    }
    // Reached only by a value outside the enumerators, for instance a wrong int cast back to Who.
    return AuthRestoring{};
}

// The redirect run to its fixed point, as the router runs it on arrival at each new location.
QStringList hops(const AuthState &state, QString location, UpdateGate gate)
{
    // Holds only the locations redirected to, never the starting one, so a location that stays
    // gives an empty list.
    QStringList visited;
    // The bound turns an endless loop of redirects into a failed comparison instead of a hanging
    // test.
    for (int i = 0; i < 10; ++i) {
        const std::optional<QString> next = appRedirect(state, RouteUri::parse(location), gate);
        if (!next)
            return visited;
        visited << *next;
        // Each result becomes the next input while state and gate stay fixed. For calendarOnly,
        // "/?from=%2Fdashboard" gives "/dashboard", that gives "/no-access", and the third run
        // returns nothing.
        location = *next;
    }
    // Not a path, so no expected list can match it; the ten hops before it show the loop in the
    // failure output.
    visited << QStringLiteral("<no fixed point>");
    return visited;
}

// A letter as a percent escape: 'v' is "%76" ("%76" in lower case too: digits only).
QString escaped(QChar c, bool lower = false)
{
    // Padding keeps two digits for codes below 16; it does not shorten, so the result is one valid
    // escape only up to 0xFF. The case matters for letters such as 'k', which is "%6B" or "%6b".
    const QString hex = QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0'));
    return QLatin1Char('%') + (lower ? hex.toLower() : hex.toUpper());
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row,
// so the two must be renamed together.
class AppRedirectTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One step of the redirect: where `target` goes instead (empty: it stays).
    void redirect_data()
    {
        QTest::addColumn<int>("who");
        QTest::addColumn<UpdateGate>("gate");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");
        // Values are streamed by position, so their order and types must match the columns above;
        // hence the cast to int and the conversion to QString.
        const auto row = [](const char *name, Who who, UpdateGate gate, const char *target, const char *expected) {
            QTest::newRow(name) << int(who) << gate << QString::fromUtf8(target) << QString::fromUtf8(expected);
        };
        const UpdateGate open = UpdateGate::open;
        const UpdateGate checking = UpdateGate::checking;
        const UpdateGate blocked = UpdateGate::blocked;

        // The gate comes first, for every path and every sign-in state.
        row("blocked: a module page", Who::owner, blocked, "/bookings", "/update-required");
        // With the gate open a public page stays for a signed-out visitor, so this row fails if
        // public paths are tested before the gate.
        row("blocked: a public booking page", Who::signedOutByUser, blocked, "/book/abc", "/update-required");
        row("blocked: the splash", Who::restoring, blocked, "/", "/update-required");
        row("blocked: the gate's page stays", Who::owner, blocked, "/update-required", "");
        // The whole target, query included, is encoded into one `from` value, so x=1 remains part
        // of the target and does not become a parameter of the splash.
        row("checking: the splash keeps the target", Who::owner, checking, "/bookings/b1?x=1",
            "/?from=%2Fbookings%2Fb1%3Fx%3D1");
        // Without this stop the splash would wrap itself in a new `from` on every run.
        row("checking: the splash stays", Who::restoring, checking, "/?from=%2Fdashboard", "");
        row("checking: the gate's page goes to the splash", Who::owner, checking, "/update-required", "/");
        row("open: the gate's page goes to the splash", Who::owner, open, "/update-required", "/");

        // Paths every state treats alike.
        row("account is settings, query kept", Who::owner, open, "/account?tab=x", "/settings?tab=x");
        row("public booking page while signed out", Who::signedOutExpired, open, "/book/c1", "");
        row("public status page while restoring", Who::restoring, open, "/book/status/t1", "");
        row("splash to a public page as return target", Who::signedOutByUser, open, "/?from=%2Fbook%2Fc1",
            "/book/c1");

        // Restoring the session: the splash waits, keeping the target.
        row("restoring: a module page", Who::restoring, open, "/calendar?d=2", "/?from=%2Fcalendar%3Fd%3D2");
        row("restore failed: the splash stays", Who::restoreFailed, open, "/?from=%2Fdashboard", "");

        // Signed out.
        row("expired: the target becomes the return target", Who::signedOutExpired, open, "/calendar?d=2",
            "/login?from=%2Fcalendar%3Fd%3D2");
        // The inner target is handed on, not the splash's own location, and is encoded once: the
        // value stays "%2Fbookings..." and does not become "%252Fbookings...".
        row("expired: the splash passes its return target on", Who::signedOutExpired, open,
            "/?from=%2Fbookings%2Fb1%3Fx%3D1", "/login?from=%2Fbookings%2Fb1%3Fx%3D1");
        row("expired: the splash without a target", Who::signedOutExpired, open, "/", "/login");
        row("signed out by the member: no return target", Who::signedOutByUser, open, "/calendar?d=2", "/login");
        row("signed out: the sign-in page stays", Who::signedOutExpired, open, "/login?from=%2Fstaff", "");
        row("signed out: sign-up stays", Who::signedOutByUser, open, "/sign-up", "");
        row("signed out: change-password is not a sign-in page", Who::signedOutByUser, open, "/change-password",
            "/login");

        // Signed in.
        row("signed in: splash to its return target", Who::owner, open, "/?from=%2Fbookings%2Fb1%3Fx%3D1",
            "/bookings/b1?x=1");
        row("signed in: login to its return target", Who::owner, open, "/login?from=%2Fstaff", "/staff");
        row("signed in: splash without target goes home", Who::owner, open, "/", "/dashboard");
        // Decoded, the target begins with two slashes, which in a URL reference introduces a host
        // rather than a path.
        row("refused target: two slashes", Who::owner, open, "/?from=%2F%2Fevil.com", "/dashboard");
        // Accepting "/" would send the splash back to itself for ever.
        row("refused target: the splash", Who::owner, open, "/?from=%2F", "/dashboard");
        // The comparison has to be on the path alone: "/login?x=1" is still the sign-in page.
        row("refused target: login with a query", Who::owner, open, "/login?from=%2Flogin%3Fx%3D1", "/dashboard");
        row("refused target: no leading slash", Who::owner, open, "/?from=staff", "/dashboard");
        row("signed in: change-password without a forced change goes home", Who::owner, open, "/change-password",
            "/dashboard");
        row("forced change: any page", Who::mustChangePassword, open, "/bookings", "/change-password");
        // The return target is dropped here, not carried along to the password page.
        row("forced change: the splash with a target", Who::mustChangePassword, open, "/?from=%2Fbookings",
            "/change-password");
        row("forced change: its own page stays", Who::mustChangePassword, open, "/change-password", "");
        row("forced change: public pages stay", Who::mustChangePassword, open, "/book/c1", "");
        row("module not open", Who::bookingsOnly, open, "/staff", "/no-access");
        row("module open", Who::bookingsOnly, open, "/bookings/b1", "");
        row("outside the modules", Who::bookingsOnly, open, "/my-work", "");
        // With no permitted module to choose, settings serves as home.
        row("no permissions: home is settings", Who::staffNoGrants, open, "/login", "/settings");
        row("first permitted module is home", Who::calendarOnly, open, "/login", "/calendar");
    }
    void redirect()
    {
        QFETCH(int, who);
        QFETCH(UpdateGate, gate);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        const std::optional<QString> next = appRedirect(stateOf(Who(who)), RouteUri::parse(target), gate);
        // Maps "stays" to the empty text used in the rows.
        QCOMPARE(next.value_or(QString()), expected);
    }

    // The router runs the redirect again on arrival; every chain ends at a fixed point, in at most
    // two further hops.
    void chainsEnd_data()
    {
        QTest::addColumn<int>("who");
        QTest::addColumn<UpdateGate>("gate");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("expected");
        const auto row = [](const char *name, Who who, UpdateGate gate, const char *start, QStringList expected) {
            QTest::newRow(name) << int(who) << gate << QString::fromUtf8(start) << expected;
        };
        row("start while checking", Who::restoring, UpdateGate::checking, "/dashboard", {"/?from=%2Fdashboard"});
        row("start, signed in", Who::owner, UpdateGate::open, "/?from=%2Fdashboard", {"/dashboard"});
        // The first step trusts the return target without looking at permissions; the module check
        // comes on arrival, which is why there are two hops.
        row("start, dashboard not open", Who::calendarOnly, UpdateGate::open, "/?from=%2Fdashboard",
            {"/dashboard", "/no-access"});
        row("start, signed out", Who::signedOutExpired, UpdateGate::open, "/?from=%2Fdashboard",
            {"/login?from=%2Fdashboard"});
        row("target not open after sign-in", Who::bookingsOnly, UpdateGate::open, "/login?from=%2Fstaff",
            {"/staff", "/no-access"});
        row("gate closes on a page", Who::owner, UpdateGate::blocked, "/bookings", {"/update-required"});
        row("forced change from a sign-in page", Who::mustChangePassword, UpdateGate::open, "/login?from=%2Fstaff",
            {"/change-password"});
    }
    void chainsEnd()
    {
        QFETCH(int, who);
        QFETCH(UpdateGate, gate);
        QFETCH(QString, start);
        QFETCH(QStringList, expected);
        // Compares the entire chain, so an extra hop fails as surely as a wrong one.
        QCOMPARE(hops(stateOf(Who(who)), start, gate), expected);
    }

    // A module's page is reached only by a member it is open to, however its path is spelt: the
    // redirect checks the path the router matches (one decoding), so "/%76enues" is "/venues".
    // Driven through the program's router, path table and redirect.
    void everySpellingOfAModuleIsChecked_data()
    {
        QTest::addColumn<int>("who");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("reaches");
        int modules = 0;
        for (AppModule module : AppModule::available()) {
            // Skipped because staffNoGrants could open such a module, while the rows below expect
            // that member to be refused.
            if (module.openToAllMembers())
                continue;
            ++modules;
            const QString name = module.name();
            QString allEscaped;
            for (QChar c : name)
                allEscaped += escaped(c, true);
            const QString first = escaped(name.front()) + name.mid(1);
            // Only owner rows expect to arrive. The "(permitted)" suffix keeps names distinct
            // where both members use the same spelling.
            const auto row = [&](const char *spelling, const QString &location, Who who = Who::staffNoGrants) {
                const bool reaches = who == Who::owner;
                QTest::addRow("%s %s%s", qPrintable(name), spelling, reaches ? " (permitted)" : "")
                    << int(who) << name << location << reaches;
            };
            row("plain", QLatin1Char('/') + name);
            row("first letter escaped", QLatin1Char('/') + first);
            row("last letter escaped", QLatin1Char('/') + name.chopped(1) + escaped(name.back()));
            row("every letter escaped, lower case", QLatin1Char('/') + allEscaped);
            row("escaped, trailing slash", QLatin1Char('/') + first + QLatin1Char('/'));
            row("escaped, a child", QLatin1Char('/') + first + QStringLiteral("/x1"));
            // For "venues" this is "/%2576enues": one decoding leaves "/%76enues" as literal text,
            // which is not the module's path.
            row("escaped twice", QStringLiteral("/%25") + escaped(name.front()).mid(1) + name.mid(1));
            // Encoding turns the '%' into "%25", so reading `from` gives back "/%76enues", still
            // escaped when the router receives it.
            row("sign-in return target", QStringLiteral("/login?from=") + encodeUriComponent(QLatin1Char('/') + first));
            row("splash return target", QStringLiteral("/?from=") + encodeUriComponent(QLatin1Char('/') + first));
            // Shows that the escaped spelling does lead to the module, so the refused rows cannot
            // pass merely because nothing matched.
            row("first letter escaped", QLatin1Char('/') + first, Who::owner);
            row("every letter escaped, lower case", QLatin1Char('/') + allEscaped, Who::owner);
        }
        // Guards against a shortened or empty module list, which would quietly drop rows. Adding
        // or removing a restricted module changes this number.
        QCOMPARE(modules, 17);
    }
    void everySpellingOfAModuleIsChecked()
    {
        QFETCH(int, who);
        QFETCH(QString, module);
        QFETCH(QString, location);
        QFETCH(bool, reaches);
        // The redirect lambda holds this by reference, so it must be declared before the router
        // and outlive it.
        const AuthState state = stateOf(Who(who));
        Router router(RouterConfig{appRoutes(), QStringLiteral("/more"), [&state](const RouteUri &target) {
                                       return appRedirect(state, target, UpdateGate::open);
                                   }});
        router.go(location);
        bool reached = false;
        // A match anywhere in the chain counts, not just at its end, so landing on a page nested
        // under the module's route is also reaching it.
        for (const RouteDef *route : router.state().match.chain)
            reached = reached || route->path == QLatin1Char('/') + module;
        QCOMPARE(reached, reaches);
        // A permitted member must end at the plain spelling. For refused ones the final location
        // is compared only when the location has neither "%25" nor "/x1"; the twice-escaped, child
        // and both return-target rows check just that the module was not reached.
        if (reaches)
            QCOMPARE(router.location(), QLatin1Char('/') + module);
        else if (!location.contains(QStringLiteral("%25")) && !location.contains(QStringLiteral("/x1")))
            QCOMPARE(router.location(), Routes::noAccess);
    }

    void returnTarget_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");
        // One decoding only: "%2520" becomes "%20", so the target's own escape survives. A second
        // would turn it into a space.
        QTest::newRow("kept as written") << "/?from=%2Fbookings%3Fq%3Da%2520b" << "/bookings?q=a%20b";
        QTest::newRow("none") << "/" << "";
        QTest::newRow("two slashes") << "/?from=%2F%2Fevil.com" << "";
        QTest::newRow("back to the splash") << "/?from=%2F%3Fx%3D1" << "";
        QTest::newRow("to login") << "/?from=%2Flogin" << "";
        // "%256C" decodes to "%6C", which the path check must read as 'l' to recognise "/login".
        QTest::newRow("to login, spelt with an escape") << "/?from=%2F%256Cogin" << "";
        QTest::newRow("relative") << "/?from=bookings" << "";
        // Decodes to "/a b%zz", where "%zz" is no valid escape.
        QTest::newRow("not a location") << "/?from=%2Fa%20b%25zz" << "";
    }
    void returnTarget()
    {
        QFETCH(QString, location);
        QFETCH(QString, expected);
        QCOMPARE(returnTargetOf(RouteUri::parse(location)).value_or(QString()), expected);
    }
};

// The moc output is included after the class because Q_OBJECT is used in a .cpp file and the
// generated code needs the full definition.
VELMORA_TEST_CLASS(AppRedirectTest)
#include "app_redirect_test.moc"
