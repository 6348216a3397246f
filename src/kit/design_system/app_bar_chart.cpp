/*
 * Shows grouped bars under a wrapping legend, with a label below each group, and scrolls sideways
 * when the groups would get too narrow. setData stores the series and groups, and rebuild makes
 * the legend entries and one AppChartGroupView per group, which arrange then places. The views
 * hold an index and a pointer to the chart, not the data, and read series, values and scale from
 * the chart when they paint or answer the mouse. New data therefore has to come through setData,
 * which replaces the views as well. All groups share one scale, so bars can be compared across
 * them.
 */
#include "kit/design_system/app_bar_chart.h"

#include "kit/design_system/app_style.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {
// Pixels between legend and plot, then between the base line and the group labels; barRadius is
// the largest rounding of a bar's top corners.
constexpr int legendGap = 16;
constexpr int labelGap = 4;
constexpr double barRadius = 6;

class Swatch final : public QWidget {
public:
    explicit Swatch(QColor color) : m_color(std::move(color)) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        // Radius 8 on a 10-pixel square: as round as it gets.
        p.drawRoundedRect(QRectF(rect()), 5, 5);
    }

private:
    QColor m_color;
};
} // namespace

// ---- AppBarChart -----------------------------------------------------------------------------

AppBarChart::AppBarChart(const QList<AppChartSeries> &series, const QList<AppBarGroup> &groups,
                         std::function<QString(double)> valueLabel, int height, QWidget *parent)
    : QWidget(parent), m_valueLabel(std::move(valueLabel)), m_height(height), m_legend(new QWidget),
      m_plot(new QScrollArea), m_row(new QWidget)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The legend and the plot were made without a parent; adding them to the column gives them to
    // the chart, which deletes them.
    column->addWidget(m_legend);
    column->addSpacing(legendGap);
    column->addWidget(m_plot);
    // Room beyond what the chart needs stays under it, not between the legend and the plot.
    column->addStretch(1);
    // rebuild casts the legend's layout to this type without a check, so it must be installed
    // before setData runs and not be replaced by another kind.
    new AppWrapLayout(m_legend, 16, 4);
    m_legend->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_plot->setFrameShape(QFrame::NoFrame);
    // arrange sets the row's size itself. A resizable scroll area would fit the row to the
    // viewport and work against that.
    m_plot->setWidgetResizable(false);
    m_plot->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_plot->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    AppStyle::makeScrollAreaClear(m_plot);
    m_plot->viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    m_plot->setWidget(m_row);
    m_row->setAutoFillBackground(false); // setWidget turned it on
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Comes last because rebuild needs the legend's layout, the plot and the row to be in place.
    setData(series, groups);
}

void AppBarChart::setData(const QList<AppChartSeries> &series, const QList<AppBarGroup> &groups)
{
    m_series = series;
    m_groups = groups;
    rebuild();
}

void AppBarChart::rebuild()
{
    auto *legend = static_cast<AppWrapLayout *>(m_legend->layout());
    // takeAt hands over the layout item but not its widget, so both are deleted here; without the
    // first delete the old entries would stay visible in the legend.
    while (QLayoutItem *item = legend->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const AppChartSeries &s : m_series) {
        auto *entry = new QWidget;
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(AppGaps::xs);
        row->addWidget(new Swatch(s.color), 0, Qt::AlignVCenter);
        auto *label = new AppText(s.label, AppTextStyle::labelMedium);
        label->setColor(AppColors::color(AppColors::mutedInk));
        label->setMaxLines(1);
        row->addWidget(label, 0, Qt::AlignVCenter);
        legend->addWidget(entry);
    }
    // The old views go before new ones are made, because their indexes may lie past the end of a
    // shorter new list.
    qDeleteAll(m_groupViews);
    m_groupViews.clear();
    for (int i = 0; i < m_groups.size(); ++i) {
        auto *view = new AppChartGroupView(this, i, m_row);
        // A child added to a parent that is already on screen stays hidden until it is shown.
        view->show();
        m_groupViews.append(view);
    }
    arrange();
    // The number of groups and the legend's entries affect the size hints, so the parent layout
    // has to ask again.
    updateGeometry();
}

// The largest finite value of all groups, which fills the plot's height. Starting from 0 means
// negative values don't count, and a chart with nothing above zero returns 0, which barHeightFor
// turns into bars of no height.
double AppBarChart::scaleTop() const
{
    double top = 0;
    for (const AppBarGroup &group : m_groups) {
        for (double v : group.values) {
            if (std::isfinite(v))
                top = std::max(top, v);
        }
    }
    return top;
}

double AppBarChart::groupWidth() const
{
    return m_groupWidth;
}

bool AppBarChart::isScrollable() const
{
    return m_scrollable;
}

