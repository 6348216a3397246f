/*
 * Checks the text of every location that the Routes builders produce, that encoded ids survive
 * parsing, where a session lands first, and how paths are classified. Expected locations are
 * written out in full, so a change in the order of query entries or in the escaping fails a row.
 * RouteUri serves as the reader for the round trip, and FakeSession supplies the permissions for
 * homeFor.
 */
#include "shared/navigation/routes.h"
#include "platform/routing/route_uri.h"
#include "session_fake.h"
#include "support/test_support.h"

using namespace velmora;
using namespace std::chrono_literals;
using velmora::test::FakeSession;

namespace {

// Fixed dates keep the expected locations independent of the day on which the tests run.
const QDate jan1(2025, 1, 1);
const QDate jan31(2025, 1, 31);

} // namespace

class RoutesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyBuilder_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        // The builders run while the table is being filled, as arguments to this helper;
        // everyBuilder then only compares two finished strings.
        const auto row = [](const char *name, const QString &built, const char *expected) {
            QTest::newRow(name) << built << QString::fromUtf8(expected);
        };
        row("booking", Routes::booking("b1"), "/bookings/b1");
        row("editBooking", Routes::editBooking("b1"), "/bookings/b1/edit");
        row("invoice", Routes::invoice("b1", "i2"), "/bookings/b1/invoices/i2");
        row("newBooking empty", Routes::newBooking(), "/bookings/new");
        // Entries that are not set leave no trace in the query, and the date is written as year,
        // month and day with leading zeros.
        row("newBooking date only", Routes::newBooking({.date = QDate(2025, 3, 9)}), "/bookings/new?date=2025-03-09");
        row("newBooking customer before date", Routes::newBooking({.customerId = "c1", .date = jan1}),
            "/bookings/new?customer=c1&date=2025-01-01");
        // The query has an order of its own: customer, space_kind, space, date, session. It does
        // not follow the order of the fields in the initializer.
        row("newBooking every entry",
            Routes::newBooking({.customerId = "c1", .date = jan1, .sessionId = "s1", .spaceId = "hall-crystal",
                                .spaceKind = "hall"}),
            "/bookings/new?customer=c1&space_kind=hall&space=hall-crystal&date=2025-01-01&session=s1");
        row("request", Routes::request("r1"), "/requests/r1");
        row("customer", Routes::customer("c1"), "/customers/c1");
        row("contract", Routes::contract("k1"), "/contracts/k1");
        row("event", Routes::event("e1"), "/events/e1");
        row("venue", Routes::venue("ven-palace"), "/venues/ven-palace");
        row("hall", Routes::hall("ven-palace", "hall-crystal"), "/venues/ven-palace/halls/hall-crystal");
        row("resource", Routes::resource("res1"), "/resources/res1");
        row("stockItem", Routes::stockItem("st1"), "/inventory/st1");
        row("staffMember", Routes::staffMember("m1"), "/staff/m1");
        row("staffMemberTab", Routes::staffMemberTab("m1", "pay"), "/staff/m1?tab=pay");
        row("payslip", Routes::payslip("p1"), "/payroll/p1");
        row("myPayslip", Routes::myPayslip("p1"), "/my-work/payslips/p1");
        row("bookStatus", Routes::bookStatus("tok-1"), "/book/status/tok-1");
        row("bookStatus with slash and question mark", Routes::bookStatus("a/b?c"), "/book/status/a%2Fb%3Fc");
        // The wait is given in milliseconds and written as whole seconds, cut and not rounded:
        // 90,999 ms gives 90. The plus sign becomes %2B, since a bare + in a query is often read
        // as a space.
        row("verifyEmailFor", Routes::verifyEmailFor("a+b@x.co", 90'999ms), "/verify-email?email=a%2Bb%40x.co&resend=90");
        // A wait of zero is still written as resend=0, unlike an unset entry, which is left out.
        row("verifyEmailFor no wait", Routes::verifyEmailFor("m@x.co", 0ms), "/verify-email?email=m%40x.co&resend=0");
        row("expensesIn", Routes::expensesIn(jan1, jan31), "/expenses?from=2025-01-01&to=2025-01-31");
        row("paymentsReceivedIn", Routes::paymentsReceivedIn(jan1, jan31),
            "/payments?tab=received&from=2025-01-01&to=2025-01-31");
        // A missing venue is written as venue=all, whereas a missing space drops its entry
        // altogether.
        row("bookingsBooked without venue", Routes::bookingsBooked(jan1, jan31),
            "/bookings?show=booked&venue=all&from=2025-01-01&to=2025-01-31");
        // The arguments come as space, then venue, but the query puts the venue first. Swapping
        // them would compile, since both are text.
        row("bookingsBooked with space and venue", Routes::bookingsBooked(jan1, jan31, "hall-pearl", "ven-palace"),
            "/bookings?show=booked&venue=ven-palace&space=hall-pearl&from=2025-01-01&to=2025-01-31");
        // An empty list of statuses removes the status entry, while starting=1 and the two dates
        // stay.
        row("payslipsIn without statuses", Routes::payslipsIn(jan1, jan31, {}),
            "/payroll?starting=1&from=2025-01-01&to=2025-01-31");
        // Several statuses share one entry, joined by a comma that is then encoded as %2C.
        row("payslipsIn with statuses", Routes::payslipsIn(jan1, jan31, {"paid", "draft"}),
            "/payroll?status=paid%2Cdraft&starting=1&from=2025-01-01&to=2025-01-31");
        // Every id is one encoded segment: "/", "?", "#" and spaces never reach another route.
        row("booking id with separators", Routes::editBooking("a/../b?x#y z"), "/bookings/a%2F..%2Fb%3Fx%23y%20z/edit");
        row("hall ids with slashes", Routes::hall("v/1", "h/2"), "/venues/v%2F1/halls/h%2F2");
        row("invoice id with question mark", Routes::invoice("b1", "i?2"), "/bookings/b1/invoices/i%3F2");
        row("my payslip id with hash", Routes::myPayslip("#p"), "/my-work/payslips/%23p");
        // An unescaped & in the tab would end the value and begin another entry. The space in the
        // id becomes %20 in the path.
        row("staff tab text", Routes::staffMemberTab("m 1", "a&b"), "/staff/m%201?tab=a%26b");
    }
    void everyBuilder()
    {
        QFETCH(QString, built);
        QTEST(built, "expected");
    }

    // What a builder encodes comes back unchanged as one segment or one query value.
    void idsAndValuesComeBackAsWritten()
    {
        // Mixes separators of the path, the query and the fragment with a space, a plus and a bare
        // percent sign, so that missing or double escaping shows up.
        const QString id = QStringLiteral("a/../b?x#y z+%");
        // This holds only if the path is split before its segments are decoded. Decoding first
        // would turn the %2F inside the id into real slashes and split it into several segments.
        QCOMPARE(RouteUri::parse(Routes::editBooking(id)).pathSegments(), (QStringList{"bookings", id, "edit"}));
        QCOMPARE(RouteUri::parse(Routes::bookStatus(id)).pathSegments(), (QStringList{"book", "status", id}));
        QCOMPARE(RouteUri::parse(Routes::newBooking({.customerId = id})).queryParameter("customer"),
                 std::optional<QString>(id));
        QCOMPARE(RouteUri::parse(Routes::verifyEmailFor("a+b@x.co", 30s)).queryParameter("email"),
                 std::optional<QString>("a+b@x.co"));
        const RouteUri payroll = RouteUri::parse(Routes::payslipsIn(jan1, jan31, {"paid", "draft"}));
        // The encoded comma comes back as part of one value; splitting it into statuses is left to
        // the reader of the query.
        QCOMPARE(payroll.queryParameter("status"), std::optional<QString>("paid,draft"));
    }

    void homeFor_data()
    {
        QTest::addColumn<bool>("platformStaff");
        QTest::addColumn<QList<PermissionKey>>("permissions");
        QTest::addColumn<QString>("home");
        using P = PermissionKey;
        // Home is the earliest permitted module in table order: dashboard wins although reports
        // comes first in the list of grants.
        QTest::newRow("dashboard first") << false << QList<P>{P::reports, P::dashboard} << "/dashboard";
        QTest::newRow("calendar without dashboard") << false << QList<P>{P::payroll, P::calendar} << "/calendar";
        QTest::newRow("bookings only") << false << QList<P>{P::bookings} << "/bookings";
        // Settings needs no permission from a member, so it is the last resort and a member always
        // has a home.
        QTest::newRow("no permission: settings") << false << QList<P>{} << "/settings";
        // No module is open to platform staff, not even settings, so they get a page outside the
        // module table.
        QTest::newRow("platform staff") << true << allPermissionKeys() << "/no-access";
    }
    void homeFor()
    {
        QFETCH(bool, platformStaff);
        QFETCH(QList<PermissionKey>, permissions);
        const FakeSession session{platformStaff, {permissions.begin(), permissions.end()}};
        QTEST(Routes::homeFor(session), "home");
    }

    void pathChecks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("clientPage");
        QTest::addColumn<bool>("offersUpdates");
        QTest::newRow("splash") << "/" << false << false;
        QTest::newRow("update required") << "/update-required" << false << false;
        QTest::newRow("public booking") << "/book/c1" << true << true;
        QTest::newRow("public status") << "/book/status/t1" << true << true;
        // A client page needs something after "/book/"; the bare "/book" is not one, though it
        // still offers updates.
        QTest::newRow("book without slash") << "/book" << false << true;
        QTest::newRow("bookings") << "/bookings" << false << true;
        QTest::newRow("login") << "/login" << false << true;
        // The exclusion from updates is for the exact path, so a child of "/update-required"
        // offers them again.
        QTest::newRow("update required child") << "/update-required/x" << false << true;
    }
    void pathChecks()
    {
        QFETCH(QString, path);
        QTEST(Routes::isClientPage(path), "clientPage");
        QTEST(Routes::offersUpdates(path), "offersUpdates");
    }
};

VELMORA_TEST_CLASS(RoutesTest)
#include "routes_test.moc"
