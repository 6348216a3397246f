/*
 * Checks the path from a point to a map and back. UrlLauncherMapService turns a point into a link
 * and hands it to a launcher, with a second attempt in another mode; parseCoordinates reads a
 * point out of typed text or a pasted link; mapCentre brings a point into the range a map can be
 * centred on, and LocationMapPreview uses such a centre. The launcher is replaced by a scripted
 * function, so no program is opened.
 */
#include "kit/maps/location_map_preview.h"
#include "kit/maps/map_service.h"
#include "kit/maps/parse_coordinates.h"
#include "support/test_support.h"

#include <QVBoxLayout>

#include <stdexcept>

using namespace velmora;

// Test table cells travel through Qt's meta-type system, so the optional point is declared to it,
// outside any namespace as the macro requires.
Q_DECLARE_METATYPE(std::optional<velmora::GeoPoint>)

namespace {

// One recorded call of the launcher, kept in call order so that a test can compare the first and
// second attempt.
struct Launch {
    QUrl url;
    LaunchMode mode;
};

} // namespace

class MapServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void links()
    {
        const UrlLauncherMapService maps(QStringLiteral("maps.example.com"));
        // Latitude comes before longitude, the comma is escaped as %2C, and a whole number of
        // degrees keeps a decimal: 31 is written as 31.0.
        QCOMPARE(maps.locationLink({31, 30.0444}).toString(QUrl::FullyEncoded),
                 QStringLiteral("https://maps.example.com/maps/search/?api=1&query=31.0%2C30.0444"));
        QCOMPARE(maps.directionsLink({-33.8688, 151.2093}).toString(QUrl::FullyEncoded),
                 QStringLiteral("https://maps.example.com/maps/dir/?api=1&destination=-33.8688%2C151.2093"));
    }

    void triesTheDefaultWayWhenNoProgramTakesIt()
    {
        QList<Launch> launches;
        // The script for the launcher. One entry is used up per call, and takeFirst needs a
        // non-empty list, so there must be an entry for each expected attempt.
        QList<int> answers; // 1 true, 0 false, -1 throws
        const UrlLauncherMapService maps(QStringLiteral("maps.example.com"), [&](const QUrl &url, LaunchMode mode) {
            launches.append({url, mode});
            const int answer = answers.takeFirst();
            if (answer < 0)
                throw std::runtime_error("launcher failed");
            return answer == 1;
        });

        // Success on the first attempt ends the matter: a second one would show in the launch
        // count.
        answers = {1};
        QVERIFY(maps.openLocation({30, 31}, QStringLiteral("Nile Hall")));
        QCOMPARE(launches.size(), 1);
        QCOMPARE(launches[0].mode, LaunchMode::externalApplication);
        // The label is not sent.
        QVERIFY(!launches[0].url.toString().contains(QStringLiteral("Nile")));

        launches.clear();
        // A plain refusal leads to a second attempt with the same link, now in the platform's
        // default mode.
        answers = {0, 1};
        QVERIFY(maps.openDirections({30, 31}));
        QCOMPARE(launches.size(), 2);
        QCOMPARE(launches[1].mode, LaunchMode::platformDefault);
        QCOMPARE(launches[1].url, launches[0].url);

        launches.clear();
        // An exception in the first attempt counts as a refusal. The second attempt then says no,
        // and the caller gets false instead of the exception.
        answers = {-1, 0};
        QVERIFY(!maps.openLocation({30, 31}));
        QCOMPARE(launches.size(), 2);

        // An exception of the second try reaches the caller.
        answers = {0, -1};
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, maps.openLocation({30, 31}));
    }

    void parseCoordinates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<GeoPoint>>("point");
        const auto p = [](double lat, double lon) { return std::optional<GeoPoint>(GeoPoint{lat, lon}); };
        const std::optional<GeoPoint> none;
        QTest::newRow("comma") << "30.0444,31.2357" << p(30.0444, 31.2357);
        QTest::newRow("comma and space") << "30.0444, 31.2357" << p(30.0444, 31.2357);
        QTest::newRow("space") << "30.0444 31.2357" << p(30.0444, 31.2357);
        QTest::newRow("surrounding space, negative") << "  -33.8688,151.2093 \n" << p(-33.8688, 151.2093);
        QTest::newRow("whole degrees") << "30,31" << p(30, 31);
        // This link holds two points: the view's centre after the @ and the place itself after !3d
        // and !4d. The place is the one wanted.
        QTest::newRow("place link: data part wins over the centre")
            << "https://www.google.com/maps/place/Nile+Hall/@30.05,31.22,17z/data=!3m1!4b1!4m6!3m5!8m2!3d30.0444!4d31.2357"
            << p(30.0444, 31.2357);
        QTest::newRow("centre of a map link") << "https://www.google.com/maps/@30.05,31.22,15z" << p(30.05, 31.22);
        QTest::newRow("q") << "https://maps.google.com/?q=30.1,31.2" << p(30.1, 31.2);
        QTest::newRow("query") << "https://www.google.com/maps/search/?api=1&query=30.1,31.2" << p(30.1, 31.2);
        QTest::newRow("ll") << "https://maps.google.com/maps?z=3&ll=30.1,31.2" << p(30.1, 31.2);
        QTest::newRow("destination, space after comma") << "https://x.example/dir/?api=1&destination=30.1, 31.2" << p(30.1, 31.2);
        QTest::newRow("daddr") << "https://maps.google.com/maps?daddr=30.1,31.2" << p(30.1, 31.2);
        QTest::newRow("escaped comma") << "https://www.google.com/maps/search/?api=1&query=30.1%2C31.2" << p(30.1, 31.2);
        QTest::newRow("escaped at sign") << "https://www.google.com/maps/%4030.05,31.22,15z" << p(30.05, 31.22);
        // Escapes are resolved for typed text too: this reads as "30.1, 31.2".
        QTest::newRow("escaped typed coordinates") << "30.1%2C%2031.2" << p(30.1, 31.2);
        QTest::newRow("latitude 95") << "95,31" << none;
        // The limits themselves are valid, 90 degrees of latitude and 180 of longitude; 95 above
        // and 180.5 below are outside.
        QTest::newRow("edges included") << "-90,180" << p(-90, 180);
        QTest::newRow("longitude 180.5") << "30,180.5" << none;
        // Typed coordinates must make up the whole text; a pair at the start of a sentence is not
        // picked out.
        QTest::newRow("further words") << "30.1,31.2 is the hall" << none;
        QTest::newRow("one number") << "30.1" << none;
        QTest::newRow("empty") << "" << none;
        // A pair out of range does not end the search: 95 is refused as a latitude, and the q
        // parameter is tried next.
        QTest::newRow("bad centre, good query") << "https://x.example/@95,31?q=30,31" << p(30, 31);
        QTest::newRow("stray percent") << "30%,31" << none;
        // A broken escape does not spoil the rest of the text, so the pair after the @ is still
        // found.
        QTest::newRow("stray percent, then a point") << "%zz @30,31" << p(30, 31);
        // The digits spell 30,31 in Arabic-Indic form; only the digits 0 to 9 are read.
        QTest::newRow("arabic-indic digits") << "\u0663\u0660,\u0663\u0661" << none;
        // The number must be refused whole. Matching only its tail would turn 1030 into a
        // believable 30.
        QTest::newRow("four-digit degrees") << "1030,31" << none;
    }
    void parseCoordinates()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<GeoPoint>, point);
        // The qualified name is needed: inside the class the plain name means the test method,
        // which hides the function under test.
        const std::optional<GeoPoint> parsed = velmora::parseCoordinates(text);
        // Compared first, because a mismatch leaves the test here and the optional is then not
        // read while empty.
        QCOMPARE(parsed.has_value(), point.has_value());
        if (point)
            QCOMPARE(*parsed, *point);
    }

    void mapCentre_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("centreLatitude");
        QTest::addColumn<double>("centreLongitude");
        QTest::newRow("inside") << 30.0 << 31.0 << 30.0 << 31.0;
        // Longitude wraps by a full turn: 190 - 360 = -170, and -190 + 360 = 170 further down.
        QTest::newRow("longitude 190") << 30.0 << 190.0 << 30.0 << -170.0;
        // The two names of the same meridian become one: 180 turns into -180, and -180 stays as it
        // is.
        QTest::newRow("longitude 180") << 30.0 << 180.0 << 30.0 << -180.0;
        QTest::newRow("longitude -180 stays") << 30.0 << -180.0 << 30.0 << -180.0;
        QTest::newRow("longitude -190") << 30.0 << -190.0 << 30.0 << 170.0;
        // Latitude is held at the pole and not wrapped: 95 becomes 90.
        QTest::newRow("latitude held") << 95.0 << 0.0 << 90.0 << 0.0;
    }
    void mapCentre()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, centreLatitude);
        QFETCH(double, centreLongitude);
        const GeoPoint centre = velmora::mapCentre({latitude, longitude});
        QCOMPARE(centre.latitude, centreLatitude);
        QCOMPARE(centre.longitude, centreLongitude);
    }

    // No map view in this build: the fallback takes the map's place, 260 high.
    void previewShowsTheFallback()
    {
        QWidget window;
        auto *fallback = new QWidget;
        // Without this a plain QWidget paints no background of its own, and the red looked for in
        // the picture would be missing.
        fallback->setAutoFillBackground(true);
        QPalette palette = fallback->palette();
        palette.setColor(QPalette::Window, Qt::red);
        fallback->setPalette(palette);
        auto *preview = new LocationMapPreview({30, 190}, true, fallback);
        auto *layout = new QVBoxLayout(&window);
        // With no margins the preview starts at the window's pixel (0, 0), which the pixel
        // positions below rely on.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(preview);
        // Takes up the rest of the 400 pixels of height, so the layout has no reason to stretch
        // the preview.
        layout->addStretch(1);
        window.setAutoFillBackground(true);
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
        window.resize(500, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, velmora::test::patience(5000)));
        QCOMPARE(preview->height(), 260);
        QCOMPARE(fallback->parentWidget(), preview);
        QVERIFY(fallback->isVisible());
        QCOMPARE(fallback->geometry(), preview->rect());
        QVERIFY(!preview->showsMap());
        // The longitude given was 190, so this shows that the preview wraps its centre as in the
        // table above.
        QCOMPARE(preview->centre(), (GeoPoint{30, -170}));

        // The fallback is drawn with the map's rounded corners: the corner shows what is behind.
        const QImage shot = window.grab().toImage();
        // The preview covers 500 by 260 pixels, so (250, 130) is its middle and (499, 259) its
        // last pixel at the bottom right. The pixel (16, 16) lies just inside the rounding and
        // must be red again.
        QCOMPARE(shot.pixelColor(250, 130), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(499, 259), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(16, 16), QColor(Qt::red));
    }
};

VELMORA_TEST_CLASS(MapServiceTest)
#include "map_service_test.moc"
