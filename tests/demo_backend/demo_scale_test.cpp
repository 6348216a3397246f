// The demo business multiplied for the scale benchmarks: every list collection holds `scale` times
// its records once the bookings are seeded, and each copy names only copies of its own round (so
// round 3's booking is on round 3's hall, with round 3's customer, equipment and invoice).

#include "benchmarks/support/demo_scale.h"
#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_collections.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QRegularExpression>

using namespace velmora;
using namespace velmora::demo;

namespace {

std::unique_ptr<DemoBackend> scaledBackend(int scale)
{
    DemoBackend::Options options;
    options.today = QDate(2026, 6, 15);
    options.now = [] { return QDateTime(QDate(2026, 6, 15), QTime(9, 0), Qt::UTC); };
    auto backend = std::make_unique<DemoBackend>(options);
    bench::multiplyDemoData(*backend, scale);
    return backend;
}

const QRegularExpression &copySuffix()
{
    static const QRegularExpression suffix(QStringLiteral("^(.+)-x(\\d+)$"));
    return suffix;
}

// Every text at any depth of `value`.
void textsOf(const QJsonValue &value, QStringList &texts)
{
    if (value.isString()) {
        texts.append(value.toString());
    } else if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            textsOf(item, texts);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            textsOf(it.value(), texts);
    }
}

} // namespace

class DemoScaleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ten times gives ten times the records of every collection, the bookings and what the seed
    // makes with them included: each record of the business at 1x and its nine copies.
    void tenTimesEveryCollection()
    {
        const std::unique_ptr<DemoBackend> single = scaledBackend(1);
        const std::unique_ptr<DemoBackend> backend = scaledBackend(10);
        for (const DemoCollection &collection : bench::scaledCollections()) {
            const QString name = QLatin1String(collection.name);
            // The demo makes a booking's event when the booking is first read: none stand yet.
            if (name == QLatin1String(collections::events.name))
                continue;
            const QList<QJsonObject> originals = single->store().readCollection(name);
            const QList<QJsonObject> records = backend->store().readCollection(name);
            QVERIFY2(!originals.isEmpty(), qPrintable(name));
            QCOMPARE(records.size(), originals.size() * 10);
            QSet<QString> ids;
            for (const QJsonObject &record : records)
                ids.insert(record.value(QStringLiteral("id")).toString());
            QCOMPARE(ids.size(), records.size());
            for (const QJsonObject &original : originals) {
                const QString id = original.value(QStringLiteral("id")).toString();
                for (int round = 0; round < 10; ++round) {
                    const QString copy = round == 0 ? id : id + QStringLiteral("-x%1").arg(round);
                    QVERIFY2(ids.contains(copy), qPrintable(name + QLatin1Char(' ') + copy));
                }
            }
        }
    }

    // A copy names no original of a copied record and no copy of another round; every copy it
    // names exists (so a booking's copy is on its round's hall, held equipment, customer ...).
    void copiesNameTheirOwnRound()
    {
        const std::unique_ptr<DemoBackend> backend = scaledBackend(4);
        DemoStore &store = backend->store();
        QSet<QString> copiedOriginals;
        QSet<QString> allIds;
        for (const DemoCollection &collection : bench::scaledCollections()) {
            for (const QJsonObject &record : store.readCollection(QLatin1String(collection.name))) {
                const QString id = record.value(QStringLiteral("id")).toString();
                allIds.insert(id);
                if (!copySuffix().match(id).hasMatch())
                    copiedOriginals.insert(id);
            }
        }
        int references = 0;
        for (const DemoCollection &collection : bench::scaledCollections()) {
            for (const QJsonObject &record : store.readCollection(QLatin1String(collection.name))) {
                const QRegularExpressionMatch own = copySuffix().match(record.value(QStringLiteral("id")).toString());
                if (!own.hasMatch())
                    continue;
                QStringList texts;
                textsOf(record, texts);
                for (const QString &text : texts) {
                    const QRegularExpressionMatch named = copySuffix().match(text);
                    QVERIFY2(!copiedOriginals.contains(text),
                             qPrintable(QStringLiteral("%1 names the original %2").arg(own.captured(0), text)));
                    if (named.hasMatch() && copiedOriginals.contains(named.captured(1))) {
                        QCOMPARE(named.captured(2), own.captured(2));
                        QVERIFY2(allIds.contains(text), qPrintable(text));
                        ++references;
                    }
                }
            }
        }
        QVERIFY(references > 1000);
        // The copies' bookings are on their own halls: the equipment they hold is their round's.
        for (const QJsonObject &hold : store.readCollection(QLatin1String(collections::resourceReservations.name))) {
            const QString booking = hold.value(QStringLiteral("booking_id")).toString();
            QVERIFY2(store.find(QLatin1String(collections::bookings.name), booking).has_value(), qPrintable(booking));
        }
    }

    // What the business numbers uniquely stays unique among the copies: a request's status page
    // is found by its token, a booking by its reference.
    void numberedTextsStayUnique_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("key");
        QTest::newRow("request numbers") << QString::fromLatin1(collections::bookingRequests.name) << QStringLiteral("number");
        QTest::newRow("request status tokens")
            << QString::fromLatin1(collections::bookingRequests.name) << QStringLiteral("status_token");
        QTest::newRow("booking references") << QString::fromLatin1(collections::bookings.name) << QStringLiteral("reference");
        QTest::newRow("invoice numbers") << QString::fromLatin1(collections::invoices.name) << QStringLiteral("invoice_number");
    }
    void numberedTextsStayUnique()
    {
        QFETCH(QString, collection);
        QFETCH(QString, key);
        const std::unique_ptr<DemoBackend> backend = scaledBackend(3);
        QStringList texts;
        for (const QJsonObject &record : backend->store().readCollection(collection)) {
            const QString text = record.value(key).toString();
            if (!text.isEmpty())
                texts.append(text);
        }
        QVERIFY(texts.size() >= 3);
        const QSet<QString> distinct(texts.cbegin(), texts.cend());
        QCOMPARE(distinct.size(), texts.size());
    }
};

VELMORA_TEST_CLASS(DemoScaleTest)

#include "demo_scale_test.moc"
