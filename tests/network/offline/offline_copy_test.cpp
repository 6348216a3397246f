#include "offline_copy_samples.h"
#include "network/offline/offline_copy.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace velmora::test;


class OfflineCopyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The stored form keeps every field and the remembered answers in their order, which is not
    // the order of their keys (a sorting writer or reader would lose it).
    void storedFormRoundTrips()
    {
        OfflineCopy copy;
        copy.snapshot = QJsonObject{{"records", QJsonObject{{"/auth/me", QJsonObject{{"user", QJsonObject{{"id", "usr-1"}}}}}}}};
        const QStringList keys{QStringLiteral("/venues?page=2"), QStringLiteral("/bookings"),
                               QStringLiteral("/customers?search=\"Ahmed\" \u0623\u062d\u0645\u062f\\x"),
                               QStringLiteral("/a")};
        for (int i = 0; i < keys.size(); ++i)
            copy.seen->put(keys.at(i), rememberedAnswer(i));
        copy.etag = QStringLiteral("W/\"abc\"");
        copy.savedAt = QDateTime(QDate(2026, 3, 1), QTime(12, 30, 5, 250), QTimeZone(3 * 3600));
        copy.owner = OfflineOwner{QStringLiteral("usr-1"), QStringLiteral("org-demo")};

        const QByteArray json = copy.toJson();
        const Result<OfflineCopy> read = OfflineCopy::fromJson(json);
        QVERIFY(read.isOk());
        QCOMPARE(read.value().snapshot, copy.snapshot);
        QCOMPARE(seenKeys(read.value()), keys);
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(*read.value().seen->find(keys.at(i)), rememberedAnswer(i));
        QCOMPARE(read.value().etag, copy.etag);
        QCOMPARE(read.value().savedAt, copy.savedAt);
        QCOMPARE(read.value().owner, copy.owner);
        // Written again, the text is the same byte for byte.
        QCOMPARE(read.value().toJson(), json);
        // Read from the text and its object already parsed, the copy is the same.
        const Result<OfflineCopy> parsed = OfflineCopy::fromJson(json, QJsonDocument::fromJson(json).object());
        QVERIFY(parsed.isOk());
        QCOMPARE(parsed.value().toJson(), json);
    }

    // Made on a worker, the stored form is the one of the copy as it was when asked: what the copy
    // and its remembered answers take afterwards (the synchroniser goes on using them) is not in it.
    void storedFormOnWorkerIsTheCopyWhenAsked()
    {
        OfflineCopy copy;
        copy.snapshot = QJsonObject{{"records", QJsonObject{{"/auth/me", QJsonObject{{"user", QJsonObject{{"id", "usr-1"}}}}}}}};
        copy.seen->put(QStringLiteral("/z"), rememberedAnswer(1));
        copy.seen->put(QStringLiteral("/a"), rememberedAnswer(2));
        copy.etag = QStringLiteral("v1");
        copy.owner = OfflineOwner{QStringLiteral("usr-1"), QStringLiteral("org-demo")};
        const QByteArray asked = copy.toJson();

        QFuture<QByteArray> serialising = copy.toJsonOnWorker();
        copy.snapshot.insert(QStringLiteral("lists"), QJsonObject{{"/venues", QJsonObject()}});
        copy.seen->put(QStringLiteral("/later"), rememberedAnswer(3));
        copy.seen->remove(QStringLiteral("/z"));
        copy.etag = QStringLiteral("v2");
        serialising.waitForFinished();

        QCOMPARE(serialising.result(), asked);
        QVERIFY(copy.toJson() != asked);
        // A copy without remembered answers at all writes an empty "seen".
        OfflineCopy bare;
        bare.seen.reset();
        QFuture<QByteArray> bareSerialising = bare.toJsonOnWorker();
        bareSerialising.waitForFinished();
        QCOMPARE(bareSerialising.result(), bare.toJson());
        QVERIFY(bare.toJson().startsWith("{\"snapshot\":{},\"seen\":{},"));
    }

    void storedFormMembersInOrder()
    {
        OfflineCopy copy;
        copy.seen->put(QStringLiteral("/z"), rememberedAnswer(1));
        copy.seen->put(QStringLiteral("/a"), rememberedAnswer(2));
        copy.savedAt = QDateTime(QDate(2026, 3, 1), QTime(12, 30, 5, 250), QTimeZone(3 * 3600));
        const QByteArray json = copy.toJson();
        QVERIFY(json.startsWith("{\"snapshot\":{},\"seen\":{\"/z\":"));
        QVERIFY(json.contains("},\"/a\":"));
        // UTC with milliseconds and "Z"; no owner and no tag are null.
        QVERIFY(json.endsWith("\"etag\":null,\"saved_at\":\"2026-03-01T09:30:05.250Z\",\"owner\":null}"));
        QVERIFY(QJsonDocument::fromJson(json).isObject());
    }

    void readingDefaultsAndRefusals_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("hasSavedAt");
        QTest::addColumn<bool>("hasOwner");

        QTest::newRow("nothing") << QByteArray("{}") << true << true << false << false;
        QTest::newRow("nulls") << QByteArray(R"({"snapshot":null,"seen":null,"etag":null,"saved_at":null,"owner":null})")
                               << true << true << false << false;
        QTest::newRow("unreadable time") << QByteArray(R"({"saved_at":"yesterday"})") << true << true << false << false;
        QTest::newRow("time as number") << QByteArray(R"({"saved_at":5})") << true << true << false << false;
        QTest::newRow("time without ms")
            << QByteArray(R"({"saved_at":"2026-03-01T09:00:00Z"})") << true << false << true << false;
        QTest::newRow("owner half") << QByteArray(R"({"owner":{"user_id":"u"}})") << true << true << false << false;
        QTest::newRow("owner") << QByteArray(R"({"owner":{"user_id":"u","organization_id":"o"}})") << true << true
                               << false << true;
        QTest::newRow("not json") << QByteArray("{\"snapshot\":") << false << false << false << false;
        QTest::newRow("a list") << QByteArray("[]") << false << false << false << false;
        QTest::newRow("snapshot list") << QByteArray(R"({"snapshot":[]})") << false << false << false << false;
        QTest::newRow("seen number") << QByteArray(R"({"seen":3})") << false << false << false << false;
        QTest::newRow("seen answer list") << QByteArray(R"({"seen":{"/a":[1]}})") << false << false << false << false;
        QTest::newRow("etag number") << QByteArray(R"({"etag":5})") << false << false << false << false;
    }
    void readingDefaultsAndRefusals()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(bool, empty);
        QFETCH(bool, hasSavedAt);
        QFETCH(bool, hasOwner);
        const Result<OfflineCopy> read = OfflineCopy::fromJson(json);
        QCOMPARE(read.isOk(), readable);
        if (!readable) {
            QCOMPARE(read.failure()->code(), std::optional<QString>(QStringLiteral("OFFLINE_COPY_UNREADABLE")));
            return;
        }
        QCOMPARE(read.value().isEmpty(), empty);
        QCOMPARE(read.value().savedAt.has_value(), hasSavedAt);
        QCOMPARE(read.value().owner.has_value(), hasOwner);
        QVERIFY(read.value().seen);
    }

    // Only the top-level "seen" gives the order: braces, quotes and a "seen" inside the snapshot
    // or inside an answer's text do not confuse the reader; a key written twice counts once, where
    // it was written last, as the parsed object keeps its last value.
    void orderOfSeenAmongTrickyText()
    {
        // (Written with escapes: the moc misreads such text in raw strings.)
        const QByteArray json = " { \"snapshot\" : {\"seen\":{\"/x\":{}},\"t\":\"}\\\"{[\",\"n\":[1,{\"a\":\"]\"}]},"
                                " \"etag\":\"e\", \"seen\" : { \"/b\" : {\"v\":\"}{\"}, \"/a\\u0041\" : {\"v\":[{}]},"
                                " \"/c\":{}, \"/b\":{\"v\":2} } }";
        const Result<OfflineCopy> read = OfflineCopy::fromJson(json);
        QVERIFY(read.isOk());
        QCOMPARE(seenKeys(read.value()), (QStringList{"/aA", "/c", "/b"}));
        QCOMPARE(read.value().seen->find("/b")->value("v").toInt(), 2);
        QCOMPARE(read.value().snapshot.value("t").toString(), QStringLiteral("}\"{["));
    }

    void seenAnswersKeepTheirOrder()
    {
        SeenAnswers seen;
        seen.put("/a", rememberedAnswer(1));
        seen.put("/b", rememberedAnswer(2));
        seen.put("/c", rememberedAnswer(3));
        // Storing a key again moves it to the newest place without growing.
        seen.put("/a", rememberedAnswer(4));
        QCOMPARE(seen.size(), 3);
        seen.dropOldest();
        QCOMPARE(seen.find("/b"), nullptr);
        QCOMPARE(*seen.find("/a"), rememberedAnswer(4));
        QVERIFY(seen.remove("/c"));
        QVERIFY(!seen.remove("/c"));
        QCOMPARE(seen.entries().size(), std::size_t(1));
        seen.dropOldest();
        seen.dropOldest();
        QVERIFY(seen.isEmpty());
    }
};

VELMORA_TEST_CLASS(OfflineCopyTest)
#include "offline_copy_test.moc"
