// The real transport against a small HTTPS server on 127.0.0.1, whose certificate is made when the
// test runs; the client trusts exactly that certificate.

#include "network/guard.h"
#include "network/network_access_transport.h"
#include "network/network_backend.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// The certificate is used on both sides: the server presents it, and the client holds it as its
// one authority. The key is for the server alone.
struct Credentials {
    QSslCertificate certificate;
    QSslKey key;
};

// Lets the caller write PEM text into a memory buffer and returns a copy of it. The writer must
// return 1, as OpenSSL's PEM functions do on success; another result ends the test program.
QByteArray pemOf(const std::function<int(BIO *)> &write)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (write(bio.get()) != 1)
        qFatal("could not write PEM");
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The pointer belongs to the buffer, which is freed when this function returns, so the bytes
    // must be copied out here.
    return QByteArray(data, int(size));
}

// A self-signed certificate for 127.0.0.1 and localhost with an EC P-256 key.
Credentials makeCredentials()
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!key || !cert)
        qFatal("OpenSSL could not make a key");
    // The version field counts from zero, so 2 means X.509 version 3, which the extensions below
    // need.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Valid from an hour before now until a day after it, so a slightly different clock reading
    // does not make it "not yet valid".
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_set_pubkey(cert.get(), key.get());
    // This points into the certificate and must not be freed; the entry added through it changes
    // the certificate itself.
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, which makes the certificate its own issuer.
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject, to match its being self-signed.
    X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
    // The client connects to an address, so the alternative name needs the IP entry to match the
    // host. CA:TRUE and keyCertSign let the same certificate act as the authority that signed it.
    for (const auto &[nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                                     std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"}}) {
        X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(cert.get(), extension, -1);
        // Adding the extension stored a copy, so this one still has to be freed here.
        X509_EXTENSION_free(extension);
    }
    // Signing comes after the names, dates, key and extensions, because the signature covers them;
    // a later change would make it invalid. The call returns the signature's size, and 0 when it
    // fails.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
        qFatal("OpenSSL could not sign the certificate");
    // PEM text carries the certificate and key from OpenSSL's objects to Qt's, which are built
    // from the text alone.
    const QByteArray certPem = pemOf([&](BIO *bio) { return PEM_write_bio_X509(bio, cert.get()); });
    const QByteArray keyPem = pemOf([&](BIO *bio) {
        // No cipher and no passphrase: the key is written unencrypted, so QSslKey can read it
        // without one.
        return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return {QSslCertificate(certPem, QSsl::Pem), QSslKey(keyPem, QSsl::Ec, QSsl::Pem)};
}

// One request as the server read it.
struct Received {
    QByteArray method;
    QByteArray target;
    // A list and not a map, so repeated headers and their order are kept as they arrived.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Compares names without regard to case, as HTTP requires, and gives the first match. An empty
    // result can mean a missing header or one with an empty value.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

// A minimal HTTPS/1.1 server: one request per connection, answered by `answer` (whose bytes are
// written as they are; an empty answer leaves the connection silent).
class LoopbackServer : public QObject {
public:
    // Called once for each complete request, so a test must set it before the client sends;
    // calling an empty function throws.
    std::function<QByteArray(const Received &)> answer;
    // A request is added before its answer is made, so it is counted even when the answer is cut
    // short. A connection that fails its handshake adds nothing.
    QList<Received> received;
    // Close the connection right after the answer's bytes (an answer cut off part-way).
    bool closeAfterAnswer = false;

    explicit LoopbackServer(const Credentials &credentials)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(credentials.certificate);
        configuration.setPrivateKey(credentials.key);
        // The server asks the client for no certificate; only the client checks the other side.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(configuration);
        // One signal may stand for several waiting connections, so the loop takes them until none
        // is left. QSslServer queues a connection only after its handshake has finished.
        QObject::connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        // Port 0 lets the system choose a free port, so test runs side by side do not collide;
        // baseUrl() reads back the port chosen.
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("cannot listen on 127.0.0.1");
    }
    QString baseUrl() const { return QStringLiteral("https://127.0.0.1:%1/functions/v1/api").arg(m_server.serverPort()); }

private:
    void serve(QTcpSocket *socket)
    {
        // Each connection has its own buffer, kept alive by the handler that captures it, because
        // a request may arrive in several pieces.
        auto buffer = std::make_shared<QByteArray>();
        // The socket deletes itself once the connection ends; deleteLater waits until its signal
        // handlers have returned.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // The blank line ends the headers. Until it has arrived, the handler leaves the bytes
            // in the buffer and waits for more.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Received request;
            // Splitting at the line feed leaves a carriage return on each line, which the trimming
            // below removes.
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> start = lines.first().trimmed().split(' ');
            // value() gives an empty result when the start line has too few words, where indexing
            // would go out of range.
            request.method = start.value(0);
            request.target = start.value(1);
            // Stays 0 when there is no Content-Length, as with a GET, so such a request is
            // complete at the blank line.
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines.at(i).indexOf(':');
                const QByteArray name = lines.at(i).left(colon).trimmed();
                const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
                request.headers.append({name, value});
                if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                    length = value.toLongLong();
            }
            // The 4 is the blank line's own length: headers ending at 200 with a 13-byte body need
            // 217 bytes. If fewer are there, the handler returns and reads the headers again from
            // the buffer next time.
            if (buffer->size() < end + 4 + length)
                return;
            request.body = buffer->mid(end + 4, length);
            // Emptied before the answer is made, so that a later read does not take the same
            // request a second time.
            buffer->clear();
            received.append(request);
            const QByteArray reply = answer(request);
            if (!reply.isEmpty())
                socket->write(reply);
            // The disconnect waits until the bytes written above have been sent, so the client
            // gets the whole prepared answer before the close.
            if (closeAfterAnswer)
                socket->disconnectFromHost();
        });
    }

    QSslServer m_server;
};

