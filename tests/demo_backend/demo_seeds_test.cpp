// A backend that copies the demo business another one seeded (DemoSeeds) answers exactly as one
// that seeded it itself, before and after writes that number things (a booking's reference, a
// receipt, an event's checklist line), and copies only what was seeded on the same basis from a
// store with the same changes.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_collections.h"
#include "support/test_support.h"
#include "list_answers_support.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace velmora;
using namespace velmora::demo;
using namespace velmora::test::list_answers_fixture;

namespace {

const QDate today(2026, 6, 15);
const QDateTime morning(today, QTime(9, 0), Qt::UTC);

// What a test does to a backend before its first request seeds the business.
struct Before {
    QString hallName; // the Pearl hall's name, when renamed
    bool updateOffered = false;
};

struct Made {
    std::unique_ptr<DemoBackend> backend;
    QString token;
};

Made backendOf(std::shared_ptr<DemoSeeds> seeds, const QDateTime &at = morning, const Before &before = {},
               const QString &memberId = QStringLiteral("usr-demo-owner"))
{
    DemoBackend::Options options;
    options.today = today;
    options.now = [at] { return at; };
    options.seeds = std::move(seeds);
    Made made{std::make_unique<DemoBackend>(options), {}};
    if (!before.hallName.isEmpty()) {
        std::optional<QJsonObject> hall = made.backend->store().find(QLatin1String(collections::halls.name), "hall-pearl");
        hall->insert("name", before.hallName);
        made.backend->store().replace(QLatin1String(collections::halls.name), *hall);
    }
    if (before.updateOffered)
        setDemoUpdatePolicy(*made.backend, DemoUpdatePolicy::updateAvailable);
    made.token = made.backend->sessions().signIn(memberId).accessToken;
    return made;
}

// The "data" of an answer's body.
QJsonObject dataOf(const DemoReply &reply)
{
    return QJsonDocument::fromJson(reply.body).object().value("data").toObject();
}

// Reads across the seeded business, then writes that number what they make, then reads again:
// every answer, in order.
QList<QByteArray> walk(Made &made)
{
    QList<QByteArray> answers;
    // Each answer as "<method> <path> → <status> <body>", so a mismatch names its request.
    const auto ask = [&](const QByteArray &method, const QString &path, const QString &query = {},
                         const QJsonObject &body = {}) {
        const DemoReply reply = askAs(*made.backend, made.token, method, path, queryOf(query), body);
        answers.append(method + ' ' + path.toUtf8() + " → " + QByteArray::number(reply.status) + ' ' + reply.body);
        return reply;
    };
    ask("GET", "/bookings", "per_page=100");
    ask("GET", "/bookings/bkg-palace-gala");
    ask("GET", "/contracts", "per_page=100");
    ask("GET", "/invoices", "per_page=100");
    ask("GET", "/payslips", "per_page=100");
    ask("GET", "/calendar", "venue_id=ven-palace&date_from=2026-06-01&date_to=2026-07-12");
    const QJsonArray events = dataOf(ask("GET", "/events", "per_page=100")).value("events").toArray();

    const QJsonObject draft{{"venue_id", "ven-gardens"},
                            {"space_type", 0},
                            {"space_id", "hall-rose"},
                            {"event_date", today.addDays(270).toString(Qt::ISODate)},
                            {"guests", 300},
                            {"items", QJsonArray()},
                            {"outside_vendors", 0},
                            {"custom_additions", QJsonArray()},
                            {"discount_pct", 0},
                            {"session_id", "ses-rose-evening"},
                            {"customer_id", "cus-sara-harbi"},
                            {"event_type", 0},
                            {"title", "Al-Harbi wedding"}};
    const QJsonObject held = dataOf(ask("POST", "/bookings", {}, draft)).value("booking").toObject();
    const QString path = "/bookings/" + held.value("id").toString();
    ask("POST", path + "/commit", {}, QJsonObject());
    ask("POST", path + "/deposit", {},
        QJsonObject{{"amount", held.value("quote").toObject().value("deposit_amount")},
                    {"payment_method", 1},
                    {"paid_at", morning.toString(Qt::ISODate)},
                    {"reference", "TR-88"},
                    {"note", QJsonValue()}});
    // With no event listed this asks "/events//checklist", refused, which the test reports.
    ask("POST", "/events/" + events.first().toObject().value("id").toString() + "/checklist", {},
        QJsonObject{{"title", "Check the stage lights"}, {"phase", 0}});
    ask("GET", "/events", "per_page=100");
    ask("GET", path);
    ask("GET", "/bookings", "per_page=100");
    return answers;
}

} // namespace

class DemoSeedsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A backend made after another seeded on the same basis copies that seeding, and answers every
    // read and write as a backend that seeded for itself (the numbering goes on where the seeding
    // left it); one on another basis, or whose store took another change first, copies nothing.
    void aCopiedSeedingAnswersAsItsOwn_data()
    {
        QTest::addColumn<QString>("firstHallName"); // what the first backend renamed the hall, if it did
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("hallName");
        QTest::addColumn<bool>("updateOffered");
        QTest::addColumn<QString>("memberId");
        QTest::addColumn<bool>("copied");
        const QString owner = QStringLiteral("usr-demo-owner");
        QTest::newRow("the same basis") << "" << morning << "" << false << owner << true;
        QTest::newRow("the same change first") << "Pearl Room" << morning << "Pearl Room" << false << owner << true;
        QTest::newRow("another clock") << "" << morning.addSecs(3600) << "" << false << owner << false;
        QTest::newRow("another member") << "" << morning << "" << false << "usr-demo-manager" << false;
        QTest::newRow("a hall renamed first") << "" << morning << "Pearl Room" << false << owner << false;
        QTest::newRow("the hall renamed otherwise") << "Pearl Room" << morning << "Pearl Suite" << false << owner << false;
        QTest::newRow("an update offered first") << "" << morning << "" << true << owner << false;
    }
    void aCopiedSeedingAnswersAsItsOwn()
    {
        QFETCH(QString, firstHallName);
        QFETCH(QDateTime, at);
        QFETCH(QString, hallName);
        QFETCH(bool, updateOffered);
        QFETCH(QString, memberId);
        QFETCH(bool, copied);
        const Before before{hallName, updateOffered};
        const auto seeds = std::make_shared<DemoSeeds>();
        Made first = backendOf(seeds, morning, Before{firstHallName});
        const QList<QByteArray> firstAnswers = walk(first);
        QCOMPARE(seeds->copies(), 0);

        Made second = backendOf(seeds, at, before, memberId);
        const QList<QByteArray> secondAnswers = walk(second);
        QCOMPARE(seeds->copies(), copied ? 1 : 0);
        if (!copied)
            return; // seeded for itself
        Made own = backendOf(nullptr, at, before, memberId);
        const QList<QByteArray> ownAnswers = walk(own);
        QCOMPARE(secondAnswers.size(), ownAnswers.size());
        for (qsizetype i = 0; i < ownAnswers.size(); ++i)
            QCOMPARE(secondAnswers.at(i), ownAnswers.at(i));
        // The walk's writes were made (a booking held, committed, its deposit paid), so the numbering
        // after the seeding was compared too.
        for (const QByteArray &answer : ownAnswers) {
            if (answer.startsWith("POST "))
                QVERIFY2(answer.contains(" → 200 ") || answer.contains(" → 201 "), answer.left(400).constData());
        }
        // The kept seeding is as seeding left it: the first backend's writes since are not in it.
        QCOMPARE(secondAnswers, firstAnswers);
    }
};

VELMORA_TEST_CLASS(DemoSeedsTest)
#include "demo_seeds_test.moc"
