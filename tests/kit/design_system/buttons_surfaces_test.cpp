#include "design_test_support.h"

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_shadows.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <cmath>

using namespace velmora;
using namespace velmora::test;

Q_DECLARE_METATYPE(velmora::AppButtonVariant)

namespace {
QColor rgb(QRgb argb)
{
    return QColor::fromRgba(argb);
}

// The contrast ratio of two colours (1 to 21), as the accessibility guidelines define it.
double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A pixel of a view as drawn in its window.
QColor pixelOf(QWidget *view, QPoint at)
{
    return view->window()->grab().toImage().pixelColor(view->mapTo(view->window(), at));
}
} // namespace

class ButtonsSurfacesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { useKitTheme(QStringLiteral("en")); }

    void variantColours_data()
    {
        QTest::addColumn<AppButtonVariant>("variant");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<QColor>("disabledBackground");
        const QColor none(Qt::transparent);
        const QColor fill = rgb(0xFFF0F3F3);
        QTest::newRow("primary") << AppButtonVariant::primary << rgb(0xFF1B6B78) << rgb(0xFFFFFFFF) << none << fill;
        QTest::newRow("secondary") << AppButtonVariant::secondary << rgb(0xFFEBF5F6) << rgb(0xFF134E58) << none << fill;
        QTest::newRow("outline") << AppButtonVariant::outline << rgb(0xFFFFFFFF) << rgb(0xFF0E1A1C) << rgb(0xFFE3E9E9)
                                 << fill;
        QTest::newRow("ghost") << AppButtonVariant::ghost << none << rgb(0xFF1B6B78) << none << none;
        QTest::newRow("destructive") << AppButtonVariant::destructive << rgb(0xFFCF2C2C) << rgb(0xFFFFFFFF) << none
                                     << fill;
    }
    void variantColours()
    {
        QFETCH(AppButtonVariant, variant);
        QFETCH(QColor, background);
        QFETCH(QColor, foreground);
        QFETCH(QColor, border);
        QFETCH(QColor, disabledBackground);
        AppButton button(QStringLiteral("Save"), variant);
        QCOMPARE(button.colors().background.rgba(), background.rgba());
        QCOMPARE(button.colors().foreground.rgba(), foreground.rgba());
        QCOMPARE(button.colors().border.rgba(), border.rgba());

        // A button with nothing to do is drawn disabled.
        button.setEnabled(false);
        QCOMPARE(button.colors().background.rgba(), disabledBackground.rgba());
        QCOMPARE(button.colors().foreground.rgba(), rgb(0xFF8CA3A6).rgba());
    }

    void pressingAndDisabling()
    {
        auto window = makeWindow(400, 200);
        auto *button = new AppButton(QStringLiteral("Save"), AppButtonVariant::primary, AppButtonSize::medium, window.get());
        button->show();
        QSignalSpy clicks(button, &AppButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(clicks.count(), 3);

        button->setEnabled(false);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 3);
    }

    void busyButtonSpinsIgnoresPressesAndKeepsItsLabel()
    {
        auto window = makeWindow(400, 200);
        auto *button = new AppButton(QStringLiteral("Save booking"), AppButtonVariant::primary, AppButtonSize::medium,
                                     window.get());
        button->move(20, 20);
        button->show();
        QSignalSpy clicks(button, &AppButton::clicked);
        button->setBusy(true);
        settle();

        QTest::mouseClick(button, Qt::LeftButton);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(clicks.count(), 0);

        // A spinner in the brand colour on the disabled fill, not the label.
        QCOMPARE(button->colors().background.rgba(), rgb(0xFFF0F3F3).rgba());
        const QImage image = button->grab().toImage();
        int spinner = 0;
        int fill = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                spinner += p == VelmoraBrand::defaults().brand.rgb() ? 1 : 0;
                fill += p == rgb(0xFFF0F3F3).rgb() ? 1 : 0;
            }
        }
        QVERIFY2(spinner > 10, "the spinner is drawn in the brand colour");
        QVERIFY(fill > image.width() * image.height() / 2);

        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(button);
        QVERIFY(node);
        QCOMPARE(node->role(), QAccessible::Button);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Save booking"));
        QVERIFY(node->state().busy);

        button->setBusy(false);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        QVERIFY(!node->state().busy);
    }

    // Whatever the variant, the busy spinner stands out on the ground a busy button shows.
    void busySpinnerStandsOutOnEveryVariant_data()
    {
        QTest::addColumn<AppButtonVariant>("variant");
        QTest::newRow("primary") << AppButtonVariant::primary;
        QTest::newRow("secondary") << AppButtonVariant::secondary;
        QTest::newRow("outline") << AppButtonVariant::outline;
        QTest::newRow("ghost") << AppButtonVariant::ghost;
        QTest::newRow("destructive") << AppButtonVariant::destructive;
    }
    void busySpinnerStandsOutOnEveryVariant()
    {
        QFETCH(AppButtonVariant, variant);
        auto window = makeWindow(400, 200);
        auto *button = new AppButton(QStringLiteral("Saving"), variant, AppButtonSize::medium, window.get());
        button->move(20, 20);
        button->show();
        button->setBusy(true);
        settle();
        // The ground as drawn: the busy fill, or the window behind a ghost button.
        const QImage image = window->grab().toImage().copy(button->geometry());
        const QColor ground = image.pixelColor(3, image.height() / 2);
        const QColor spinner = AppButton::busyIndicatorColor(variant, button);
        QVERIFY2(contrastRatio(spinner, ground) >= 3.0,
                 qPrintable(QStringLiteral("%1 on %2").arg(spinner.name(), ground.name())));
        // And it is what is drawn in the middle.
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += contrastRatio(image.pixelColor(x, y), ground) >= 3.0 ? 1 : 0;
        QVERIFY2(drawn > 10, qPrintable(QString::number(drawn)));
    }

    void expandFillsTheRowOtherwiseContentWidth()
    {
        auto window = makeWindow(300, 200);
        auto *row = new QHBoxLayout(window.get());
        row->setContentsMargins(0, 0, 0, 0);
        auto *wide = new AppButton(QStringLiteral("Continue"));
        wide->setExpand(true);
        row->addWidget(wide);
        settle();
        QCOMPARE(wide->width(), 300);

        auto window2 = makeWindow(300, 200);
        auto *row2 = new QHBoxLayout(window2.get());
        row2->setContentsMargins(0, 0, 0, 0);
        auto *narrow = new AppButton(QStringLiteral("Continue"));
        row2->addWidget(narrow);
        row2->addStretch();
        settle();
        const int text = QFontMetrics(narrow->labelFont()).horizontalAdvance(QStringLiteral("Continue"));
        QVERIFY(qAbs(narrow->width() - (text + 2 * 16)) <= 1);
        QCOMPARE(narrow->height(), 44);
    }

    void sizes()
    {
        AppButton small(QStringLiteral("A"), AppButtonVariant::primary, AppButtonSize::small);
        AppButton medium(QStringLiteral("A"), AppButtonVariant::primary, AppButtonSize::medium);
        AppButton large(QStringLiteral("A"), AppButtonVariant::primary, AppButtonSize::large);
        QCOMPARE(small.labelPixelSize(), 13);
        QCOMPARE(medium.labelPixelSize(), 15);
        QCOMPARE(large.labelPixelSize(), 15);
        QCOMPARE(small.sizeHint().height(), 36);
        QCOMPARE(large.sizeHint().height(), 52);
    }

    void tappableCard()
    {
        auto window = makeWindow(400, 300);
        auto *layout = new QVBoxLayout(window.get());
        auto *plain = new AppCard(new AppText(QStringLiteral("Plain"), AppTextStyle::bodyMedium));
        auto *tappable = new AppCard(new AppText(QStringLiteral("Open"), AppTextStyle::bodyMedium));
        tappable->setTappable(true);
        layout->addWidget(plain);
        layout->addWidget(tappable);
        settle();
        QSignalSpy plainTaps(plain, &AppCard::tapped);
        QSignalSpy taps(tappable, &AppCard::tapped);
        QTest::mouseClick(plain, Qt::LeftButton);
        QTest::mouseClick(tappable, Qt::LeftButton);
        tappable->setFocus();
        QTest::keyClick(tappable, Qt::Key_Return);
        QCOMPARE(plainTaps.count(), 0);
        QCOMPARE(taps.count(), 2);
        QCOMPARE(QAccessible::queryAccessibleInterface(tappable)->role(), QAccessible::Button);

        // Elevated cards cast the brand's cached card shadows; flat ones none.
        QCOMPARE(plain->shadows().get(), AppShadows::cardOf(plain).get());
        QVERIFY(!plain->graphicsEffect());
        plain->setElevated(false);
        QVERIFY(!plain->shadows());
        // The shadow reaches below the card: the page under it is darker there.
        QVERIFY(pixelOf(tappable, QPoint(tappable->width() / 2, tappable->height() + 3)).lightness()
                < rgb(AppColors::page).lightness());
    }

    // The widget a card stands on paints the card's shadows beneath it; the shadows follow the card
    // when it moves, hides, turns flat or goes to another widget, and leave nothing behind.
    void shadowsArePaintedByTheWidgetUnderTheCard()
    {
        auto window = makeWindow(400, 400);
        window->setPalette(QPalette(rgb(AppColors::page)));
        window->setAutoFillBackground(true);
        auto *left = new QWidget(window.get());
        left->setGeometry(0, 0, 200, 400);
        auto *right = new QWidget(window.get());
        right->setGeometry(200, 0, 200, 400);
        auto *card = new AppCard(new AppText(QStringLiteral("Card"), AppTextStyle::bodyMedium), left);
        card->setGeometry(40, 40, 120, 80);
        left->show();
        right->show();
        settle();
        QCOMPARE(AppCard::shadowsOn(left)->cards(), QList<AppCard *>{card});
        QVERIFY(!card->graphicsEffect());

        const QColor page = rgb(AppColors::page);
        // What the window shows (its backing store, as painted piece by piece), not a fresh render.
        auto darkerBelow = [&](QPoint below) {
            const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
            return shown.pixelColor(below).lightness() < page.lightness();
        };
        // 2 pixels under the middle of the bottom edge of the card, in window coordinates.
        auto under = [card] { return card->mapTo(card->window(), QPoint(card->width() / 2, card->height() + 2)); };
        QVERIFY(darkerBelow(under()));

        const QPoint before = under();
        card->move(40, 200);
        settle();
        QVERIFY(darkerBelow(under()));
        QVERIFY(!darkerBelow(before)); // no shadow left where the card was

        card->setElevated(false);
        settle();
        QVERIFY(!darkerBelow(under()));
        card->setElevated(true);
        settle();
        QVERIFY(darkerBelow(under()));

        card->hide();
        settle();
        QVERIFY(!darkerBelow(under()));
        card->show();

        // On another widget: that widget paints them now, the first one no more.
        card->setParent(right);
        card->setGeometry(40, 40, 120, 80);
        card->show();
        settle();
        QVERIFY(AppCard::shadowsOn(left)->cards().isEmpty());
        QCOMPARE(AppCard::shadowsOn(right)->cards(), QList<AppCard *>{card});
        QVERIFY(darkerBelow(under()));
        QVERIFY(!darkerBelow(before));

        const QPoint last = under();
        delete card;
        settle();
        QVERIFY(AppCard::shadowsOn(right)->cards().isEmpty());
        QVERIFY(!darkerBelow(last));
    }

    // A shadow is blurred once and drawn in slices: a low card as wide as a page has the shadow of
    // its whole shape, its ends as a narrow card's and the same along the middle, with no seam,
    // gap or step where the slices meet (a blur of 24 reaches 44 pixels; a card 104 wide is the
    // widest blurred whole).
    void wideShadowsAreTheBlurOfTheirWholeShape_data()
    {
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("on whole pixels") << QPointF(0, 0);
        QTest::newRow("between pixels") << QPointF(0.5, 0.25);
    }
    void wideShadowsAreTheBlurOfTheirWholeShape()
    {
        QFETCH(QPointF, offset);
        const AppShadowList shadows{{QColor(0, 0, 0), QPointF(0, 0), 24, 0}};
        const int pad = 44;
        const int height = 40;
        auto shadowOf = [&](int width) {
            QImage image(width + 2 * pad + 20, height + 2 * pad + 20, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            AppShadows::paint(painter, QRectF(QPointF(pad + 10, pad + 10) + offset, QSizeF(width, height)), 8,
                              shadows);
            return image;
        };
        const QImage narrow = shadowOf(104);
        const QImage wide = shadowOf(600);
        const int rows = narrow.height();
        // The left end: as the narrow card's left half (which also feels its right end, a little).
        int worst = 0;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < 10 + pad + 52; ++x)
                worst = std::max(worst, std::abs(qAlpha(wide.pixel(x, y)) - qAlpha(narrow.pixel(x, y))));
        }
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("the left end differs by %1").arg(worst)));
        // The right end mirrors the left (on whole pixels); each column of the middle is the one
        // beside it.
        const int last = 10 + pad + 600 + pad; // the column past the blurred outline
        worst = 0;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < 10 + pad + 52 && offset.x() == 0; ++x)
                worst = std::max(worst, std::abs(qAlpha(wide.pixel(x, y)) - qAlpha(wide.pixel(last - 1 - x + 10, y))));
            for (int x = 10 + pad + 60; x < 10 + pad + 540; ++x)
                worst = std::max(worst, std::abs(qAlpha(wide.pixel(x, y)) - qAlpha(wide.pixel(x + 1, y))));
        }
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("the middle or the right end differs by %1").arg(worst)));
        // The shadow is there: dark under the middle, none far outside it.
        QVERIFY(qAlpha(wide.pixel(10 + pad + 300, 10 + pad + height / 2)) > 128);
        QCOMPARE(qAlpha(wide.pixel(2, 2)), 0);
    }

    // A card's surface, drawn from pieces of a small square kept per look, is the rounded box with
    // its hairline border drawn whole: at any size, in any colour, too small for pieces or not.
    void cardSurfaceIsTheRoundedBoxDrawnWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("color");
        QTest::newRow("a row card") << QSize(360, 96) << rgb(AppColors::surface);
        QTest::newRow("a tall tile") << QSize(120, 300) << rgb(AppColors::surface);
        QTest::newRow("the smallest in pieces") << QSize(33, 33) << rgb(AppColors::surface);
        QTest::newRow("too small for pieces") << QSize(32, 32) << rgb(AppColors::surface);
        QTest::newRow("tinted") << QSize(240, 80) << QColor(0xfd, 0xf3, 0xe7);
    }
    void cardSurfaceIsTheRoundedBoxDrawnWhole()
    {
        QFETCH(QSize, size);
        QFETCH(QColor, color);
        AppCard card;
        card.setElevated(false);
        card.setColor(color);
        card.resize(size);
        QCOMPARE(card.size(), size);
        // On a transparent image, without the window's background.
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        card.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);

        QImage whole(size, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            QPainter p(&whole);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF box(QPointF(0, 0), QSizeF(size));
            QPainterPath shape;
            shape.addRoundedRect(box, AppRadii::card, AppRadii::card);
            p.fillPath(shape, color);
            p.setPen(QPen(AppColors::withOpacity(AppColors::line, 0.6), 1));
            p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::card - 0.5, AppRadii::card - 0.5);
        }
        int worst = 0;
        QPoint at;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y);
                const QRgb b = whole.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                if (d > worst) {
                    worst = d;
                    at = QPoint(x, y);
                }
            }
        }
        // Antialiasing of the straight border differs by a level or two at most.
        QVERIFY2(worst <= 4, qPrintable(QStringLiteral("off by %1 at %2,%3").arg(worst).arg(at.x()).arg(at.y())));
    }

    void groupedRows()
    {
        auto window = makeWindow(400, 300);
        window->setPalette(QPalette(rgb(AppColors::page)));
        auto *layout = new QVBoxLayout(window.get());
        layout->setSpacing(20);
        auto *single = new AppGroupedRow(new AppText(QStringLiteral("Only"), AppTextStyle::bodyMedium), true, true);
        auto *first = new AppGroupedRow(new AppText(QStringLiteral("First"), AppTextStyle::bodyMedium), true, false);
        auto *middle = new AppGroupedRow(new AppText(QStringLiteral("Middle"), AppTextStyle::bodyMedium), false, false);
        layout->addWidget(single);
        layout->addWidget(first);
        layout->addWidget(middle);
        settle();

        // One row alone: four round corners, 4 above and below, no divider.
        QCOMPARE(single->layout()->contentsMargins(), QMargins(0, 4, 0, 4));
        QCOMPARE(pixelOf(single, QPoint(1, 1)).rgb(), rgb(AppColors::page).rgb());
        QCOMPARE(pixelOf(single, QPoint(single->width() - 2, single->height() - 2)).rgb(), rgb(AppColors::page).rgb());
        QCOMPARE(pixelOf(single, QPoint(single->width() / 2, 0)).rgb(), rgb(AppColors::surface).rgb());

        // The first row's bottom corners are square; a middle row has square corners and a divider.
        QCOMPARE(pixelOf(first, QPoint(1, first->height() - 1)).rgb(), rgb(AppColors::surface).rgb());
        QCOMPARE(pixelOf(middle, QPoint(1, 1)).rgb(), rgb(AppColors::surface).rgb());
        QCOMPARE(pixelOf(middle, QPoint(middle->width() / 2, 0)).rgb(), rgb(AppColors::divider).rgb());
        QCOMPARE(middle->layout()->contentsMargins(), QMargins(0, 1, 0, 0));
    }

    void sectionStacksItsTrailingViewUnderLargeText()
    {
        auto window = makeWindow(600, 300);
        auto *layout = new QVBoxLayout(window.get());
        auto *section = new AppSection(QStringLiteral("Payments"), new AppText(QStringLiteral("body"), AppTextStyle::bodyMedium));
        section->setSubtitle(QStringLiteral("Three steps"));
        auto *add = new AppButton(QStringLiteral("Add"), AppButtonVariant::ghost, AppButtonSize::small);
        section->setTrailing(add);
        layout->addWidget(section);
        settle();
        QVERIFY(!section->isStacked());
        QVERIFY(add->x() > section->titleText()->x() + section->titleText()->width() / 2);
        QCOMPARE(add->geometry().bottom(), section->subtitleText()->mapTo(section, QPoint(0, section->subtitleText()->height() - 1)).y());

        AppTheme::applyTextScale(1.4);
        settle();
        QVERIFY(section->isStacked());
        const int headingBottom = section->subtitleText()->mapTo(section, QPoint(0, section->subtitleText()->height())).y();
        QVERIFY(add->mapTo(section, QPoint(0, 0)).y() >= headingBottom);
        QCOMPARE(add->mapTo(section, QPoint(0, 0)).x(), 0);
        QCOMPARE(section->titleText()->isHeading(), true);
    }
};

VELMORA_TEST_CLASS(ButtonsSurfacesTest)
#include "buttons_surfaces_test.moc"
