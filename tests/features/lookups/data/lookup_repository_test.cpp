/*
 * Runs the lookup stack from LoadReferenceData down to a scripted transport, and checks how JSON
 * replies become typed lists or typed failures. A fresh pipeline, data source and repository are
 * built before each test; the test then scripts its replies, runs a load through settle, and
 * inspects the result or the requests the transport recorded. Replies have to be scripted before
 * the load runs, because the cleanup fails a test that leaves anything in the transport's
 * unscripted list. The table-driven tests pick the loader from the path in their row.
 */
#include "features/lookups/data/load_reference_data.h"
#include "network/data_exception.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

// Both parts are raw JSON values, so a test can pass a number, a text or a wrong type such as a
// boolean.
QJsonObject entry(const QJsonValue &id, const QJsonValue &name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}

QJsonObject currency(const QString &id, const QJsonValue &decimals, const QJsonValue &symbol = QStringLiteral("E£"))
{
    QJsonObject o{{"id", id}, {"name", "Egyptian pound"}, {"decimal_places", decimals}};
    // Passing QJsonValue::Undefined leaves the key out altogether, which is how the row for a
    // currency without a symbol is made.
    if (!symbol.isUndefined())
        o.insert("symbol", symbol);
    return o;
}

// The contract message of an `UnknownFailure`.
QString contractMessage(const FailurePtr &failure)
{
    // A null failure, one of another kind, or one without a cause gives the placeholder text, so
    // the comparison in the test fails with something readable instead of dereferencing null.
    const auto *unknown = failure ? failure->as<UnknownFailure>() : nullptr;
    return unknown && unknown->cause() ? unknown->cause()->message() : QStringLiteral("<no contract failure>");
}

} // namespace

class LookupRepositoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        auto remote = std::make_shared<RestLookupRemoteDataSource>(m_net->pipeline->api());
        m_load = std::make_unique<LoadReferenceData>(std::make_shared<LookupRepositoryImpl>(remote));
    }
    void cleanup()
    {
        // Checked after each test, so a request to an unexpected path is reported even when the
        // test's own comparisons passed. The entries become the failure message.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The loader's data source was built on the pipeline's api, so it goes before the
        // pipeline.
        m_load.reset();
        m_net.reset();
    }

    void organizationTypesSkipNonObjects()
    {
        // The text and the number 7 are dropped and the two objects around them stay in order. The
        // numeric id 0 has to survive as the text "0" and not be taken for an absent id.
        m_net->transport->reply("GET", "/organization-types", 200,
                                envelope(QJsonArray{entry(0, "Wedding hall"), "stray text", 7, entry("2", "Hotel")}));
        const auto result = settle(m_load->organizationTypes());
        QVERIFY(result.ok() && result.value->isOk());
        QCOMPARE(result.value->value(), (QList<Lookup>{{"0", "Wedding hall"}, {"2", "Hotel"}}));
        QCOMPARE(result.value->value()[1].name, QStringLiteral("Hotel"));
    }

    // Every list goes to its own path; only the two stock lists carry the member's token.
    void eachListItsPathAndAccess_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("member");
        QTest::newRow("organization types") << "/organization-types" << false;
        QTest::newRow("countries") << "/countries" << false;
        QTest::newRow("event types") << "/operations/event-types" << false;
        QTest::newRow("booking sources") << "/operations/booking-sources" << false;
        QTest::newRow("payment methods") << "/financial/payment-methods" << false;
        QTest::newRow("staff positions") << "/operations/staff-positions" << false;
        QTest::newRow("expense reasons") << "/financial/expense-reasons" << false;
        QTest::newRow("stock units") << "/inventory/stock-units" << true;
        QTest::newRow("stock categories") << "/inventory/stock-categories" << true;
        QTest::newRow("facilities") << "/operations/facilities" << false;
    }
    void eachListItsPathAndAccess()
    {
        QFETCH(QString, path);
        QFETCH(bool, member);
        if (member) {
            // Member rows start from a stored refresh token and no access token. The pipeline has
            // to trade r1 for a1 first, and the list request must then carry a1.
            m_net->storeRefreshToken(QStringLiteral("r1"));
            m_net->transport->reply("POST", "/auth/refresh", 200, tokensBody(QStringLiteral("a1"), QStringLiteral("r2")));
        }
        // One body serves all the lists. It mixes a numeric id with a text id, and both must come
        // out as text: "3" and "EG".
        m_net->transport->reply("GET", path, 200, envelope(QJsonArray{entry(3, "Wi-Fi"), entry("EG", "Egypt")}));

        QStringList names;
        // The loaders return lists of different types, so each one is wrapped in namesOf to give
        // them a common signature. A path in the data table needs an entry here: value() returns
        // an empty function for an unknown key, and calling that throws.
        const QHash<QString, std::function<QCoro::Task<QStringList>()>> calls{
            {"/organization-types", [this] { return namesOf(m_load->organizationTypes()); }},
            {"/countries", [this] { return namesOf(m_load->countries()); }},
            {"/operations/event-types", [this] { return namesOf(m_load->eventTypes()); }},
            {"/operations/booking-sources", [this] { return namesOf(m_load->bookingSources()); }},
            {"/financial/payment-methods", [this] { return namesOf(m_load->paymentMethods()); }},
            {"/operations/staff-positions", [this] { return namesOf(m_load->staffPositions()); }},
            {"/financial/expense-reasons", [this] { return namesOf(m_load->expenseCategories()); }},
            {"/inventory/stock-units", [this] { return namesOf(m_load->stockUnits()); }},
            {"/inventory/stock-categories", [this] { return namesOf(m_load->stockCategories()); }},
            {"/operations/facilities", [this] { return namesOf(m_load->facilities()); }},
        };
        const auto result = settle(calls.value(path)());
        QVERIFY(result.ok());
        QCOMPARE(*result.value, (QStringList{"3:Wi-Fi", "EG:Egypt"}));

        const QList<HttpRequest> sent = m_net->transport->requests("GET", path);
        // Exactly one request per load, so a repeated fetch fails the test as well.
        QCOMPARE(sent.size(), 1);
        // The header must be present for member rows and absent for the others; the public rows
        // also must not have caused a token refresh.
        QCOMPARE(sent[0].headers.value("Authorization").has_value(), member);
        if (member)
            QCOMPARE(*sent[0].headers.value("Authorization"), QStringLiteral("Bearer a1"));
        else
            QCOMPARE(m_net->transport->count("POST", "/auth/refresh"), 0);
    }

    void currencies()
    {
        // The decimals are given once as the double 2.0 and once as the integer 3; a double
        // without a fraction counts as a whole number.
        m_net->transport->reply("GET", "/currencies", 200,
                                envelope(QJsonArray{currency("EGP", 2.0), currency("KWD", 3)}));
        const auto result = settle(m_load->currencies());
        QVERIFY(result.ok() && result.value->isOk());
        const QList<CurrencyOption> options = result.value->value();
        QCOMPARE(options.size(), 2);
        QCOMPARE(options[0].currency.currencyCode, QStringLiteral("EGP"));
        QCOMPARE(options[0].currency.symbol, QStringLiteral("E£"));
        QCOMPARE(options[0].currency.decimals, 2);
        QCOMPARE(options[0].name, QStringLiteral("Egyptian pound"));
        QCOMPARE(options[1].currency.decimals, 3);
    }

    // A malformed entry fails the whole list with the reader's exact message.
    void malformedEntries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<QString>("message");
        // A valid currency stands before the broken one, so this also shows that the good entries
        // are not returned on their own. The absent key is reported as null.
        QTest::newRow("currency without symbol")
            << "/currencies" << QJsonValue(QJsonArray{currency("EGP", 2), currency("USD", 2, QJsonValue::Undefined)})
            << "Expected \"symbol\" to be a string, got null.";
        QTest::newRow("currency with text decimals")
            << "/currencies" << QJsonValue(QJsonArray{currency("EGP", "2")})
            << "Expected \"decimal_places\" to be a number, got string.";
        // The accepted range is 0 to 18. This row lies above it and the next one below it, and
        // both give the same message.
        QTest::newRow("currency with too many decimals")
            << "/currencies" << QJsonValue(QJsonArray{currency("EGP", 2), currency("XXX", 1000000000)})
            << "Expected \"decimal_places\" to be a whole number from 0 to 18, got number.";
        QTest::newRow("currency with negative decimals")
            << "/currencies" << QJsonValue(QJsonArray{currency("XXX", -2)})
            << "Expected \"decimal_places\" to be a whole number from 0 to 18, got number.";
        QTest::newRow("zone list with a number")
            << "/timezones" << QJsonValue(QJsonArray{"Africa/Cairo", 3}) << "Expected \"data\" to be a list of zones.";
        QTest::newRow("zone list that is an object")
            << "/timezones" << QJsonValue(QJsonObject{{"zones", QJsonArray{}}}) << "Expected \"data\" to be a list of zones.";
        // An object without a name fails the list, unlike the stray text and number in the
        // organization types test, which are skipped.
        QTest::newRow("lookup without a name")
            << "/operations/event-types" << QJsonValue(QJsonArray{entry(1, "Wedding"), QJsonObject{{"id", 2}}})
            << "Expected \"data\" to be a { id, name } lookup.";
        QTest::newRow("lookup with a boolean id")
            << "/operations/event-types" << QJsonValue(QJsonArray{entry(true, "Wedding")})
            << "Expected \"data\" to be a { id, name } lookup.";
        QTest::newRow("lookup list that is an object")
            << "/operations/event-types" << QJsonValue(QJsonObject{}) << "Expected \"data\" to be a list.";
    }
    void malformedEntries()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, data);
        QFETCH(QString, message);
        m_net->transport->reply("GET", path, 200, envelope(data));
        FailurePtr failure;
        // Paths other than these two are loaded as event types, so a row for another list needs
        // its own branch here.
        if (path == QLatin1String("/currencies"))
            failure = settle(m_load->currencies()).value->failure();
        else if (path == QLatin1String("/timezones"))
            failure = settle(m_load->timeZones()).value->failure();
        else
            failure = settle(m_load->eventTypes()).value->failure();
        QVERIFY(failure);
        // A reply that breaks the contract counts as an unknown failure, not a server one; the
        // reader's message sits in its cause.
        QCOMPARE(failure->kind(), FailureKind::unknown);
        QCOMPARE(contractMessage(failure), message);
    }

    // The zones must keep the order of the reply, and the request goes out without a token.
    void timeZonesInOrder()
    {
        m_net->transport->reply("GET", "/timezones", 200, envelope(QJsonArray{"Africa/Cairo", "Asia/Riyadh", "UTC"}));
        const auto result = settle(m_load->timeZones());
        QCOMPARE(result.value->value(), (QStringList{"Africa/Cairo", "Asia/Riyadh", "UTC"}));
        QVERIFY(!m_net->transport->requests("GET", "/timezones")[0].headers.value("Authorization"));
    }

    void failuresComeBackTyped()
    {
        // The two kinds must stay apart: a connection that fails gives a network failure, while an
        // answer with status 500 gives a server failure that carries the message from the body.
        m_net->transport->fail("GET", "/countries", HttpErrorKind::connectionError);
        m_net->transport->reply("GET", "/operations/facilities", 500, errorBody("DOWN", "Maintenance."));
        QCOMPARE(settle(m_load->countries()).value->failure()->kind(), FailureKind::network);
        const FailurePtr server = settle(m_load->facilities()).value->failure();
        QCOMPARE(server->kind(), FailureKind::server);
        QCOMPARE(server->message(), QStringLiteral("Maintenance."));
    }

private:
    // Flattens a list to "id:name" texts, so one expected value fits every item type that has both
    // fields. The task is taken by value, which keeps it alive in the coroutine's frame while it
    // is awaited.
    template <typename T>
    static QCoro::Task<QStringList> namesOf(QCoro::Task<Result<QList<T>>> task)
    {
        const Result<QList<T>> result = co_await task;
        QStringList names;
        // A failure becomes the single entry, so the comparison in the test prints its text.
        if (result.isErr()) {
            names.append(result.failure()->toString());
            co_return names;
        }
        for (const T &item : result.value())
            names.append(item.id + QLatin1Char(':') + item.name);
        co_return names;
    }

    // Declared before the loader, so it is destroyed after it when the test object goes away.
    std::unique_ptr<TestPipeline> m_net;
    std::unique_ptr<LoadReferenceData> m_load;
};

VELMORA_TEST_CLASS(LookupRepositoryTest)
#include "lookup_repository_test.moc"
