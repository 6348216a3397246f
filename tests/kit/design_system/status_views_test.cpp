/*
 * Lays the kit's status widgets (badges, chips, tab bars, progress bars, rows, text lines and
 * message views) out in a test window and checks their geometry, colours, grabbed pixels, signals
 * and accessibility. A typical test builds a window, hands the view to placed(), which adds it to
 * the window's column and lets the layout settle, then reads the view back. Badges and chips are
 * also compared pixel for pixel with reference widgets put together from separate icon and text
 * views. The theme is shared by the tests, so init() puts it back to English before each one, and
 * a test that needs another language or text size sets it itself. After a change that alters
 * sizes, settle() has to run before geometry is read.
 */
#include "design_test_support.h"

#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_scroll_edge_fade.h"
#include "kit/design_system/app_spinner.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

using namespace velmora;
using namespace velmora::test;

// Lets AppTone travel through a test data column, which stores its values in QVariant. It stands
// outside the namespaces because the macro specialises one of Qt's own templates.
Q_DECLARE_METATYPE(velmora::AppTone)

namespace {
// Takes 0xAARRGGBB. fromRgba() keeps the alpha byte, which the QColor constructor taking a QRgb
// would ignore. Checks that go on to call .rgb() compare opaque values, so alpha plays no part in
// them.
QColor rgb(QRgb argb)
{
    return QColor::fromRgba(argb);
}

// May be called several times for one window: the first call creates the column, later ones add
// below what is there. The cast relies on an existing layout being a QVBoxLayout. The layout gives
// the view to the window, so the caller must not delete it. A width of zero or less leaves the
// view to size itself. Settling comes last, so the returned view already has its final geometry.
template <typename W>
W *placed(QWidget *window, W *view, int width = -1)
{
    auto *layout = window->layout() ? static_cast<QVBoxLayout *>(window->layout()) : new QVBoxLayout(window);
    layout->addWidget(view, 0, Qt::AlignTop);
    if (width > 0)
        view->setFixedWidth(width);
    settle();
    return view;
}

// A value type of the tests' own, used to show that a tab bar built from values hands those same
// values back to its callback rather than positions.
enum class Kind { pending, confirmed };

// A badge as the kit assembled it before it painted its own content: the tone's pill with a
// 13-pixel icon view and a one-line text view in a row, 10 by 3 inside, 4 apart.
class BadgeAssembledOfViews : public QWidget {
public:
    BadgeAssembledOfViews(const QString &label, AppTone tone, const AppIcon &icon) : m_tone(tone)
    {
        // Read once, while the reference is being built, so the theme has to be set before
        // construction; a later theme change would leave the icon and text in the old colour.
        const QColor foreground = AppTones::foregroundOf(tone, this);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 3, 10, 3);
        row->setSpacing(4);
        auto *iconView = new AppIconView(icon, 13, foreground);
        auto *text = new AppText(label, AppTextStyle::labelMedium);
        row->addWidget(iconView, 0, Qt::AlignVCenter);
        row->addWidget(text, 1, Qt::AlignVCenter);
        // A box layout skips a hidden item together with its spacing, so a badge without an icon
        // loses both the 13 and the 4 and is 10 + text + 10 wide. This has to follow addWidget():
        // showing the view while it still had no parent would open it as a window of its own.
        iconView->setVisible(!icon.isNull());
        text->setMaxLines(1);
        text->setWeight(600);
        text->setColor(foreground);
        // Maximum makes the size hint the upper limit: the badge never stretches across the
        // column, yet can be squeezed below its hint, where the one-line text is cut short.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTones::backgroundOf(m_tone, this));
        // Half the height as radius turns both ends into full half circles whatever the text size;
        // a height of 22, say, gives 11.
        const double r = height() / 2.0;
        p.drawRoundedRect(QRectF(rect()), r, r);
    }

private:
    AppTone m_tone;
};

// A chip as the kit assembled it before it painted its own content: a 32-high tap area drawing
// the pill and its tap marks, with a 16-pixel icon view and a one-line text view in a row, 12 in
// from each end, 6 apart, the text taking what is left.
class ChipAssembledOfViews : public AppTapArea {
public:
    ChipAssembledOfViews(const QString &label, bool selected, const AppIcon &icon) : m_selected(selected)
    {
        const VelmoraBrand &brand = VelmoraBrand::of(this);
        // All the colours are fixed here from the theme and the selected flag. The reference has
        // no way to change state later, so a test builds one with the state it wants to compare.
        m_background = selected ? AppColors::color(AppColors::primaryContainer) : AppColors::color(AppColors::surface);
        m_border = selected ? brand.brandMuted : AppColors::color(AppColors::line);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(6);
        auto *iconView = new AppIconView(icon, 16, selected ? brand.brand : AppColors::color(AppColors::mutedInk));
        auto *text = new AppText(label, AppTextStyle::labelMedium);
        row->addWidget(iconView, 0, Qt::AlignVCenter);
        row->addWidget(text, 1, Qt::AlignVCenter);
        // As in the badge, a hidden icon view takes its spacing with it: the natural width is 12 +
        // 16 + 6 + text + 12 with an icon and 12 + text + 12 without. It is set after the view has
        // joined the row, so it cannot appear as a separate window.
        iconView->setVisible(!icon.isNull());
        text->setMaxLines(1);
        // Lets a press on the label fall through to the tap area underneath instead of ending at
        // the text view.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->setColor(selected ? brand.brandDark : AppColors::color(AppColors::ink));
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        // Fixes the real height but not sizeHint(), which still comes from the row inside. That is
        // why the comparison takes only the widths of the reference's hints and writes 32 for the
        // height.
        setFixedHeight(32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A one-pixel pen is centred on its path, so a path along the widget's edge would lose
        // half its stroke. Moving it in by half a pixel puts the border exactly on the outermost
        // pixels: at 32 high the box is 31 high and the radius 15.5.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double r = box.height() / 2;
        p.setPen(QPen(m_border, 1));
        p.setBrush(m_background);
        p.drawRoundedRect(box, r, r);
        // Painted after the pill so the marks lie on top of it. The icon and text are child
        // widgets, which Qt paints after their parent, so they still come out above the marks.
        paintTapMarks(p, box, r);
    }

private:
    bool m_selected;
    QColor m_background;
    QColor m_border;
};
} // namespace

