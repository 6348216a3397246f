/*
 * Tests how GET requests are answered offline from two sources: a stored snapshot, whose data is
 * wrapped in a fresh envelope, and server answers remembered earlier under a key derived from the
 * request. SnapshotRead turns a request into that key and into a parent path with an id.
 * SnapshotAnswers takes an OfflineCopy through use(), after which answer() tries the snapshot and
 * then the remembered answers, and remember() stores what the snapshot cannot give. The copy and
 * the SnapshotAnswers using it share one map of remembered answers, so the tests inspect it from
 * either side. Lookups are indexed on a worker thread after use(), which is why one test waits for
 * isIndexed().
 */
#include "network/offline/snapshot_answers.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace velmora::test::snapshot_answers_fixture {

// A GET as the main client sends it: the base options' "forceFunctionRegion" first, then the
// request's own query, with the language the interceptor sets.
HttpRequest getRequest(const QString &path, const QueryItems &query = {}, const QString &language = "en")
{
    HttpRequest request("GET", path, TestPipeline::testOptions());
    // Appending keeps the base options' query in place, so a key or a query check has to cope with
    // a parameter the caller did not pass.
    request.query += query;
    // An empty language leaves the header unset, which is how the key tests get a key without a
    // "#en" ending.
    if (!language.isEmpty())
        request.headers.set("Accept-Language", language);
    return request;
}

// Message and meta are present as nulls because QJsonObject equality tells a null member from an
// absent one; an answer that left them out would fail the comparison.
QJsonObject envelopeOf(const QJsonValue &data)
{
    return QJsonObject{{"success", true}, {"data", data}, {"message", QJsonValue::Null}, {"meta", QJsonValue::Null}};
}

// The non-null meta sets this apart from envelopeOf(). A test that gets it back knows the whole
// remembered body was returned, not just its data wrapped again.
QJsonObject serverAnswer(const QString &name)
{
    return QJsonObject{{"success", true}, {"data", QJsonObject{{"name", name}}}, {"message", QJsonValue::Null},
                       {"meta", QJsonObject{{"page", 1}}}};
}

const QJsonObject me{{"user", QJsonObject{{"id", "usr-amal"}, {"staff_id", "st-1"}}}};
// A detail already carries its "venue" member, while garden below is the bare item a list holds.
// The answer for v2 therefore has to add that member itself, and the one for v1 must not.
const QJsonObject crystal{{"venue", QJsonObject{{"id", "v1"}, {"name", "Crystal"}}}};
const QJsonObject garden{{"id", "v2"}, {"name", "Garden"}};
const QJsonObject hours{{"opening_hours", QJsonArray{"09:00-23:00"}}};

// Records, details, lists (one with a detail member) and per-venue answers.
QJsonObject sampleSnapshot()
{
    // The odd entries each feed a row below: nulls stand for data the snapshot lacks, "a/b" is an
    // id holding a slash, garden has no detail and is listed twice, the hall's id is a number, and
    // /currencies has a null key and no "one" member.
    return QJsonObject{
        {"records", QJsonObject{{"/auth/me", me}, {"/settings/organization", QJsonValue::Null}}},
        {"details", QJsonObject{{"/venues", QJsonObject{{"v1", crystal}, {"v3", QJsonValue::Null}}},
                                {"/customers", QJsonObject{{"a/b", QJsonObject{{"customer", "slashed"}}}}}}},
        {"lists", QJsonObject{{"/venues", QJsonObject{{"key", "venues"},
                                                       {"one", "venue"},
                                                       {"items", QJsonArray{crystal.value("venue"), garden, garden}}}},
                              {"/halls", QJsonObject{{"key", "halls"},
                                                      {"one", "hall"},
                                                      {"items", QJsonArray{QJsonObject{{"id", 7}}}}}},
                              {"/currencies", QJsonObject{{"key", QJsonValue::Null}, {"items", QJsonArray{}}}}}},
        {"by_venue", QJsonObject{{"/opening-hours", QJsonObject{{"v1", hours}}}}},
    };
}

