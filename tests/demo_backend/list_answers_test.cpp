// The list handlers answer through indexes (the store's positions and its groupings by a field,
// only the page's rows made): the same answers, byte for byte, as the handlers gave when each
// scanned its collections for every row. The expected digests were taken from those handlers on
// the same demo day and clock; the table asks pages, filters, searches and details in one
// sequence, as the seeded events are made by the first request that lists them. A change of the
// demo data or of an answer's shape changes them: run with VELMORA_PRINT_ANSWER_DIGESTS=1 to print
// the digests of the current answers, and check the change before taking them.
//
// The indexes are kept while nothing changes: a write between two reads (through the routes, the
// store or a collection handed out to change) is seen by the next read.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_ledger.h"
#include "support/test_support.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

using namespace velmora;
using namespace velmora::demo;

namespace {

std::unique_ptr<DemoBackend> answersBackend(std::shared_ptr<QDateTime> clock = {})
{
    DemoBackend::Options options;
    options.today = QDate(2026, 6, 15);
    if (!clock)
        clock = std::make_shared<QDateTime>(QDate(2026, 6, 15), QTime(9, 0), Qt::UTC);
    options.now = [clock] { return *clock; };
    return std::make_unique<DemoBackend>(options);
}

DemoReply askAs(DemoBackend &backend, const QString &token, const QByteArray &method, const QString &path,
                const QueryItems &askedQuery = QueryItems(), const QJsonObject &askedBody = QJsonObject())
{
    HttpRequest request(method, path, BaseOptions{});
    request.query = askedQuery;
    request.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
    if (!askedBody.isEmpty())
        request.body = HttpBody(askedBody);
    return backend.handle(request);
}

QueryItems queryOf(const QString &text)
{
    QueryItems items;
    for (const QString &pair : text.split(QLatin1Char('&'), Qt::SkipEmptyParts))
        items.append({pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1)});
    return items;
}

struct AskedAnswer {
    const char *path;
    const char *query;
    const char *digest; // SHA-1 of the status and the body
};

