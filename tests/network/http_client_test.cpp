/*
 * Checks how the client passes one request through its interceptors and what comes out at the end,
 * then how addresses, answers and multipart forms are built. The interceptor cases use a scripted
 * transport, so no network is needed. Three probes named a, b and c write their hook calls into
 * one shared trail, which a case compares with the order it expects. A case sets its own hook on a
 * probe before it sends.
 */
#include "network/http_client.h"
#include "network/data_exception.h"
#include "support/network/scripted_transport.h"
#include "support/network/settle.h"
#include "support/test_support.h"

#include <functional>

using namespace velmora;
using namespace velmora::test;

namespace {

// An interceptor whose hooks the test writes; it records what it saw in a shared trail.
class Probe final : public Interceptor {
public:
    Probe(QString name, std::shared_ptr<QStringList> trail) : m_name(std::move(name)), m_trail(std::move(trail)) {}

    // A hook left empty passes its argument on unchanged, so a test writes only the hook it is
    // about.
    std::function<RequestAction(HttpRequest)> request;
    std::function<ResponseAction(HttpResponse)> response;
    std::function<ErrorAction(HttpError)> error;

    QCoro::Task<RequestAction> onRequest(HttpRequest r) override
    {
        // The trail is written before the hook runs, so a hook that rejects or throws is still
        // recorded as called.
        m_trail->append(m_name + QStringLiteral(".request"));
        co_return request ? request(std::move(r)) : RequestAction::next(std::move(r));
    }
    QCoro::Task<ResponseAction> onResponse(HttpResponse r) override
    {
        m_trail->append(m_name + QStringLiteral(".response"));
        co_return response ? response(std::move(r)) : ResponseAction::next(std::move(r));
    }
    QCoro::Task<ErrorAction> onError(HttpError e) override
    {
        m_trail->append(m_name + QStringLiteral(".error"));
        co_return error ? error(std::move(e)) : ErrorAction::next(std::move(e));
    }

private:
    QString m_name;
    std::shared_ptr<QStringList> m_trail;
};

// Builds an answer that carries only a status and the request it belongs to, for hooks that
// resolve without the transport.
HttpResponse answer(const HttpRequest &request, int status)
{
    HttpResponse response;
    response.statusCode = status;
    response.request = request;
    return response;
}

// Members are initialised in the order they are declared: transport must come before client, and
// trail before the probes, since each is passed to the later ones.
struct Chain {
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    std::shared_ptr<QStringList> trail = std::make_shared<QStringList>();
    HttpClient client{apiBaseOptions(QStringLiteral("https://api.test.invalid/functions/v1/api"),
                                     QStringLiteral("eu-central-1")),
                      transport};
    std::shared_ptr<Probe> a = std::make_shared<Probe>(QStringLiteral("a"), trail);
    std::shared_ptr<Probe> b = std::make_shared<Probe>(QStringLiteral("b"), trail);
    std::shared_ptr<Probe> c = std::make_shared<Probe>(QStringLiteral("c"), trail);
    Chain()
    {
        // The order of these calls is the order the trails below expect on all three roads.
        client.addInterceptor(a);
        client.addInterceptor(b);
        client.addInterceptor(c);
    }
    Settled<HttpResponse> get(const QString &path) { return settle(client.send(client.request("GET", path))); }
};

} // namespace

class HttpClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hooksRunInOrderOnBothRoads()
    {
        Chain chain;
        chain.transport->reply("GET", "/ok", 200, envelope(QJsonObject{}));
        chain.transport->reply("GET", "/bad", 404, errorBody(QStringLiteral("NOT_FOUND")));

        QVERIFY(chain.get("/ok").ok());
        // The response hooks run in the same order as the request hooks, from a to c, and not in
        // reverse as nested wrappers would.
        QCOMPARE(*chain.trail, QStringList({"a.request", "b.request", "c.request", "a.response", "b.response",
                                            "c.response"}));
        // The probes keep appending to the same list, so the first request's entries must go
        // before the second is compared.
        chain.trail->clear();
        const auto failed = chain.get("/bad");
        QCOMPARE(failed.errorAs<HttpError>()->kind(), HttpErrorKind::errorResponse);
        QCOMPARE(failed.errorAs<HttpError>()->status(), 404);
        QCOMPARE(*chain.trail, QStringList({"a.request", "b.request", "c.request", "a.error", "b.error", "c.error"}));
    }

    void rejectingARequestCanRunTheErrorHooks()
    {
        Chain chain;
        chain.b->request = [](HttpRequest r) {
            // The second argument, true, sends the error through the error hooks. They start again
            // at a, although b rejected, and include c, whose request hook was never reached.
            return RequestAction::reject(HttpError(HttpErrorKind::connectionError, r), true);
        };
        auto failed = chain.get("/x");
        QCOMPARE(failed.errorAs<HttpError>()->kind(), HttpErrorKind::connectionError);
        QCOMPARE(*chain.trail, QStringList({"a.request", "b.request", "a.error", "b.error", "c.error"}));
        // The rejection comes before the transport's turn, so nothing was sent.
        QCOMPARE(chain.transport->requests().size(), 0);

        // Without the error hooks the error ends the request at once.
        chain.trail->clear();
        chain.b->request = [](HttpRequest r) { return RequestAction::reject(HttpError(HttpErrorKind::cancel, r)); };
        failed = chain.get("/x");
        QCOMPARE(failed.errorAs<HttpError>()->kind(), HttpErrorKind::cancel);
        QCOMPARE(*chain.trail, QStringList({"a.request", "b.request"}));
    }

    void anErrorHookMayResolveWithAnAnswer()
    {
        Chain chain;
        chain.transport->fail("GET", "/x", HttpErrorKind::connectionError);
        // Resolving ends the error road at b: c.error does not run, and no response hook sees the
        // made-up answer.
        chain.b->error = [](HttpError e) { return ErrorAction::resolve(answer(e.request(), 200)); };
        const auto done = chain.get("/x");
        QVERIFY(done.ok());
        QCOMPARE(done.value->statusCode, 200);
        QCOMPARE(*chain.trail, QStringList({"a.request", "b.request", "c.request", "a.error", "b.error"}));
    }

    void aRequestHookMayAnswerWithoutTheTransport()
    {
        Chain chain;
        // With true the answer goes through the response hooks of the whole chain, so b and c see
        // a response to a request that never passed their request hooks.
        chain.a->request = [](HttpRequest r) { return RequestAction::resolve(answer(r, 204), true); };
        QCOMPARE(chain.get("/x").value->statusCode, 204);
        QCOMPARE(*chain.trail, QStringList({"a.request", "a.response", "b.response", "c.response"}));
        QVERIFY(chain.transport->requests().isEmpty());
    }

    void aResponseHookMayTurnAnAnswerIntoAnError()
    {
        Chain chain;
        chain.transport->reply("GET", "/x", 200, envelope());
        // The rejection ends the response road at a, so b.response and c.response are missing from
        // the trail. The error road then starts at a again, so a also sees the error it raised
        // itself.
        chain.a->response = [](HttpResponse r) {
            return ResponseAction::reject(HttpError(HttpErrorKind::unknown, r.request), true);
        };
        QCOMPARE(chain.get("/x").errorAs<HttpError>()->kind(), HttpErrorKind::unknown);
        QCOMPARE(*chain.trail, QStringList({"a.request", "b.request", "c.request", "a.response", "a.error",
                                            "b.error", "c.error"}));
    }

    // An exception that is not a transport error (a broken token answer, say) is never turned
    // into one: it leaves the client as it was thrown.
    void otherExceptionsPassUnchanged()
    {
        Chain chain;
        // The return type must be spelled out: the body only throws, so the lambda would otherwise
        // return void and not fit the hook's signature.
        chain.b->request = [](HttpRequest) -> RequestAction {
            throw ContractException(QStringLiteral("Expected \"access_token\" to be a string, got null."));
        };
        const auto failed = chain.get("/x");
        // The first check shows that the exception was not wrapped; the second, that it kept its
        // own type and message.
        QVERIFY(!failed.errorAs<HttpError>());
        QCOMPARE(failed.errorAs<ContractException>()->message(),
                 QStringLiteral("Expected \"access_token\" to be a string, got null."));
    }

    void addressesAppendThePathAndEncodeTheQuery_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<QString>("url");
        QTest::newRow("base path kept") << "https://h.example/functions/v1/api" << "/venues" << QueryItems{}
                                        << "https://h.example/functions/v1/api/venues";
        // The base ends in a slash and the path begins with one, yet the address has a single
        // slash between them.
        QTest::newRow("no double slash") << "https://h.example/api/" << "/venues" << QueryItems{}
                                         << "https://h.example/api/venues";
        // Characters with a meaning in a query are escaped inside the value: & becomes %26, =
        // becomes %3D and + becomes %2B. The space becomes %20 and not +, and é becomes its two
        // UTF-8 bytes, %C3%A9. The items keep the order they were given in.
        QTest::newRow("query encoded")
            << "https://h.example/api" << "/search"
            << QueryItems{{"q", "a&b=c d+é"}, {"forceFunctionRegion", "eu-central-1"}}
            << "https://h.example/api/search?q=a%26b%3Dc%20d%2B%C3%A9&forceFunctionRegion=eu-central-1";
    }
    void addressesAppendThePathAndEncodeTheQuery()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QueryItems, query);
        QFETCH(QString, url);
        BaseOptions options;
        options.baseUrl = base;
        HttpRequest request("GET", path, options);
        request.query = query;
        // FullyEncoded is needed here, since a prettier form could show some escapes decoded and
        // hide a wrong one.
        QCOMPARE(request.url().toString(QUrl::FullyEncoded), url);
    }

    void pathsMustBeRelative()
    {
        // An absolute address is refused when the request is built, so a path cannot replace the
        // base address.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, HttpRequest("GET", QStringLiteral("https://elsewhere.example/x"), BaseOptions{}));
    }

    void answersAreDecodedAsJsonOrKeptAsBytes()
    {
        HttpRequest json("GET", QStringLiteral("/x"), BaseOptions{});
        HttpResponse decoded = responseFrom(TransportResponse{200, {}, QByteArray("{\"data\":[1]}")}, json);
        QVERIFY(decoded.data.isObject());
        // An answer is held in one form only: once it is decoded, the bytes stay empty.
        QVERIFY(decoded.bytes.isEmpty());

        // The text stops inside the list. That does not throw, even with status 200: data stays
        // undefined and the bytes are kept for the caller.
        HttpResponse broken = responseFrom(TransportResponse{200, {}, QByteArray("{\"data\": [1")}, json);
        QVERIFY(broken.data.isUndefined());
        QCOMPARE(broken.bytes, QByteArray("{\"data\": [1"));
        // The byte 0xff cannot occur in UTF-8, so the text is refused although its JSON structure
        // is complete.
        HttpResponse badUtf8 = responseFrom(TransportResponse{200, {}, QByteArray("{\"a\":\"\xff\"}")}, json);
        QVERIFY(badUtf8.data.isUndefined());

        HttpRequest raw = json;
        // With this type even valid JSON is left undecoded, so the two bytes come back as they
        // were.
        raw.responseType = ResponseType::bytes;
        HttpResponse bytes = responseFrom(TransportResponse{200, {}, QByteArray("{}")}, raw);
        QVERIFY(bytes.data.isUndefined());
        QCOMPARE(bytes.bytes, QByteArray("{}"));
    }

    void formsEncodeTheirPartsAndEscapeNames()
    {
        MultipartForm form;
        form.addField(QStringLiteral("caption"), QString::fromUtf8("قاعة"));
        // The file name holds a quote and a line break. Written as they are, they would end the
        // quoted name and start a header line of their own; escaped as %22, %0D and %0A they stay
        // inside the name.
        form.addFile(QStringLiteral("file"), QStringLiteral("a\"b\r\nX-Evil: 1.png"), QByteArray("PNG"),
                     QStringLiteral("image/png"));
        const QByteArray body = form.encode();
        const QByteArray boundary = form.boundary();
        QVERIFY(form.contentType().endsWith(QString::fromLatin1(boundary)));
        QVERIFY(body.startsWith("--" + boundary + "\r\nContent-Disposition: form-data; name=\"caption\"\r\n\r\n"
                                + QString::fromUtf8("قاعة").toUtf8() + "\r\n"));
        QVERIFY(body.contains("filename=\"a%22b%0D%0AX-Evil: 1.png\"\r\nContent-Type: image/png\r\n\r\nPNG\r\n"));
        // The last delimiter has two more dashes after the boundary, which tells the reader that
        // no part follows.
        QVERIFY(body.endsWith("--" + boundary + "--\r\n"));

        const MultipartForm copy = form.freshCopy();
        // A copy has the same parts under a new boundary, so its encoded bytes and content type
        // differ from the first form's and must be taken from the same object.
        QVERIFY(copy.boundary() != form.boundary());
        QCOMPARE(copy.parts(), form.parts());
    }
};

VELMORA_TEST_CLASS(HttpClientTest)
#include "http_client_test.moc"