// The copy starts with an empty map of remembered answers, which lets callers expect exact sizes
// after one remember().
OfflineCopy copyWith(const QJsonObject &snapshot)
{
    OfflineCopy copy;
    copy.snapshot = snapshot;
    return copy;
}

} // namespace velmora::test::snapshot_answers_fixture

using namespace velmora::test::snapshot_answers_fixture;

// Qt Test runs the private slots, and a slot with a matching "_data" slot runs once for each row
// that one adds. Values are fetched by column name, so a column and its QFETCH variable must keep
// the same name and type.
class SnapshotAnswersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readKey_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::newRow("path alone") << "/auth/me" << QueryItems{} << "" << "/auth/me";
        // getRequest() puts "forceFunctionRegion" ahead of these two, yet the expected key starts
        // at page: the region is dropped and the rest sorted by name.
        QTest::newRow("sorted by name, region dropped")
            << "/bookings" << QueryItems{{"venue_id", "abc"}, {"page", "2"}} << "" << "/bookings?page=2&venue_id=abc";
        QTest::newRow("language last") << "/bookings" << QueryItems{{"page", "2"}} << "ar" << "/bookings?page=2#ar";
        // Encoding turns "&" into %26 and "=" into %3D, so a search text cannot pass for a second
        // parameter in the key.
        QTest::newRow("values encoded")
            << "/bookings" << QueryItems{{"search", "x&venue_id=v2"}} << "en" << "/bookings?search=x%26venue_id%3Dv2#en";
        QTest::newRow("names encoded") << "/bookings" << QueryItems{{"a=b", "c"}} << "" << "/bookings?a%3Db=c";
        // The sort has to be stable: page moves to the front, but paid stays ahead of draft,
        // because the order of values under one name may matter to the server.
        QTest::newRow("repeated name keeps its order")
            << "/bookings" << QueryItems{{"status", "paid"}, {"page", "1"}, {"status", "draft"}} << ""
            << "/bookings?page=1&status=paid&status=draft";
        QTest::newRow("id written one way") << "/customers/a b" << QueryItems{} << "" << "/customers/a%20b";
        // Hex digits become upper case (%2f to %2F) and an escape that is not needed is undone
        // (%7E to ~), so two spellings of one path share a key. The escaped slash stays escaped,
        // or the id would split into two path segments.
        QTest::newRow("escapes written one way") << "/customers/a%2fb%7E" << QueryItems{} << "" << "/customers/a%2Fb~";
        // A query written into the path is merged with the request's own parameters before the key
        // is built.
        QTest::newRow("query in the path") << "/bookings?page=3" << QueryItems{{"per_page", "10"}} << ""
                                           << "/bookings?page=3&per_page=10";
    }
    void readKey()
    {
        QFETCH(QString, path);
        QFETCH(QueryItems, query);
        QFETCH(QString, language);
        QFETCH(QString, key);
        const SnapshotRead read = SnapshotRead::of(getRequest(path, query, language));
        QCOMPARE(read.key(), key);
        // The region is gone from the read itself, not just from its key, so a rule such as "no
        // query at all" can hold for a request that carried it.
        QVERIFY(!read.value("forceFunctionRegion"));
    }

    // Two requests share a key exactly when the server would give them the same answer.
    void sameKey_data()
    {
        QTest::addColumn<QueryItems>("first");
        QTest::addColumn<QString>("firstLanguage");
        QTest::addColumn<QueryItems>("second");
        QTest::addColumn<QString>("secondLanguage");
        QTest::addColumn<bool>("same");
        QTest::newRow("order of parameters") << QueryItems{{"page", "2"}, {"venue_id", "v1"}} << "en"
                                             << QueryItems{{"venue_id", "v1"}, {"page", "2"}} << "en" << true;
        // The keys differ as search=x%26venue_id%3Dv2 against search=x&venue_id=v2. Joined without
        // encoding, both would read the same and one request would get the other's answer.
        QTest::newRow("a search holding another parameter")
            << QueryItems{{"search", "x&venue_id=v2"}} << "en" << QueryItems{{"search", "x"}, {"venue_id", "v2"}} << "en"
            << false;
        QTest::newRow("a search holding a value separator")
            << QueryItems{{"search", "a"}, {"status", "b=c"}} << "en" << QueryItems{{"search", "a&status=b"}, {"", "c"}}
            << "en" << false;
        QTest::newRow("another language") << QueryItems{{"page", "1"}} << "en" << QueryItems{{"page", "1"}} << "ar" << false;
        // Unencoded, both sides would end in "search=x#ar". The "#" inside the value has to be
        // escaped, since a bare one marks the language.
        QTest::newRow("a language written into a value")
            << QueryItems{{"search", "x#ar"}} << "" << QueryItems{{"search", "x"}} << "ar" << false;
        QTest::newRow("one value or two") << QueryItems{{"status", "a"}, {"status", "b"}} << "en"
                                          << QueryItems{{"status", "a&status=b"}} << "en" << false;
    }
    void sameKey()
    {
        QFETCH(QueryItems, first);
        QFETCH(QString, firstLanguage);
        QFETCH(QueryItems, second);
        QFETCH(QString, secondLanguage);
        QFETCH(bool, same);
        // The path is the same on both sides, so a difference between the keys can come from the
        // query or the language alone.
        const QString a = SnapshotRead::of(getRequest("/bookings", first, firstLanguage)).key();
        const QString b = SnapshotRead::of(getRequest("/bookings", second, secondLanguage)).key();
        QCOMPARE(a == b, same);
    }

    // A parent is the list path plus the id of one item in it. Rows with an empty prefix expect no
    // parent.
    void parent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("id");
        // Two of these have two segments, "/inventory/items" and "/me/payslips", so a match cannot
        // simply cut the path at its second slash.
        const QStringList prefixes{"/venues",    "/halls",           "/combined-spaces", "/catalog-items",
                                   "/customers", "/bookings",        "/booking-requests", "/booking-links",
                                   "/invoices",  "/contracts",       "/staff",            "/payslips",
                                   "/resources", "/inventory/items", "/me/payslips"};
        for (const QString &prefix : prefixes)
            QTest::newRow(qPrintable(prefix)) << prefix + "/x-1" << prefix << "x-1";
        QTest::newRow("nested path") << "/venues/abc/halls" << "" << "";
        QTest::newRow("trailing slash") << "/venues/" << "" << "";
        QTest::newRow("trailing slash after an id") << "/venues/abc/" << "" << "";
        QTest::newRow("the list itself") << "/venues" << "" << "";
        // The prefix must end at a slash: "/venuesx/abc" begins with the letters of "/venues" but
        // belongs to another path.
        QTest::newRow("a longer word") << "/venuesx/abc" << "" << "";
        QTest::newRow("inventory, not an item") << "/inventory/abc" << "" << "";
        // The path is split while still escaped and the id decoded afterwards. Decoding first
        // would give /customers/a/b, which has one segment too many to be an item.
        QTest::newRow("an escaped slash stays in the id") << "/customers/a%2Fb" << "/customers" << "a/b";
    }
    void parent()
    {
        QFETCH(QString, path);
        QFETCH(QString, prefix);
        QFETCH(QString, id);
        const auto parent = SnapshotRead::of(getRequest(path)).parent();
        // An empty expected prefix doubles as "no parent", so the two inner comparisons run just
        // for rows that name one.
        QCOMPARE(parent.has_value(), !prefix.isEmpty());
        if (parent) {
            QCOMPARE(parent->first, prefix);
            QCOMPARE(parent->second, id);
        }
    }

    // What the snapshot itself answers; "none" rows fall through to the (empty) seen answers.
    void answerFromSnapshot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<QJsonValue>("data"); // undefined: no answer
        // Undefined marks "no answer" because null is itself a value JSON data can have.
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("record") << "/auth/me" << QueryItems{} << QJsonValue(me);
        // A record answers its bare path. With an extra parameter the server might answer
        // differently, so the snapshot gives nothing.
        QTest::newRow("record asked with a query") << "/auth/me" << QueryItems{{"x", "1"}} << none;
        QTest::newRow("null record") << "/settings/organization" << QueryItems{} << none;
        QTest::newRow("under a record") << "/auth/me/extra" << QueryItems{} << none;
        QTest::newRow("detail") << "/venues/v1" << QueryItems{} << QJsonValue(crystal);
        QTest::newRow("detail with a query") << "/venues/v1" << QueryItems{{"page", "1"}} << none;
        // Details are stored under the plain id "a/b", so the lookup depends on the decoded id
        // from parent().
        QTest::newRow("detail by an escaped id") << "/customers/a%2Fb" << QueryItems{}
                                                 << QJsonValue(QJsonObject{{"customer", "slashed"}});
        // v2 has no detail, so the item is taken from the list and wrapped under the list's "one"
        // member, giving {"venue": garden}. Its second copy in the list changes nothing.
        QTest::newRow("list item under the one member")
            << "/venues/v2" << QueryItems{} << QJsonValue(QJsonObject{{"venue", garden}});
        // The null detail for v3 counts as absent, and the list has no v3 either, so both steps
        // come up empty.
        QTest::newRow("null detail falls to the list")
            << "/venues/v3" << QueryItems{} << none;
        QTest::newRow("unknown id") << "/venues/v9" << QueryItems{} << none;
        // The path gives the text "7" while the list holds the number 7. Ids are compared as
        // strings, without conversion.
        QTest::newRow("numeric id never equals the text") << "/halls/7" << QueryItems{} << none;
        QTest::newRow("per venue") << "/opening-hours" << QueryItems{{"venue_id", "v1"}} << QJsonValue(hours);
        // A per-venue answer needs venue_id as the sole parameter; a page asks for a slice the
        // snapshot does not store.
        QTest::newRow("per venue with a page") << "/opening-hours" << QueryItems{{"venue_id", "v1"}, {"page", "1"}} << none;
        QTest::newRow("per venue, unknown venue") << "/opening-hours" << QueryItems{{"venue_id", "v9"}} << none;
        QTest::newRow("per venue without one") << "/opening-hours" << QueryItems{} << none;
        QTest::newRow("a list with a filter it does not know") << "/venues" << QueryItems{{"venue_id", "v1"}} << none;
        QTest::newRow("the calendar") << "/calendar" << QueryItems{} << none;
        QTest::newRow("unknown path") << "/reports/finance" << QueryItems{} << none;
    }
    void answerFromSnapshot()
    {
        QFETCH(QString, path);
        QFETCH(QueryItems, query);
        QFETCH(QJsonValue, data);
        SnapshotAnswers answers;
        answers.use(copyWith(sampleSnapshot()));
        const std::optional<QJsonObject> answer = answers.answer(getRequest(path, query));
        // Checked before the contents, so a row expecting nothing fails on an unexpected answer
        // instead of skipping the comparison.
        QCOMPARE(answer.has_value(), !data.isUndefined());
        if (answer)
            QCOMPARE(*answer, envelopeOf(data));
        // What the snapshot gives is never remembered; what it cannot give is.
        int changes = 0;
        // Set after use(), so the counter sees changes made by remember() and nothing earlier.
        answers.setSeenChanged([&] { ++changes; });
        answers.remember(getRequest(path, query), serverAnswer("online"));
        // remember() has to apply the same test as answer(): a row with snapshot data leaves the
        // map empty and the callback silent, and the other rows add one entry and one call.
        QCOMPARE(answers.copy().seen->size(), data.isUndefined() ? 1 : 0);
        QCOMPARE(changes, data.isUndefined() ? 1 : 0);
    }

    // Reads the snapshot cannot give come back only for the very same request, in the same language.
    void seenAnswersServeTheSameRequestOnly()
    {
        SnapshotAnswers answers;
        answers.use(copyWith(sampleSnapshot()));
        // One search value that reads like two parameters. It must not be confused with a real
        // search=x plus venue_id=v2, which is asked for further down.
        const QueryItems hostile{{"search", "x&venue_id=v2"}};
        answers.remember(getRequest("/payments", {{"page", "1"}, {"venue_id", "v1"}}), serverAnswer("v1 page"));
        answers.remember(getRequest("/payments", hostile), serverAnswer("search"));

        // The parameters are given in the opposite order to the remembered request; sorting in the
        // key makes them match. Comparing an empty optional with an object is false, so this also
        // proves there was an answer.
        QCOMPARE(answers.answer(getRequest("/payments", {{"venue_id", "v1"}, {"page", "1"}})), serverAnswer("v1 page"));
        QCOMPARE(answers.answer(getRequest("/payments", hostile)), serverAnswer("search"));
        QVERIFY(!answers.answer(getRequest("/payments", {{"search", "x"}, {"venue_id", "v2"}})));
        QVERIFY(!answers.answer(getRequest("/payments", {{"page", "1"}, {"venue_id", "v1"}}, "ar")));
        QVERIFY(!answers.answer(getRequest("/payments")));
    }

    // The rows fall into two groups: bodies that are not JSON objects, and requests that are
    // refused whatever the body. The second half of the test separates them.
    void notRemembered_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<bool>("asBytes");
        const QJsonValue good(serverAnswer("x"));
        QTest::newRow("the snapshot itself") << "/offline/snapshot" << good << false;
        // The array holds a perfectly good envelope, so the refusal rests on the outer type alone.
        QTest::newRow("a list body") << "/venues" << QJsonValue(QJsonArray{good}) << false;
        QTest::newRow("a text body") << "/venues" << QJsonValue("x") << false;
        QTest::newRow("no body") << "/venues" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("a public booking page") << "/book/link-1" << good << false;
        // The body is acceptable here; asking for bytes as the response type is what rules it out.
        QTest::newRow("a file") << "/invoices/i1/pdf" << good << true;
    }
    void notRemembered()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, body);
        QFETCH(bool, asBytes);
        SnapshotAnswers answers;
        int changes = 0;
        answers.setSeenChanged([&] { ++changes; });
        HttpRequest request = getRequest(path);
        if (asBytes)
            request.responseType = ResponseType::bytes;
        answers.remember(request, body);
        QCOMPARE(answers.copy().seen->size(), 0);
        // Writing straight into the map, under the key the request would use, goes round the
        // checks in remember() and leaves those in answer() to be tested.
        QCOMPARE(changes, 0);
        // Nor answered from what another way put there.
        answers.copy().seen->put(SnapshotRead::of(request).key(), serverAnswer("planted"));
        // The "/venues" rows are answered now, since just their bodies were unfit. The snapshot
        // path, the booking page and the bytes request are still refused, so answer() must test
        // the request itself.
        QCOMPARE(answers.answer(request).has_value(), path != "/offline/snapshot" && path != "/book/link-1" && !asBytes);
    }

    // At most 300 answers, ordered by when each was last remembered; being answered from does not
    // move one; the order survives the copy's stored form.
    void seenAnswersKeepTheNewest()
    {
        // Fills the map to its limit with r0 to r299, refreshes r0, reads r1 and adds one more.
        // The entry dropped then shows that remembering moves an answer and reading does not.
        SnapshotAnswers answers;
        OfflineCopy copy;
        answers.use(copy);
        for (int i = 0; i < 300; ++i)
            answers.remember(getRequest("/reports/r" + QString::number(i)), serverAnswer(QString::number(i)));
        QCOMPARE(copy.seen->size(), 300); // the synchroniser's copy shares the map
        // Remembered again: moves to the newest place without growing.
        answers.remember(getRequest("/reports/r0"), serverAnswer("0 again"));
        QCOMPARE(copy.seen->size(), 300);
        // r1 is read just before the next insert. If reading counted as use, r2 would be dropped
        // in its place.
        QVERIFY(answers.answer(getRequest("/reports/r1")));
        answers.remember(getRequest("/reports/new"), serverAnswer("new"));
        QCOMPARE(copy.seen->size(), 300);
        QVERIFY(!answers.answer(getRequest("/reports/r1")));
        QCOMPARE(answers.answer(getRequest("/reports/r2")), serverAnswer("2"));

        const OfflineCopy loaded = OfflineCopy::fromJson(copy.toJson()).value();
        QStringList keys;
        for (const SeenAnswers::Entry &entry : loaded.seen->entries())
            keys << entry.key;
        QCOMPARE(keys.size(), 300);
        // r1 was dropped, so r2 leads. The "#en" ending comes from getRequest()'s default
        // language.
        QCOMPARE(keys.first(), "/reports/r2#en");
        QCOMPARE(keys.mid(keys.size() - 2), (QStringList{"/reports/r0#en", "/reports/new#en"}));
        SnapshotAnswers reloaded;
        reloaded.use(loaded);
        QCOMPARE(reloaded.answer(getRequest("/reports/r0")), serverAnswer("0 again"));
    }

    // A new snapshot replaces the old one's answers; the remembered answers stay.
    void aNewCopyKeepsTheSeenAnswers()
    {
        SnapshotAnswers answers;
        OfflineCopy first = copyWith(sampleSnapshot());
        answers.use(first);
        answers.remember(getRequest("/reports/finance"), serverAnswer("finance"));
        // Copying an OfflineCopy shares its map of remembered answers, so replacing the snapshot
        // in the second leaves "/reports/finance" reachable through both.
        OfflineCopy second = first;
        second.snapshot = QJsonObject{{"records", QJsonObject{{"/auth/me", QJsonObject{{"user", "other"}}}}}};
        answers.use(second);
        QCOMPARE(answers.answer(getRequest("/reports/finance")), serverAnswer("finance"));
        // The new snapshot has no venues, and v1 was never remembered, so an answer here would
        // have to come from the old snapshot.
        QVERIFY(!answers.answer(getRequest("/venues/v1")));
        QCOMPARE(answers.answer(getRequest("/auth/me")), envelopeOf(QJsonObject{{"user", "other"}}));
        // A wiped copy brings an empty map.
        answers.use(OfflineCopy{});
        QVERIFY(!answers.answer(getRequest("/reports/finance")));
    }

    // A copy answers as soon as it is put in use; a view of it with every lookup made, made on a
    // worker thread, then takes over and answers the same. One made for a copy replaced meanwhile
    // never takes over.
    void aCopyIsIndexedAsideAndAReplacedOneNeverReturns()
    {
        // One request for each way of answering: a record, a list item, a whole list, a list with
        // a filter, a numeric id and a per-venue answer. Both forms of the copy must agree on
        // them, including where there is no answer.
        const QList<HttpRequest> reads{getRequest("/auth/me"), getRequest("/venues/v2"), getRequest("/venues"),
                                       getRequest("/venues", {{"venue_id", "v1"}}), getRequest("/halls/7"),
                                       getRequest("/opening-hours", {{"venue_id", "v1"}})};
        SnapshotAnswers answers;
        answers.use(copyWith(sampleSnapshot()));
        // No events are processed between use() and this check, so the answers collected next come
        // from the copy before its index takes over.
        QVERIFY(!answers.isIndexed());
        QList<std::optional<QJsonObject>> before;
        for (const HttpRequest &read : reads)
            before.append(answers.answer(read));
        // QTRY_VERIFY runs the event loop while it waits, which lets the worker's result reach
        // this thread.
        QTRY_VERIFY(answers.isIndexed());
        // Optionals are compared with optionals, so a read that had no answer before must still
        // have none.
        for (qsizetype i = 0; i < reads.size(); ++i)
            QCOMPARE(answers.answer(reads.at(i)), before.at(i));

        // Differs from the sample at the points checked below: another user, no details, no v1 in
        // the list and no per-venue answers. A late index of the first copy would show in one of
        // them.
        const QJsonObject other{{"records", QJsonObject{{"/auth/me", QJsonObject{{"user", "other"}}}}},
                                {"lists", QJsonObject{{"/venues", QJsonObject{{"key", "venues"},
                                                                               {"items", QJsonArray{garden}}}}}}};
        answers.use(copyWith(sampleSnapshot()));
        answers.use(copyWith(other)); // before the first one's lookups came back
        QVERIFY(!answers.isIndexed());
        QTRY_VERIFY(answers.isIndexed());
        // Becoming indexed proves that the second copy's index arrived, not that the first one's
        // work is over. Waiting for the pool and then running the event loop gives a late
        // hand-over its chance to do harm before the last checks.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(patience(5000)));
        QTest::qWait(20); // every hand-over has come
        QCOMPARE(answers.answer(getRequest("/auth/me")), envelopeOf(QJsonObject{{"user", "other"}}));
        QVERIFY(!answers.answer(getRequest("/venues/v1")));
        QVERIFY(!answers.answer(getRequest("/opening-hours", {{"venue_id", "v1"}})));
    }

    void userOf_data()
    {
        QTest::addColumn<QJsonObject>("snapshot");
        QTest::addColumn<QString>("user");
        QTest::newRow("empty") << QJsonObject{} << "";
        QTest::newRow("no /auth/me") << QJsonObject{{"records", QJsonObject{}}} << "";
        QTest::newRow("no user") << QJsonObject{{"records", QJsonObject{{"/auth/me", QJsonObject{}}}}} << "";
        // An id that is a number is treated as no user rather than turned into "4".
        QTest::newRow("numeric id") << QJsonObject{{"records", QJsonObject{{"/auth/me", QJsonObject{{"user", QJsonObject{{"id", 4}}}}}}}}
                                    << "";
        QTest::newRow("records not an object") << QJsonObject{{"records", QJsonArray{}}} << "";
        // The result is the user's "id", not the "staff_id" that stands beside it in the record.
        QTest::newRow("the user") << sampleSnapshot() << "usr-amal";
    }
    void userOf()
    {
        QFETCH(QJsonObject, snapshot);
        QFETCH(QString, user);
        // value_or() folds "no user" into an empty string so that one text column can hold both
        // outcomes.
        QCOMPARE(SnapshotAnswers::userOf(snapshot).value_or(QString()), user);
    }

    // Parts of the wrong type count as absent; nothing throws.
    void brokenSnapshotPartsAnswerNothing()
    {
        SnapshotAnswers answers;
        // Each part is broken at a different depth: records is an array, the venue details a
        // string, the venue items a string, the hall's "one" a number, its items bare values, and
        // the per-venue entry an array.
        answers.use(copyWith(QJsonObject{{"records", QJsonArray{}},
                                         {"details", QJsonObject{{"/venues", "v1"}}},
                                         {"lists", QJsonObject{{"/venues", QJsonObject{{"one", "venue"}, {"items", "x"}}},
                                                               {"/halls", QJsonObject{{"one", 3}, {"items", QJsonArray{1, "h1"}}}}}},
                                         {"by_venue", QJsonObject{{"/opening-hours", QJsonArray{}}}}}));
        // "/halls/h1" and "/halls/1" name values that stand in the items array, but as plain
        // values without an "id" they must not match.
        for (const char *path : {"/auth/me", "/venues/v1", "/halls/h1", "/halls/1"})
            QVERIFY2(!answers.answer(getRequest(QString::fromLatin1(path))), path);
        QVERIFY(!answers.answer(getRequest("/opening-hours", {{"venue_id", "v1"}})));
        // Unknown to the snapshot, so remembered.
        answers.remember(getRequest("/opening-hours", {{"venue_id", "v1"}}), serverAnswer("hours"));
        // The broken entry must not block the path: since the snapshot gives no answer, the
        // remembered one is stored and returned.
        QCOMPARE(answers.answer(getRequest("/opening-hours", {{"venue_id", "v1"}})), serverAnswer("hours"));
    }
};

// The class is declared in a source file, so moc's output for it is included below, after the full
// class definition.
VELMORA_TEST_CLASS(SnapshotAnswersTest)
#include "snapshot_answers_test.moc"
