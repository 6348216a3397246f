/*
 * Checks the gallery order functions, geographic points and guest ranges by comparing what they
 * return with fixed values. Galleries are written as short id lists: gallery() turns ids into
 * media items, the ordering functions work on those, and ids() turns the answer back into strings,
 * so a comparison sees order and membership but not the links. QtTest feeds the rows of
 * move_data() to move() one at a time, matching the two by name.
 */
#include "core/gallery_ordering.h"
#include "core/geo_point.h"
#include "core/guest_range.h"
#include "support/test_support.h"

#include <cmath>
#include <limits>

using namespace velmora;

namespace {

QList<MediaItem> gallery(const QStringList &ids)
{
    QList<MediaItem> items;
    for (const QString &id : ids)
        items.append(MediaItem{id, QStringLiteral("https://media.example/") + id + QStringLiteral(".jpg"), std::nullopt});
    return items;
}

QStringList ids(const QList<MediaItem> &items)
{
    QStringList result;
    for (const MediaItem &item : items)
        result.append(item.id);
    return result;
}

} // namespace

class MediaValuesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void geoPointEqualityAndText()
    {
        QCOMPARE((GeoPoint{30.0444, 31.2357}), (GeoPoint{30.0444, 31.2357}));
        QVERIFY(!(GeoPoint{30.0444, 31.2357} == GeoPoint{30.0444, 31.2358}));
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const GeoPoint odd{nan, 31};
        // NaN differs from itself, so a point holding one is unequal even to the same object.
        QVERIFY(!(odd == odd));
        // A whole number keeps one decimal place, so 31 is written as 31.0.
        QCOMPARE((GeoPoint{31, -0.5}).toString(), QStringLiteral("(31.0, -0.5)"));
        QCOMPARE((GeoPoint{30.0444, 31.2357}).toString(), QStringLiteral("(30.0444, 31.2357)"));
        // Shortest form that reads back the same: no trailing noise, no exponent.
        QCOMPARE(shortestDecimal(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
        // The usual short format for doubles would switch to 1e-05 here.
        QCOMPARE(shortestDecimal(0.00001), QStringLiteral("0.00001"));
    }

    void guestRangeText()
    {
        QCOMPARE((GuestRange{50, 300}).toString(), QStringLiteral("50\u2013300"));
        QCOMPARE((GuestRange{50, 300}), (GuestRange{50, 300}));
        QVERIFY(!(GuestRange{50, 300} == GuestRange{50, 301}));
    }

    void coverAndWithout()
    {
        QCOMPARE(GalleryOrdering::cover({}), std::nullopt);
        QCOMPARE(GalleryOrdering::cover(gallery({"a", "b"}))->id, QStringLiteral("a"));
        QCOMPARE(ids(GalleryOrdering::without(gallery({"a", "b", "c"}), QStringLiteral("b"))), (QStringList{"a", "c"}));
        // An id that is not in the gallery removes nothing and is no error.
        QCOMPARE(ids(GalleryOrdering::without(gallery({"a", "b"}), QStringLiteral("x"))), (QStringList{"a", "b"}));
    }

    void move_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("places");
        QTest::addColumn<QStringList>("after");
        const QStringList four{"a", "b", "c", "d"};
        QTest::newRow("first back by one stays") << four << "a" << -1 << four;
        // c stands at index 2; 2 + 5 = 7 is past the end, so it lands on the last index, 3.
        QTest::newRow("second-to-last by five becomes last") << four << "c" << 5 << QStringList{"a", "b", "d", "c"};
        // d goes from index 3 to 3 - 2 = 1, and b and c each shift back by one.
        QTest::newRow("last forward by two") << four << "d" << -2 << QStringList{"a", "d", "b", "c"};
        QTest::newRow("to the front, clamped") << four << "c" << -40 << QStringList{"c", "a", "b", "d"};
        QTest::newRow("by zero") << four << "b" << 0 << four;
        QTest::newRow("unknown id") << four << "x" << 1 << four;
        QTest::newRow("empty gallery") << QStringList{} << "a" << 1 << QStringList{};
        // b is at index 1, and 1 plus the largest int does not fit an int, so the target has to be
        // limited without computing that sum in int.
        QTest::newRow("huge move does not overflow") << four << "b" << std::numeric_limits<int>::max()
                                                     << QStringList{"a", "c", "d", "b"};
    }
    void move()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, id);
        QFETCH(int, places);
        QFETCH(QStringList, after);
        QCOMPARE(ids(GalleryOrdering::move(gallery(before), id, places)), after);
    }

    void makeCover()
    {
        QCOMPARE(ids(GalleryOrdering::makeCover(gallery({"a", "b", "c"}), QStringLiteral("c"))),
                 (QStringList{"c", "a", "b"}));
        // Choosing the item that already leads leaves the order as it was.
        QCOMPARE(ids(GalleryOrdering::makeCover(gallery({"a", "b", "c"}), QStringLiteral("a"))),
                 (QStringList{"a", "b", "c"}));
        QCOMPARE(ids(GalleryOrdering::makeCover(gallery({"a", "b"}), QStringLiteral("x"))), (QStringList{"a", "b"}));
    }
};

VELMORA_TEST_CLASS(MediaValuesTest)
#include "media_values_test.moc"