// Content-Length counts bytes and not letters: the Arabic name used below has four letters but
// takes eight bytes.
QByteArray httpAnswer(int status, const QByteArray &body, const QByteArray &type = "application/json")
{
    return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: " + type
           + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A transport that trusts exactly `certificate`.
std::shared_ptr<NetworkAccessTransport> trusting(const QSslCertificate &certificate)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // This replaces the list of authorities rather than adding to it, so the system's own
    // authorities do not count for this transport.
    configuration.setCaCertificates({certificate});
    QString problem;
    NetworkBackend *backend = loadNetworkBackend(&problem);
    if (!backend)
        qFatal("The network backend is missing: %s", qPrintable(problem));
    return std::make_shared<NetworkAccessTransport>(backend->openChannel(&configuration));
}

// The default limits are long enough not to matter on the loopback address; the time-out tests
// pass short ones.
BaseOptions optionsFor(const QString &baseUrl, std::chrono::milliseconds connect = std::chrono::seconds(15),
                       std::chrono::milliseconds inactivity = std::chrono::seconds(60))
{
    BaseOptions options = apiBaseOptions(baseUrl, QStringLiteral("eu-central-1"));
    options.connectTimeout = connect;
    options.inactivityTimeout = inactivity;
    return options;
}

} // namespace

class LoopbackHttpsTest : public QObject {
    Q_OBJECT
private:
    // Made once before the first test and then only read; each test starts its own server with it.
    Credentials m_credentials;

private Q_SLOTS:
    void initTestCase()
    {
        // When this function fails, Qt Test does not run the test functions, so they need not
        // check for TLS themselves.
        if (!QSslSocket::supportsSsl())
            QFAIL("Qt has no TLS backend here");
        // Without the network backend no exchange can start: say so once, before any server waits.
        QString problem;
        QVERIFY2(loadNetworkBackend(&problem), qPrintable(QStringLiteral("The network backend is missing: ") + problem));
        m_credentials = makeCredentials();
        QVERIFY(!m_credentials.certificate.isNull());
        QVERIFY(!m_credentials.key.isNull());
    }

