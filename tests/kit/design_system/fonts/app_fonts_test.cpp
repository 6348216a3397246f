// The bundled fonts of a language are registered when that language is first applied; a view that
// names the other language in its own letters registers just the face it draws with.

#include "support/test_support.h"
#include "kit/design_system/app_theme.h"
#include "kit/design_system/app_typography.h"
#include "kit/language/language_controls.h"

#include <QFontInfo>
#include <QTest>

using namespace velmora;

class AppFontsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Start-up registers the interface language's faces on a worker: those four, not the other
    // language's; applying the theme afterwards finds them registered.
    void preloadRegistersOneLanguageOffTheUiThread()
    {
        AppFonts::preload(QStringLiteral("en"));
        for (int weight : {400, 500, 600, 700})
            QTRY_VERIFY(AppFonts::isLoaded(QStringLiteral("en"), weight));
        QVERIFY(!AppFonts::isLoaded(QStringLiteral("ar"), 400));
        QVERIFY(AppFonts::load(QStringLiteral("en")));
    }

    void eachLanguageLoadsWhenFirstUsed()
    {
        AppTheme::apply(AppTheme::light(QStringLiteral("en")));
        for (int weight : {400, 500, 600, 700}) {
            QVERIFY(AppFonts::isLoaded(QStringLiteral("en"), weight));
            QVERIFY2(!AppFonts::isLoaded(QStringLiteral("ar"), weight), "the Arabic faces loaded with English");
        }
        QCOMPARE(QFontInfo(AppTypography::font(AppTextStyle::bodyMedium)).family(), QStringLiteral("Poppins"));

        // The toggle of an English page names Arabic in the Arabic family: that one face only.
        LanguageToggle toggle;
        QCOMPARE(toggle.labelFont().family(), QStringLiteral("Vazirmatn"));
        QVERIFY(AppFonts::isLoaded(QStringLiteral("ar"), toggle.labelFont().weight()));
        QVERIFY(!AppFonts::isLoaded(QStringLiteral("ar"), 400));
        QCOMPARE(QFontInfo(toggle.labelFont()).family(), QStringLiteral("Vazirmatn"));

        AppTheme::apply(AppTheme::light(QStringLiteral("ar")));
        for (int weight : {400, 500, 600, 700})
            QVERIFY(AppFonts::isLoaded(QStringLiteral("ar"), weight));
        for (AppTextStyle style : {AppTextStyle::bodyMedium, AppTextStyle::displayLarge}) {
            const QFontInfo info(AppTypography::font(style));
            QCOMPARE(info.family(), QStringLiteral("Vazirmatn"));
            QCOMPARE(info.weight(), AppTypography::metrics(style).weight);
        }
    }
};

VELMORA_TEST_CLASS(AppFontsTest)
#include "app_fonts_test.moc"