// Run by QtTest, which calls the private slots one by one. A slot ending in _data fills a table
// for the slot of the same name without that ending, which then runs once for each row and reads
// its columns by name with QFETCH.
class StatusViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test and each data row. Without it a test that ended in Arabic
    // or with enlarged text, or that stopped at a failed check, would pass its theme on to the
    // next one.
    void init() { useKitTheme(QStringLiteral("en")); }
    // init() only runs ahead of a test, so the theme left by the last one has to be put back here.
    void cleanupTestCase() { useKitTheme(QStringLiteral("en")); }

    // Each row pairs a tone with the text colour and the pill colour expected for it.
    void badgeTakesTheToneColours_data()
    {
        QTest::addColumn<AppTone>("tone");
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::newRow("success") << AppTone::success << rgb(0xFF257D36) << rgb(0xFFEAF7EE);
        QTest::newRow("error") << AppTone::error << rgb(0xFFCF2C2C) << rgb(0xFFFDF0F0);
        QTest::newRow("brand") << AppTone::brand << rgb(0xFF134E58) << rgb(0xFFEBF5F6);
        QTest::newRow("neutral") << AppTone::neutral << rgb(0xFF5C7174) << rgb(0xFFF0F3F3);
    }
    void badgeTakesTheToneColours()
    {
        QFETCH(AppTone, tone);
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        auto window = makeWindow(400, 200);
        auto *badge = placed(window.get(), new AppBadge(QStringLiteral("Confirmed"), tone, AppIcon::checkCircle()));
        QCOMPARE(badge->labelText()->color().rgb(), foreground.rgb());
        const QImage drawn = badge->grab().toImage();
        // The sampled point lies in the 3-pixel padding above the label and icon, and halfway
        // along, well away from the rounded ends, so nothing but the pill's fill can be there.
        QCOMPARE(drawn.pixelColor(badge->width() / 2, 2).rgb(), background.rgb());
        // As narrow as its content, at the start.
        QVERIFY(badge->width() < 200);
        // The left edge must be where the layout's margins end, not merely somewhere in the left
        // half.
        QCOMPARE(badge->x(), window->layout()->contentsRect().left());
        QCOMPARE(QAccessible::queryAccessibleInterface(badge)->text(QAccessible::Name), QStringLiteral("Confirmed"));
    }

    // The one-widget badge draws what an icon view and a text view in a padded row drew: the
    // same pixels beside a badge assembled the old way, in both directions, with and without an
    // icon, and cut short when narrower than its label.
    void badgeDrawsLikeAnIconAndALabelInARow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("withIcon");
        QTest::addColumn<int>("width"); // -1: its own width
        QTest::newRow("en icon") << QStringLiteral("en") << true << -1;
        QTest::newRow("en plain") << QStringLiteral("en") << false << -1;
        QTest::newRow("ar icon") << QStringLiteral("ar") << true << -1;
        QTest::newRow("ar plain") << QStringLiteral("ar") << false << -1;
        // At 70 wide the label gets 70 - 20 - 13 - 4 = 33 pixels, too few for two words, so these
        // two rows take the path with the ellipsis.
        QTest::newRow("en narrow") << QStringLiteral("en") << true << 70;
        QTest::newRow("ar narrow") << QStringLiteral("ar") << true << 70;
    }
    void badgeDrawsLikeAnIconAndALabelInARow()
    {
        QFETCH(QString, language);
        QFETCH(bool, withIcon);
        QFETCH(int, width);
        // Comes before either badge is built, since the reference reads its text colour in its
        // constructor.
        useKitTheme(language);
        const bool arabic = language == QLatin1String("ar");
        const QString label = arabic ? QStringLiteral("مؤكد الحجز") : QStringLiteral("Confirmed booking");
        const AppIcon icon = withIcon ? AppIcon::checkCircle() : AppIcon();
        auto window = makeWindow(400, 200, language);
        auto *badge = placed(window.get(), new AppBadge(label, AppTone::success, icon));

        // The old badge: a pill with the icon view and the text view in a row inside it.
        auto *old = new BadgeAssembledOfViews(label, AppTone::success, icon);
        // Added by hand rather than through placed(), so that both widths can be fixed first and a
        // single settle() lays out the pair. AlignLeading keeps the reference at its own width on
        // the start side, which is the right in Arabic.
        static_cast<QVBoxLayout *>(window->layout())->addWidget(old, 0, Qt::AlignTop | Qt::AlignLeading);
        if (width > 0) {
            badge->setFixedWidth(width);
            old->setFixedWidth(width);
        }
        settle();
        // Sizes are compared before pictures, so a layout difference is reported as two sizes and
        // not just as images that differ.
        QCOMPARE(badge->size(), old->size());
        // Without child widgets the badge must have drawn its icon and label itself; otherwise the
        // picture below could match simply because the same views sat inside it.
        QVERIFY(badge->findChildren<QWidget *>().isEmpty());
        const QImage drawn = badge->grab().toImage();
        const QImage expected = old->grab().toImage();
        // Image equality is exact, with no tolerance for a pixel that is slightly off. It can hold
        // because both widgets are drawn in the same run with the same fonts and theme.
        QCOMPARE(drawn, expected);
        if (width > 0) {
            QVERIFY(badge->isLabelElided());
            // U+2026 is the ellipsis. The check works on the order of the characters, so it holds
            // for Arabic too, where the last character is drawn at the left.
            QVERIFY(badge->shownLabel().endsWith(QChar(0x2026)));
        } else {
            QVERIFY(!badge->isLabelElided());
            QCOMPARE(badge->shownLabel(), label);
        }
        // The icon stands at the start side, the label after it.
        if (withIcon) {
            // QRect::right() is the last column inside the rectangle, so a strict comparison means
            // that the icon and label share no column.
            if (arabic)
                QVERIFY(badge->iconRect().left() > badge->labelRect().right());
            else
                QVERIFY(badge->iconRect().right() < badge->labelRect().left());
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(badge)->text(QAccessible::Name), label);
        QCOMPARE(QAccessible::queryAccessibleInterface(badge)->role(), QAccessible::StaticText);
    }

    void badgeFollowsItsLabelToneAndIcon()
    {
        auto window = makeWindow(400, 200);
        auto *badge = placed(window.get(), new AppBadge(QStringLiteral("Due"), AppTone::warning));
        // Width without an icon, the baseline for the two width checks that follow.
        const int plainWidth = badge->width();
        QVERIFY(badge->iconRect().isEmpty());
        badge->setIcon(AppIcon::schedule());
        settle();
        // The icon adds its 13 pixels and the 4-pixel gap, 17 in all, and nothing else may move.
        QCOMPARE(badge->width(), plainWidth + 13 + 4);
        QCOMPARE(badge->iconRect().size(), QSize(13, 13));
        badge->setLabel(QStringLiteral("Overdue since Monday"));
        settle();
        // The icon is still set, so 17 of the extra width is already accounted for; only the
        // longer label can push the badge past that.
        QVERIFY(badge->width() > plainWidth + 17);
        QCOMPARE(badge->shownLabel(), QStringLiteral("Overdue since Monday"));
        QCOMPARE(QAccessible::queryAccessibleInterface(badge)->text(QAccessible::Name),
                 QStringLiteral("Overdue since Monday"));
        // No settle() is needed here: a tone changes colours and not sizes, and grab() paints the
        // badge afresh.
        badge->setTone(AppTone::error);
        QCOMPARE(badge->labelText()->color().rgb(), rgb(0xFFCF2C2C).rgb());
        QCOMPARE(badge->grab().toImage().pixelColor(badge->width() / 2, 2).rgb(), rgb(0xFFFDF0F0).rgb());
        // The label is plain text, never markup.
        badge->setLabel(QStringLiteral("<b>x</b>"));
        settle();
        QCOMPARE(badge->shownLabel(), QStringLiteral("<b>x</b>"));
        // Larger text makes a taller, wider badge.
        const QSize before = badge->size();
        // The theme changes under a badge that already exists, so the badge itself has to notice
        // and measure again. The sizes compared are both for the short label set just above.
        useKitTheme(QStringLiteral("en"), 1.5);
        settle();
        QVERIFY(badge->height() > before.height());
        QVERIFY(badge->width() > before.width());
    }

    // The arrow keys walk the chips of one group in reading order (mirrored in Arabic), stopping
    // at its ends and never leaving it for a chip of another group.
    void arrowKeysWalkTheChipsOfAGroup_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("visited");
        // Each row lists the chip that has the focus after each of three presses, starting from
        // Morning. English with Right goes Morning, Lunch, Evening, and the third press stays on
        // Evening. A key pointing back from the first chip leaves the focus on Morning three
        // times.
        QTest::newRow("English, right") << "en" << int(Qt::Key_Right) << QStringList{"Lunch", "Evening", "Evening"};
        QTest::newRow("English, left") << "en" << int(Qt::Key_Left) << QStringList{"Morning", "Morning", "Morning"};
        QTest::newRow("Arabic, left") << "ar" << int(Qt::Key_Left) << QStringList{"Lunch", "Evening", "Evening"};
        QTest::newRow("Arabic, right") << "ar" << int(Qt::Key_Right) << QStringList{"Morning", "Morning", "Morning"};
    }
    void arrowKeysWalkTheChipsOfAGroup()
    {
        QFETCH(QString, language);
        QFETCH(int, key);
        QFETCH(QStringList, visited);
        useKitTheme(language);
        auto window = makeWindow(600, 200, language);
        auto *layout = new QVBoxLayout(window.get());
        // What makes a group here is the shared parent: three chips sit in this widget and a
        // fourth in another one below it. The fourth is there to catch a walk that runs on past
        // Evening.
        auto *group = new QWidget;
        auto *row = new QHBoxLayout(group);
        for (const char *name : {"Morning", "Lunch", "Evening"})
            row->addWidget(new AppChip(QString::fromLatin1(name)));
        auto *other = new QWidget;
        (new QHBoxLayout(other))->addWidget(new AppChip(QStringLiteral("Garden Terrace")));
        layout->addWidget(group);
        layout->addWidget(other);
        settle();
        window->activateWindow();
        // QApplication::focusWidget() stays null until one of the application's windows is active,
        // so the key presses below would have no target without this wait.
        QVERIFY(QTest::qWaitForWindowActive(window.get(), test::patience(5000)));
        // findChildren() returns siblings in the order they were added, so the first is Morning,
        // where the expected walks begin.
        const QList<AppChip *> chips = group->findChildren<AppChip *>();
        chips.at(0)->setFocus();
        QStringList went;
        for (int i = 0; i < visited.size(); ++i) {
            // The key goes to whichever widget has the focus now, not to a fixed chip, so each
            // press carries on from where the last one arrived.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            auto *focused = qobject_cast<AppChip *>(QApplication::focusWidget());
            // The cast gives null if the focus went to something that is not a chip; stopping here
            // keeps the next line from reading through it.
            QVERIFY(focused);
            went << focused->label();
        }
        QCOMPARE(went, visited);
        // A failed check above returns before this line; init() then restores the theme for the
        // next test.
        useKitTheme(QStringLiteral("en"));
    }

    void chipAsksForTheOtherStateAndShowsWhatItIsGiven()
    {
        auto window = makeWindow(400, 200);
        auto *chip = placed(window.get(), new AppChip(QStringLiteral("Parking"), false, AppIcon::home()));
        // The signal carries the state being asked for, which is the opposite of the one shown:
        // true from an unselected chip, false from a selected one.
        QSignalSpy changed(chip, &AppChip::changed);
        QCOMPARE(chip->colors().background.rgb(), rgb(0xFFFFFFFF).rgb());
        QCOMPARE(chip->colors().border.rgb(), rgb(0xFFE3E9E9).rgb());
        QTest::mouseClick(chip, Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toBool(), true);
        // The chip does not change itself; its owner sets it.
        QVERIFY(!chip->isSelected());
        chip->setSelected(true);
        QCOMPARE(chip->colors().background.rgb(), rgb(0xFFEBF5F6).rgb());
        QCOMPARE(chip->colors().border.rgb(), VelmoraBrand::defaults().brandMuted.rgb());
        QCOMPARE(chip->colors().label.rgb(), VelmoraBrand::defaults().brandDark.rgb());
        QCOMPARE(chip->colors().icon.rgb(), VelmoraBrand::defaults().brand.rgb());
        // The chip is selected by now, so Space asks for false. Nobody acts on that request, which
        // is why the accessible state below must still say checked.
        QTest::keyClick(chip, Qt::Key_Space);
        QCOMPARE(changed.last().at(0).toBool(), false);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(chip);
        QVERIFY(node->state().checked);
    }

    // The one-widget chip draws what the pill with an icon view and a text view in a padded row
    // drew: the same pixels beside a chip assembled the old way, in both directions, selected and
    // not, with and without an icon, with the keyboard's focus ring, disabled, and cut short when
    // narrower than its label.
    void chipDrawsLikeAnIconAndALabelInARow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("withIcon");
        QTest::addColumn<QString>("state"); // "", "focused", "disabled"
        QTest::addColumn<int>("width");     // -1: its own width
        const QString en = QStringLiteral("en");
        const QString ar = QStringLiteral("ar");
        // The rows cover the two languages, both selection states and icon or no icon in full,
        // then add focus, disabled and fixed widths one at a time.
        QTest::newRow("en icon") << en << false << true << QString() << -1;
        QTest::newRow("en icon selected") << en << true << true << QString() << -1;
        QTest::newRow("en plain") << en << false << false << QString() << -1;
        QTest::newRow("en plain selected") << en << true << false << QString() << -1;
        QTest::newRow("ar icon") << ar << false << true << QString() << -1;
        QTest::newRow("ar icon selected") << ar << true << true << QString() << -1;
        QTest::newRow("ar plain") << ar << false << false << QString() << -1;
        QTest::newRow("ar plain selected") << ar << true << false << QString() << -1;
        QTest::newRow("en focused") << en << true << true << QStringLiteral("focused") << -1;
        QTest::newRow("ar focused") << ar << false << true << QStringLiteral("focused") << -1;
        QTest::newRow("en disabled") << en << false << true << QStringLiteral("disabled") << -1;
        // At 90 wide, 90 - 24 - 16 - 6 = 44 pixels are left for the label, so it is cut short.
        QTest::newRow("en narrow") << en << false << true << QString() << 90;
        QTest::newRow("ar narrow") << ar << true << true << QString() << 90;
        // Wider than the content needs: the label is offered 260 - 46 = 214 pixels and has to stay
        // whole at the start side instead of spreading or centring.
        QTest::newRow("en wide") << en << false << true << QString() << 260;
    }
    void chipDrawsLikeAnIconAndALabelInARow()
    {
        QFETCH(QString, language);
        QFETCH(bool, selected);
        QFETCH(bool, withIcon);
        QFETCH(QString, state);
        QFETCH(int, width);
        useKitTheme(language);
        const bool arabic = language == QLatin1String("ar");
        const QString label = arabic ? QStringLiteral("قاعة الكريستال الكبرى") : QStringLiteral("Crystal Grand Hall");
        const AppIcon icon = withIcon ? AppIcon::meetingRoom() : AppIcon();
        auto window = makeWindow(400, 200, language);
        auto *chip = placed(window.get(), new AppChip(label, selected, icon));
        auto *old = new ChipAssembledOfViews(label, selected, icon);
        static_cast<QVBoxLayout *>(window->layout())->addWidget(old, 0, Qt::AlignTop | Qt::AlignLeading);
        if (width > 0) {
            chip->setFixedWidth(width);
            old->setFixedWidth(width);
        }
        settle();
        QCOMPARE(chip->size(), old->size());
        // As wide as before; its own hints tell its fixed height.
        QCOMPARE(chip->sizeHint(), QSize(old->sizeHint().width(), 32));
        // The minimum hint has to match as well, because it decides how far a layout may squeeze
        // the chip.
        QCOMPARE(chip->minimumSizeHint(), QSize(old->minimumSizeHint().width(), 32));
        QVERIFY(chip->findChildren<QWidget *>().isEmpty());

        // Puts a view into the row's state just before taking its picture. Only one widget can
        // have the focus, so the chip must be grabbed and checked before the reference is passed
        // in and takes the focus away from it.
        const auto grabbed = [&state](AppTapArea *view) {
            if (state == QLatin1String("disabled"))
                view->setEnabled(false);
            if (state == QLatin1String("focused")) {
                // The focus is given with the reason Tab would give, since what is compared is the
                // look for keyboard focus.
                view->setFocus(Qt::TabFocusReason);
                settle();
                // A plain warning because QVERIFY returns without a value, which a lambda that
                // returns an image cannot do. For the chip, a real check follows outside the
                // lambda.
                if (!view->hasKeyboardFocus())
                    qWarning("The view did not take the keyboard's focus.");
            }
            return view->grab().toImage();
        };
        const QImage drawn = grabbed(chip);
        if (state == QLatin1String("focused"))
            QVERIFY(chip->hasKeyboardFocus());
        const QImage expected = grabbed(old);
        QCOMPARE(drawn, expected);

        // A fixed width alone does not mean a cut label: the 260 row is wider than the hint and
        // belongs in the other branch. Fixing the width leaves sizeHint() at the natural width, so
        // it can serve as the limit.
        if (width > 0 && width < chip->sizeHint().width()) {
            QVERIFY(chip->isLabelElided());
            QVERIFY(chip->shownLabel().endsWith(QChar(0x2026)));
        } else {
            QVERIFY(!chip->isLabelElided());
            QCOMPARE(chip->shownLabel(), label);
        }
        // The icon stands at the start side, the label after it.
        if (withIcon) {
            QCOMPARE(chip->iconRect().size(), QSize(16, 16));
            if (arabic)
                QVERIFY(chip->iconRect().left() > chip->labelRect().right());
            else
                QVERIFY(chip->iconRect().right() < chip->labelRect().left());
        } else {
            QVERIFY(chip->iconRect().isEmpty());
        }
    }

    // One widget still takes the keyboard's focus in turn, answers Space, Return and Enter (not
    // when disabled), and is read as a check box named by its label, checked when selected.
    void chipIsReachedAndActivatedByTheKeyboardAndReadAsACheckBox()
    {
        // Two chips in one window, in this order, so that Tab has somewhere to start and the chip
        // under test comes next.
        auto window = makeWindow(400, 200);
        auto *before = placed(window.get(), new AppChip(QStringLiteral("All venues"), true, AppIcon::home()));
        auto *chip = placed(window.get(), new AppChip(QStringLiteral("Garden Terrace"), false));
        QSignalSpy changed(chip, &AppChip::changed);
        // Taken before anything has the focus, to be compared with the picture that shows the
        // ring.
        const QImage unfocused = chip->grab().toImage();
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(chip->hasFocus());
        QVERIFY(chip->hasKeyboardFocus());
        QVERIFY(!before->hasKeyboardFocus());
        // The focus ring shows on the chip that has the focus.
        QVERIFY(chip->grab().toImage() != unfocused);
        // Each of the three keys must produce exactly one request. The chip stays unselected
        // throughout because nobody answers, so the last request is still for true.
        for (const int key : {int(Qt::Key_Space), int(Qt::Key_Return), int(Qt::Key_Enter)})
            QTest::keyClick(chip, Qt::Key(key));
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.last().at(0).toBool(), true);
        // Any other key must leave the count at 3.
        QTest::keyClick(chip, Qt::Key_A);
        QCOMPARE(changed.count(), 3);

        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(chip);
        QCOMPARE(node->role(), QAccessible::CheckBox);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Garden Terrace"));
        QVERIFY(node->state().checkable);
        QVERIFY(!node->state().checked);
        QCOMPARE(node->childCount(), 0);
        // The same accessible interface is used from here on, so these checks also show that it
        // reads state and name from the chip at the time of asking rather than from a copy.
        chip->setSelected(true);
        QVERIFY(node->state().checked);
        chip->setLabel(QStringLiteral("Rose Hall"));
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Rose Hall"));
        QVERIFY(node->actionInterface());
        // The route a screen reader takes. It goes through the same request as a key or click: the
        // chip is selected now, so the fourth signal asks for false.
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(changed.count(), 4);
        QCOMPARE(changed.last().at(0).toBool(), false);

        // All three ways in (key, mouse and accessible action) are tried on the disabled chip, and
        // none may raise the count above 4.
        chip->setEnabled(false);
        QTest::keyClick(chip, Qt::Key_Space);
        QTest::mouseClick(chip, Qt::LeftButton);
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(changed.count(), 4);
    }

    // A new label, an icon or larger text resize the chip; it stays 32 high and reads its label as
    // plain text.
    void chipFollowsItsLabelAndIcon()
    {
        auto window = makeWindow(400, 200);
        auto *chip = placed(window.get(), new AppChip(QStringLiteral("Pearl")));
        const int plainWidth = chip->width();
        chip->setIcon(AppIcon::meetingRoom());
        settle();
        // The 16-pixel icon and the 6-pixel gap, 22 together. The later check against plainWidth +
        // 22 therefore measures the label's growth alone.
        QCOMPARE(chip->width(), plainWidth + 16 + 6);
        QCOMPARE(chip->icon(), AppIcon::meetingRoom());
        chip->setLabel(QStringLiteral("Pearl and Crystal together"));
        settle();
        QVERIFY(chip->width() > plainWidth + 22);
        QCOMPARE(chip->shownLabel(), QStringLiteral("Pearl and Crystal together"));
        QCOMPARE(chip->label(), QStringLiteral("Pearl and Crystal together"));
        chip->setLabel(QStringLiteral("<b>x</b>"));
        settle();
        QCOMPARE(chip->shownLabel(), QStringLiteral("<b>x</b>"));
        // The label's colour follows the selection: ink when unselected, the brand's dark colour
        // when selected. Only paint changes between the two checks, so there is no settling in
        // between.
        QCOMPARE(chip->labelText()->color().rgb(), AppColors::color(AppColors::ink).rgb());
        chip->setSelected(true);
        QCOMPARE(chip->labelText()->color().rgb(), VelmoraBrand::defaults().brandDark.rgb());
        const QSize before = chip->size();
        useKitTheme(QStringLiteral("en"), 1.3);
        settle();
        QVERIFY(chip->width() > before.width());
        // Larger text widens the chip, but its height is fixed, so the label has to fit within 32
        // at this scale.
        QCOMPARE(chip->height(), 32);
    }

    void tabBarReportsEveryTapAndShowsItsSelection()
    {
        auto window = makeWindow(600, 200);
        QList<Kind> chosen;
        // The bar is built from a list of values, the current value, a function that names each
        // one and a callback for taps. The current value is turned into its position in the list,
        // so confirmed, listed second, becomes index 1.
        auto *bar = placed(window.get(),
                           AppTabBar::of<Kind>(
                               {Kind::pending, Kind::confirmed}, Kind::confirmed,
                               [](const Kind &k) { return k == Kind::pending ? QStringLiteral("Pending") : QStringLiteral("Confirmed"); },
                               {}, [&chosen](const Kind &k) { chosen.append(k); }));
        QCOMPARE(bar->selectedIndex(), 1);
        QVERIFY(bar->tabAt(1)->isSelected());
        QCOMPARE(bar->tabAt(1)->selection(), 1.0);
        // Tapping the selected tab reports it again.
        QTest::mouseClick(bar->tabAt(1), Qt::LeftButton);
        // Together with the tap before it, this makes two reports for a tab that was selected all
        // along; the third tap, on the other tab, must add just one more.
        QTest::mouseClick(bar->tabAt(1), Qt::LeftButton);
        QTest::mouseClick(bar->tabAt(0), Qt::LeftButton);
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // between macro arguments.
        QCOMPARE(chosen, (QList<Kind>{Kind::confirmed, Kind::confirmed, Kind::pending}));
        // The owner decides what is selected.
        QCOMPARE(bar->selectedIndex(), 1);
        // Only this call moves the selection. Both tabs are checked, since the old one must let go
        // as the new one takes over.
        bar->setSelectedIndex(0);
        QVERIFY(bar->tabAt(0)->isSelected());
        QVERIFY(!bar->tabAt(1)->isSelected());
        QAccessibleInterface *tab = QAccessible::queryAccessibleInterface(bar->tabAt(0));
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QVERIFY(tab->state().selected);
        QVERIFY(!QAccessible::queryAccessibleInterface(bar->tabAt(1))->state().selected);
        // Tabs are at least 36 high inside 4 above and below.
        QVERIFY(bar->tabAt(0)->pillRect().height() >= 36);
    }

    // New labels for as many tabs (a language change) are shown by the same tabs, measured again
    // and announced; another number of tabs makes the tabs again.
    void tabBarTakesNewLabelsInPlace()
    {
        auto window = makeWindow(900, 200);
        auto *bar = placed(window.get(), new AppTabBar({{QStringLiteral("Due"), {}}, {QStringLiteral("Paid"), {}}}, 1));
        settle();
        // A QPointer becomes null when its object is deleted. Checking it after setTabs()
        // therefore proves that the first tab survived, where a plain pointer would be left
        // dangling.
        const QPointer<AppTab> first = bar->tabAt(0);
        const int narrow = bar->sizeHint().width();
        bar->setTabs(
            {{QStringLiteral("Due this month and later"), AppIcon::event()}, {QStringLiteral("Received"), {}}});
        settle();
        QVERIFY(first);
        QCOMPARE(bar->tabAt(0), first.data());
        QCOMPARE(first->label(), QStringLiteral("Due this month and later"));
        QCOMPARE(first->accessibleName(), QStringLiteral("Due this month and later"));
        QCOMPARE(bar->tabAt(1)->label(), QStringLiteral("Received"));
        QVERIFY(bar->sizeHint().width() > narrow);
        // The bar's larger hint is not enough on its own: the tab itself must have been given the
        // room its new label and icon need.
        QVERIFY(first->width() >= first->sizeHint().width());
        QCOMPARE(bar->selectedIndex(), 1);
        QVERIFY(bar->tabAt(1)->isSelected());

        QSignalSpy activated(bar, &AppTabBar::activated);
        // Three labels for two tabs. The pointer to the old first tab is not used after this, as
        // that tab may be gone.
        bar->setTabs({{QStringLiteral("A"), {}}, {QStringLiteral("B"), {}}, {QStringLiteral("C"), {}}});
        settle();
        QCOMPARE(bar->count(), 3);
        // A click on the third tab shows that the rebuilt tabs are connected and report their own
        // positions, here index 2.
        QTest::mouseClick(bar->tabAt(2), Qt::LeftButton);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().toInt(), 2);
    }

    void tabBarScrollsWhenItHasMoreTabsThanFit()
    {
        // Six labelled tabs with icons do not fit in 320, and the last of them starts out
        // selected, so the bar has to scroll to show it.
        auto window = makeWindow(320, 200);
        QList<AppTabBar::Tab> tabs;
        for (const char *label : {"Overview", "Bookings", "Payments", "Contracts", "Invoices", "Documents"})
            tabs.append({QString::fromLatin1(label), AppIcon::event()});
        auto *bar = placed(window.get(), new AppTabBar(tabs, 5));
        QVERIFY(bar->width() <= 320);
        QVERIFY(bar->isScrollable());
        // The selected last tab is brought into view.
        QScrollArea *scroll = bar->scrollArea();
        QVERIFY(scroll->horizontalScrollBar()->value() > 0);
        // Maps the tab into the viewport's coordinates, which gives its place as seen after
        // scrolling. The viewport must contain the whole rectangle, so a tab that is only partly
        // in view fails.
        const QRect last(bar->tabAt(5)->mapTo(scroll->viewport(), QPoint(0, 0)), bar->tabAt(5)->size());
        QVERIFY(scroll->viewport()->rect().contains(last));

        auto wide = makeWindow(1200, 200);
        auto *roomy = placed(wide.get(), new AppTabBar(tabs, 0));
        QVERIFY(!roomy->isScrollable());
        // With room to spare the bar stays at its natural width instead of stretching across the
        // 1200-pixel window.
        QCOMPARE(roomy->width(), roomy->sizeHint().width());
    }

    // A clipped track fades out at the edge where more tabs wait, and only there.
    void tabBarFadesTheEdgesWhereItIsClipped_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("left to right") << QStringLiteral("en");
        QTest::newRow("right to left") << QStringLiteral("ar");
    }
    void tabBarFadesTheEdgesWhereItIsClipped()
    {
        QFETCH(QString, language);
        useKitTheme(language);
        const bool rtl = language == QLatin1String("ar");
        auto window = makeWindow(320, 200, language);
        QList<AppTabBar::Tab> tabs;
        for (const char *label : {"Overview", "Bookings", "Payments", "Contracts", "Invoices", "Documents"})
            tabs.append({QString::fromLatin1(label), {}});
        auto *bar = placed(window.get(), new AppTabBar(tabs, 0));
        settle();
        QVERIFY(bar->isScrollable());
        const AppScrollEdgeFade *fade = bar->edgeFade();
        // The scroll bar counts from the start side in either direction, so its minimum shows the
        // first tab in Arabic as well. What swaps is the physical edge that fades: at the minimum
        // it is the right one in English and the left one in Arabic.
        QScrollBar *scroll = bar->scrollArea()->horizontalScrollBar();
        // At the first tab (the start): more to see at the end side only.
        scroll->setValue(scroll->minimum());
        settle();
        QCOMPARE(fade->fadesLeft(), rtl);
        QCOMPARE(fade->fadesRight(), !rtl);
        // At the last tab: more to see at the start side only.
        scroll->setValue(scroll->maximum());
        settle();
        QCOMPARE(fade->fadesLeft(), !rtl);
        QCOMPARE(fade->fadesRight(), rtl);
        // In the middle both edges fade: the track's grey (above the labels) gives way to what is
        // behind the bar at the very edges.
        scroll->setValue((scroll->minimum() + scroll->maximum()) / 2);
        settle();
        QVERIFY(fade->fadesLeft() && fade->fadesRight());
        const QImage picture = bar->grab().toImage();
        const int y = 8;
        // Eight pixels beyond the fade, where the track is drawn at full strength, as a point of
        // comparison for the column next to the edge.
        const int inner = AppScrollEdgeFade::fadeWidth + 8;
        QVERIFY(picture.pixelColor(1, y) != picture.pixelColor(inner, y));
        // The same pair of points mirrored from the right end: column x becomes width - 1 - x, so
        // 1 turns into width - 2.
        QVERIFY(picture.pixelColor(picture.width() - 2, y) != picture.pixelColor(picture.width() - 1 - inner, y));
        // A wider bar gets a mask of its own width: its middle still shows the track.
        scroll->setValue(scroll->minimum());
        // The window grows before the bar because a 380-pixel bar would not fit in the first 320.
        window->resize(400, 200);
        bar->setFixedWidth(380);
        settle();
        const QImage wider = bar->grab().toImage();
        const QColor behind = bar->palette().color(QPalette::Window);
        // The window colour is what would show if the track were masked away at this point, so the
        // pixel must differ from it.
        QVERIFY(wider.pixelColor(wider.width() - inner - 10, y).rgb() != behind.rgb());

        auto wide = makeWindow(1200, 200, language);
        auto *roomy = placed(wide.get(), new AppTabBar(tabs, 0));
        settle();
        // When all the tabs fit, nothing waits beyond either edge, so neither may fade.
        QVERIFY(!roomy->edgeFade()->fadesLeft());
        QVERIFY(!roomy->edgeFade()->fadesRight());
    }

    void periodSwitcherDisablesAButtonWithoutAction()
    {
        auto window = makeWindow(400, 200);
        auto *switcher = placed(window.get(), new AppPeriodSwitcher(QStringLiteral("December 2026"),
                                                                    QStringLiteral("Previous month"),
                                                                    QStringLiteral("Next month")));
        int previous = 0;
        // Only one of the two actions is given, so the pair of buttons shows both cases side by
        // side: an action enables its button, and the other stays disabled.
        switcher->setOnPrevious([&previous] { ++previous; });
        QVERIFY(switcher->previousButton()->isEnabled());
        QVERIFY(!switcher->nextButton()->isEnabled());
        QTest::mouseClick(switcher->previousButton(), Qt::LeftButton);
        // Sent to the disabled button on purpose; the count of 1 below shows that it did not set
        // off the other button's action either.
        QTest::mouseClick(switcher->nextButton(), Qt::LeftButton);
        QCOMPARE(previous, 1);
        QCOMPARE(switcher->previousButton()->toolTip(), QStringLiteral("Previous month"));
        QVERIFY(switcher->labelText()->width() >= 132);
    }

    void progressValueIsClamped_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("shown");
        QTest::newRow("above one") << 1.7 << 1.0;
        QTest::newRow("below zero") << -0.2 << 0.0;
        // NaN compares false with everything, so a clamp made only of less-than checks can let it
        // through. The row settles the answer as an empty bar, while infinity counts as a full
        // one.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0;
        QTest::newRow("a half") << 0.5 << 0.5;
    }
    void progressValueIsClamped()
    {
        QFETCH(double, value);
        QFETCH(double, shown);
        auto window = makeWindow(400, 100);
        auto *bar = placed(window.get(), new AppProgressBar(value), 200);
        QCOMPARE(bar->value(), shown);
        // The fill is the clamped share of the 200-pixel width: 1.7 fills all 200, 0.5 fills 100,
        // and -0.2 fills nothing.
        QCOMPARE(bar->filledRect().width(), 200 * shown);
        QCOMPARE(bar->height(), 8);
    }

    void progressFillsFromTheStartSideInTheToneOverTheColour()
    {
        // Only the window is Arabic here; the theme stays English from init(). The mirroring
        // checked below therefore comes from the window and not from the theme.
        auto window = makeWindow(400, 100, QStringLiteral("ar"));
        auto *bar = placed(window.get(), new AppProgressBar(0.25), 200);
        QCOMPARE(bar->fillColor().rgb(), VelmoraBrand::defaults().brand.rgb());
        bar->setColor(Qt::magenta);
        QCOMPARE(bar->fillColor().rgb(), QColor(Qt::magenta).rgb());
        // The magenta set before is still in place, so this shows that a tone wins over a colour,
        // which in turn won over the brand's default.
        bar->setTone(AppTone::warning);
        QCOMPARE(bar->fillColor().rgb(), rgb(0xFFA05E1D).rgb());
        // Right to left: the filled part hugs the right end.
        QCOMPARE(bar->filledRect(), QRectF(150, 0, 50, 8));
        // A quarter of 200 is 50, so the fill covers x from 150 to 200. The two samples, halfway
        // down the 8-pixel bar, take one point inside it (180) and one on the bare track (60).
        const QImage drawn = bar->grab().toImage();
        QCOMPARE(drawn.pixelColor(180, 4).rgb(), rgb(0xFFA05E1D).rgb());
        QCOMPARE(drawn.pixelColor(60, 4).rgb(), rgb(0xFFF0F3F3).rgb());
        bar->setSemantics(QStringLiteral("Collected"), QStringLiteral("25%"));
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(node->role(), QAccessible::ProgressBar);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Collected"));
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("25%"));
    }

    void statTileAndFact()
    {
        auto window = makeWindow(400, 300);
        auto *tile = placed(window.get(), new AppStatTile(QStringLiteral("Bookings"), QStringLiteral("24"), AppIcon::event(),
                                                         AppTone::success));
        QVERIFY(!tile->showsChevron());
        QCOMPARE(tile->iconBox()->size(), QSize(36, 36));
        QCOMPARE(tile->iconBox()->grab().toImage().pixelColor(18, 2).rgb(), rgb(0xFFEAF7EE).rgb());
        // Without a caption the text view exists but stays hidden; giving it text is what brings
        // it into view.
        QVERIFY(!tile->captionText()->isVisible());
        tile->setCaption(QStringLiteral("This month"));
        tile->setShowsChevron(true);
        settle();
        QVERIFY(tile->captionText()->isVisible());
        QVERIFY(tile->showsChevron());
        QCOMPARE(tile->valueText()->textStyle(), AppTextStyle::displaySmall);

        auto *fact = placed(window.get(), new AppFact(AppIcon::event(), QStringLiteral("Sat, 13 Dec")));
        // Until a tone is set, a fact uses the same grey as the neutral badge; the error tone then
        // brings the same red as the error badge.
        QCOMPARE(fact->color().rgb(), rgb(0xFF5C7174).rgb());
        fact->setTone(AppTone::error);
        QCOMPARE(fact->textView()->color().rgb(), rgb(0xFFCF2C2C).rgb());
    }

    void detailRowKeepsAPhoneNumberLeftToRightInArabic()
    {
        useKitTheme(QStringLiteral("ar"));
        auto window = makeWindow(500, 200, QStringLiteral("ar"));
        auto *row = placed(window.get(), new AppDetailRow(AppIcon::phone(), QStringLiteral("الهاتف"),
                                                          QStringLiteral("+20 100 123 4567"), true), 480);
        // Two directions meet in this row: the row itself is mirrored, while the number keeps its
        // own order so that the plus sign and the digit groups are not rearranged.
        QCOMPARE(row->valueText()->effectiveDirection(), Qt::LeftToRight);
        QCOMPARE(row->labelText()->effectiveDirection(), Qt::RightToLeft);
        QCOMPARE(row->labelColumnWidth(), 110);
        QCOMPARE(row->labelText()->width(), 110);
        // The value starts at the start side of the row: right after the label, on its left.
        QVERIFY(row->valueText()->geometry().right() < row->labelText()->geometry().left());
        // The colour before the row can be tapped, checked so that the switch to the brand colour
        // below is seen to come from setTappable().
        QCOMPARE(row->valueText()->color().rgb(), rgb(0xFF0E1A1C).rgb());

        QSignalSpy tapped(row, &AppDetailRow::tapped);
        row->setTappable(true);
        settle();
        // Becoming tappable also raises the row to at least 48 high, which is why it is settled
        // once more before this check.
        QVERIFY(row->height() >= 48);
        QCOMPARE(row->valueText()->color().rgb(), VelmoraBrand::defaults().brand.rgb());
        QTest::mouseClick(row, Qt::LeftButton);
        QCOMPARE(tapped.count(), 1);
        QCOMPARE(QAccessible::queryAccessibleInterface(row)->role(), QAccessible::Button);
    }

    // A line's own direction orders its characters; the widget's direction places the line.
    void textLinesStandAtTheWidgetsStartSide_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("leftToRightText");
        QTest::newRow("phone under an Arabic name") << QStringLiteral("ar") << QStringLiteral("+20 100 123 4567") << true;
        QTest::newRow("Arabic line") << QStringLiteral("ar") << QStringLiteral("مريم عادل") << false;
        QTest::newRow("Arabic name in English") << QStringLiteral("en") << QStringLiteral("مريم عادل") << false;
        QTest::newRow("English line") << QStringLiteral("en") << QStringLiteral("mariam@velmora.example") << true;
    }
    void textLinesStandAtTheWidgetsStartSide()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(bool, leftToRightText);
        useKitTheme(language);
        auto window = makeWindow(400, 100, language);
        auto *line = placed(window.get(), new AppText(text, AppTextStyle::bodyMedium), 360);
        // Set explicitly, so the row's flag alone decides the order of the characters and the
        // detection of left-to-right values plays no part.
        line->setTextDirection(leftToRightText ? Qt::LeftToRight : Qt::RightToLeft);
        settle();
        const QImage picture = line->grab().toImage();
        // Starting at the far ends means that a blank picture leaves first at the width and last
        // at -1, and the check after the scan fails rather than passing on no ink at all.
        int first = picture.width();
        int last = -1;
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (qGray(picture.pixel(x, y)) < 160) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        QVERIFY(last > first);
        // In Arabic the ink must reach the last 4 columns and start past a third of the width, 120
        // of 360. In English it must start within the first 3 and a bit columns and end before
        // 240. The second half of each check rules out a line spread over the full width.
        if (language == QLatin1String("ar"))
            QVERIFY2(last >= picture.width() - 4 && first > picture.width() / 3, qPrintable(QString::number(first)));
        else
            QVERIFY2(first <= 3 && last < picture.width() * 2 / 3, qPrintable(QString::number(last)));
    }

    void leftToRightValuesKeepTheirOrderInArabic_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("leftToRight");
        // Taken together the rows show where the line is drawn: Western digits with signs and
        // separators count as left-to-right, while an Arabic letter, Arabic-Indic digits or the
        // absence of digits makes the answer false.
        QTest::newRow("coordinates") << QStringLiteral("30.0444, 31.2357") << true;
        QTest::newRow("time range") << QStringLiteral("18:30 – 20:00") << true;
        QTest::newRow("phone") << QStringLiteral("+20 100 123 4567") << true;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١ / ٣") << false;
        QTest::newRow("Arabic words with digits") << QStringLiteral("٢٥٠ ضيفًا") << false;
        QTest::newRow("Arabic word and Western digits") << QStringLiteral("قاعة 3") << false;
        QTest::newRow("no digits") << QStringLiteral("—") << false;
    }
    void leftToRightValuesKeepTheirOrderInArabic()
    {
        QFETCH(QString, text);
        QFETCH(bool, leftToRight);
        QCOMPARE(AppText::isLeftToRightValue(text), leftToRight);
        // As the theme stays English here, a value that is not left-to-right takes its direction
        // from the Arabic window around it.
        auto window = makeWindow(400, 100, QStringLiteral("ar"));
        auto *value = placed(window.get(), new AppText(text, AppTextStyle::bodyMedium), 360);
        QCOMPARE(value->effectiveDirection(), leftToRight ? Qt::LeftToRight : Qt::RightToLeft);
        // A direction set by the view still wins.
        value->setTextDirection(Qt::RightToLeft);
        QCOMPARE(value->effectiveDirection(), Qt::RightToLeft);
    }

    // An address, a link or an id too long for its line breaks after a separator, not inside a
    // word; one line with an ellipsis when it may take only one.
    void longAddressesBreakAtSeparators_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // The pieces in each row join up to the original text, including the space at the end of a
        // line broken between words, because shownLines() keeps that space.
        QTest::newRow("e-mail") << QStringLiteral("reservations.department@alnoorhalls.example")
                                << QStringList{QStringLiteral("reservations.department@"), QStringLiteral("alnoorhalls.example")};
        QTest::newRow("link") << QStringLiteral("https://alnoorhalls.example/halls/crystal-ballroom")
                              << QStringList{QStringLiteral("https://alnoorhalls.example/halls/"), QStringLiteral("crystal-ballroom")};
        QTest::newRow("words keep breaking at spaces") << QStringLiteral("Grand ballroom with a garden entrance")
                                                       << QStringList{QStringLiteral("Grand ballroom with a "), QStringLiteral("garden entrance")};
    }
    void longAddressesBreakAtSeparators()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        auto window = makeWindow(400, 200);
        auto *view = new AppText(text, AppTextStyle::bodyMedium);
        // Measured with the view's own font, so the widths keep matching the line breaks if the
        // text style changes.
        const QFontMetricsF metrics(view->textFont());
        // As wide as the first expected line: the rest cannot join it.
        const int width = int(std::ceil(metrics.horizontalAdvance(lines.first()))) + 2;
        // The width was rounded up with 2 pixels to spare, so that rounding cannot push the last
        // character of the first line onto the second.
        placed(window.get(), view, width);
        QCOMPARE(view->shownLines(), lines);

        view->setMaxLines(1);
        settle();
        QVERIFY(view->isElided());
        QCOMPARE(view->shownLines().size(), 1);
        QVERIFY(view->shownLines().first().endsWith(QChar(0x2026)));
    }

    // A range such as "(0–9)" is never split after its dash: at a width that ends just after the
    // dash, the whole range goes to the next line; the text is unchanged.
    void rangesStayWhole_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("range");
        QTest::newRow("digits") << QStringLiteral("At least 8 characters, with a letter (A–Z) and a digit ")
                                << QStringLiteral("(0–9).");
        QTest::newRow("letters") << QStringLiteral("Include at least one letter ") << QStringLiteral("(A–Z) and one digit.");
    }
    void rangesStayWhole()
    {
        QFETCH(QString, before);
        QFETCH(QString, range);
        auto window = makeWindow(500, 200);
        auto *view = new AppText(before + range, AppTextStyle::bodySmall);
        const QFontMetricsF metrics(view->textFont());
        // The first three characters of the range are the bracket, the first digit or letter and
        // the dash. The line therefore has room for "(0–" but not for "9)", the very place where a
        // break after the dash would fall.
        const int width = int(std::ceil(metrics.horizontalAdvance(before + range.left(3)))) + 2;
        placed(window.get(), view, width);
        QCOMPARE(view->shownLines().first(), before);
        // Five characters make up the whole range, "(0–9)", so the second line must begin with all
        // of it.
        QVERIFY(view->shownLines().at(1).startsWith(range.left(5)));
        // Whatever keeps the range together must not show in text(), which has to return exactly
        // what was passed in.
        QCOMPARE(view->text(), before + range);
    }

    void labelColumnGrowsWithTheTextScale()
    {
        useKitTheme(QStringLiteral("en"), 1.3);
        auto window = makeWindow(500, 200);
        auto *row = placed(window.get(), new AppDetailRow(AppIcon::mail(), QStringLiteral("Email"), QStringLiteral("a@b.test")));
        // The column is 110 wide at normal size, and 110 x 1.3 = 143.
        QCOMPARE(row->labelColumnWidth(), 143);
        QCOMPARE(row->labelText()->width(), 143);
    }

    void amountRowStacksUnderLargeText_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("stacked");
        // The two scales stand on either side of the switch, so a change of the limit in either
        // direction past one of them shows up.
        QTest::newRow("1.3") << 1.3 << false;
        QTest::newRow("1.4") << 1.4 << true;
    }
    void amountRowStacksUnderLargeText()
    {
        QFETCH(double, scale);
        QFETCH(bool, stacked);
        useKitTheme(QStringLiteral("en"), scale);
        auto window = makeWindow(500, 200);
        auto *row = placed(window.get(), new AppAmountRow(QStringLiteral("Deposit"), QStringLiteral("EGP 12,500.50"), true,
                                                          AppTone::success), 400);
        QCOMPARE(row->isStacked(), stacked);
        QCOMPARE(row->amountText()->textStyle(), AppTextStyle::titleMedium);
        QCOMPARE(row->amountText()->color().rgb(), rgb(0xFF257D36).rgb());
        if (stacked) {
            // Compares with the label's last pixel row, so the amount may start straight below but
            // not beside it.
            QVERIFY(row->amountText()->y() >= row->labelText()->geometry().bottom());
        } else {
            QCOMPARE(row->amountText()->y(), row->labelText()->y());
            QVERIFY(row->amountText()->x() > row->labelText()->geometry().right());
        }
    }

    void cardRowMovesTrailingUnderTheBodyForLargeText()
    {
        auto window = makeWindow(500, 200);
        auto *row = placed(window.get(), new AppCardRow(new AppText(QStringLiteral("MA"), AppTextStyle::labelLarge),
                                                        new AppText(QStringLiteral("Mariam Adel"), AppTextStyle::titleMedium),
                                                        new AppBadge(QStringLiteral("3 bookings"))), 400);
        QVERIFY(!row->isStacked());
        QVERIFY(row->trailing()->x() > row->body()->geometry().right());
        // The row is already on screen when the scale changes, so it has to rearrange itself; the
        // second change further down checks that it also goes back.
        useKitTheme(QStringLiteral("en"), 1.5);
        settle();
        QVERIFY(row->isStacked());
        // QRect::bottom() is the last row inside, so 1 gives the first row below it and 8 is the
        // gap. A body from 0 to 19 would put the trailing view at 28.
        QCOMPARE(row->trailing()->y(), row->body()->geometry().bottom() + 1 + 8);
        QCOMPARE(row->trailing()->x(), row->body()->x());
        useKitTheme(QStringLiteral("en"));
        settle();
        QVERIFY(!row->isStacked());
    }

    void messageViewShowsAButtonOnlyWithALabel()
    {
        auto window = makeWindow(600, 500);
        int runs = 0;
        auto *view = placed(window.get(), new AppEmptyView(AppIcon::inbox(), QStringLiteral("No bookings yet"),
                                                           QStringLiteral("New bookings show up here.")));
        // An action without a label: there would be nothing to write on the button, so it stays
        // hidden even though there is something to run.
        view->setAction(QString(), [&runs] { ++runs; });
        settle();
        QVERIFY(!view->actionButton()->isVisible());
        view->setAction(QStringLiteral("New booking"), [&runs] { ++runs; });
        settle();
        QVERIFY(view->actionButton()->isVisible());
        QCOMPARE(view->actionButton()->variant(), AppButtonVariant::secondary);
        QTest::mouseClick(view->actionButton(), Qt::LeftButton);
        // One click, one run: the second setAction() replaced the first handler instead of adding
        // to it.
        QCOMPARE(runs, 1);
        QVERIFY(view->content()->width() <= 420);
        QCOMPARE(QAccessible::queryAccessibleInterface(view->titleText())->role(), QAccessible::Heading);
        // Sampled near the top edge of the box, clear of the icon in the middle, so the colour
        // read is the box's own fill.
        QCOMPARE(view->iconBox()->grab().toImage().pixelColor(32, 2).rgb(), VelmoraBrand::defaults().brandSoft.rgb());

        auto *error = placed(window.get(), new AppErrorView(AppIcon::errorOutline(), QStringLiteral("Couldn’t load"),
                                                            QStringLiteral("Try again.")));
        QCOMPARE(error->tone(), AppMessageTone::error);
        QCOMPARE(error->iconBox()->grab().toImage().pixelColor(32, 2).rgb(), rgb(0xFFFDF0F0).rgb());
    }

    void emptyCardIsAtLeast220High()
    {
        auto window = makeWindow(600, 600);
        auto *card = placed(window.get(), new AppEmptyCard(AppIcon::notifications(), QStringLiteral("No notifications"),
                                                           QStringLiteral("New events show up here.")));
        // A lower limit, not an exact height, since a longer message or larger text may need more.
        QVERIFY(card->view()->height() >= 220);
        QVERIFY(card->card()->isElevated());
        // The whole message fits: nothing scrolls.
        QCOMPARE(card->view()->verticalScrollBar()->maximum(), 0);
    }

    void loadingViewIsNamedButSaysNothingOnScreen()
    {
        auto window = makeWindow(300, 300);
        auto *loading = placed(window.get(), new AppLoadingView(QStringLiteral("Loading…")));
        QCOMPARE(loading->spinner()->sizeHint(), QSize(26, 26));
        QCOMPARE(QAccessible::queryAccessibleInterface(loading)->text(QAccessible::Name), QStringLiteral("Loading…"));
        // The name reaches a screen reader only: with no text view inside, the wording cannot
        // appear next to the spinner.
        QVERIFY(loading->findChildren<AppText *>().isEmpty());
    }

    void errorBannerIsAnAlertNamedByItsMessage()
    {
        auto window = makeWindow(400, 200);
        auto *banner = placed(window.get(), new AppErrorBanner(QStringLiteral("Couldn’t reach the server.")));
        // Fetched before the message changes and asked for the name afterwards, so the name has to
        // follow the banner's current message.
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(banner);
        QCOMPARE(node->role(), QAccessible::AlertMessage);
        banner->setMessage(QStringLiteral("Check the fields."));
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Check the fields."));
        QCOMPARE(banner->messageText()->color().rgb(), rgb(0xFFCF2C2C).rgb());
    }
};

// The include below brings in the code moc generates for the class. Since a class with Q_OBJECT is
// declared here in a .cpp, that code must be compiled in this same unit and after the declaration.
VELMORA_TEST_CLASS(StatusViewsTest)
#include "status_views_test.moc"