    void headersAndAJsonAnswer()
    {
        LoopbackServer server(m_credentials);
        server.answer = [](const Received &) {
            // The escaped bytes are the UTF-8 form of the Arabic name compared below, which shows
            // that the body is decoded as UTF-8 on its way from the socket.
            return httpAnswer(200, "{\"success\":true,\"data\":{\"venue\":{\"id\":\"v1\",\"name\":\"\xd9\x82\xd8\xa7\xd8\xb9\xd8\xa9\"}},\"meta\":null}");
        };
        TestPipeline net(trusting(m_credentials.certificate),
                         TestPipeline::defaultApp(), optionsFor(server.baseUrl()));
        // The token must be stored before the call, since the Authorization header checked below
        // is made from it.
        settle(net.tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        net.language = QStringLiteral("ar");

        const auto done = settle(net.api().get(QStringLiteral("/venues/v1"), {{"include", QStringLiteral("halls,photos")}}));
        QVERIFY2(done.ok(), "the request failed");
        QCOMPARE(done.value->one("venue").value("name").toString(), QString::fromUtf8("قاعة"));
        QCOMPARE(server.received.size(), 1);
        const Received &request = server.received.first();
        QCOMPARE(request.method, QByteArray("GET"));
        // The region parameter comes from the options and stands before the call's own item; the
        // comma in the value is sent as %2C.
        QCOMPARE(request.target, QByteArray("/functions/v1/api/venues/v1?forceFunctionRegion=eu-central-1&include=halls%2Cphotos"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Accept-Language"), QByteArray("ar"));
        QCOMPARE(request.header("X-App-Platform"), QByteArray("windows"));
        QCOMPARE(request.header("X-App-Build"), QByteArray("57"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer a1"));
        // Looks through each header that reached the server: names are tested in lower case to
        // catch any spelling, and the failure message gives the name at fault.
        for (const auto &[name, value] : request.headers)
            QVERIFY2(!name.toLower().contains("velmora") && !value.contains("velmora."), name.constData());
    }

    void anErrorStatusWithItsBody()
    {
        LoopbackServer server(m_credentials);
        server.answer = [](const Received &) {
            return httpAnswer(422, "{\"success\":false,\"error\":{\"code\":\"INVALID\",\"message\":\"Check the name.\",\"field\":\"hall_name\"}}");
        };
        TestPipeline net(trusting(m_credentials.certificate),
                         TestPipeline::defaultApp(), optionsFor(server.baseUrl()));
        // No token is stored here, so the call is sent as anonymous. guard() turns the exception
        // into a result value, so the failure is read from that value and not from the settled
        // task.
        const auto result = settle(guard(net.api().post(QStringLiteral("/halls"), QJsonObject{{"name", ""}}, {},
                                                        RequestAccess::anonymous)));
        const auto *failure = result.value->failure()->as<ValidationFailure>();
        QVERIFY(failure);
        QCOMPARE(*failure->code(), QStringLiteral("INVALID"));
        QCOMPARE(*failure->message(), QStringLiteral("Check the name."));
        // The server sends hall_name, and the failure gives it as hallName.
        QCOMPARE(*failure->field(), QStringLiteral("hallName"));
        // The body is compact JSON, and a field with an empty text is sent rather than left out.
        QCOMPARE(server.received.first().body, QByteArray("{\"name\":\"\"}"));
        QCOMPARE(server.received.first().header("Content-Type"), QByteArray("application/json"));
    }

    void aMultipartUpload()
    {
        LoopbackServer server(m_credentials);
        server.answer = [](const Received &) { return httpAnswer(200, "{\"data\":{\"media\":{\"id\":\"m1\"}}}"); };
        TestPipeline net(trusting(m_credentials.certificate),
                         TestPipeline::defaultApp(), optionsFor(server.baseUrl()));
        settle(net.tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        // 70000 bytes do not fit in one TLS record, which holds at most 16384, so the server has
        // to put the body together from several.
        QByteArray image(70000, '\0');
        for (qsizetype i = 0; i < image.size(); ++i)
            image[i] = char(i * 7);
        MultipartForm form;
        form.addField(QStringLiteral("venue_id"), QStringLiteral("v1"));
        form.addFile(QStringLiteral("file"), QStringLiteral("hall.jpg"), image, QStringLiteral("image/jpeg"));
        const auto done = settle(net.api().post(QStringLiteral("/media"), form));
        QVERIFY(done.ok());

        const Received &request = server.received.first();
        const QByteArray type = request.header("Content-Type");
        QVERIFY(type.startsWith("multipart/form-data; boundary="));
        // The boundary is taken from the header and then looked for in the body, so the two must
        // agree.
        const QByteArray boundary = type.mid(type.indexOf('=') + 1);
        QVERIFY(request.body.startsWith("--" + boundary + "\r\n"));
        QVERIFY(request.body.contains("name=\"venue_id\"\r\n\r\nv1\r\n"));
        const QByteArray fileHead = "name=\"file\"; filename=\"hall.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n";
        const qsizetype at = request.body.indexOf(fileHead);
        // Zero would be wrong as well as -1, since a boundary and the first part have to come
        // before the file.
        QVERIFY(at > 0);
        // Compares the image byte for byte, from just after the part's headers.
        QCOMPARE(request.body.mid(at + fileHead.size(), image.size()), image);
        QVERIFY(request.body.endsWith("--" + boundary + "--\r\n"));
    }

    // A server that accepts the connection but never completes the TLS handshake.
    void theConnectTimeOut()
    {
        // A plain TCP server: the client's TLS greeting arrives but gets no reply.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        // The accepted sockets are collected here to show later that the connection itself was
        // made.
        QList<QTcpSocket *> held;
        connect(&silent, &QTcpServer::newConnection, this, [&] { held.append(silent.nextPendingConnection()); });
        auto transport = trusting(m_credentials.certificate);
        const QString base = QStringLiteral("https://127.0.0.1:%1/api").arg(silent.serverPort());
        TestPipeline net(transport, TestPipeline::defaultApp(), optionsFor(base, std::chrono::milliseconds(400)));
        QElapsedTimer clock;
        clock.start();
        const auto failed = settle(net.api().get(QStringLiteral("/x"), {}, RequestAccess::anonymous));
        // The TCP connection was open, so this message shows that the connect limit also covers
        // the TLS handshake.
        QCOMPARE(failed.errorAs<NetworkException>()->message(),
                 QStringLiteral("No answer within the time allowed (connectionTimeout)."));
        // Well above the 400 ms limit to allow for a slow machine, yet below the default 15 s, so
        // the test's own limit must have ended the wait.
        QVERIFY(clock.elapsed() < 5000);
        // Without this, a connection that was never accepted could pass for a stalled handshake.
        QVERIFY(!held.isEmpty());
    }

    // An answer that starts and then stops: no byte for the inactivity time-out ends it.
    void theInactivityTimeOut()
    {
        LoopbackServer server(m_credentials);
        server.answer = [](const Received &) {
            // The headers promise 100 bytes, but only the 8 bytes of {"data": follow, and the
            // connection stays open.
            return QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"data\":");
        };
        // The connect limit stays at 15 s and only the inactivity limit is short, so the second
        // one is what ends the wait.
        TestPipeline net(trusting(m_credentials.certificate),
                         TestPipeline::defaultApp(),
                         optionsFor(server.baseUrl(), std::chrono::seconds(15), std::chrono::milliseconds(500)));
        const auto failed = settle(guard(net.api().get(QStringLiteral("/slow"), {}, RequestAccess::anonymous)));
        QCOMPARE(failed.value->failure()->kind(), FailureKind::network);
        // One request means the call was not sent again after the time-out. This has to be checked
        // before the next call, which adds a second one.
        QCOMPARE(server.received.size(), 1);

        // The same exchange without guard(), so that the exception and its message can be seen.
        const auto raw = settle(net.api().get(QStringLiteral("/slow"), {}, RequestAccess::anonymous));
        QCOMPARE(raw.errorAs<NetworkException>()->message(),
                 QStringLiteral("No answer within the time allowed (receiveTimeout)."));
    }

    // A status arrived but the body did not: the answer is a network failure, never a success with
    // part of a body (or an "unknown" failure from reading half a JSON text).
    void anAnswerCutOffIsANetworkFailure_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // The 21 bytes sent are complete JSON, so parsing would succeed; only the promised length
        // of 100 shows that the answer was cut.
        QTest::newRow("shorter than its Content-Length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n"
                          "{\"data\":{\"venue\":{}}}");
        // The 422 and its code did arrive, but 26 of the 90 bytes are not a whole body, so this
        // must not become a validation failure.
        QTest::newRow("an error status cut off")
            << QByteArray("HTTP/1.1 422 Unprocessable\r\nContent-Type: application/json\r\nContent-Length: 90\r\n\r\n"
                          "{\"error\":{\"code\":\"INVALID\"");
        // The 9-byte chunk is whole, but the zero-length chunk that ends such a body never comes.
        // There is no Content-Length to compare with here.
        QTest::newRow("chunks cut off")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "9\r\n{\"data\":{\r\n");
    }
    void anAnswerCutOffIsANetworkFailure()
    {
        QFETCH(QByteArray, answer);
        LoopbackServer server(m_credentials);
        server.closeAfterAnswer = true;
        // Captures a copy of the bytes, as the server keeps the function and calls it later.
        server.answer = [answer](const Received &) { return answer; };
        TestPipeline net(trusting(m_credentials.certificate),
                         TestPipeline::defaultApp(), optionsFor(server.baseUrl()));
        const auto failed = settle(guard(net.api().get(QStringLiteral("/venues/v1"), {}, RequestAccess::anonymous)));
        // The guarded task itself finishes without an exception; the error is inside its value,
        // which the next line checks.
        QVERIFY(failed.ok());
        QVERIFY(failed.value->isErr());
        QCOMPARE(failed.value->failure()->kind(), FailureKind::network);
        // The cut answer did not make the client send the request again.
        QCOMPARE(server.received.size(), 1);
    }

    void aCertificateNotTrustedIsRefused()
    {
        LoopbackServer server(m_credentials);
        server.answer = [](const Received &) { return httpAnswer(200, "{\"data\":{}}"); };
        // A transport made without a configuration does not know the test's certificate, which no
        // authority it trusts has signed.
        auto transport = std::make_shared<NetworkAccessTransport>();
        // The client is used directly, without the pipeline, so the transport error can be seen
        // with its own kind.
        HttpClient client(optionsFor(server.baseUrl()), transport);
        const auto failed = settle(client.send(client.request("GET", QStringLiteral("/x"))));
        QCOMPARE(failed.errorAs<HttpError>()->kind(), HttpErrorKind::badCertificate);
        // The client broke off during the handshake, so no request, and none of its headers,
        // reached the server.
        QVERIFY(server.received.isEmpty());
    }
};

VELMORA_TEST_CLASS(LoopbackHttpsTest)
#include "loopback_https_test.moc"