// Twelve pixels of the group are kept free of bars, for the gaps and the margins. A group of 72
// with 3 series gives 60 / 3 = 20, unless maximumBarWidth is lower. The result is negative for
// groups narrower than 12, which barRects raises to 0.
double AppBarChart::barWidthFor(double groupWidth, int seriesCount)
{
    return std::min(double(maximumBarWidth), (groupWidth - 12) / std::max(1, seriesCount));
}

double AppBarChart::barHeightFor(double value, double top, double plotHeight)
{
    // Written as a negation so that a top that is not a number also ends here, as does zero,
    // before the division.
    if (!(top > 0) || !std::isfinite(value))
        return 0;
    // With a top of 200 and a plot of 160, a value of 50 is 40 high. A value of 1 would be 0.8 and
    // is raised to 2, so that a small amount can be told from none. Negative values end at 0
    // through the clamp.
    double h = value * plotHeight / top;
    if (value > 0)
        h = std::max(h, 2.0);
    return std::clamp(h, 0.0, plotHeight);
}

// value() returns an empty series for an index out of range, so the label is then blank. Without a
// formatter the plain number is shown.
QString AppBarChart::tooltipOf(int series, double value) const
{
    return m_series.value(series).label + QStringLiteral(": ") + (m_valueLabel ? m_valueLabel(value) : QString::number(value));
}

// Reads as the group's label, then each series with its value, such as "Mon, Sales 3, Visits 5".
// It stops at the shorter of the two lists, as barRects does, so a missing value is left out and
// not read as zero.
QString AppBarChart::accessibleLabelOf(int group) const
{
    const AppBarGroup g = m_groups.value(group);
    QStringList parts{g.label};
    for (int s = 0; s < m_series.size() && s < g.values.size(); ++s)
        parts.append(m_series[s].label + QLatin1Char(' ') + (m_valueLabel ? m_valueLabel(g.values[s]) : QString::number(g.values[s])));
    return parts.join(QStringLiteral(", "));
}

// From the top: the plot, the 1-pixel base line, the gap and one line of label text. The views'
// painting and their label's position follow the same sums and must change with it.
int AppBarChart::groupsHeight() const
{
    return m_height + 1 + labelGap + int(std::ceil(AppTypography::lineHeight(AppTextStyle::labelSmall)));
}

void AppBarChart::arrange()
{
    const int available = std::max(0, width());
    const int n = int(m_groups.size());
    if (n == 0) {
        // No groups: an empty plot of the full height.
        m_scrollable = false;
        m_groupWidth = 0;
        m_row->resize(available, m_height);
        m_plot->setFixedHeight(m_height);
        return;
    }
    // Groups share the width equally until a share falls below minimumGroupWidth; then they get
    // that minimum and the row grows wider than the chart.
    const double shared = double(available) / n;
    m_scrollable = shared < minimumGroupWidth;
    m_groupWidth = m_scrollable ? minimumGroupWidth : shared;
    const int rowWidth = m_scrollable ? n * minimumGroupWidth : available;
    const int h = groupsHeight();
    m_row->resize(rowWidth, h);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < n; ++i) {
        // Both edges are rounded from the same series of positions, so neighbours meet without
        // gaps or overlap. Seven groups in 320 pixels are 45.71 wide: the first spans 0 to 46 and
        // the second 46 to 91, and the last ends exactly at 320.
        const int left = int(std::lround(i * m_groupWidth));
        const int right = int(std::lround((i + 1) * m_groupWidth));
        // The views are placed by hand and not by a layout, so right-to-left is mirrored here: in
        // that example the first group moves to x 274.
        const int x = rtl ? rowWidth - right : left;
        m_groupViews[i]->setGeometry(x, 0, right - left, h);
    }
    // The scroll bar takes room of its own under the groups, never from them.
    const int bar = m_scrollable ? m_plot->horizontalScrollBar()->sizeHint().height() : 0;
    m_plot->setFixedHeight(h + bar);
}

int AppBarChart::heightForWidth(int width) const
{
    const int legend = m_legend->layout()->hasHeightForWidth() ? m_legend->layout()->totalHeightForWidth(width)
                                                               : m_legend->sizeHint().height();
    int plot = m_height;
    if (!m_groups.isEmpty()) {
        // The same test as in arrange, for a width that is not applied yet. The two must agree, or
        // the height given here would miss the scroll bar or include one that isn't needed.
        const bool scrolls = double(width) / m_groups.size() < minimumGroupWidth;
        plot = groupsHeight() + (scrolls ? m_plot->horizontalScrollBar()->sizeHint().height() : 0);
    }
    return legend + legendGap + plot;
}

QSize AppBarChart::sizeHint() const
{
    // Prefers 72 pixels per group but no less than 320: 7 groups ask for 504, while 4 would need
    // 288 and get 320.
    const int w = std::max(320, int(m_groups.size()) * 72);
    return {w, heightForWidth(w)};
}

QSize AppBarChart::minimumSizeHint() const
{
    // The height follows the width (heightForWidth); a narrow legend's extra lines must not
    // become a minimum at every width.
    return {minimumGroupWidth, m_groups.isEmpty() ? m_height : groupsHeight()};
}

void AppBarChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void AppBarChart::changeEvent(QEvent *event)
{
    // A direction change mirrors the group positions, and a new style can change the scroll bar's
    // height.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::StyleChange)
        arrange();
    QWidget::changeEvent(event);
}

// ---- AppChartGroupView -----------------------------------------------------------------------

AppChartGroupView::AppChartGroupView(const AppBarChart *chart, int index, QWidget *parent)
    : QWidget(parent), m_chart(chart), m_index(index),
      m_label(new AppText(chart->groups().value(index).label, AppTextStyle::labelSmall, this))
{
    m_label->setMaxLines(1);
    m_label->setAlignment(Qt::AlignHCenter);
    m_label->setColor(AppColors::color(AppColors::mutedInk));
    // The mouse passes through the label to the group view, which answers for the whole group.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Set once, here. It stays right because new data brings new views.
    setAccessibleName(chart->accessibleLabelOf(index));
    setMouseTracking(true);
}

QList<QRectF> AppChartGroupView::barRects() const
{
    const AppBarGroup &group = m_chart->groups().at(m_index);
    // A group may have more or fewer values than there are series; only pairs that exist get a
    // bar, which keeps the lookups by bar index in paintEvent and event within both lists.
    const int count = int(std::min(group.values.size(), m_chart->series().size()));
    const double plot = m_chart->plotHeight();
    const double bw = std::max(0.0, AppBarChart::barWidthFor(width(), int(m_chart->series().size())));
    // A bar and one pixel on either side. Three bars of 20 in a group of 72 take 66, so they start
    // at 3 and are centred.
    const double slot = bw + 2;
    const double start = (width() - count * slot) / 2;
    const double top = m_chart->scaleTop();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QList<QRectF> rects;
    for (int s = 0; s < count; ++s) {
        const double h = AppBarChart::barHeightFor(group.values[s], top, plot);
        const double left = start + s * slot + 1;
        const double x = rtl ? width() - left - bw : left;
        rects.append(QRectF(x, plot - h, bw, h));
    }
    return rects;
}

// Returns -1 between the margins and the bars, and below the plot. A value of zero can still be
// pointed at, since its flat rectangle is stretched to the full column.
int AppChartGroupView::seriesAt(QPointF point) const
{
    const QList<QRectF> rects = barRects();
    for (int s = 0; s < rects.size(); ++s) {
        // A short bar is still easy to point at: its whole column counts.
        QRectF column = rects[s];
        column.setTop(0);
        // The extra pixel on either side closes the gaps between bars, so moving across a group
        // doesn't drop the tooltip. On a shared edge the first series wins.
        if (column.adjusted(-1, 0, 1, 0).contains(point))
            return s;
    }
    return -1;
}

void AppChartGroupView::paintEvent(QPaintEvent *)
{
    const int plot = m_chart->plotHeight();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QList<QRectF> rects = barRects();
    for (int s = 0; s < rects.size(); ++s) {
        const QRectF bar = rects[s];
        if (bar.height() <= 0)
            continue;
        // The radius gives way on narrow or low bars, so the two corners don't cross: a bar 2 high
        // is rounded by 2, not 6.
        const double r = std::min({barRadius, bar.width() / 2, bar.height()});
        QPainterPath path;
        // Drawn as a path because only the top corners are round; the bottom stays square on the
        // base line.
        path.moveTo(bar.left(), bar.bottom());
        path.lineTo(bar.left(), bar.top() + r);
        path.quadTo(bar.left(), bar.top(), bar.left() + r, bar.top());
        path.lineTo(bar.right() - r, bar.top());
        path.quadTo(bar.right(), bar.top(), bar.right(), bar.top() + r);
        path.lineTo(bar.right(), bar.bottom());
        path.closeSubpath();
        p.fillPath(path, m_chart->series().at(s).color);
    }
    // The base line fills the pixel row just under the plot, across the full width, so the lines
    // of neighbouring groups join into one.
    p.fillRect(QRect(0, plot, width(), 1), AppColors::color(AppColors::divider));
}

bool AppChartGroupView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int s = seriesAt(help->pos());
        if (s >= 0)
            QToolTip::showText(help->globalPos(), m_chart->tooltipOf(s, m_chart->groups().at(m_index).values.at(s)), this);
        else
            QToolTip::hideText();
        // The tooltip is handled here in both cases, so the event doesn't go on to the base class.
        return true;
    }
    if (event->type() == QEvent::Resize) {
        // The label has no layout and is placed below the base line on each resize: with a plot of
        // 160 it starts at y 165. The event then still goes to QWidget for its normal handling.
        const int plot = m_chart->plotHeight();
        m_label->setGeometry(0, plot + 1 + labelGap, width(), std::max(0, height() - plot - 1 - labelGap));
    }
    return QWidget::event(event);
}

} // namespace velmora
