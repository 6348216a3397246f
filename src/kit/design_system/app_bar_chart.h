#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace velmora {

class AppText;

// One series of a bar chart: its legend label and its colour.
struct AppChartSeries {
    QString label;
    QColor color;
};

// One group of bars: its label under the bars and one value per series, in the order of the
// series (a group with fewer values leaves the last series out).
struct AppBarGroup {
    QString label;
    QList<double> values;
};

class AppChartGroupView;

// A grouped bar chart painted with QPainter: the legend (a wrapping row of swatches and series
// labels), 16, and the plot `height` high (180) over a divider and the group labels. Groups share
// the width when each gets at least 56; otherwise every group is 56 wide and the plot scrolls
// sideways. Bars are at most 14 wide with 1 on each side, top corners radius 6, scaled against the
// largest value (from 0); a value above 0 is at least 2 high, a negative one 0 high. Each bar has
// a tooltip "series: value"; assistive technology reads each group as one node.
class AppBarChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumGroupWidth = 56;
    static constexpr int maximumBarWidth = 14;

    AppBarChart(const QList<AppChartSeries> &series, const QList<AppBarGroup> &groups,
                std::function<QString(double)> valueLabel, int height = 180, QWidget *parent = nullptr);

    void setData(const QList<AppChartSeries> &series, const QList<AppBarGroup> &groups);

    const QList<AppChartSeries> &series() const { return m_series; }
    const QList<AppBarGroup> &groups() const { return m_groups; }
    int plotHeight() const { return m_height; }
    // The top of the scale: the largest value over all groups, starting from 0.
    double scaleTop() const;
    // The width of each group now, and whether the plot scrolls sideways.
    double groupWidth() const;
    bool isScrollable() const;
    QScrollArea *plotArea() const { return m_plot; }
    QWidget *legend() const { return m_legend; }
    // The group views, in order (each one node for assistive technology).
    QList<AppChartGroupView *> groupViews() const { return m_groupViews; }

    // The text a bar's tooltip shows, and the label of a group for assistive technology.
    QString tooltipOf(int series, double value) const;
    QString accessibleLabelOf(int group) const;

    // The width of each bar in a group `groupWidth` wide with `seriesCount` series.
    static double barWidthFor(double groupWidth, int seriesCount);
    // The height of a bar for `value` against the top of the scale, in a plot `plotHeight` high.
    static double barHeightFor(double value, double top, double plotHeight);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void arrange();
    int groupsHeight() const;

    QList<AppChartSeries> m_series;
    QList<AppBarGroup> m_groups;
    std::function<QString(double)> m_valueLabel;
    int m_height;
    QWidget *m_legend;
    QScrollArea *m_plot;
    QWidget *m_row;
    QList<AppChartGroupView *> m_groupViews;
    double m_groupWidth = minimumGroupWidth;
    bool m_scrollable = false;
};

// One group of the chart: the bars standing on the plot's bottom, a divider, 4 and the label.
class AppChartGroupView final : public QWidget {
    Q_OBJECT
public:
    AppChartGroupView(const AppBarChart *chart, int index, QWidget *parent = nullptr);

    int index() const { return m_index; }
    // The rectangles of the bars drawn now, one per series that has a value (in series order).
    QList<QRectF> barRects() const;
    // The series of the bar under a point, or -1.
    int seriesAt(QPointF point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    const AppBarChart *m_chart;
    int m_index;
    AppText *m_label;
};

} // namespace velmora
