/*
 * Checks how ImageVariants rewrites a picture's address so that the media host delivers it in a
 * smaller width. The width asked for is raised to one of a few fixed steps and put into the path,
 * in front of the original one. An address that does not fit, or a width that makes no sense,
 * comes back unchanged, so the caller can use the result without checking it.
 */
#include "support/test_support.h"

#include "kit/media/image_variants.h"

using namespace velmora;

class ImageVariantsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sized_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("expected");
        const QString photo = QStringLiteral("https://media.velmora.test/org/1/halls/ballroom.jpg");
        // Builds the expected address for the sample photo; the original path follows the options
        // unchanged.
        const auto resized = [](int width) {
            return QStringLiteral("https://media.velmora.test/cdn-cgi/image/width=%1,quality=80,format=auto/org/1/halls/ballroom.jpg")
                .arg(width);
        };
        // The next step at or above the width is taken, so a picture is not delivered smaller than
        // asked: 100 gives 320, and 321 already gives 640.
        QTest::newRow("100 takes 320") << photo << 100.0 << resized(320);
        QTest::newRow("320 takes 320") << photo << 320.0 << resized(320);
        QTest::newRow("321 takes 640") << photo << 321.0 << resized(640);
        QTest::newRow("1280 takes 1280") << photo << 1280.0 << resized(1280);
        // Beyond 1280 there is no larger step, so the full picture is used.
        QTest::newRow("1300 takes the full image") << photo << 1300.0 << photo;
        QTest::newRow("zero width") << photo << 0.0 << photo;
        QTest::newRow("negative width") << photo << -5.0 << photo;
        // NaN is false in any ordered comparison, so it needs its own row beside zero and the
        // negative width.
        QTest::newRow("not a number") << photo << std::nan("") << photo;
        QTest::newRow("another host") << QStringLiteral("https://cdn.other.test/a.jpg") << 100.0
                                      << QStringLiteral("https://cdn.other.test/a.jpg");
        QTest::newRow("with a query") << photo + QStringLiteral("?v=2") << 100.0 << photo + QStringLiteral("?v=2");
        QTest::newRow("with a fragment") << photo + QStringLiteral("#x") << 100.0 << photo + QStringLiteral("#x");
        QTest::newRow("with a port") << QStringLiteral("https://media.velmora.test:8443/a.jpg") << 100.0
                                     << QStringLiteral("https://media.velmora.test:8443/a.jpg");
        QTest::newRow("over http") << QStringLiteral("http://media.velmora.test/a.jpg") << 100.0
                                   << QStringLiteral("http://media.velmora.test/a.jpg");
        QTest::newRow("root path") << QStringLiteral("https://media.velmora.test/") << 100.0
                                   << QStringLiteral("https://media.velmora.test/");
        // Rewriting is not repeated: an address with the options already in its path keeps its
        // width of 640, even though 320 would do for 100.
        QTest::newRow("already resized") << resized(640) << 100.0 << resized(640);
        // The host is matched without regard to case and comes out in lower case.
        QTest::newRow("host in capitals") << QStringLiteral("https://MEDIA.velmora.test/a.jpg") << 100.0
                                          << QStringLiteral("https://media.velmora.test/cdn-cgi/image/width=320,quality=80,format=auto/a.jpg");
        // The escaped space must stay %20, neither decoded nor escaped a second time. The width of
        // 700 takes the step 1280.
        QTest::newRow("escaped path kept") << QStringLiteral("https://media.velmora.test/a%20b.jpg") << 700.0
                                           << QStringLiteral("https://media.velmora.test/cdn-cgi/image/width=1280,quality=80,format=auto/a%20b.jpg");
        QTest::newRow("not an address") << QStringLiteral("::not a url") << 100.0 << QStringLiteral("::not a url");
    }
    void sized()
    {
        QFETCH(QString, address);
        QFETCH(double, width);
        QFETCH(QString, expected);
        ImageVariants variants;
        // Set by hand so that the table holds whatever media host the build was given.
        variants.mediaHost = QStringLiteral("media.velmora.test");
        QCOMPARE(variants.sized(address, width), expected);
    }

    void switchedOffLeavesEveryAddress()
    {
        ImageVariants variants;
        variants.mediaHost = QStringLiteral("media.velmora.test");
        variants.enabled = false;
        const QString photo = QStringLiteral("https://media.velmora.test/a.jpg");
        // Host and width would both qualify for resizing, so only the switch can be what keeps the
        // address as it is.
        QCOMPARE(variants.sized(photo, 100), photo);
        QVERIFY(ImageVariants{} != variants);
    }

    void theBuildsMediaHostIsTheDefault()
    {
        // Compared with the compiled value and not with a fixed name, so the test holds for a
        // build with any media host.
        QCOMPARE(ImageVariants{}.mediaHost, ImageVariants::compiledMediaHost());
        QVERIFY(ImageVariants{}.enabled);
    }
};

VELMORA_TEST_CLASS(ImageVariantsTest)
#include "image_variants_test.moc"
