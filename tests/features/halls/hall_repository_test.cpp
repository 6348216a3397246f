// The hall repository over the program's request pipeline and a scripted server.

#include "features/halls/data/hall_repository_impl.h"
#include "network/network_test_support.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

// Runs the hall repository on a request pipeline whose transport answers from scripts, then checks
// both what was parsed and what was sent. Before a test, init() builds a new pipeline and sets the
// organization context to riyals; afterwards cleanup() fails the test if a request went out that
// no script covered. The repository shares that context, so a test can change or clear the
// currency between two calls. The two currencies differ in decimals, two against three, so the
// same amount in JSON becomes two different Money values.
const Currency sar{QStringLiteral("SAR"), QStringLiteral("ر.س"), 2};
const Currency kwd{QStringLiteral("KWD"), QStringLiteral("د.ك"), 3};

// A hall body that parses as it stands once a currency is set; tests replace a key to break it.
QJsonObject hallJson(const QString &id)
{
    // The rate has a fraction so that scaling to minor units shows: 1500.5 becomes 150050 with two
    // decimals and 1500500 with three.
    QJsonObject hall = json(R"({"venue_id":"ven-palace","name":"Garden Terrace","setting":{"id":1,"name":"Outdoor"},
        "min_guests":40,"max_guests":200,"sessions":[],"hourly_enabled":true,"hourly_rate":1500.5,
        "hourly_min_hours":2,"hourly_max_hours":8,"turnover_buffer_minutes":30,"is_active":true,
        "is_published":false,"price_display":{"id":1,"name":"Price on request"}})");
    hall.insert("id", id);
    return hall;
}

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so no script
// or currency carries over.
class HallRepositoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        // The stored refresh token and this answer belong together: a request that needs an access
        // token can get one, and the refresh does not count as unscripted in cleanup().
        m_net->transport->reply("POST", "/auth/refresh", 200, tokensBody("access", "refresh2"), {}, -1);
        m_net->storeRefreshToken(QStringLiteral("refresh"));
        // Kept by the fixture as well as the repository, so that a change made here later reaches
        // the repository already built.
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(sar);
        m_repository = std::make_shared<HallRepositoryImpl>(
            std::make_shared<RestHallRemoteDataSource>(m_net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        // A failed check returns from cleanup() at once, and the resets below are then skipped.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repository goes before the pipeline because its data source was built on the
        // pipeline's api.
        m_repository.reset();
        m_net.reset();
    }

    // Amounts are read in the currency the context holds when the answer arrives.
    void amountsInTheCurrencyOfTheMoment()
    {
        // One body answers both reads, so only the currency can explain the different amounts.
        m_net->transport->reply("GET", "/halls", 200, envelope(QJsonObject{{"halls", QJsonArray{hallJson("h1")}}}), {}, 2);
        const Result<QList<Hall>> inRiyals = *settle(m_repository->listHalls("ven-palace")).value;
        QCOMPARE(inRiyals.value().first().details.hourly->rate, Money(150050, sar));
        // The venue travels as a query parameter, not as part of the path.
        QVERIFY(m_net->transport->requests("GET", "/halls").first().query.contains(
            std::pair{QStringLiteral("venue_id"), QStringLiteral("ven-palace")}));
        // The repository is not rebuilt: the second read has to pick up the new currency by
        // itself.
        m_context->setCurrency(kwd);
        const Result<QList<Hall>> inDinars = *settle(m_repository->listHalls("ven-palace")).value;
        QCOMPARE(inDinars.value().first().details.hourly->rate, Money(1500500, kwd));
    }

    // The PATCH is scripted to succeed, so the failure comes from reading the hall's amounts
    // without a currency, and it arrives as a failure with a cause rather than as an exception.
    void noCurrencyNoHall()
    {
        m_context->clear();
        m_net->transport->reply("PATCH", "/halls/h1", 200, envelope(QJsonObject{{"hall", hallJson("h1")}}));
        const Result<Hall> updated = *settle(m_repository->updateHall("h1", HallDetails{})).value;
        QCOMPARE(updated.failure()->kind(), FailureKind::unknown);
        QCOMPARE(updated.failure()->as<UnknownFailure>()->cause()->message(),
                 QStringLiteral("No organization currency: not signed in."));
        // Combined spaces carry no money and need none.
        m_net->transport->reply("GET", "/combined-spaces", 200, envelope(QJsonObject{{"combined_spaces", QJsonArray{}}}));
        QVERIFY(settle(m_repository->listCombinedSpaces("ven-palace")).value->isOk());
    }

    // The space and the slash are percent-encoded, so "a b/c" is sent as a%20b%2Fc. With a bare
    // slash the id would span two segments and match no script.
    void idsGoIntoPathsAsOneSegment()
    {
        m_net->transport->reply("GET", "/halls/a%20b%2Fc", 200, envelope(QJsonObject{{"hall", hallJson("a b/c")}}));
        m_net->transport->reply("DELETE", "/halls/a%20b%2Fc", 200, envelope());
        m_net->transport->reply("PATCH", "/combined-spaces/x%2Fy", 422, errorBody("VALIDATION_ERROR", "Two halls.", "hall_ids"));
        m_net->transport->reply("DELETE", "/combined-spaces/x%2Fy", 404, errorBody("NOT_FOUND", "Gone."));
        QCOMPARE(settle(m_repository->getHall("a b/c")).value->value().id, QStringLiteral("a b/c"));
        QVERIFY(settle(m_repository->deleteHall("a b/c")).value->isOk());
        const Result<CombinedSpace> refused = *settle(m_repository->updateCombinedSpace("x/y", CombinedSpaceDetails{})).value;
        // The server names the field hall_ids; the failure carries it as hallIds, the key that the
        // domain rules use too.
        QCOMPARE(*refused.failure()->as<ValidationFailure>()->field(), QStringLiteral("hallIds"));
        QCOMPARE(settle(m_repository->deleteCombinedSpace("x/y")).value->failure()->kind(), FailureKind::notFound);
    }

    // A hall whose id is a dot segment is never asked for: the path would lose its last segment.
    void aDotIdIsNotSent()
    {
        for (const QString &id : {QStringLiteral(".."), QStringLiteral(".")}) {
            const Result<Hall> read = *settle(m_repository->getHall(id)).value;
            QCOMPARE(read.failure()->kind(), FailureKind::unknown);
            // The message shows a placeholder where the id would stand, so the path reads as a
            // pattern.
            QCOMPARE(read.failure()->as<UnknownFailure>()->cause()->message(),
                     QStringLiteral("An id in a path cannot be \".\" or \"..\": GET /halls/{…}."));
            QVERIFY(settle(m_repository->deleteHall(id)).value->isErr());
        }
        // Not even the token refresh went out, so the id is refused before the pipeline starts any
        // work.
        QVERIFY(m_net->transport->requests().isEmpty());
    }

    // The ids are given out of sorted order to show that they are not rearranged. Comparing the
    // whole body also shows that the PATCH carries no other hall field.
    void aGalleryIsItsIdsInOrder()
    {
        m_net->transport->reply("PATCH", "/halls/h1", 200, envelope(QJsonObject{{"hall", hallJson("h1")}}));
        QVERIFY(settle(m_repository->setGallery("h1", {"m3", "m1"})).value->isOk());
        const HttpRequest sent = m_net->transport->requests("PATCH", "/halls/h1").first();
        QCOMPARE(sent.body.json()->toObject(), (QJsonObject{{"media_ids", QJsonArray{"m3", "m1"}}}));
    }

    // One entry that is not an object fails the whole list; it is not skipped.
    void aListThatIsNoListFails()
    {
        m_net->transport->reply("GET", "/halls", 200, envelope(QJsonObject{{"halls", QJsonArray{1}}}));
        const Result<QList<Hall>> read = *settle(m_repository->listHalls("ven-palace")).value;
        QCOMPARE(read.failure()->as<UnknownFailure>()->cause()->message(),
                 QStringLiteral("Expected \"data.halls\" to hold objects."));
    }

    // Values a hostile or broken server may send: each fails the read as a broken answer naming
    // its key, never as an exception that leaves the repository or a number that wrapped.
    void outOfRangeValuesAreBrokenAnswers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        // The expected texts differ by kind: an amount can be too large or below zero, while a
        // count has one message for both.
        const auto amount = [](const char *key) { return QStringLiteral("Expected \"%1\" to be an amount within range.").arg(key); };
        const auto belowZero = [](const char *key) { return QStringLiteral("Expected \"%1\" to be an amount of zero or more.").arg(key); };
        const auto count = [](const char *key) { return QStringLiteral("Expected \"%1\" to be a count, got number.").arg(key); };
        // 1e17 fits in 64 bits by itself, but in riyals it becomes 1e19 minor units, past the
        // limit of about 9.22e18.
        QTest::newRow("session price 1e17") << "price" << QJsonValue(1e17) << amount("price");
        // 2^63 is one more than the largest signed 64-bit integer, so it is out of range even
        // before scaling.
        QTest::newRow("session price 2^63") << "price" << QJsonValue(9223372036854775808.0) << amount("price");
        QTest::newRow("session price 1e308") << "price" << QJsonValue(1e308) << amount("price");
        QTest::newRow("session price -1") << "price" << QJsonValue(-1) << belowZero("price");
        QTest::newRow("hourly rate 1e17") << "hourly_rate" << QJsonValue(1e17) << amount("hourly_rate");
        QTest::newRow("hourly rate 1e308") << "hourly_rate" << QJsonValue(1e308) << amount("hourly_rate");
        QTest::newRow("hourly rate -1") << "hourly_rate" << QJsonValue(-1) << belowZero("hourly_rate");
        // 2^31 is one more than the largest signed 32-bit integer.
        QTest::newRow("guests 2^31") << "max_guests" << QJsonValue(2147483648.0) << count("max_guests");
        QTest::newRow("guests -1") << "min_guests" << QJsonValue(-1) << count("min_guests");
        QTest::newRow("turnover 2^31") << "turnover_buffer_minutes" << QJsonValue(2147483648.0) << count("turnover_buffer_minutes");
        QTest::newRow("hours -1") << "hourly_min_hours" << QJsonValue(-1) << count("hourly_min_hours");
        QTest::newRow("hours 1e300") << "hourly_max_hours" << QJsonValue(1e300) << count("hourly_max_hours");
    }
    void outOfRangeValuesAreBrokenAnswers()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        QJsonObject hall = hallJson("h1");
        // Sound apart from the value under test; "price" goes into this session and the other keys
        // into the hall.
        QJsonObject session = json(R"({"id":"s1","name":"Evening","start_time":"19:00","end_time":"23:00","price":900})");
        (key == "price" ? session : hall).insert(key, value);
        hall.insert("sessions", QJsonArray{session});
        m_net->transport->reply("GET", "/halls/h1", 200, envelope(QJsonObject{{"hall", hall}}));
        const Settled<Result<Hall>> read = settle(m_repository->getHall("h1"));
        // Checked first because an exception leaves no result for the lines below to look at.
        QVERIFY2(read.ok(), "the read threw instead of failing");
        QVERIFY2(read.value->isErr(), "the value was taken");
        QCOMPARE(read.value->failure()->kind(), FailureKind::unknown);
        QCOMPARE(read.value->failure()->as<UnknownFailure>()->cause()->message(), message);
    }

private:
    // Members are destroyed in reverse order, so the repository goes before the pipeline here as
    // well.
    std::unique_ptr<TestPipeline> m_net;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<HallRepositoryImpl> m_repository;
};

VELMORA_TEST_CLASS(HallRepositoryTest)
#include "hall_repository_test.moc"
