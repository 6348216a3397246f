// The demo backend under the program's real request pipeline.

#include "demo_fixture.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QSignalSpy>

using namespace velmora;
using namespace velmora::demo;
using namespace velmora::test;

// Drives an in-memory demo backend through the program's own request pipeline, so that sign-in,
// token refresh, failure mapping and paging are checked together. Tests that need a session sign
// in first, then change the backend's state, by expiring tokens or queueing a fault, and look at
// what the next request returns. Guarded requests settle to a Result, which lets a test inspect a
// failure as a value. Request counts and the refresh count belong to the backend, so they add up
// over pipelines that share it. The later tests call the store, the date resolver and the text
// localizer directly, without a pipeline.
Q_DECLARE_METATYPE(FailureKind)

class DemoBackendTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theDemoMemberSignsIn()
    {
        Demo demo;
        const Result<ApiResponse> login = demo.signIn();
        QVERIFY(login.isOk());
        const QJsonObject data = login.value().data().toObject();
        QVERIFY(data.value("access_token").toString().startsWith("demo-access."));
        QVERIFY(data.value("refresh_token").toString().startsWith("demo-refresh."));
        QCOMPARE(data.value("user").toObject().value("email"), demo.member().value("email"));
        QCOMPARE(data.value("organization").toObject().value("currency").toObject().value("id").toString(), QStringLiteral("SAR"));

        const Result<ApiResponse> me = demo.me();
        QVERIFY(me.isOk());
        QCOMPARE(me.value().one("user").value("id").toString(), QStringLiteral("usr-demo-owner"));
        // The demo owner's permission count is pinned here, so a change to that list in the demo
        // data has to be matched in this number.
        QCOMPARE(me.value().data().toObject().value("permissions").toArray().size(), 21);
    }

    // The program's demo backend reads its data with the first request, and answers it as a
    // backend made at once does.
    void theProgramsBackendIsMadeByItsFirstRequest()
    {
        // The backend is held by pointer so the test can ask made() before and after the request.
        // Building the pipeline around it must not make it yet.
        auto backend = std::make_shared<DemoBackendOnFirstUse>();
        QVERIFY(!backend->made());
        TestPipeline net(backend);
        const Demo made;
        const QJsonObject member = made.member();
        // The credentials come from a second backend made at once, since asking the lazy one for
        // its member would defeat the check. The login is anonymous because no token exists at
        // this point.
        const auto login = *settle(guard(net.api().post(
                                              QStringLiteral("/auth/login"),
                                              QJsonObject{{"email", member.value("email")}, {"password", member.value("password")}},
                                              {}, RequestAccess::anonymous)))
                                .value;
        QVERIFY(backend->made());
        QVERIFY(login.isOk());
        QCOMPARE(login.value().data().toObject().value("user").toObject().value("email"), member.value("email"));
        QCOMPARE(backend->made()->members().size(), made.backend->members().size());
    }

    void wrongSignInsAreRefused()
    {
        Demo demo;
        const Result<ApiResponse> wrong = demo.signIn(QStringLiteral("not the password"));
        QCOMPARE(wrong.failure()->kind(), FailureKind::unauthorized);
        QCOMPARE(*wrong.failure()->code(), QStringLiteral("INVALID_CREDENTIALS"));
        // A 401 to an anonymous login means wrong credentials, not an expired token, so the
        // pipeline must not answer it with a refresh.
        QCOMPARE(demo.backend->count("POST", "/auth/refresh"), 0);

        // The body leaves out the email, which must come back as a validation failure naming that
        // field rather than as INVALID_CREDENTIALS.
        const auto empty = *settle(guard(demo.net->api().post(QStringLiteral("/auth/login"), QJsonObject{{"password", "x"}}, {},
                                                              RequestAccess::anonymous))).value;
        QCOMPARE(*empty.failure()->as<ValidationFailure>()->field(), QStringLiteral("email"));

        // A member route without a token: the pipeline finds no refresh token and the answer is 401.
        QCOMPARE(demo.me().failure()->kind(), FailureKind::unauthorized);
    }

    void expiredAccessIsRefreshedAndRotated()
    {
        Demo demo;
        QVERIFY(demo.signIn().isOk());
        // Kept for the end of the test, where it plays a token that has already been exchanged.
        const QString firstRefresh = *demo.net->storedRefreshToken();
        demo.backend->sessions().expireAccessTokens();
        QVERIFY(demo.me().isOk());
        // Two requests for one call: the first is refused for its expired access token, the second
        // repeats it after the refresh. Signing in adds none to this count.
        QCOMPARE(demo.backend->count("GET", "/auth/me"), 2);
        QCOMPARE(demo.backend->sessions().refreshCount(), 1);
        QVERIFY(*demo.net->storedRefreshToken() != firstRefresh);

        // The next run starts with only the stored refresh token: one refresh, then the request.
        TestPipeline nextRun(demo.backend);
        // A second pipeline on the same backend acts as a restarted program: the session lives on
        // in the backend, but the client holds no access token. The token must be read after the
        // refresh above, since the earlier one is no longer current.
        nextRun.storeRefreshToken(*demo.net->storedRefreshToken());
        QVERIFY(settle(guard(nextRun.api().get(QStringLiteral("/auth/me")))).value->isOk());
        QCOMPARE(demo.backend->sessions().refreshCount(), 2);

        // The first run's refresh token was rotated out: using it again ends the session.
        TestPipeline stale(demo.backend);
        stale.storeRefreshToken(firstRefresh);
        // The spy has to exist before the request, because it records only signals sent after its
        // creation.
        QSignalSpy expired(stale.tokens.get(), &TokenStore::sessionExpired);
        QCOMPARE(settle(guard(stale.api().get(QStringLiteral("/auth/me")))).value->failure()->kind(), FailureKind::unauthorized);
        QCOMPARE(expired.count(), 1);
        QCOMPARE(expired.first().first().value<std::optional<QString>>(), std::optional<QString>(QStringLiteral("REFRESH_TOKEN_REUSED")));
        // And the session it belonged to is gone for the run that still held it.
        demo.backend->sessions().expireAccessTokens();
        // With its access token expired, nextRun must fall back on its refresh token. That token
        // was never reused itself, yet it is refused, as the reuse ended the whole session.
        QCOMPARE(settle(guard(nextRun.api().get(QStringLiteral("/auth/me")))).value->failure()->kind(), FailureKind::unauthorized);
    }

    void faults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<FailureKind>("kind");
        QTest::addColumn<QString>("code");
        // The number is an index into the faults array of the test function, so rows and array
        // must keep the same order. An empty code stands for a failure that carries none.
        QTest::newRow("426") << 0 << FailureKind::updateRequired << "UPDATE_REQUIRED";
        QTest::newRow("429") << 1 << FailureKind::rateLimited << "RATE_LIMITED";
        QTest::newRow("503 page") << 2 << FailureKind::server << QString();
        QTest::newRow("broken body") << 3 << FailureKind::unknown << QString();
        QTest::newRow("no connection") << 4 << FailureKind::network << QString();
        QTest::newRow("403") << 5 << FailureKind::forbidden << "NO_ACCESS";
    }
    void faults()
    {
        QFETCH(int, fault);
        QFETCH(FailureKind, kind);
        QFETCH(QString, code);
        const DemoFault faults[] = {DemoFault::updateRequired(), DemoFault::rateLimited(2.1),
                                    DemoFault::serviceUnavailablePage(), DemoFault::brokenBody(),
                                    DemoFault::connectionLost(),
                                    DemoFault::status(403, QStringLiteral("NO_ACCESS"), QStringLiteral("Not for you."))};
        Demo demo;
        QVERIFY(demo.signIn().isOk());
        QSignalSpy updates(demo.net->pipeline->appBuildInterceptor().get(), &AppBuildInterceptor::updateRequired);
        // Queued after sign-in and bound to this method and path, so the login is not affected.
        demo.backend->failNext("GET", QStringLiteral("/auth/me"), faults[fault]);
        const FailurePtr failure = demo.me().failure();
        // A failed QVERIFY leaves the function, which keeps the lines below from reading through a
        // null failure.
        QVERIFY(failure);
        QCOMPARE(failure->kind(), kind);
        QCOMPARE(failure->code().value_or(QString()), code);
        // The 503 is a page rather than the API's own error body, so there is no message to pass
        // on to the user.
        if (kind == FailureKind::server)
            QVERIFY(!failure->message());
        // The wait is rounded up to whole seconds: 2.1 becomes 3. Rounding down to 2 would allow a
        // retry before the limit has ended.
        if (kind == FailureKind::rateLimited)
            QCOMPARE(failure->as<RateLimitedFailure>()->retryAfter()->count(), 3);
        QCOMPARE(updates.count(), kind == FailureKind::updateRequired ? 1 : 0);
        // The fault was used once: the next request is answered.
        QVERIFY(demo.me().isOk());
    }

    void a401FaultIsRefreshedAndRetried()
    {
        Demo demo;
        QVERIFY(demo.signIn().isOk());
        demo.backend->failNext("GET", QStringLiteral("/auth/me"), DemoFault::unauthorized());
        QVERIFY(demo.me().isOk());
        // The refused request and its repeat both count, although the caller sees one successful
        // answer.
        QCOMPARE(demo.backend->count("GET", "/auth/me"), 2);
        QCOMPARE(demo.backend->sessions().refreshCount(), 1);

        // Every time: one retry, then the 401 is final.
        demo.backend->failNext("GET", QStringLiteral("/auth/me"), DemoFault::unauthorized(), -1);
        QCOMPARE(demo.me().failure()->kind(), FailureKind::unauthorized);
        // Two earlier requests plus the refused one and its single retry make 4. A higher count
        // would mean that the pipeline keeps retrying.
        QCOMPARE(demo.backend->count("GET", "/auth/me"), 4);
        // A fault queued with -1 is not used up by requests, so it has to be cleared before the
        // route can answer again.
        demo.backend->clearFaults();
        QVERIFY(demo.me().isOk());
    }

    void routesMatchByMethodAndPath()
    {
        auto backend = std::make_shared<DemoBackend>(DemoBackend::Options{.withFeatures = false});
        backend->route("GET", QStringLiteral("/venues/{id}/halls"), [](const DemoRequest &request) {
            return DemoReply::ok(QJsonObject{{"venue", request.param("id")}});
        }, DemoAccess::anonymous);
        QList<QJsonObject> items;
        for (int i = 1; i <= 45; ++i)
            items.append(QJsonObject{{"id", i}});
        backend->route("GET", QStringLiteral("/items"), [items](const DemoRequest &request) {
            return DemoReply::page(QStringLiteral("items"), items, request);
        }, DemoAccess::anonymous);
        TestPipeline net(backend);

        // The slash inside the id must be encoded, or the path would gain a segment and no longer
        // fit the pattern. The handler receives the decoded id, "a b/c".
        const auto halls = settle(net.api().get(QStringLiteral("/venues/") + pathSegment(QStringLiteral("a b/c")) + QStringLiteral("/halls"),
                                                {}, RequestAccess::anonymous));
        QCOMPARE(halls.value->data().toObject().value("venue").toString(), QStringLiteral("a b/c"));

        const auto page = settle(net.api().get(QStringLiteral("/items"), {{"page", 2}, {"per_page", 20}}, RequestAccess::anonymous));
        QCOMPARE(page.value->items(QStringLiteral("items")).size(), 20);
        // Pages count from 1: page 2 with 20 per page skips items 1 to 20 and starts at id 21.
        QCOMPARE(page.value->items(QStringLiteral("items")).first().value("id").toInt(), 21);
        // Page 2, 45 items in total, 3 pages: two full ones and a last one of 5.
        QCOMPARE(page.value->pageMeta(), (PageMeta{2, 45, 3}));

        const auto missing = *settle(guard(net.api().get(QStringLiteral("/nothing"), {}, RequestAccess::anonymous))).value;
        QCOMPARE(missing.failure()->kind(), FailureKind::notFound);
        // The path is known but only for GET, so the answer differs from the not-found case above.
        // This status has no failure kind of its own here and arrives as a server failure, told
        // apart by its code.
        const auto method = *settle(guard(net.api().del(QStringLiteral("/items")))).value;
        QCOMPARE(method.failure()->kind(), FailureKind::server);
        QCOMPARE(*method.failure()->code(), QStringLiteral("METHOD_NOT_ALLOWED"));
    }

    void theStoreKeepsRecordsInMemory()
    {
        DemoStore store;
        // A collection nobody has written to reads as empty rather than as an error.
        QVERIFY(store.readCollection(QStringLiteral("scratch")).isEmpty());
        const QJsonObject venue = store.insert(QStringLiteral("scratch"), QJsonObject{{"name", "Hall"}}, QStringLiteral("ven"));
        // The id is made from the given prefix and a number, and is returned in the inserted
        // record.
        QCOMPARE(venue.value("id").toString(), QStringLiteral("ven-1"));
        QCOMPARE(store.find(QStringLiteral("scratch"), QStringLiteral("ven-1"))->value("name").toString(), QStringLiteral("Hall"));
        QVERIFY(store.replace(QStringLiteral("scratch"), QJsonObject{{"id", "ven-1"}, {"name", "Garden"}}));
        QCOMPARE(store.find(QStringLiteral("scratch"), QStringLiteral("ven-1"))->value("name").toString(), QStringLiteral("Garden"));
        QVERIFY(store.remove(QStringLiteral("scratch"), QStringLiteral("ven-1")));
        QVERIFY(!store.find(QStringLiteral("scratch"), QStringLiteral("ven-1")));
        // Replacing an unknown id reports false; it does not insert the record.
        QVERIFY(!store.replace(QStringLiteral("scratch"), QJsonObject{{"id", "ven-9"}}));
        // The members file is a data file like any other.
        QCOMPARE(store.readCollection(QStringLiteral("members")).size(),
                 readDemoData(QStringLiteral("members.json")).toArray().size());
        QVERIFY(!store.readCollection(QStringLiteral("members")).isEmpty());
        // Asking for a data file by name is stricter than reading a collection: an absent file
        // throws.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, readDemoData(QStringLiteral("absent.json")));
    }

    void relativeDatesOfTheDataFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("today") << "@today" << "2026-03-30";
        QTest::newRow("later") << "@today+3" << "2026-04-02";
        // Going back 30 days from 30 March lands on 28 February, as 2026 is not a leap year.
        QTest::newRow("earlier") << "@today-30" << "2026-02-28";
        // Riyadh is three hours ahead of UTC all year.
        QTest::newRow("instant") << "@today+1 18:30" << "2026-03-31T15:30:00.000Z";
        // 01:15 in Riyadh is 22:15 UTC on the day before, so the date changes along with the hour.
        QTest::newRow("instant before UTC midnight") << "@today 01:15" << "2026-03-29T22:15:00.000Z";
        QTest::newRow("month") << "@month" << "2026-03";
        // Three months before March 2026 is December 2025, so the year has to be carried.
        QTest::newRow("month across a year") << "@month-3" << "2025-12";
        // A leading @ alone does not make a text a date; other words after it pass through
        // unchanged.
        QTest::newRow("a handle stays") << "@alnoor_halls" << "@alnoor_halls";
    }
    void relativeDatesOfTheDataFiles()
    {
        QFETCH(QString, text);
        QFETCH(QString, resolved);
        // The text sits in an array inside an object to show that nested values are resolved too.
        // The fixed day keeps the results independent of the clock.
        const QJsonValue value = resolveDemoDates(QJsonObject{{"at", QJsonArray{text}}}, QDate(2026, 3, 30));
        QCOMPARE(value.toObject().value("at").toArray().first().toString(), resolved);
    }

    void malformedRelativeDatesAreDataFaults()
    {
        // In turn: a sign without a number, trailing letters, a time on a month, and a time
        // without minutes. They throw instead of passing through like a handle, so a typing error
        // in a data file is noticed.
        for (const char *text : {"@today+", "@todayx", "@month 10:00", "@today+1 25"})
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, resolveDemoDates(QString::fromLatin1(text), QDate(2026, 3, 30)));
    }

    // Texts the demo data holds in both languages answer in the request's language; plain texts and
    // other objects stay.
    void bilingualTextsFollowTheRequestLanguage()
    {
        // The size entry has the same two language keys but holds numbers, so it must not be taken
        // for a bilingual text.
        const QJsonObject record{{"name", QJsonObject{{"en", "Crystal Hall"}, {"ar", "قاعة الكريستال"}}},
                                 {"note", "Typed by a member"},
                                 {"halls", QJsonArray{QJsonObject{{"name", QJsonObject{{"en", "Pearl"}, {"ar", "اللؤلؤ"}}}}}},
                                 {"size", QJsonObject{{"en", 1}, {"ar", 2}}}};
        DemoRequest request;
        // The region is ignored: ar-EG selects the "ar" text, and en-US in the longer list below
        // selects "en".
        request.headers.set(QStringLiteral("Accept-Language"), QStringLiteral("ar-EG"));
        const QJsonObject arabic = request.localized(record);
        QCOMPARE(arabic.value("name").toString(), QStringLiteral("قاعة الكريستال"));
        QCOMPARE(arabic.value("halls").toArray().first().toObject().value("name").toString(), QStringLiteral("اللؤلؤ"));
        QCOMPARE(arabic.value("note").toString(), QStringLiteral("Typed by a member"));
        QCOMPARE(arabic.value("size").toObject().value("ar").toInt(), 2);
        request.headers.set(QStringLiteral("Accept-Language"), QStringLiteral("en-US,en;q=0.9"));
        QCOMPARE(request.localized(record).value("name").toString(), QStringLiteral("Crystal Hall"));
    }
};

// The moc include has to follow the class, since the generated code for a Q_OBJECT class defined
// in a .cpp file needs its full definition.
VELMORA_TEST_CLASS(DemoBackendTest)
#include "demo_backend_test.moc"
