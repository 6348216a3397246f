/*
 * Checks how locations are encoded, built, split and decoded, as plain strings with no router or
 * widget. Most checks are pairs of slots: Qt Test runs the one ending in _data first, then runs
 * its partner once for each row, which fetches the columns by name. They move from single
 * components, through whole locations written by buildLocation and read back by RouteUri::parse,
 * to path segments and the query map. The class holds no state, so no slot depends on another
 * having run.
 */
#include "platform/routing/route_uri.h"
#include "support/test_support.h"

using namespace velmora;

class RouteUriTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodesAsAUriComponent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("unreserved stay") << "Az09-._~" << "Az09-._~";
        QTest::newRow("return target") << "/bookings/b1?x=1" << "%2Fbookings%2Fb1%3Fx%3D1";
        QTest::newRow("plus and at") << "a+b@x.co" << "a%2Bb%40x.co";
        QTest::newRow("space, ampersand, hash") << "a b&c#d" << "a%20b%26c%23d";
        QTest::newRow("comma") << "paid,draft" << "paid%2Cdraft";
        // The percent sign must itself be escaped, or a value such as "%2F" typed as plain text
        // would decode to a slash.
        QTest::newRow("percent") << "100%" << "100%25";
        // Each Arabic letter is two bytes in UTF-8, so four letters give eight escapes; the first
        // letter is %D9%82.
        QTest::newRow("arabic as utf-8") << QStringLiteral("قاعة") << "%D9%82%D8%A7%D8%B9%D8%A9";
    }
    void encodesAsAUriComponent()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(encodeUriComponent(text), encoded);
        // Every row is checked in both directions, so a new row must hold the exact form the
        // encoder writes, not just one that decodes to the text.
        QCOMPARE(decodeUriComponent(encoded), text);
    }

    void decodingNeverReadsPlusAsSpaceAndKeepsStrayPercents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("typed plus") << "a+b@x.co" << "a+b@x.co";
        QTest::newRow("encoded plus") << "a%2Bb%40x.co" << "a+b@x.co";
        QTest::newRow("stray percent") << "100%" << "100%";
        // An escape needs two hex digits: "zz" is not hex and "%4" ends after one digit, so both
        // stay as typed.
        QTest::newRow("percent without hex") << "%zz%4" << "%zz%4";
        // The byte FF never occurs in UTF-8, so it becomes the replacement character instead of
        // failing the whole decode.
        QTest::newRow("invalid utf-8 is replaced") << "%FF" << QStringLiteral("\uFFFD");
        QTest::newRow("lower-case hex") << "%2fa" << "/a";
    }
    void decodingNeverReadsPlusAsSpaceAndKeepsStrayPercents()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(decodeUriComponent(text), decoded);
    }

    // A value written by buildLocation comes back the same from the parsed location, whatever it
    // holds.
    void queryValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("e-mail with plus") << "a+b@x.co";
        QTest::newRow("return target") << "/calendar?d=2&view=week#today";
        QTest::newRow("separators") << "a=b&c=d";
        QTest::newRow("spaces") << " two  spaces ";
        QTest::newRow("arabic") << QStringLiteral("قاعة الكريستال");
        QTest::newRow("empty") << "";
    }
    void queryValuesRoundTrip()
    {
        QFETCH(QString, value);
        // The second parameter shows where the first value ends: "a=b&c=d" must be written as
        // a%3Db%26c%3Dd, or its "&" would start a key named c.
        const QString location = buildLocation(QStringLiteral("/verify-email"),
                                               {{QStringLiteral("email"), value}, {QStringLiteral("resend"), QStringLiteral("30")}});
        const RouteUri uri = RouteUri::parse(location);
        QCOMPARE(uri.path(), QStringLiteral("/verify-email"));
        QCOMPARE(uri.queryParameter(QStringLiteral("email")), std::optional<QString>(value));
        QCOMPARE(uri.queryParameter(QStringLiteral("resend")), std::optional<QString>(QStringLiteral("30")));
        // Stays empty even for the value ending in "#today", which holds only if the "#" was
        // escaped.
        QCOMPARE(uri.fragment(), QString());
        QCOMPARE(uri.toString(), location);
    }

    void buildsInTheGivenOrder()
    {
        QCOMPARE(buildLocation(QStringLiteral("/verify-email"), {{QStringLiteral("email"), QStringLiteral("a+b@x.co")}}),
                 QStringLiteral("/verify-email?email=a%2Bb%40x.co"));
        // The keys are deliberately out of alphabetical order, so sorting the pairs on the way
        // would fail here.
        QCOMPARE(buildLocation(QStringLiteral("/payroll"), {{QStringLiteral("z"), QStringLiteral("1")},
                                                            {QStringLiteral("a"), QStringLiteral("2")}}),
                 QStringLiteral("/payroll?z=1&a=2"));
        QCOMPARE(buildLocation(QStringLiteral("/expenses"), {}), QStringLiteral("/expenses"));
    }

    void splitsPathQueryAndFragment_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QString>("text");
        QTest::newRow("all three") << "/bookings/b1?x=1#top" << "/bookings/b1" << "x=1" << "top" << "/bookings/b1?x=1#top";
        // The first "#" ends the path and query, so a "?" after it is ordinary fragment text.
        QTest::newRow("question mark in fragment") << "/a#b?c" << "/a" << "" << "b?c" << "/a#b?c";
        // The one row whose text differs from its location, because a "?" with nothing after it is
        // not written back.
        QTest::newRow("empty query dropped") << "/a?" << "/a" << "" << "" << "/a";
        QTest::newRow("encoded slash kept") << "/book/status/a%2Fb" << "/book/status/a%2Fb" << "" << "" << "/book/status/a%2Fb";
        QTest::newRow("no leading slash") << "staff" << "staff" << "" << "" << "staff";
    }
    void splitsPathQueryAndFragment()
    {
        QFETCH(QString, location);
        const RouteUri uri = RouteUri::parse(location);
        // QTEST compares with the named column of the current row, so only the input has to be
        // fetched.
        QTEST(uri.path(), "path");
        QTEST(uri.query(), "query");
        QTEST(uri.fragment(), "fragment");
        QTEST(uri.toString(), "text");
    }

    void pathSegmentsAreDecodedOneByOne_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("segments");
        QTest::newRow("root") << "/" << QStringList{};
        QTest::newRow("two") << "/bookings/b1" << QStringList{"bookings", "b1"};
        QTest::newRow("trailing slash") << "/bookings/" << QStringList{"bookings"};
        // The path is split before its segments are decoded. Decoding first would turn this one
        // segment into "a", ".." and "x".
        QTest::newRow("encoded slash stays inside") << "/bookings/a%2F..%2Fx" << QStringList{"bookings", "a/../x"};
        QTest::newRow("inner empty segment") << "/a//b" << QStringList{"a", "", "b"};
    }
    void pathSegmentsAreDecodedOneByOne()
    {
        QFETCH(QString, path);
        QTEST(RouteUri::parse(path).pathSegments(), "segments");
    }

    void oneValuePerQueryKey()
    {
        // One query with each special case: of the two "tab" values the last wins, "low" without
        // "=" gets an empty value, the empty key is left out, "+" stays a plus while %40 becomes
        // "@", and the key %74ab2 decodes to "tab2".
        const RouteUri uri = RouteUri::parse(QStringLiteral("/x?tab=a&low&=skipped&tab=b&e=a+b%40x.co&%74ab2=c"));
        const QMap<QString, QString> expected{{QStringLiteral("tab"), QStringLiteral("b")},
                                              {QStringLiteral("low"), QString()},
                                              {QStringLiteral("e"), QStringLiteral("a+b@x.co")},
                                              {QStringLiteral("tab2"), QStringLiteral("c")}};
        QCOMPARE(uri.queryParameters(), expected);
        QCOMPARE(uri.queryParameter(QStringLiteral("missing")), std::nullopt);
        // Changing the path keeps the query text exactly as written, including the repeated key
        // and the %74. Rebuilding it from the decoded map would lose both.
        QCOMPARE(uri.withPath(QStringLiteral("/settings")).toString(),
                 QStringLiteral("/settings?tab=a&low&=skipped&tab=b&e=a+b%40x.co&%74ab2=c"));
    }
};

VELMORA_TEST_CLASS(RouteUriTest)
#include "route_uri_test.moc"
