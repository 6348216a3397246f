/*
 * Checks that bundled files can be read by path, that Qt accepts the font bytes under the family
 * name listed beside each path, and that a path with no file behind it gives empty bytes.
 */
#include "assets/assets.h"
#include "support/test_support.h"

#include <QFontDatabase>

using namespace velmora;

class AssetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bundledFontsLoad_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("family");
        QTest::newRow("poppins") << "fonts/poppins/Poppins-SemiBold.ttf" << "Poppins";
        QTest::newRow("vazirmatn") << "fonts/vazirmatn/Vazirmatn-Regular.ttf" << "Vazirmatn";
        QTest::newRow("amiri") << "fonts/amiri/Amiri-Bold.ttf" << "Amiri";
    }
    void bundledFontsLoad()
    {
        QFETCH(QString, path);
        QFETCH(QString, family);
        const QByteArray bytes = assets::read(path);
        QVERIFY(!bytes.isEmpty());
        // Qt returns -1 for data it cannot use as a font, so the id is checked before its families
        // are looked up.
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        QVERIFY(id >= 0);
        QVERIFY(QFontDatabase::applicationFontFamilies(id).contains(family));
    }

    void missingAssetReadsEmpty() { QVERIFY(assets::read(QStringLiteral("fonts/none.ttf")).isEmpty()); }
};

VELMORA_TEST_CLASS(AssetsTest)
#include "assets_test.moc"
