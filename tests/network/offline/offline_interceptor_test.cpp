/*
 * Checks what the offline interceptor does with a finished request: pass it on, answer it from the
 * offline copy, remember its body or report a change. Most tests build an InterceptorWorld, set
 * the starting status, script the transport and then send through the main client, so the request
 * runs the real interceptor chain. The effects are read from objects shared with the interceptor:
 * the offline status, the copy's remembered answers and a counter of change callbacks. Two tests
 * go around the transport: unreachable calls the static classifier, and aLocalAnswerChangesNothing
 * hands a response straight to onResponse.
 */
#include "network/offline/offline_interceptor.h"
#include "network/offline/snapshot_answers.h"
#include "support/network/scripted_transport.h"
#include "support/network/settle.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace velmora;
using namespace velmora::test;

namespace velmora::test::offline_interceptor_fixture {

// The record in the snapshot and also the "data" member of the envelope expected back, so both
// sides of the comparison come from one value.
const QJsonObject me{{"user", QJsonObject{{"id", "usr-amal"}}}};

// The program's pipeline over a scripted transport, signed in, with the offline interceptor last
// and a copy whose snapshot holds "/auth/me".
struct InterceptorWorld {
    TestPipeline net;
    // Held here and by the interceptor, so a test can set the state before a request and see
    // afterwards what the interceptor made of it.
    std::shared_ptr<OfflineStatus> status = std::make_shared<OfflineStatus>();
    std::shared_ptr<SnapshotAnswers> answers = std::make_shared<SnapshotAnswers>();
    std::shared_ptr<OfflineInterceptor> interceptor;
    // Counts the interceptor's callback, the one that asks for a synchroniser pass.
    int changes = 0;

    // With signedIn false no tokens are saved, which leaves a test free to store a refresh token
    // alone.
    explicit InterceptorWorld(bool signedIn = true)
    {
        if (signedIn)
            settle(net.tokens->save("access-1", "refresh-1"));
        OfflineCopy copy;
        copy.snapshot = QJsonObject{{"records", QJsonObject{{"/auth/me", me}}}};
        answers->use(copy);
        // The callback captures this, so the world must stay where it was built while the pipeline
        // can still call the interceptor; the tests keep it as a local variable and do not copy
        // it.
        interceptor = std::make_shared<OfflineInterceptor>(status, answers, [this] { ++changes; });
        net.pipeline->installOfflineInterceptor(interceptor);
    }

    Settled<HttpResponse> send(const QByteArray &method, const QString &path)
    {
        const std::shared_ptr<HttpClient> &client = net.pipeline->mainClient();
        return settle(client->send(client->request(method, path)));
    }
    // Scripts one failure: a transport error of `kind`, or an answer of `status` when it is set.
    void failNext(const QByteArray &method, const QString &path, HttpErrorKind kind, int status)
    {
        // The status counts only for an errorResponse; for the other kinds the transport fails
        // without an answer and the 0 in the table is ignored.
        if (kind == HttpErrorKind::errorResponse)
            net.transport->reply(method, path, status, errorBody("SOMETHING"));
        else
            net.transport->fail(method, path, kind);
    }
};

// The whole body expected around the snapshot's record. It is compared as one value, so the null
// message and meta members have to be there too.
QJsonObject meEnvelope()
{
    return QJsonObject{{"success", true}, {"data", me}, {"message", QJsonValue::Null}, {"meta", QJsonValue::Null}};
}

// An HttpError and an answer need a request to refer to; the expected results in the unreachable
// table do not depend on which one.
HttpRequest anyRequest()
{
    return HttpRequest("GET", "/venues", TestPipeline::testOptions());
}

} // namespace velmora::test::offline_interceptor_fixture

using namespace velmora::test::offline_interceptor_fixture;

// QTest::addColumn and QFETCH carry the enum through Qt's meta type system, which needs this
// declaration. It specialises a Qt template, so it stands outside the namespaces and ahead of the
// first use.
Q_DECLARE_METATYPE(velmora::HttpErrorKind)

class OfflineInterceptorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Out of reach means a connection error, one of the three time-outs, a status from 500 up, or
    // an unknown error with no answer. The rows 499 and 500 pin the boundary.
    void unreachable_data()
    {
        QTest::addColumn<HttpErrorKind>("kind");
        QTest::addColumn<int>("status"); // -1: no answer
        QTest::addColumn<bool>("unreachable");
        QTest::newRow("connection error") << HttpErrorKind::connectionError << -1 << true;
        QTest::newRow("connection time-out") << HttpErrorKind::connectionTimeout << -1 << true;
        QTest::newRow("send time-out") << HttpErrorKind::sendTimeout << -1 << true;
        QTest::newRow("receive time-out") << HttpErrorKind::receiveTimeout << -1 << true;
        QTest::newRow("status 500") << HttpErrorKind::errorResponse << 500 << true;
        QTest::newRow("status 503") << HttpErrorKind::errorResponse << 503 << true;
        QTest::newRow("status 499") << HttpErrorKind::errorResponse << 499 << false;
        QTest::newRow("status 404") << HttpErrorKind::errorResponse << 404 << false;
        // An errorResponse is judged by its status alone, so without an answer there is nothing to
        // place at 500 or above and the result is false.
        QTest::newRow("error status without an answer") << HttpErrorKind::errorResponse << -1 << false;
        // This row and the next differ in the answer only: an unknown error counts as out of reach
        // when nothing came back, but an answer, here 200, proves the backend was there.
        QTest::newRow("unknown without an answer") << HttpErrorKind::unknown << -1 << true;
        QTest::newRow("unknown with an answer") << HttpErrorKind::unknown << 200 << false;
        QTest::newRow("cancelled") << HttpErrorKind::cancel << -1 << false;
        QTest::newRow("bad certificate") << HttpErrorKind::badCertificate << -1 << false;
    }
    void unreachable()
    {
        QFETCH(HttpErrorKind, kind);
        QFETCH(int, status);
        QFETCH(bool, unreachable);
        std::optional<HttpResponse> answer;
        // The -1 rows leave the answer empty; the others get a response that carries just the
        // status and a request.
        if (status >= 0) {
            answer.emplace();
            answer->statusCode = status;
            answer->request = anyRequest();
        }
        const HttpError error(kind, anyRequest(), std::nullopt, answer);
        QCOMPARE(OfflineInterceptor::unreachable(error), unreachable);
    }

    // A failed read: answered from the copy (200, the copy's body, the mark) when the backend is
    // out of reach and the copy can; otherwise the error as it came. The status follows the
    // failure: out of reach → offline, an answer below 500 → online, a cancelled request or a
    // refused certificate → unchanged.
    void failedRead_data()
    {
        QTest::addColumn<HttpErrorKind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("startOffline");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("offline");
        const auto answer = HttpErrorKind::errorResponse;
        QTest::newRow("connection error") << HttpErrorKind::connectionError << 0 << "/auth/me" << false << true << true;
        QTest::newRow("503") << answer << 503 << "/auth/me" << false << true << true;
        QTest::newRow("receive time-out") << HttpErrorKind::receiveTimeout << 0 << "/auth/me" << false << true << true;
        QTest::newRow("unknown without an answer") << HttpErrorKind::unknown << 0 << "/auth/me" << false << true << true;
        // The status and the answer are separate results: the backend is gone, so the state turns
        // offline, yet the caller still gets the connection error because the copy holds nothing
        // for this path.
        QTest::newRow("a path the copy cannot answer")
            << HttpErrorKind::connectionError << 0 << "/reports/finance" << false << false << true;
        // Starts offline so that the turn to online shows; from an online start an interceptor
        // that did nothing would pass as well.
        QTest::newRow("404") << answer << 404 << "/auth/me" << true << false << false;
        QTest::newRow("422") << answer << 422 << "/auth/me" << true << false << false;
        // Cancelling is tried from both states, since one row alone could not tell "unchanged"
        // from "always set to this value".
        QTest::newRow("cancelled, offline") << HttpErrorKind::cancel << 0 << "/auth/me" << true << false << true;
        QTest::newRow("cancelled, online") << HttpErrorKind::cancel << 0 << "/auth/me" << false << false << false;
        QTest::newRow("bad certificate") << HttpErrorKind::badCertificate << 0 << "/auth/me" << true << false << true;
    }
    void failedRead()
    {
        QFETCH(HttpErrorKind, kind);
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(bool, startOffline);
        QFETCH(bool, answered);
        QFETCH(bool, offline);
        InterceptorWorld world;
        if (startOffline)
            world.status->wentOffline();
        world.failNext("GET", path, kind, status);

        const Settled<HttpResponse> sent = world.send("GET", path);
        QCOMPARE(sent.ok(), answered);
        if (answered) {
            QCOMPARE(sent.value->statusCode, 200);
            QCOMPARE(sent.value->data, QJsonValue(meEnvelope()));
            // No server headers exist for an answer made from the copy, and the mark in extra is
            // what tells it from a real 200.
            QVERIFY(sent.value->headers.isEmpty());
            QCOMPARE(sent.value->extra.value(offlineAnswerMark), QVariant(true));
            QCOMPARE(sent.value->request.path, path);
        } else {
            const std::optional<HttpError> error = sent.errorAs<HttpError>();
            QVERIFY(error);
            // The error must reach the caller with its own kind and status, not replaced by one
            // about the copy.
            QCOMPARE(error->kind(), kind);
            if (kind == HttpErrorKind::errorResponse)
                QCOMPARE(error->status(), std::optional<int>(status));
        }
        QCOMPARE(world.status->state().offline, offline);
        // A failed read asks for no synchroniser pass, and an answer served from the copy is not
        // stored in it again as a remembered one.
        QCOMPARE(world.changes, 0);
        QCOMPARE(world.answers->copy().seen->size(), 0);
    }

    // Writes are never answered from the copy, even for a path it could answer as a read.
    void failedWrite_data()
    {
        QTest::addColumn<QByteArray>("method");
        for (const char *method : {"POST", "PUT", "PATCH", "DELETE"})
            QTest::newRow(method) << QByteArray(method);
    }
    void failedWrite()
    {
        QFETCH(QByteArray, method);
        InterceptorWorld world;
        // The snapshot can already answer a read of this path, as failedRead shows; this adds a
        // remembered entry under it, so a refusal can only come from the method.
        world.answers->copy().seen->put("/auth/me", meEnvelope());
        world.net.transport->fail(method, "/auth/me", HttpErrorKind::connectionError);
        const Settled<HttpResponse> sent = world.send(method, "/auth/me");
        const std::optional<HttpError> error = sent.errorAs<HttpError>();
        QVERIFY(error);
        QCOMPARE(error->kind(), HttpErrorKind::connectionError);
        // A failed write still tells that the backend is gone, but it changed nothing there, so no
        // pass is asked for.
        QVERIFY(world.status->state().offline);
        QCOMPARE(world.changes, 0);
    }

    // A server answer marks the backend reachable; a read's body is offered to be remembered, a
    // write asks the synchroniser for a pass.
    void successfulAnswer_data()
    {
        QTest::addColumn<QByteArray>("method");
        for (const char *method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
            QTest::newRow(method) << QByteArray(method);
    }
    void successfulAnswer()
    {
        QFETCH(QByteArray, method);
        const bool read = method == "GET";
        InterceptorWorld world;
        // Begins offline so that the check below sees the server's answer bring the status back to
        // online.
        world.status->wentOffline();
        world.net.transport->reply(method, "/reports/finance", 200, envelope(QJsonObject{{"total", 5}}));
        const Settled<HttpResponse> sent = world.send(method, "/reports/finance");
        QVERIFY(sent.ok());
        QVERIFY(!sent.value->extra.contains(offlineAnswerMark));
        QVERIFY(!world.status->state().offline);
        // A GET gives 0 changes and 1 remembered answer, a write gives 1 change and 0 remembered
        // answers.
        QCOMPARE(world.changes, read ? 0 : 1);
        QCOMPARE(world.answers->copy().seen->size(), read ? 1 : 0);

        // Remembered reads come back when the backend is gone, under the request's language.
        world.net.transport->fail("GET", "/reports/finance", HttpErrorKind::connectionError, std::nullopt, -1);
        // After a write nothing was remembered, and the snapshot holds only "/auth/me", so this
        // read has to fail; after a GET the body stored above comes back.
        const Settled<HttpResponse> offline = world.send("GET", "/reports/finance");
        QCOMPARE(offline.ok(), read);
        if (read)
            QCOMPARE(offline.value->data.toObject().value("data"), QJsonValue(QJsonObject{{"total", 5}}));
        // The answer was remembered while another language was set, so it must not serve a request
        // in this one, even in the GET case.
        world.net.language = "ar";
        QVERIFY(!world.send("GET", "/reports/finance").ok());
    }

    // An answer the copy made (the synchroniser's own request answered from it) says nothing of
    // the backend and is not remembered again.
    void aLocalAnswerChangesNothing()
    {
        InterceptorWorld world;
        world.status->wentOffline();
        HttpResponse local;
        local.statusCode = 200;
        local.data = QJsonValue(meEnvelope());
        local.extra.insert(offlineAnswerMark, true);
        // successfulAnswer shows that a GET of this path is remembered when it comes from the
        // server, so the empty list below is due to the mark.
        local.request = HttpRequest("GET", "/reports/finance", TestPipeline::testOptions());
        // Called directly, since a response sent through the pipeline would come from the
        // transport without the mark. The action must be next, which passes the response on.
        const Settled<ResponseAction> passed = settle(world.interceptor->onResponse(local));
        QVERIFY(passed.ok());
        QVERIFY(passed.value->kind == ResponseAction::Kind::next);
        QVERIFY(world.status->state().offline);
        QCOMPARE(world.answers->copy().seen->size(), 0);
    }

    // Last on the main client, after the authorization interceptor; never on the refresh client.
    void installedLastOnTheMainClientOnly()
    {
        InterceptorWorld world;
        const auto &main = world.net.pipeline->mainClient()->interceptors();
        // Last place matters because this interceptor must see failures from the authorization
        // interceptor before it as well. The casts bring the pointers to the list's element type
        // for comparing.
        QCOMPARE(main.back(), std::static_pointer_cast<Interceptor>(world.interceptor));
        QCOMPARE(main.at(main.size() - 2), std::static_pointer_cast<Interceptor>(world.net.pipeline->authInterceptor()));
        const auto &refresh = world.net.pipeline->refreshClient()->interceptors();
        QVERIFY(std::find(refresh.begin(), refresh.end(), std::static_pointer_cast<Interceptor>(world.interceptor))
                == refresh.end());
    }

    // A read that needs a token refresh first, while the backend is gone, is still answered from
    // the copy: the refresh's failure becomes the read's own.
    void aRefreshThatCannotReachTheBackendStillReadsTheCopy()
    {
        // Without an access token but with a refresh token, the pipeline has to refresh before it
        // can send the read.
        InterceptorWorld world(false);
        world.net.storeRefreshToken("refresh-1");
        world.net.transport->fail("POST", "/auth/refresh", HttpErrorKind::connectionError);
        const Settled<HttpResponse> sent = world.send("GET", "/auth/me");
        QVERIFY(sent.ok());
        QCOMPARE(sent.value->data, QJsonValue(meEnvelope()));
        QCOMPARE(sent.value->extra.value(offlineAnswerMark), QVariant(true));
        QVERIFY(world.status->state().offline);
        // The read never got to the transport: the refresh failed first, and the interceptor
        // answered that failure from the copy.
        QCOMPARE(world.net.transport->count("GET", "/auth/me"), 0);
    }
};

VELMORA_TEST_CLASS(OfflineInterceptorTest)
#include "offline_interceptor_test.moc"
