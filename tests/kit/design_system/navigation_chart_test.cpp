/*
 * Checks a scrolling list of navigation tiles and a grouped bar chart by building them in real
 * windows and reading back geometry, colours, accessibility data and scroll positions. The helpers
 * build a widget, hand it to a window that then owns it, and call settle() before returning, so
 * tests measure a finished layout. The list tests read tile positions relative to the viewport,
 * which makes them depend on the current scroll value. The chart tests feed small known values and
 * compare bar sizes with a plot 180 high. Animation is a global switch that a test turns on for
 * itself and that is turned off after each test.
 */
#include "design_test_support.h"

#include "kit/design_system/app_bar_chart.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_nav_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"

#include <QAccessible>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {
// A sidebar 280 × 400 with `count` tiles; tile `selected` is selected before it is shown.
struct Sidebar {
    // Owns the list and the tiles through Qt's parent chain, so the two raw pointers below are
    // valid only as long as this window lives.
    std::unique_ptr<QWidget> window;
    AppNavScrollView *list = nullptr;
    QList<AppNavTile *> tiles;
};

// Passing -1 as `selected` matches no index and leaves every tile unselected, which keeps the list
// from having a tile to reveal.
Sidebar sidebar(int count, int selected)
{
    Sidebar s;
    s.window = std::make_unique<QWidget>();
    s.window->resize(280, 400);
    auto *layout = new QVBoxLayout(s.window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    s.list = new AppNavScrollView({}, 12);
    for (int i = 0; i < count; ++i) {
        // The two icons differ so that a test can tell the states apart: event() is expected on an
        // unselected tile, home() on a selected one.
        auto *tile = new AppNavTile(QStringLiteral("Module %1").arg(i + 1), AppIcon::event(), AppIcon::home());
        tile->setSelected(i == selected);
        s.list->addChild(tile);
        s.tiles.append(tile);
    }
    layout->addWidget(s.list);
    s.window->show();
    settle();
    return s;
}

int scrollOf(const Sidebar &s)
{
    return s.list->verticalScrollBar()->value();
}

// Where a tile stands in the list's viewport.
QRect inViewport(const Sidebar &s, AppNavTile *tile)
{
    // mapTo() already includes the scroll offset, so the same tile gives a different rectangle
    // after each scroll. A negative top means it is cut off above.
    return QRect(tile->mapTo(s.list->viewport(), QPoint(0, 0)), tile->size());
}

QList<AppChartSeries> twoSeries()
{
    return {{QStringLiteral("Booked"), QColor::fromRgba(0xFF4FA0AC)}, {QStringLiteral("Collected"), QColor::fromRgba(0xFF134E58)}};
}

// Every group gets the same values, and labels count from 1, so index 0 is "M1".
QList<AppBarGroup> months(int count, QList<double> values)
{
    QList<AppBarGroup> groups;
    for (int i = 0; i < count; ++i)
        groups.append({QStringLiteral("M%1").arg(i + 1), values});
    return groups;
}

// Format 'f' with no decimals avoids exponents and digit grouping: 1200 becomes "EGP 1200", the
// exact text the accessibility and tooltip checks expect.
QString egp(double v)
{
    return QStringLiteral("EGP ") + QString::number(v, 'f', 0);
}

// The window must not have a layout yet. The stretch takes the spare height, so the chart is not
// pulled taller than it asks to be.
AppBarChart *placedChart(QWidget *window, AppBarChart *chart)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart);
    layout->addStretch(1);
    settle();
    return chart;
}
} // namespace

class NavigationChartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { useKitTheme(QStringLiteral("en")); }
    // Runs after failed tests too, so a test that enabled animation cannot change the timing of
    // the next one.
    void cleanup() { AppMotion::setEnabled(false); }

    void selectedTileFarDownIsJumpedToWhenFirstShown()
    {
        AppMotion::setEnabled(true);
        Sidebar s = sidebar(20, 17);
        // After the first frame the list has jumped, without animation, so the tile ends the view.
        QTRY_VERIFY(scrollOf(s) > 0);
        const QRect at = inViewport(s, s.tiles[17]);
        // QRect::bottom() is inclusive (top + height - 1), so a tile flush with the end of a
        // viewport 400 high has its bottom at 399.
        QCOMPARE(at.bottom(), s.list->viewport()->height() - 1);
    }

    void tileThatBecomesSelectedLaterAnimatesIntoView()
    {
        AppMotion::setEnabled(true);
        Sidebar s = sidebar(20, 0);
        QApplication::processEvents();
        QCOMPARE(scrollOf(s), 0);
        // The old tile is cleared first, so two tiles are never selected at once and only the new
        // one asks to be shown.
        s.tiles[0]->setSelected(false);
        s.tiles[15]->setSelected(true);
        settle();
        // Part of the way there first, then all the way after 220 ms.
        const int end = inViewport(s, s.tiles[15]).bottom() - s.list->viewport()->height() + 1 + scrollOf(s);
        // The target is worked out in content coordinates, so it stays the same while the list
        // moves. With a viewport 400 high, a tile bottom at 899 and scroll 20 give 899 - 400 + 1 +
        // 20 = 520; at scroll 60 the bottom is 859 and the result is again 520. A list that jumped
        // straight to the target would fail here.
        QVERIFY(scrollOf(s) < end);
        QTRY_COMPARE_WITH_TIMEOUT(scrollOf(s), end, 2000);
        // Selecting one above the view brings it to the top edge.
        s.tiles[15]->setSelected(false);
        s.tiles[1]->setSelected(true);
        QTRY_COMPARE_WITH_TIMEOUT(inViewport(s, s.tiles[1]).top(), 0, 2000);
    }

    void tileInViewDoesNotMoveTheList()
    {
        Sidebar s = sidebar(20, -1);
        s.list->verticalScrollBar()->setValue(100);
        settle();
        AppNavTile *visible = nullptr;
        for (AppNavTile *tile : s.tiles) {
            const QRect at = inViewport(s, tile);
            // Both edges must be inside, because a partly cut tile would have a reason to scroll.
            // The first tile that fits is enough.
            if (at.top() >= 0 && at.bottom() < s.list->viewport()->height()) {
                visible = tile;
                break;
            }
        }
        QVERIFY(visible);
        visible->setSelected(true);
        settle();
        QCOMPARE(scrollOf(s), 100);
        // The false result reports that there was nothing to scroll, and the call leaves the tile
        // where it is.
        QVERIFY(!visible->revealInScrollArea(false));
    }

    void tileLooksAndSpeaksAsSelected()
    {
        Sidebar s = sidebar(3, 1);
        AppNavTile *tile = s.tiles[1];
        // rgb() ignores opacity, so these comparisons cover the hue only. That is why the
        // unselected tile's transparent background is checked through alpha() further down.
        QCOMPARE(tile->backgroundColor().rgb(), VelmoraBrand::defaults().brandSoft.rgb());
        QCOMPARE(tile->iconView()->icon(), AppIcon::home());
        QCOMPARE(tile->iconView()->color().rgb(), VelmoraBrand::defaults().brand.rgb());
        QCOMPARE(tile->labelText()->color().rgb(), VelmoraBrand::defaults().brandDark.rgb());
        QCOMPARE(s.tiles[0]->iconView()->icon(), AppIcon::event());
        QCOMPARE(s.tiles[0]->backgroundColor().alpha(), 0);
        QVERIFY(tile->height() >= 50);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(tile);
        QCOMPARE(node->role(), QAccessible::Button);
        QVERIFY(node->state().selected);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Module 2"));
        // The icon and label are not exposed as nodes of their own, so a screen reader meets the
        // tile once, under one name.
        QCOMPARE(node->childCount(), 0);
        tile->setSemanticLabel(QStringLiteral("Module 2, 3 pending"));
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Module 2, 3 pending"));
        // The label is readable on an expanded tile, so even a semantic label gives no tooltip.
        QVERIFY(tile->toolTip().isEmpty());
    }

    void collapsedTileShowsItsCountedLabelAsTooltip()
    {
        Sidebar s = sidebar(2, 0);
        AppNavTile *tile = s.tiles[1];
        tile->setCollapsed(true);
        QCOMPARE(tile->toolTip(), QStringLiteral("Module 2"));
        tile->setSemanticLabel(QStringLiteral("Requests, 3 pending"));
        QCOMPARE(tile->toolTip(), QStringLiteral("Requests, 3 pending"));
        settle();
        QVERIFY(!tile->labelText()->isVisible());
        QCOMPARE(tile->iconView()->geometry().center().x(), tile->rect().center().x());
        // An empty semantic label removes the override, and the tooltip falls back to the tile's
        // own title.
        tile->setSemanticLabel(QString());
        QCOMPARE(tile->toolTip(), QStringLiteral("Module 2"));
    }

    void listDividersShowOnlyWhereThereIsMoreToScroll()
    {
        Sidebar shortList = sidebar(3, -1);
        QVERIFY(!shortList.list->showsTopDivider());
        QVERIFY(!shortList.list->showsBottomDivider());

        Sidebar longList = sidebar(20, -1);
        QVERIFY(!longList.list->showsTopDivider());
        QVERIFY(longList.list->showsBottomDivider());
        QScrollBar *bar = longList.list->verticalScrollBar();
        // No settle() follows the scroll changes, so the divider answers have to follow the bar at
        // once. The middle position is the one where both must show.
        bar->setValue(bar->maximum() / 2);
        QVERIFY(longList.list->showsTopDivider());
        QVERIFY(longList.list->showsBottomDivider());
        bar->setValue(bar->maximum());
        QVERIFY(longList.list->showsTopDivider());
        QVERIFY(!longList.list->showsBottomDivider());
        QCOMPARE(QAccessible::queryAccessibleInterface(longList.list)->role(), QAccessible::Grouping);
    }

    void chartGroupsShareTheWidthOrScroll_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<double>("groupWidth");
        QTest::addColumn<double>("barWidth");
        // A group never gets narrower than 56. Twelve groups in 500 would get about 41.7 each, so
        // they stay at 56 and scroll; in 1200 they get 100 each. 672 / 12 is exactly 56, the
        // boundary that must still fit without scrolling.
        QTest::newRow("12 in 500") << 500 << true << 56.0 << 14.0;
        QTest::newRow("12 in 1200") << 1200 << false << 100.0 << 14.0;
        QTest::newRow("12 in 672, exactly 56 each") << 672 << false << 56.0 << 14.0;
    }
    void chartGroupsShareTheWidthOrScroll()
    {
        QFETCH(int, width);
        QFETCH(bool, scrolls);
        QFETCH(double, groupWidth);
        QFETCH(double, barWidth);
        auto window = makeWindow(width, 400);
        auto *chart = placedChart(window.get(), new AppBarChart(twoSeries(), months(12, {1200, 800}), egp));
        QCOMPARE(chart->width(), width);
        QCOMPARE(chart->isScrollable(), scrolls);
        QCOMPARE(chart->groupWidth(), groupWidth);
        QCOMPARE(chart->groupViews().size(), 12);
        const QList<QRectF> bars = chart->groupViews()[0]->barRects();
        QCOMPARE(bars.size(), 2);
        QCOMPARE(bars[0].width(), barWidth);
        // The larger value reaches the top of the 180-high plot.
        QCOMPARE(bars[0].height(), 180.0);
        // Bars scale against the largest value in the chart: 800 / 1200 * 180 = 120.
        QCOMPARE(bars[1].height(), 120.0);
        if (scrolls) {
            QScrollBar *bar = chart->plotArea()->horizontalScrollBar();
            // The content is 12 * 56 = 672 wide, so a viewport of 500 leaves 172 to scroll.
            QCOMPARE(bar->maximum(), 12 * 56 - chart->plotArea()->viewport()->width());
            // The groups keep their full height above the scroll bar.
            QCOMPARE(chart->plotArea()->viewport()->height(), chart->groupViews()[0]->height());
        }
    }

    void chartBarHeights_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("height");
        // The plain ratio, 0.1 / 10000 * 180, is about 0.002 and would be invisible, so a positive
        // value gets at least 2. Zero, negative and not-a-number values get no bar, and the
        // minimum does not apply to them.
        QTest::newRow("tiny value still shows") << 0.1 << 10000.0 << 2.0;
        QTest::newRow("negative") << -50.0 << 100.0 << 0.0;
        QTest::newRow("zero") << 0.0 << 100.0 << 0.0;
        // A top of 0 would make the ratio 0 / 0, so this case has to give 0 rather than a
        // not-a-number height.
        QTest::newRow("all zero") << 0.0 << 0.0 << 0.0;
        QTest::newRow("half") << 50.0 << 100.0 << 90.0;
        QTest::newRow("not a number") << std::nan("") << 100.0 << 0.0;
    }
    void chartBarHeights()
    {
        QFETCH(double, value);
        QFETCH(double, top);
        QFETCH(double, height);
        QCOMPARE(AppBarChart::barHeightFor(value, top, 180), height);
    }

    void chartOfZeroesKeepsItsPlotAndLabels()
    {
        auto window = makeWindow(600, 400);
        auto *chart = placedChart(window.get(), new AppBarChart(twoSeries(), months(3, {0, 0}), egp));
        QCOMPARE(chart->scaleTop(), 0.0);
        for (AppChartGroupView *group : chart->groupViews()) {
            for (const QRectF &bar : group->barRects())
                QCOMPARE(bar.height(), 0.0);
            // A group is taller than the 180 plot because its label needs room too, even when no
            // bar has any height.
            QVERIFY(group->height() > 180);
        }
        QVERIFY(chart->groupViews()[0]->findChild<AppText *>()->isVisible());

        // With no groups there are no labels to make room for, and the plot area keeps just the
        // plot's height.
        auto *empty = new AppBarChart(twoSeries(), {}, egp);
        auto other = makeWindow(600, 400);
        placedChart(other.get(), empty);
        QCOMPARE(empty->plotArea()->height(), 180);
    }

    void chartReadsEachGroupAsOneNodeAndTellsValuesInTooltips()
    {
        auto window = makeWindow(600, 400);
        // FEB has one value for two series. Values pair with series by position, so 300 belongs to
        // "Booked".
        QList<AppBarGroup> groups{{QStringLiteral("JAN"), {1200, 800}}, {QStringLiteral("FEB"), {300}}};
        auto *chart = placedChart(window.get(), new AppBarChart(twoSeries(), groups, egp));
        QAccessibleInterface *jan = QAccessible::queryAccessibleInterface(chart->groupViews()[0]);
        QCOMPARE(jan->text(QAccessible::Name), QStringLiteral("JAN, Booked EGP 1200, Collected EGP 800"));
        QCOMPARE(jan->childCount(), 0);
        // A group with fewer values than series leaves the rest out.
        QCOMPARE(QAccessible::queryAccessibleInterface(chart->groupViews()[1])->text(QAccessible::Name),
                 QStringLiteral("FEB, Booked EGP 300"));
        QCOMPARE(chart->groupViews()[1]->barRects().size(), 1);
        QCOMPARE(chart->tooltipOf(1, 800), QStringLiteral("Collected: EGP 800"));
        const QRectF bar = chart->groupViews()[0]->barRects()[1];
        // seriesAt() takes points in the same coordinates as barRects() and returns the series
        // index, or -1 where the point hits no bar.
        QCOMPARE(chart->groupViews()[0]->seriesAt(bar.center()), 1);
        QCOMPARE(chart->groupViews()[0]->seriesAt(QPointF(1, 5)), -1);
    }

    void chartGroupsRunRightToLeftInArabic()
    {
        auto window = makeWindow(600, 400, QStringLiteral("ar"));
        auto *chart = placedChart(window.get(), new AppBarChart(twoSeries(), months(3, {100, 50}), egp));
        // Index 0 is still the first group in the data; only its place changes, to the far right.
        QVERIFY(chart->groupViews()[0]->x() > chart->groupViews()[2]->x());
        const QList<QRectF> bars = chart->groupViews()[0]->barRects();
        // The bars are rectangles inside one group, not child widgets, so Qt's layout mirroring
        // does not turn them and their order needs its own check.
        QVERIFY(bars[0].x() > bars[1].x());
    }
};

VELMORA_TEST_CLASS(NavigationChartTest)
#include "navigation_chart_test.moc"
