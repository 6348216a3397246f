/*
 * Drives requests through a pipeline with scripted answers and checks when a token refresh starts,
 * is shared, leads to a retry or is given up. The tests queue answers by method and path, start
 * requests through guard, wait with settle, and then read the sent requests, the token store and
 * the failure. With a refresh token but no access token, the refresh comes before the request;
 * with a held access token, it comes after a 401 and the request is sent once more. A refusal
 * expires the session, while a rate limit or an unreachable server leaves the tokens in place.
 */
#include "network/guard.h"
#include "network/network_test_support.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QLoggingCategory>
#include <QSignalSpy>

using namespace velmora;
using namespace velmora::test;

namespace {

// Takes the reason out of each recorded sessionExpired signal. An empty list means that no signal
// came, while a list holding one empty optional means that the session expired without a reason;
// the tests rely on that difference.
QList<std::optional<QString>> expiries(const QSignalSpy &spy)
{
    QList<std::optional<QString>> reasons;
    for (const QList<QVariant> &call : spy)
        reasons.append(call.at(0).value<std::optional<QString>>());
    return reasons;
}

// Stops the run with qFatal if the request did not end in a result, since there is then no value
// to read. QVERIFY would not compile here: it leaves the function with a plain return, and this
// one has to return a failure.
FailurePtr failureOf(Settled<Result<ApiResponse>> settled)
{
    if (!settled.ok())
        qFatal("the request did not end in a result");
    return settled.value->failure();
}

// Records the errors that reach the offline interceptor's place (the last of the main client).
class OfflineSlotProbe final : public Interceptor {
public:
    QList<HttpError> errors;
    QCoro::Task<ErrorAction> onError(HttpError error) override
    {
        // The copy has to be made before the move in the next line, which may leave the error
        // empty. Passing the error on with next keeps the probe from changing how the request
        // ends.
        errors.append(error);
        co_return ErrorAction::next(std::move(error));
    }
};

} // namespace

class TokenRefreshTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // No access token is held, so the ten requests have to wait for a refresh before they are
    // sent. The gate holds back its answer, which makes the waiting state visible to the checks.
    void tenRequestsAtStartShareOneRefresh()
    {
        TestPipeline net;
        net.storeRefreshToken(QStringLiteral("r1"));
        AnswerGate refresh = net.transport->replyLater("POST", "/auth/refresh", 200,
                                                       tokensBody(QStringLiteral("a2"), QStringLiteral("r2")));
        net.transport->reply("GET", "/venues", 200, envelope(QJsonObject{}), {}, 10);

        std::vector<QCoro::Task<Result<ApiResponse>>> tasks;
        for (int i = 0; i < 10; ++i)
            tasks.push_back(guard(net.api().get(QStringLiteral("/venues"))));
        // Runs the event loop so that the requests get as far as they can. The two checks below
        // have to come before the release: the refresh is under way and not one GET has gone out.
        QTest::qWait(20);
        QVERIFY(net.pipeline->refresher()->isRefreshing());
        QCOMPARE(net.transport->count("GET", "/venues"), 0);
        refresh.release();
        for (auto &task : tasks)
            QVERIFY(settle(std::move(task)).value->isOk());

        // One refresh served ten requests. It sent r1 in its body and no Authorization header, but
        // did carry the build and language headers. Afterwards r2 has replaced r1 in the storage,
        // so a later refresh has to send r2.
        QCOMPARE(net.transport->count("POST", "/auth/refresh"), 1);
        const HttpRequest refreshRequest = net.transport->requests("POST", "/auth/refresh").first();
        QCOMPARE(refreshRequest.body.encode(), QByteArray("{\"refresh_token\":\"r1\"}"));
        QVERIFY(!refreshRequest.headers.contains("Authorization"));
        QCOMPARE(*refreshRequest.headers.value("X-App-Build"), QStringLiteral("57"));
        QCOMPARE(*refreshRequest.headers.value("Accept-Language"), QStringLiteral("en"));
        const QList<HttpRequest> sent = net.transport->requests("GET", "/venues");
        QCOMPARE(sent.size(), 10);
        for (const HttpRequest &request : sent)
            QCOMPARE(*request.headers.value("Authorization"), QStringLiteral("Bearer a2"));
        QCOMPARE(*net.tokens->accessToken(), QStringLiteral("a2"));
        QCOMPARE(*net.storedRefreshToken(), QStringLiteral("r2"));
    }

    // The request goes out with a1, gets a 401, and the refresh trades r1 for a2. The second
    // sending carries a2 and the retried mark. Its 401 is handed to the caller instead of starting
    // another refresh, which would otherwise loop for as long as the server answers 401.
    void aSecond401AfterTheRetryIsFinal()
    {
        TestPipeline net;
        settle(net.tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        net.transport->reply("GET", "/me", 401, errorBody(QStringLiteral("TOKEN_EXPIRED")), {}, 2);
        net.transport->reply("POST", "/auth/refresh", 200, tokensBody(QStringLiteral("a2"), QStringLiteral("r2")));

        const FailurePtr failure = failureOf(settle(guard(net.api().get(QStringLiteral("/me")))));
        QCOMPARE(failure->kind(), FailureKind::unauthorized);
        QCOMPARE(*failure->code(), QStringLiteral("TOKEN_EXPIRED"));
        const QList<HttpRequest> sent = net.transport->requests("GET", "/me");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(*sent.at(0).headers.value("Authorization"), QStringLiteral("Bearer a1"));
        QVERIFY(!sent.at(0).marked(RequestMarks::retried));
        QCOMPARE(*sent.at(1).headers.value("Authorization"), QStringLiteral("Bearer a2"));
        QVERIFY(sent.at(1).marked(RequestMarks::retried));
        QCOMPARE(net.transport->count("POST", "/auth/refresh"), 1);
    }

    // Answers for the same method and path are used in the order they were queued, so the first
    // GET gets the 401 and the retry the 200. Nothing pending at the end shows that the first
    // sending, the refresh and the retry all took place.
    void aRetryAfterRefreshSucceeds()
    {
        TestPipeline net;
        settle(net.tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        net.transport->reply("GET", "/me", 401, errorBody(QStringLiteral("TOKEN_EXPIRED")));
        net.transport->reply("POST", "/auth/refresh", 200, tokensBody(QStringLiteral("a2"), QStringLiteral("r2")));
        net.transport->reply("GET", "/me", 200, envelope(QJsonObject{{"user", QJsonObject{}}}));
        const auto settled = settle(guard(net.api().get(QStringLiteral("/me"))));
        QVERIFY(settled.value->isOk());
        QVERIFY(settled.value->value().one("user").isEmpty());
        QCOMPARE(net.transport->pending(), 0);
    }

    // The status alone decides that a refresh is refused; the body only supplies the reason. A
    // code that is text becomes the reason, while a page that is not JSON, or the number 3 as a
    // code, expires the session with no reason.
    void aRefusedRefreshExpiresTheSession_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("reason");
        QTest::newRow("401 with code") << 401 << errorBody(QStringLiteral("REFRESH_REVOKED"), QStringLiteral("Gone."))
                                       << std::optional<QString>(QStringLiteral("REFRESH_REVOKED"));
        QTest::newRow("401 not json") << 401 << QByteArray("<html>no</html>") << std::optional<QString>();
        QTest::newRow("400") << 400 << errorBody(QStringLiteral("BAD")) << std::optional<QString>(QStringLiteral("BAD"));
        QTest::newRow("403 code not text") << 403 << QByteArray("{\"error\": {\"code\": 3}}") << std::optional<QString>();
        QTest::newRow("422") << 422 << errorBody(QStringLiteral("INVALID")) << std::optional<QString>(QStringLiteral("INVALID"));
    }
    // Only a refresh token is stored, so the refresh runs first and is refused. That clears both
    // tokens and sends one signal with the row's reason. The request is still sent, which is why a
    // 401 is queued for it, and the caller sees that 401.
    void aRefusedRefreshExpiresTheSession()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, reason);
        TestPipeline net;
        net.storeRefreshToken(QStringLiteral("r1"));
        QSignalSpy expired(net.tokens.get(), &TokenStore::sessionExpired);
        net.transport->reply("POST", "/auth/refresh", status, body);
        net.transport->reply("GET", "/me", 401, errorBody(QStringLiteral("UNAUTHORIZED")));

        const FailurePtr failure = failureOf(settle(guard(net.api().get(QStringLiteral("/me")))));
        QCOMPARE(failure->kind(), FailureKind::unauthorized);
        QCOMPARE(expiries(expired), QList<std::optional<QString>>{reason});
        QVERIFY(!net.tokens->accessToken());
        QVERIFY(!net.storedRefreshToken());
        // The request went out without a token; its 401 tried no second refresh (no token left).
        QVERIFY(!net.transport->requests("GET", "/me").first().headers.contains("Authorization"));
        QCOMPARE(net.transport->count("POST", "/auth/refresh"), 1);
        QCOMPARE(net.transport->count("GET", "/me"), 1);
    }

    // A 429 says nothing about whether the refresh token is valid, so r1 stays and no expiry is
    // signalled. The waiting request is not sent and fails with the refresh's own rate limit.
    void aRateLimitedRefreshKeepsTheTokens()
    {
        TestPipeline net;
        net.storeRefreshToken(QStringLiteral("r1"));
        QSignalSpy expired(net.tokens.get(), &TokenStore::sessionExpired);
        net.transport->reply("POST", "/auth/refresh", 429,
                             errorBody(QStringLiteral("RATE_LIMITED"), std::nullopt, std::nullopt,
                                       QJsonObject{{"retry_after", 12.5}}));
        const FailurePtr failure = failureOf(settle(guard(net.api().get(QStringLiteral("/me")))));
        QCOMPARE(failure->kind(), FailureKind::rateLimited);
        // The wait of 12.5 comes out as the whole number 13: cutting off the fraction would let a
        // caller try again too early.
        QCOMPARE(failure->as<RateLimitedFailure>()->retryAfter()->count(), 13);
        QCOMPARE(*net.storedRefreshToken(), QStringLiteral("r1"));
        QCOMPARE(expired.count(), 0);
        QCOMPARE(net.transport->count("GET", "/me"), 0);
    }

    // Covers a sign-out that overtakes a running refresh. The refresh begins at generation 0 and
    // the clear raises it to 1 before the answer arrives, so a2 and r2 belong to a session that
    // has ended. Storing them would bring that session back.
    void clearDuringARefreshStoresNothing()
    {
        TestPipeline net;
        net.storeRefreshToken(QStringLiteral("r1"));
        AnswerGate gate = net.transport->replyLater("POST", "/auth/refresh", 200,
                                                    tokensBody(QStringLiteral("a2"), QStringLiteral("r2")));
        // The refresher is a parameter, not a capture: parameters are copied into the coroutine's
        // frame, so the shared pointer stays valid while the refresh is suspended.
        auto refresh = [](std::shared_ptr<TokenRefresher> refresher) -> QCoro::Task<bool> {
            co_return co_await refresher->refresh();
        };
        auto result = refresh(net.pipeline->refresher());
        // The order of the next three steps is the case under test: the refresh gets time to
        // start, then the store is cleared, and only then is the answer let through.
        QTest::qWait(10);
        settle(net.tokens->clear());
        gate.release();
        const auto settled = settle(std::move(result));
        QCOMPARE(*settled.value, false);
        QVERIFY(!net.tokens->accessToken());
        QVERIFY(!net.storedRefreshToken());
        QCOMPARE(net.tokens->generation(), quint64(1));
    }

    // A refresh whose answer lacks its tokens breaks the contract: the waiting request fails as
    // an unknown failure, not as a network one.
    void aRefreshAnswerWithoutTokensIsAnUnknownFailure()
    {
        TestPipeline net;
        net.storeRefreshToken(QStringLiteral("r1"));
        net.transport->reply("POST", "/auth/refresh", 200, envelope(QJsonObject{{"access_token", "a2"}}));
        const FailurePtr failure = failureOf(settle(guard(net.api().get(QStringLiteral("/me")))));
        QCOMPARE(failure->kind(), FailureKind::unknown);
        // The message names refresh_token because access_token is present; a missing key is
        // reported as null. The answer is not stored in part: r1 is still there and the request
        // was not sent.
        QCOMPARE(failure->as<UnknownFailure>()->cause()->message(),
                 QStringLiteral("Expected \"refresh_token\" to be a string, got null."));
        QCOMPARE(*net.storedRefreshToken(), QStringLiteral("r1"));
        QCOMPARE(net.transport->count("GET", "/me"), 0);
    }

    // An envelope without a data object stores nothing: the request goes without a token.
    void aRefreshAnswerWithoutDataSendsNoToken()
    {
        TestPipeline net;
        net.storeRefreshToken(QStringLiteral("r1"));
        net.transport->reply("POST", "/auth/refresh", 200, envelope(QJsonArray{}));
        net.transport->reply("POST", "/auth/refresh", 200, envelope(QJsonArray{}));
        net.transport->reply("GET", "/me", 401, errorBody(QStringLiteral("UNAUTHORIZED")));
        const FailurePtr failure = failureOf(settle(guard(net.api().get(QStringLiteral("/me")))));
        QCOMPARE(failure->kind(), FailureKind::unauthorized);
        QVERIFY(!net.transport->requests("GET", "/me").first().headers.contains("Authorization"));
    }

    // No answer to the refresh: the request fails as its own network error, so that the offline
    // copy (the last interceptor) can answer it; the tokens stay.
    void anUnreachableRefreshIsTheRequestsOwnError()
    {
        TestPipeline net;
        auto offline = std::make_shared<OfflineSlotProbe>();
        net.pipeline->installOfflineInterceptor(offline);
        net.storeRefreshToken(QStringLiteral("r1"));
        net.transport->fail("POST", "/auth/refresh", HttpErrorKind::connectionError, QStringLiteral("Connection refused"));
        net.transport->reply("POST", "/auth/refresh", 502, QByteArray("bad gateway"));
        net.transport->reply("POST", "/auth/refresh", 429, errorBody(QStringLiteral("SLOW_DOWN")));

        // The three requests use up the queued refresh answers in order: no connection, 502, 429.
        // None of them yields an access token, so each request starts a refresh of its own.
        QCOMPARE(failureOf(settle(guard(net.api().get(QStringLiteral("/venues")))))->kind(), FailureKind::network);
        QCOMPARE(failureOf(settle(guard(net.api().get(QStringLiteral("/venues")))))->kind(), FailureKind::server);
        QCOMPARE(failureOf(settle(guard(net.api().get(QStringLiteral("/venues")))))->kind(), FailureKind::rateLimited);
        QCOMPARE(offline->errors.size(), 3);
        QCOMPARE(offline->errors.at(0).request().path, QStringLiteral("/venues"));
        QCOMPARE(offline->errors.at(1).request().path, QStringLiteral("/venues"));
        // The 429 keeps the path of the refresh, unlike the two errors above, which were moved to
        // the waiting request. An offline copy is looked up by the request's own path, so only
        // errors carrying that path can be answered from one.
        QCOMPARE(offline->errors.at(2).request().path, QStringLiteral("/auth/refresh"));
        QCOMPARE(*net.storedRefreshToken(), QStringLiteral("r1"));
        QCOMPARE(net.transport->count("GET", "/venues"), 0);
    }

    // The offline interceptor has to be last to see the errors the others let through. The refresh
    // client stays at two interceptors, so a refresh does not pass through the offline one.
    // Installing twice throws, even with the same object.
    void theOfflineSlotIsLastOnTheMainClientOnly()
    {
        TestPipeline net;
        auto offline = std::make_shared<OfflineSlotProbe>();
        net.pipeline->installOfflineInterceptor(offline);
        QCOMPARE(net.pipeline->mainClient()->interceptors().size(), size_t(4));
        // QCOMPARE needs the same type on both sides, hence the cast to the base class pointer.
        QCOMPARE(net.pipeline->mainClient()->interceptors().back(), std::static_pointer_cast<Interceptor>(offline));
        QCOMPARE(net.pipeline->refreshClient()->interceptors().size(), size_t(2));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, net.pipeline->installOfflineInterceptor(offline));
    }

    // The form is sent twice, once with a1 and once after the refresh. The retry has to hold the
    // same parts, down to the bytes of the file, but under a new boundary, which shows that the
    // form was built again rather than passed on.
    void aMultipartUploadIsRetriedWithAFreshForm()
    {
        TestPipeline net;
        settle(net.tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        net.transport->reply("POST", "/media", 401, errorBody(QStringLiteral("TOKEN_EXPIRED")));
        net.transport->reply("POST", "/auth/refresh", 200, tokensBody(QStringLiteral("a2"), QStringLiteral("r2")));
        net.transport->reply("POST", "/media", 200, envelope(QJsonObject{{"media", QJsonObject{{"id", "m1"}}}}));
        MultipartForm form;
        form.addFile(QStringLiteral("file"), QStringLiteral("hall.jpg"), QByteArray("JPEG"), QStringLiteral("image/jpeg"));
        QVERIFY(settle(guard(net.api().post(QStringLiteral("/media"), form))).value->isOk());

        const QList<HttpRequest> sent = net.transport->requests("POST", "/media");
        QCOMPARE(sent.size(), 2);
        const MultipartForm *first = sent.at(0).body.form();
        const MultipartForm *retry = sent.at(1).body.form();
        QVERIFY(first && retry);
        QVERIFY(first->boundary() != retry->boundary());
        QCOMPARE(retry->parts(), first->parts());
        QCOMPARE(retry->part(QStringLiteral("file"))->bytes, QByteArray("JPEG"));
    }

    // Anonymous access switches off both ways into a refresh: the stored r1 causes none before the
    // sending, and the 401, which here means wrong credentials, causes none after it. The caller
    // gets that 401 as its failure.
    void publicRequestsAreNeverRefreshed()
    {
        TestPipeline net;
        net.storeRefreshToken(QStringLiteral("r1"));
        net.transport->reply("POST", "/auth/login", 401, errorBody(QStringLiteral("INVALID_CREDENTIALS")));
        const FailurePtr failure = failureOf(settle(guard(net.api().post(QStringLiteral("/auth/login"),
                                                                          QJsonObject{{"email", "x"}}, {},
                                                                          RequestAccess::anonymous))));
        QCOMPARE(failure->kind(), FailureKind::unauthorized);
        QCOMPARE(net.transport->count("POST", "/auth/refresh"), 0);
        QVERIFY(!net.transport->requests().first().headers.contains("Authorization"));
    }

    // A 426 is announced once, also when it answers the refresh a request waited for.
    void updateRequiredIsAnnouncedOnce()
    {
        TestPipeline net;
        QSignalSpy announced(net.pipeline->appBuildInterceptor().get(), &AppBuildInterceptor::updateRequired);
        settle(net.tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        net.transport->reply("GET", "/venues", 426, errorBody(QStringLiteral("UPDATE_REQUIRED")));
        QCOMPARE(failureOf(settle(guard(net.api().get(QStringLiteral("/venues")))))->kind(), FailureKind::updateRequired);
        QCOMPARE(announced.count(), 1);

        // The clear removes a1, so that the next request has to refresh first. The refresh token
        // is stored after it, because clearing would empty the storage again.
        settle(net.tokens->clear());
        net.storeRefreshToken(QStringLiteral("r1"));
        net.transport->reply("POST", "/auth/refresh", 426, errorBody(QStringLiteral("UPDATE_REQUIRED")));
        QCOMPARE(failureOf(settle(guard(net.api().get(QStringLiteral("/venues")))))->kind(), FailureKind::updateRequired);
        // The count runs over both halves: one for the 426 on /venues and one for the 426 on the
        // refresh. Announcing the second again when it reaches the waiting request would give 3.
        QCOMPARE(announced.count(), 2);
    }

    // Here the access token is held and has just been answered with a 401. As the refresh brings
    // no replacement, the session expires, with no reason because the server named none.
    void aFailedRefreshAfter401ExpiresTheHeldToken()
    {
        TestPipeline net;
        settle(net.tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        QSignalSpy expired(net.tokens.get(), &TokenStore::sessionExpired);
        net.transport->reply("GET", "/me", 401, errorBody(QStringLiteral("TOKEN_EXPIRED")));
        // The refresh client gets no data object: no tokens, no refusal.
        net.transport->reply("POST", "/auth/refresh", 200, QByteArray("{\"success\": true}"));
        QCOMPARE(failureOf(settle(guard(net.api().get(QStringLiteral("/me")))))->kind(), FailureKind::unauthorized);
        QCOMPARE(expiries(expired), QList<std::optional<QString>>{std::nullopt});
        QVERIFY(!net.tokens->accessToken());
    }

    // Nothing on the road of a request writes a token, a password, a query value, an id from a path
    // or the Authorization header to the log. The debug categories are on, so the scenario does
    // log: the check first proves that lines were written, then reads them.
    void nothingSecretIsLogged()
    {
        // A message handler is a plain function pointer, so the lambda below cannot capture and
        // the list has to be static. It is cleared first because a static keeps its lines between
        // calls.
        static QStringList logged;
        logged.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.*.debug=true"));
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { logged.append(message); });
        {
            // The pipeline lives in its own block, so it is destroyed while the handler still
            // records and its last lines are caught as well.
            TestPipeline net;
            net.storeRefreshToken(QStringLiteral("refresh-secret"));
            net.transport->reply("POST", "/auth/refresh", 200,
                                 tokensBody(QStringLiteral("access-secret"), QStringLiteral("refresh-secret-2")));
            // The first refresh succeeds, /me is answered with 401, and the second refresh is
            // refused. One request thus produces both the success line and the refusal line looked
            // for below.
            net.transport->reply("GET", "/me", 401, errorBody(QStringLiteral("TOKEN_EXPIRED")), {}, 2);
            net.transport->reply("POST", "/auth/refresh", 401, errorBody(QStringLiteral("REVOKED")));
            net.transport->reply("POST", "/auth/login", 422, errorBody(QStringLiteral("INVALID")));
            settle(guard(net.api().get(QStringLiteral("/me"))));
            settle(guard(net.api().post(QStringLiteral("/auth/login"),
                                        QJsonObject{{"email", "a@b.c"}, {"password", "password-secret"}}, {},
                                        RequestAccess::anonymous)));
            net.transport->fail("GET", "/bookings/secret-id-42", HttpErrorKind::connectionError);
            settle(guard(net.api().get(QStringLiteral("/bookings/secret-id-42"),
                                       {{QStringLiteral("code"), QStringLiteral("secret-code")}})));
        }
        // The handler is put back before the first check, because a failing QVERIFY2 leaves the
        // function at once and would otherwise leave the recording handler installed.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        // The scenario logged: the requests, their answers, the refresh and the failure.
        const QString all = logged.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QLatin1String("sending GET /me")), qPrintable(all));
        QVERIFY2(all.contains(QLatin1String("answered 401 GET /me")), qPrintable(all));
        QVERIFY2(all.contains(QLatin1String("sending POST /auth/refresh")), qPrintable(all));
        QVERIFY2(all.contains(QLatin1String("tokens refreshed")), qPrintable(all));
        QVERIFY2(all.contains(QLatin1String("refresh refused with status 401")), qPrintable(all));
        // QStringLiteral is needed here: the ellipsis is not a Latin-1 character, so a
        // QLatin1String would not match it.
        QVERIFY2(all.contains(QStringLiteral("connectionError on GET /bookings/{…}")), qPrintable(all));
        // The tokens, the password, the id in the path and the query value all contain the word
        // "secret", so one search finds whichever of them leaks. A new value added to the scenario
        // has to contain it too.
        for (const QString &line : std::as_const(logged)) {
            for (const char *secret : {"secret", "Authorization", "Bearer", "a@b.c"})
                QVERIFY2(!line.contains(QLatin1String(secret)), qPrintable(line));
        }
        // What an error tells about itself holds no header either.
        HttpRequest request("GET", QStringLiteral("/me"), BaseOptions{});
        request.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer access-secret"));
        request.query.append({QStringLiteral("code"), QStringLiteral("123456")});
        const HttpError error(HttpErrorKind::connectionError, request);
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("connectionError on GET /me"));
        // Nor a value put into its path.
        const HttpError inPath(HttpErrorKind::connectionError,
                               HttpRequest("GET", QStringLiteral("/venues/ven%2F1/halls/42/time-off/a@b.c"), BaseOptions{}));
        QCOMPARE(QString::fromUtf8(inPath.what()), QStringLiteral("connectionError on GET /venues/{…}/halls/{…}/time-off/{…}"));
    }
};

VELMORA_TEST_CLASS(TokenRefreshTest)
#include "token_refresh_test.moc"