// In the order asked.
const QList<AskedAnswer> &askedAnswers()
{
    static const QList<AskedAnswer> asked{
        {"/bookings", "page=1&per_page=30", "9623bf58092439acfa8c3658a043430734b158e8"},
        {"/bookings", "page=3&per_page=30", "30a1aec51e5e8533421f3bc3c69969994a433f80"},
        {"/bookings", "status=2,3&per_page=50", "3869bdaadb0042e1ce7b6581e475786a9fbe0f00"},
        {"/bookings", "search=wedding&page=2&per_page=20", "e3bac9a75efe47b6d7663dd7b3bedf01dbae54a2"},
        {"/bookings", "venue_id=ven-palace&date_from=2026-06-01&date_to=2026-08-31", "5acc37b78903bd8174fe72a90ab4fb430cc1b9e4"},
        {"/bookings/bkg-palace-gala", "", "71b7bb99d84da64dcdf71cdaf91e56d2d2477cdf"},
        {"/bookings/bkg-mutairi-engagement", "", "932a46be71e884530c6d8972ddc43863bfcc9fe0"},
        {"/calendar", "venue_id=ven-palace&date_from=2026-06-01&date_to=2026-07-12", "c5c6d4f147348b249e0873cfc81e817a85525374"},
        {"/calendar", "venue_id=ven-seaside&date_from=2026-05-25&date_to=2026-07-05", "e60ed513ac89e3d1b6e29d688525a84befc41e31"},
        {"/customers", "page=1&per_page=30", "ba72bac8abcfdd017c6d6413df12090bc40e9fe4"},
        {"/customers", "page=2&per_page=30&search=al", "2b61ecaf4ee0632ae6c13ccd9b4b56f5215660da"},
        {"/customers/cus-noura-otaibi", "", "7e8e59f3314579a230319925a359852808609e3a"},
        {"/events", "page=1&per_page=30", "0cee4cf9126d5bc869b2fe6668d2d287673b38d4"},
        {"/events", "stage=2,3&page=2&per_page=30", "30c33004190970081da8b7c3456cf49dccd4baf3"},
        {"/events/bkg-palace-gala", "", "a8d38f49ea0c898f5bf74116e91fbd0552fb4c14"},
        {"/tasks", "page=1&per_page=30", "634c80a3203852928ed50023be02937fd7455e2e"},
        {"/tasks", "status=0,1&assignee_id=stf-ops-omar", "393614e2da0cc185bc261e1cee19c4396a7eac81"},
        {"/contracts", "page=1&per_page=30", "e8f136c4f25f63dd1ba0edf58fffa729090e7974"},
        {"/contracts", "status=1&page=1&per_page=10", "6e976e802ec77fbc8fc43546d9a9e660b0dd3793"},
        {"/invoices", "page=1&per_page=30", "5fc073dcd9dc7cbe1212fa0961ddff09e282b19d"},
        {"/invoices", "venue_id=ven-seaside&search=BK", "cc67f432ed2b8589db61bd83eab81e9612afb16b"},
        {"/payments/dues", "page=1&per_page=30", "a6362ea00fc9388045c9c68ccece08327ad9cd68"},
        {"/payments/dues", "status=3&page=1&per_page=30", "cb0a66a3d8da9666299f443765133fcb92774a8b"},
        {"/payments", "page=1&per_page=30", "37c8a5dc24ea3d99664fbc89fca249670c25ca7d"},
        {"/payments", "per_page=1", "fb95f488588ffc599c4e20497100418da135a741"},
        {"/payments", "date_from=2026-05-01&date_to=2026-06-15&type=0", "6c4838941464bd1c0182d5bce5340bb26eed74e2"},
        {"/staff", "page=1&per_page=30", "3cde2afe3dfe4013f59f11a5442b23c6a0d02d84"},
        {"/staff", "on_leave=true", "4818d2a5adb0734318e1c13ee17a726f33a3b79f"},
        {"/time-off", "page=1&per_page=30", "186eba159697e2f3e5e4647a4a6181e2ef12a2d3"},
        {"/notifications", "page=1&per_page=30", "f7e6d668b95f272de2264ea7c12544da8de48768"},
        {"/inventory/items", "venue_id=ven-palace&page=1&per_page=30", "ad12762db0446f229144c2d4665eef5b97ab6fd1"},
        {"/resources", "venue_id=ven-palace", "8064bed72e0becbc2b4daffff597b609e0530690"},
        {"/halls", "venue_id=ven-palace", "9500c203086e2d7de25f218a2989b74b80deab96"},
        {"/catalog-items", "venue_id=ven-palace&page=1&per_page=30", "98d00b1493ea3620abb19f6eaf8ed90cc0557888"},
    };
    return asked;
}

QByteArray digestOf(const DemoReply &reply)
{
    return QCryptographicHash::hash(QByteArray::number(reply.status) + '\n' + reply.body, QCryptographicHash::Sha1)
        .toHex();
}

} // namespace

class ListAnswersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameAnswersAsTheScanningHandlers()
    {
        const std::unique_ptr<DemoBackend> backend = answersBackend();
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        const bool print = qEnvironmentVariableIsSet("VELMORA_PRINT_ANSWER_DIGESTS");
        QStringList differ;
        for (const AskedAnswer &asked : askedAnswers()) {
            const DemoReply reply = askAs(*backend, token, "GET", QLatin1String(asked.path), queryOf(QLatin1String(asked.query)));
            QVERIFY2(reply.status == 200, qPrintable(QLatin1String(asked.path) + QLatin1Char(' ') + QString::fromUtf8(reply.body.left(300))));
            const QByteArray digest = digestOf(reply);
            if (print)
                std::printf("        {\"%s\", \"%s\", \"%s\"},\n", asked.path, asked.query, digest.constData());
            if (digest != QByteArray(asked.digest))
                differ.append(QLatin1String(asked.path) + QLatin1Char('?') + QLatin1String(asked.query));
        }
        if (!print)
            QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("Answers changed: ") + differ.join(QStringLiteral(", "))));
    }

    // A payment recorded between two reads is in the next list's row and the ledger's entries of
    // the booking (the entries' grouping by booking made again), and a customer's booking count
    // follows a booking removed from the store behind the routes' back.
    void writesBetweenReadsAreSeen()
    {
        const std::unique_ptr<DemoBackend> backend = answersBackend();
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        const QString booking = QStringLiteral("bkg-shammari-engagement"); // deposited, balance owed
        const auto paymentsOf = [&] {
            return askAs(*backend, token, "GET", QStringLiteral("/bookings/") + booking);
        };
        const QJsonObject before = QJsonDocument::fromJson(paymentsOf().body).object();
        const qsizetype paidBefore =
            before.value("data").toObject().value("booking").toObject().value("payments").toArray().size();
        QVERIFY(paidBefore > 0);
        const DemoReply paid = askAs(*backend, token, "POST", QStringLiteral("/bookings/") + booking + QStringLiteral("/payments"),
                                     {}, QJsonObject{{"amount", 100}, {"payment_method", 0}});
        QVERIFY2(paid.status == 200 || paid.status == 201, paid.body.constData());
        const QJsonObject after = QJsonDocument::fromJson(paymentsOf().body).object();
        QCOMPARE(after.value("data").toObject().value("booking").toObject().value("payments").toArray().size(),
                 paidBefore + 1);

        // The customer of the booking, counted through the bookings' grouping by customer.
        const QString customer = QStringLiteral("cus-turki-shammari");
        const auto countOf = [&] {
            const DemoReply reply = askAs(*backend, token, "GET", QStringLiteral("/customers/") + customer);
            return QJsonDocument::fromJson(reply.body).object().value("data").toObject().value("customer").toObject().value(
                "booking_count").toInt();
        };
        const int counted = countOf();
        QVERIFY(counted >= 1);
        QList<QJsonObject> &bookings = backend->store().collection(QLatin1String(collections::bookings.name));
        bookings.removeIf([&](const QJsonObject &record) { return record.value("id").toString() == booking; });
        QCOMPARE(countOf(), counted - 1);
    }

    // What the money views, the calendar and the lists keep between requests (the bookings'
    // plans, payments, statuses and order) follows each write and the clock: after a read, a
    // change, and the same reads again, every answer is the one a backend that never read before
    // the change gives, and the reads the change touches did change.
    void keptFiguresFollowWritesAndTheClock_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("touched");
        // Events are stored when first listed, ticked as the clock then stood: a backend that lists
        // them only after the clock moved stores other events, so that read is not compared.
        QTest::addColumn<QStringList>("storedOnFirstRead");
        QTest::newRow("payment recorded") << "payment" << QStringList{"dues", "ledger", "totals"} << QStringList{};
        QTest::newRow("plan changed") << "plan" << QStringList{"dues"} << QStringList{};
        QTest::newRow("booking cancelled") << "cancel" << QStringList{"dues", "calendar", "bookings", "events"}
                                           << QStringList{};
        QTest::newRow("the event starts") << "clock" << QStringList{"calendar", "bookings", "events"}
                                          << QStringList{"events"};
        QTest::newRow("changed in the store") << "store" << QStringList{"dues", "calendar", "bookings"}
                                              << QStringList{};
    }

    void keptFiguresFollowWritesAndTheClock()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, touched);
        QFETCH(QStringList, storedOnFirstRead);
        const QString booking = QStringLiteral("bkg-shammari-engagement"); // confirmed, balance owed
        struct Read {
            QString name;
            const char *path;
            QString query;
        };
        const auto readsOf = [&](DemoBackend &backend) {
            const std::optional<QJsonObject> found = backend.store().find(QLatin1String(collections::bookings.name), booking);
            if (!found)
                QTest::qFail("The booking is not in the demo's store.", __FILE__, __LINE__);
            const QJsonObject stored = found.value_or(QJsonObject());
            const QDate day = QDate::fromString(stored.value("event_date").toString(), Qt::ISODate);
            const QString range = QStringLiteral("venue_id=%1&date_from=%2&date_to=%3")
                                      .arg(stored.value("venue_id").toString(), day.addDays(-20).toString(Qt::ISODate),
                                           day.addDays(20).toString(Qt::ISODate));
            const QString venue = QStringLiteral("venue_id=") + stored.value("venue_id").toString();
            return QList<Read>{{"dues", "/payments/dues", venue + "&status=0,1,2,3&per_page=100"},
                               {"ledger", "/payments", venue + "&per_page=100"},
                               {"totals", "/payments", "per_page=1&date_from=2026-01-01"},
                               {"calendar", "/calendar", range},
                               {"bookings", "/bookings", range + "&per_page=100"},
                               {"events", "/events", range + "&per_page=100"}};
        };
        const auto answersOf = [&](DemoBackend &backend, const QString &token) {
            QHash<QString, QByteArray> answers;
            askAs(backend, token, "GET", QStringLiteral("/bookings/") + booking); // the bookings seeded
            for (const Read &read : readsOf(backend)) {
                const DemoReply reply = askAs(backend, token, "GET", QLatin1String(read.path), queryOf(read.query));
                answers.insert(read.name, QByteArray::number(reply.status) + ' ' + reply.body);
            }
            return answers;
        };
        const auto changeIn = [&](DemoBackend &backend, const QString &token, QDateTime &clock) {
            const QString path = QStringLiteral("/bookings/") + booking;
            askAs(backend, token, "GET", path); // the bookings seeded
            const QJsonObject stored = *backend.store().find(QLatin1String(collections::bookings.name), booking);
            DemoReply reply;
            reply.status = 200;
            if (change == "payment") {
                reply = askAs(backend, token, "POST", path + "/payments", {}, {{"amount", 100}, {"payment_method", 0}});
            } else if (change == "plan") {
                const qint64 total = stored.value("total_minor").toInteger();
                const qint64 first = total / 3;
                reply = askAs(backend, token, "PATCH", path + "/payment-plan", {},
                              {{"installments", QJsonArray{QJsonObject{{"due_date", "2026-06-10"}, {"amount", double(first) / 100}},
                                                           QJsonObject{{"due_date", stored.value("event_date")},
                                                                       {"amount", double(total - first) / 100}}}}});
            } else if (change == "cancel") {
                reply = askAs(backend, token, "POST", path + "/cancel", {}, {{"reason", "Moved abroad"}});
            } else if (change == "clock") {
                clock = QDateTime::fromString(stored.value("starts_at").toString(), Qt::ISODate).addSecs(60);
            } else if (change == "store") {
                // Behind the routes' back: the booking moved a week later (its plan, its day).
                QJsonObject moved = stored;
                moved.insert("event_date", QDate::fromString(stored.value("event_date").toString(), Qt::ISODate)
                                               .addDays(7).toString(Qt::ISODate));
                QVERIFY(backend.store().replace(QLatin1String(collections::bookings.name), moved));
            }
            QVERIFY2(reply.status == 200 || reply.status == 201, reply.body.constData());
        };

        // Read, change, read again.
        const auto clock = std::make_shared<QDateTime>(QDate(2026, 6, 15), QTime(9, 0), Qt::UTC);
        const std::unique_ptr<DemoBackend> reading = answersBackend(clock);
        const QString token = reading->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        const QHash<QString, QByteArray> before = answersOf(*reading, token);
        changeIn(*reading, token, *clock);
        const QHash<QString, QByteArray> after = answersOf(*reading, token);
        // Changed without a read before.
        const auto freshClock = std::make_shared<QDateTime>(QDate(2026, 6, 15), QTime(9, 0), Qt::UTC);
        const std::unique_ptr<DemoBackend> fresh = answersBackend(freshClock);
        const QString freshToken = fresh->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        changeIn(*fresh, freshToken, *freshClock);
        const QHash<QString, QByteArray> expected = answersOf(*fresh, freshToken);

        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QVERIFY2(it.value().startsWith("200 "), qPrintable(it.key() + ": " + QString::fromUtf8(it.value().left(300))));
            if (storedOnFirstRead.contains(it.key()))
                continue;
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + " kept what the change made stale"));
        }
        for (const QString &name : touched)
            QVERIFY2(after.value(name) != before.value(name), qPrintable(name + " did not change"));
    }

    // Reading a collection counts no change; the list handed out to change, and every write, do.
    void onlyWritesCountAsChanges()
    {
        const std::unique_ptr<DemoBackend> backend = answersBackend();
        DemoStore &store = backend->store();
        const QString name = QLatin1String(collections::venues.name);
        store.readCollection(name);
        const quint64 counted = store.changeCount();
        QVERIFY(!store.readCollection(name).isEmpty());
        QCOMPARE(store.changeCount(), counted);
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        askAs(*backend, token, "GET", QStringLiteral("/payments/dues"));
        const quint64 afterRead = store.changeCount();
        askAs(*backend, token, "GET", QStringLiteral("/payments/dues"));
        askAs(*backend, token, "GET", QStringLiteral("/payments"));
        QCOMPARE(store.changeCount(), afterRead);
        store.collection(name);
        QVERIFY(store.changeCount() > afterRead);
    }

    // The store's indexes against a scan of the collection after each kind of change.
    void storeIndexesFollowEveryChange()
    {
        DemoStore store;
        const QString name = QStringLiteral("index_checks");
        const DemoCollection checks{"index_checks", "chk"};
        DemoRecords records = store.records(checks, DemoStore::seedOrganization());
        const auto scanned = [&](const QString &key, const QString &value) {
            QStringList ids;
            for (const QJsonObject &record : store.collection(name)) {
                if (record.value(key).toString() == value)
                    ids.append(record.value("id").toString());
            }
            return ids;
        };
        const auto indexed = [&](const QString &key, const QString &value) {
            QStringList ids;
            for (const QJsonObject &record : records.where(key, value))
                ids.append(record.value("id").toString());
            return ids;
        };
        for (int i = 0; i < 6; ++i)
            records.insert(QJsonObject{{"id", QStringLiteral("r%1").arg(i)}, {"group", i % 2 ? "odd" : "even"}});
        QCOMPARE(indexed("group", "odd"), (QStringList{"r1", "r3", "r5"}));
        records.insert(QJsonObject{{"id", "r6"}, {"group", "odd"}});  // kept up to date
        QCOMPARE(indexed("group", "odd"), (QStringList{"r1", "r3", "r5", "r6"}));
        QVERIFY(records.find("r6"));
        QVERIFY(records.replace(QJsonObject{{"id", "r3"}, {"group", "even"}}));
        QCOMPARE(indexed("group", "odd"), (QStringList{"r1", "r5", "r6"}));
        QCOMPARE(indexed("group", "even"), scanned("group", "even"));
        QVERIFY(records.remove("r1"));
        QCOMPARE(indexed("group", "odd"), (QStringList{"r5", "r6"}));
        QCOMPARE(records.find("r5")->value("group").toString(), QStringLiteral("odd"));
        // Changed behind the records' back: reordered, changed in place.
        QList<QJsonObject> &list = store.collection(name);
        std::reverse(list.begin(), list.end());
        list[0].insert("group", "even");
        QCOMPARE(indexed("group", "odd"), scanned("group", "odd"));
        QCOMPARE(indexed("group", "even"), scanned("group", "even"));
        QCOMPARE(records.find("r6")->value("group").toString(), QStringLiteral("even"));
        QVERIFY(!records.find("r1"));
        // Another organization's records are never in this one's groups.
        store.records(checks, QStringLiteral("org-other")).insert(QJsonObject{{"id", "x1"}, {"group", "odd"}});
        QVERIFY(!indexed("group", "odd").contains("x1"));
        QCOMPARE(store.records(checks, QStringLiteral("org-other")).where("group", "odd").size(), 1);
    }
};

VELMORA_TEST_CLASS(ListAnswersTest)

#include "list_answers_test.moc"
