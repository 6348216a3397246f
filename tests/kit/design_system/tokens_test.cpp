/*
 * Checks that the design tokens (fonts, brand colours, shadows, window size classes) give their
 * expected values, and that an applied theme carries them into what live widgets show. Some tests
 * compare token functions directly with numbers; others build a small window, apply a theme,
 * language or text scale, and read palettes, fonts and size hints back. The applied theme is
 * shared by the whole application, so order matters inside a test: lookups that name no language
 * or scale answer for the theme applied last, and a value kept for comparison must be read before
 * the next apply.
 */
#include "design_test_support.h"

#include "platform/state/provider_container.h"
#include "platform/state/providers.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_theme_binding.h"
#include "kit/design_system/app_shadows.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_style.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_tone.h"
#include "kit/design_system/app_typography.h"
#include "kit/design_system/velmora_brand.h"
#include "kit/responsive/text_scale.h"
#include "kit/responsive/text_scale_provider.h"
#include "kit/responsive/window_size.h"
#include "kit/language/interface_language.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

// Lets WindowSize travel through Qt's meta-type system, which the test data columns of
// windowSizeClasses use. The macro belongs at global scope, hence the fully qualified name.
Q_DECLARE_METATYPE(velmora::WindowSize)

class TokensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so a test that
    // applied Arabic, a custom brand or a larger scale does not decide how the next one starts.
    void init() { useKitTheme(QStringLiteral("en")); }
    // No init() follows the last test, so the English theme is put back here as well.
    void cleanupTestCase() { useKitTheme(QStringLiteral("en")); }

    // Arabic is the one code here with a family of its own; an unlisted code and an empty one both
    // fall back to Poppins.
    void fontFamilyByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("family");
        // Qt Test stores a streamed string literal as a QString, which is why plain literals match
        // the QString columns.
        QTest::newRow("Arabic") << "ar" << "Vazirmatn";
        QTest::newRow("English") << "en" << "Poppins";
        QTest::newRow("another code") << "fr" << "Poppins";
        QTest::newRow("empty code") << "" << "Poppins";
    }
    // The family is checked at three levels: the token function, the theme built for the language,
    // and the font Qt resolves. The last lookup passes no language, so it depends on the theme
    // applied just before it.
    void fontFamilyByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, family);
        QCOMPARE(AppTypography::fontFamilyFor(language), family);
        QCOMPARE(AppTheme::light(language).fontFamily, family);
        // The bundled font is the one Qt draws with, not a system stand-in.
        useKitTheme(language);
        QCOMPARE(QFontInfo(AppTypography::font(AppTextStyle::bodyMedium)).family(), family);
    }

    // QFontInfo describes the font Qt matched, not the one requested. If a weight were missing
    // from the loaded fonts, Qt would pick a neighbouring one and the comparison with the style's
    // metrics would show it.
    void bundledWeightsRender()
    {
        // The fonts must be registered before any lookup, or matching would run against system
        // fonts alone.
        QVERIFY(AppFonts::load());
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
            for (AppTextStyle style : {AppTextStyle::bodyMedium, AppTextStyle::labelMedium, AppTextStyle::titleLarge,
                                       AppTextStyle::displayMedium}) {
                const QFont font = AppTypography::font(style, language, 1.0);
                QCOMPARE(QFontInfo(font).weight(), AppTypography::metrics(style).weight);
            }
        }
    }

    // Pixel sizes are whole numbers, so the scaled size is rounded: bodyLarge is 15 at scale 1.0,
    // and 15 * 1.3 = 19.5 becomes 20. Line height stays fractional: bodyMedium gives 14 * 1.45 =
    // 20.3.
    void textScaleScalesEveryStyle()
    {
        QCOMPARE(AppTypography::font(AppTextStyle::bodyLarge, QStringLiteral("en"), 1.0).pixelSize(), 15);
        QCOMPARE(AppTypography::font(AppTextStyle::bodyLarge, QStringLiteral("en"), 1.3).pixelSize(), 20);
        QCOMPARE(AppTypography::font(AppTextStyle::displayMedium, QStringLiteral("en"), 2.0).pixelSize(), 52);
        QCOMPARE(AppTypography::lineHeight(AppTextStyle::bodyMedium, 1.0), 14 * 1.45);
        // Arabic letters are joined: no letter spacing pulls them apart.
        QCOMPARE(AppTypography::font(AppTextStyle::displayLarge, QStringLiteral("ar"), 1.0).letterSpacing(), 0.0);
        // (Qt keeps letter spacing in 64ths of a pixel.)
        QVERIFY(qAbs(AppTypography::font(AppTextStyle::displayLarge, QStringLiteral("en"), 1.0).letterSpacing() + 0.6) < 1.0 / 64);
    }

    // Two brands that differ only in their logo asset and second logo ratio count as equal. Equal
    // values must also hash alike, otherwise the set would keep both instead of collapsing them to
    // one entry.
    void brandEqualityIgnoresAssetsAndAgreesWithHash()
    {
        VelmoraBrand a = VelmoraBrand::defaults();
        VelmoraBrand b = a;
        b.logoAsset = QStringLiteral("brand/another.png");
        b.secondLogoAspectRatio = 1.0;
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        QSet<VelmoraBrand> set{a, b};
        QCOMPARE(set.size(), 1);

        // A colour does take part in equality: changing this single one is enough to make the
        // brands differ.
        VelmoraBrand c = a;
        c.accentLight = QColor::fromRgba(0xFF000000);
        QVERIFY(a != c);
    }

    // Covers both ends, the middle and a missing target of the blend between two brands.
    void brandLerp()
    {
        const auto from = VelmoraBrand::defaultsShared();
        // With no target the very same object comes back, not an equal copy, so the pointers are
        // compared.
        QCOMPARE(VelmoraBrand::lerp(from, nullptr, 0.5).get(), from.get());

        VelmoraBrand otherValue = *from;
        otherValue.brand = QColor::fromRgba(0xFF000000);
        // Fully transparent, while the default soft accent is opaque, so the blend has to move
        // alpha as well as the colour channels.
        otherValue.accentSoft = QColor::fromRgba(0x00FFFFFF);
        otherValue.logoAsset = QStringLiteral("other.png");
        const auto other = std::make_shared<const VelmoraBrand>(otherValue);

        QVERIFY(*VelmoraBrand::lerp(from, other, 0.0) == *from);
        // This holds although the logos differ, because brand equality leaves assets out. The logo
        // therefore needs its own check further down.
        QVERIFY(*VelmoraBrand::lerp(from, other, 1.0) == *other);
        const auto half = VelmoraBrand::lerp(from, other, 0.5);
        // #1B6B78 is (27, 107, 120). Half of each is 13.5, 53.5 and 60, and rounding gives 14, 54
        // and 60. The alpha below follows the same way: halfway from 255 to 0 is 127.5, rounded to
        // 128.
        QCOMPARE(half->brand, QColor(14, 54, 60, 255)); // halfway from #1B6B78 to black
        QCOMPARE(half->accentSoft.alpha(), 128);
        // Assets are not interpolated: they keep the brand's own.
        QCOMPARE(half->logoAsset, VelmoraBrand::defaults().logoAsset);
    }

    // One view is kept through three themes, and each lookup is made after the apply it depends
    // on: the standard theme, one whose brand is null, and one with a custom brand.
    void tonesFollowTheBrandAndSurviveAThemeWithoutOne()
    {
        QWidget view;
        QCOMPARE(AppTones::foregroundOf(AppTone::success, &view), QColor::fromRgba(0xFF257D36));
        QCOMPARE(AppTones::backgroundOf(AppTone::info, &view), QColor::fromRgba(0xFFEDF3FD));

        AppThemeData bare = AppTheme::light(QStringLiteral("en"));
        // A theme may carry no brand. Lookups then fall back to the default brand instead of
        // reading through the null pointer, so the brand and accent tones keep their default
        // colours.
        bare.brand = nullptr;
        AppTheme::apply(bare);
        QVERIFY(VelmoraBrand::of(&view) == VelmoraBrand::defaults());
        QCOMPARE(AppTones::foregroundOf(AppTone::brand, &view), QColor::fromRgba(0xFF134E58));
        QCOMPARE(AppTones::backgroundOf(AppTone::accent, &view), QColor::fromRgba(0xFFF8F2E6));

        // Under another brand, `brand` and `accent` take that brand's colours.
        VelmoraBrand custom = VelmoraBrand::defaults();
        custom.brandDark = QColor::fromRgba(0xFF112233);
        custom.accentSoft = QColor::fromRgba(0xFF445566);
        AppThemeData themed = AppTheme::light(QStringLiteral("en"));
        themed.brand = std::make_shared<const VelmoraBrand>(custom);
        AppTheme::apply(themed);
        QCOMPARE(AppTones::foregroundOf(AppTone::brand, &view), QColor::fromRgba(0xFF112233));
        QCOMPARE(AppTones::backgroundOf(AppTone::accent, &view), QColor::fromRgba(0xFF445566));
        // The held variant takes no widget and does not follow the theme: it still gives the
        // default 0xFF134E58 while foregroundOf gives the custom 0xFF112233.
        QCOMPARE(AppTones::heldForeground(AppTone::brand), QColor::fromRgba(0xFF134E58));
    }

    // The shadow list is kept by the identity of the brand object, not by its value. Asking twice
    // with one object returns the same list; an equal twin gets a separate list with equal
    // contents.
    void cardShadowsAreKeptPerBrandObject()
    {
        const auto brand = VelmoraBrand::defaultsShared();
        const auto first = AppShadows::cardOf(brand);
        QCOMPARE(AppShadows::cardOf(brand).get(), first.get());

        const auto twin = std::make_shared<const VelmoraBrand>(*brand);
        const auto own = AppShadows::cardOf(twin);
        QVERIFY(own.get() != first.get());
        QVERIFY(*own == *first);

        QCOMPARE(first->size(), 2);
        const AppShadow ink = first->at(0);
        // rgb() reports a colour without its alpha, so the hue is compared here and the opacity on
        // its own. Opacity is rounded to whole percent because a colour stores alpha in integer
        // steps and 0.03 need not come back exactly.
        QCOMPARE(ink.color.rgb(), QColor::fromRgba(AppColors::ink).rgb());
        QCOMPARE(qRound(ink.color.alphaF() * 100), 3);
        QCOMPARE(ink.offset, QPointF(0, 1));
        QCOMPARE(ink.blurRadius, 2.0);
        // The second shadow is tinted with the brand's own colour, which is why the list depends
        // on the brand at all. Its negative spread draws the shadow in by 6 before the wide blur.
        const AppShadow tint = first->at(1);
        QCOMPARE(tint.color.rgb(), brand->brand.rgb());
        QCOMPARE(qRound(tint.color.alphaF() * 100), 5);
        QCOMPARE(tint.offset, QPointF(0, 8));
        QCOMPARE(tint.blurRadius, 24.0);
        QCOMPARE(tint.spread, -6.0);
    }

    // Each boundary is tested from both sides. The lower bound is inclusive: 599.9 is compact and
    // 600 medium, 1099.9 is medium and 1100 expanded. Fractional widths are not rounded first, or
    // 599.9 would land in medium.
    void windowSizeClasses_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<WindowSize>("size");
        QTest::newRow("599.9") << 599.9 << WindowSize::compact;
        QTest::newRow("600") << 600.0 << WindowSize::medium;
        QTest::newRow("1099.9") << 1099.9 << WindowSize::medium;
        QTest::newRow("1100") << 1100.0 << WindowSize::expanded;
        QTest::newRow("0") << 0.0 << WindowSize::compact;
    }
    void windowSizeClasses()
    {
        QFETCH(double, width);
        QFETCH(WindowSize, size);
        QCOMPARE(windowSizeFor(width), size);
    }

    // The child is watched but its window is resized, so the class comes from the window's width
    // and not the child's own.
    void windowSizeFollowsTheWindowAsItResizes()
    {
        auto window = makeWindow(599, 400);
        auto *child = new QWidget(window.get());
        QList<WindowSize> seen;
        // Called on a change of class, not on each resize, and not for the starting class. From
        // 599, the widths 600, 1099, 1100 and 500 give medium, no call, expanded and compact,
        // which are the three entries expected below.
        WindowSizeWatcher::watch(child, [&](WindowSize s) { seen.append(s); });
        QCOMPARE(WindowSizeContext::windowSize(child), WindowSize::compact);
        window->resize(600, 400);
        window->resize(1099, 400);
        window->resize(1100, 400);
        window->resize(500, 400);
        QCOMPARE(seen, (QList<WindowSize>{WindowSize::medium, WindowSize::expanded, WindowSize::compact}));
    }

    // A text drawn at a size of its own keeps its style's weight and line-height factor and
    // follows the text scale; size 0 goes back to the style's size.
    void ownSizeOverridesTheStyleSize_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("textScale");
        QTest::newRow("English") << QStringLiteral("en") << 1.0;
        QTest::newRow("Arabic, larger text") << QStringLiteral("ar") << 1.5;
    }
    void ownSizeOverridesTheStyleSize()
    {
        QFETCH(QString, language);
        QFETCH(double, textScale);
        // The theme has to be applied before the text is made and measured, since the sizes below
        // are read without naming a language or scale.
        useKitTheme(language, textScale);
        AppText text(QStringLiteral("Every celebration"), AppTextStyle::displayLarge);
        // Both style values are read before setSize(40), so the return to size 0 can be compared
        // with them at the end.
        const int styleSize = AppTypography::font(AppTextStyle::displayLarge).pixelSize();
        // 2000 is wide enough for the text to stay on one line, so the height is that of a single
        // line.
        const int styleHeight = text.heightForWidth(2000);
        text.setSize(40);
        // The own size is scaled like a style size: 40 stays 40 in the English row and becomes 40
        // * 1.5 = 60 in the Arabic one.
        const int size = int(std::lround(40 * textScale));
        QCOMPARE(text.textFont().pixelSize(), size);
        QCOMPARE(text.textFont().weight(), QFont::Weight(AppTypography::metrics(AppTextStyle::displayLarge).weight));
        QCOMPARE(text.textFont().family(), AppTypography::fontFamilyFor(language));
        QCOMPARE(text.lineHeight(), size * AppTypography::metrics(AppTextStyle::displayLarge).height);
        // Widget heights are whole pixels, so the fractional line height is rounded up; rounding
        // down could cut off the bottom of the line.
        QCOMPARE(text.heightForWidth(2000), int(std::ceil(text.lineHeight())));
        QVERIFY(text.sizeHint().width() > 0);
        QVERIFY(text.heightForWidth(2000) > styleHeight);
        text.setSize(0);
        QCOMPARE(text.textFont().pixelSize(), styleSize);
        QCOMPARE(text.heightForWidth(2000), styleHeight);
    }

    // Large text starts strictly above 1.3: 1.3 itself is not large, 1.31 is. Changing one part of
    // the theme must leave the other alone, so the language is checked after a scale change and
    // the scale after a language change.
    void largeText()
    {
        QVERIFY(!TextScale::isLarge(1.3));
        QVERIFY(TextScale::isLarge(1.31));
        QWidget view;
        useKitTheme(QStringLiteral("en"), 1.3);
        QVERIFY(!WindowSizeContext::largeText(&view));
        AppTheme::applyTextScale(1.31);
        QVERIFY(WindowSizeContext::largeText(&view));
        QCOMPARE(AppTheme::current().language, QStringLiteral("en"));
        AppTheme::applyLanguage(QStringLiteral("ar"));
        QCOMPARE(AppTheme::current().textScale, 1.31);
        QCOMPARE(AppTheme::current().fontFamily, QStringLiteral("Vazirmatn"));
    }

    // The setting starts at the system's scale. A listener forwards each new value to the theme,
    // and set() has run it by the time it returns, as the check straight after shows.
    void textScaleSettingIsAProvider()
    {
        ProviderContainer container;
        QCOMPARE(container.read(textScaleProvider), TextScale::system());
        // Zero differs from the 1.5 expected later, so the comparison fails if the listener is
        // never called.
        double applied = 0;
        auto subscription = container.listen(textScaleProvider, [&](const double &scale) {
            AppTheme::applyTextScale(scale);
            applied = TextScale::applied();
        });
        container.read(textScaleProvider.notifier()).set(1.5);
        QCOMPARE(applied, 1.5);
        // The large-text question can be asked without a widget; the answer then comes from the
        // applied scale.
        QVERIFY(WindowSizeContext::largeText(nullptr));
    }

    void themeFollowsTheInterfaceLanguageAndTheTextScaleSetting()
    {
        // A scale of 1.2 is set first to show that switching the language keeps it.
        useKitTheme(QStringLiteral("en"), 1.2);
        {
            InterfaceLanguage language;
            language.apply(QStringLiteral("ar"));
            QCOMPARE(AppTheme::current().language, QStringLiteral("ar"));
            QCOMPARE(AppTheme::current().textScale, 1.2);
            QCOMPARE(QApplication::font().family(), QStringLiteral("Vazirmatn"));
            language.apply(QStringLiteral("en"));
            QCOMPARE(AppTheme::current().fontFamily, QStringLiteral("Poppins"));
        }
        // Arabic turned the application right to left, so the direction is set explicitly before
        // the second half.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);

        ProviderContainer container;
        // Following applies the container's current scale at once: the system scale is in force
        // before anything is set, replacing the 1.2 from above.
        ProviderSubscription following = followTextScale(container);
        QCOMPARE(TextScale::applied(), TextScale::system());
        container.read(textScaleProvider.notifier()).set(1.4);
        QCOMPARE(AppTheme::current().textScale, 1.4);
        // bodyMedium is 14 at scale 1.0, and 14 * 1.4 = 19.6 rounds to 20.
        QCOMPARE(AppTypography::font(AppTextStyle::bodyMedium).pixelSize(), 20);
        // After close() the provider still accepts values but the theme no longer hears them, so
        // it stays at 1.4 although 1.0 is set next.
        following.close();
        container.read(textScaleProvider.notifier()).set(1.0);
        QCOMPARE(AppTheme::current().textScale, 1.4);
    }

    // The theme is drawn by the kit's style from the tokens, with no style sheet: no widget of a
    // page (rows, cards, labels) is polished by a style-sheet style.
    void themeSetsNoStyleSheet()
    {
        auto window = makeWindow(400, 300);
        auto *layout = new QVBoxLayout(window.get());
        auto *page = new AppPage(QStringLiteral("Halls"));
        auto *label = new AppText(QStringLiteral("Grand Ballroom"), AppTextStyle::titleMedium);
        page->addContent(new AppCard(label));
        layout->addWidget(page);
        // Lets pending layout and polish events run, so the widgets are inspected in their final
        // state.
        QApplication::processEvents();

        QVERIFY(qApp->styleSheet().isEmpty());
        QVERIFY(qobject_cast<AppStyle *>(QApplication::style()));
        // findChildren searches all levels but leaves out the page itself, so it is appended.
        const QList<QWidget *> widgets = page->findChildren<QWidget *>() << page;
        for (QWidget *widget : widgets) {
            // Qt wraps a widget's style in QStyleSheetStyle once a style sheet applies to it.
            // Checking for that class by name also catches a sheet set on a single widget, which
            // the empty application sheet would not reveal.
            QVERIFY2(!widget->style()->inherits("QStyleSheetStyle"), widget->metaObject()->className());
            QCOMPARE(widget->style(), QApplication::style());
        }
        // The page colour fills the page; its scroll area lets it show.
        QVERIFY(page->autoFillBackground());
        QCOMPARE(page->palette().color(QPalette::Window), AppColors::color(AppColors::page));
        QCOMPARE(page->scrollArea()->frameShape(), QFrame::NoFrame);
        QVERIFY(!page->scrollArea()->viewport()->autoFillBackground());
    }

    // Scroll areas are made clear only where the kit's ground shows through them: one of Qt's in a
    // page becomes clear when polished, one in another window keeps its frame and filled viewport.
    void scrollAreasAreClearOnlyOnTheKitsGround()
    {
        auto window = makeWindow(400, 300);
        auto *layout = new QVBoxLayout(window.get());
        auto *page = new AppPage(QStringLiteral("Halls"));
        auto *inPage = new QScrollArea;
        // A frame is set on purpose, so finding NoFrame afterwards proves that polishing removed
        // it.
        inPage->setFrameShape(QFrame::StyledPanel);
        inPage->setWidget(new QWidget);
        page->addContent(inPage);
        auto *outside = new QScrollArea;
        outside->setWidget(new QWidget);
        layout->addWidget(page);
        layout->addWidget(outside);
        QApplication::processEvents();

        QCOMPARE(inPage->frameShape(), QFrame::NoFrame);
        QVERIFY(!inPage->viewport()->autoFillBackground());
        QCOMPARE(outside->frameShape(), QFrame::StyledPanel);
        QVERIFY(outside->viewport()->autoFillBackground());
    }

    // What the style draws follows the applied theme, and an applied theme reaches the widgets
    // already shown: an editor's selection takes the new brand, a text the new scale.
    void themeChangesReachLiveWidgets()
    {
        // The same editor and label live through three themes. They are never rebuilt, so each
        // changed reading comes from the theme reaching existing widgets.
        auto window = makeWindow(400, 300);
        auto *layout = new QVBoxLayout(window.get());
        auto *field = new AppTextField(QStringLiteral("Name"));
        field->setText(QStringLiteral("Mariam"));
        auto *label = new AppText(QStringLiteral("Grand Ballroom"), AppTextStyle::bodyMedium);
        layout->addWidget(field);
        layout->addWidget(label);
        QApplication::processEvents();
        auto *editor = qobject_cast<QLineEdit *>(field->editor());
        QVERIFY(editor);
        // The input box is the field: its editor draws no frame and no fill of its own.
        QVERIFY(!editor->hasFrame());
        QCOMPARE(editor->palette().color(QPalette::Base).alpha(), 0);
        QCOMPARE(editor->palette().color(QPalette::Text), AppColors::color(AppColors::ink));
        QCOMPARE(editor->palette().color(QPalette::Disabled, QPalette::Text), AppColors::color(AppColors::faintInk));
        QCOMPARE(editor->palette().color(QPalette::Highlight), VelmoraBrand::defaults().brandMuted);
        QCOMPARE(editor->palette().color(QPalette::HighlightedText), AppColors::color(AppColors::ink));
        QCOMPARE(QToolTip::font().pixelSize(), 12);
        // Read before the larger theme is applied; afterwards it could no longer serve as the
        // baseline.
        const int labelHeight = label->sizeHint().height();

        // Scale and brand change in a single apply. The muted brand colour feeds the editor's
        // selection, and the tooltip font grows from 12 to 12 * 1.5 = 18.
        AppThemeData theme = AppTheme::light(QStringLiteral("en"), 1.5);
        VelmoraBrand custom = VelmoraBrand::defaults();
        custom.brandMuted = QColor::fromRgba(0xFF123456);
        theme.brand = std::make_shared<const VelmoraBrand>(custom);
        AppTheme::apply(theme);

        QCOMPARE(editor->palette().color(QPalette::Highlight), QColor::fromRgba(0xFF123456));
        QCOMPARE(QToolTip::font().pixelSize(), 18);
        QVERIFY(label->sizeHint().height() > labelHeight);
        // The scroll bars keep their size at any scale: 10 thick, with a handle at least 32 long.
        QCOMPARE(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent), 10);
        QCOMPARE(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarSliderMin), 32);

        // Applying a theme reaches Qt's own widgets: the palette and the default font.
        AppTheme::apply(AppTheme::light(QStringLiteral("ar"), 1.0));
        QCOMPARE(QApplication::palette().color(QPalette::Window), AppColors::color(AppColors::page));
        QCOMPARE(QApplication::font().family(), QStringLiteral("Vazirmatn"));
        QCOMPARE(editor->palette().color(QPalette::Highlight), VelmoraBrand::defaults().brandMuted);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included here, after the
// full class definition.
VELMORA_TEST_CLASS(TokensTest)
#include "tokens_test.moc"
