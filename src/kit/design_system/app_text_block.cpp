/*
 * Stacks text runs and child widgets in one column without a layout object. `m_items` keeps their
 * order, each item being either an index into `m_runs` or a widget. One walk, `forEachShown`,
 * works out the positions, and height, painting and widget placement all use it, so they cannot
 * disagree. Setters report to `changed`, which asks for a new size where needed and repaints.
 * While the block is hidden its widgets are not placed; `showEvent` catches up.
 */
#include "kit/design_system/app_text_block.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <cmath>

namespace velmora {

AppTextBlock::AppTextBlock(int spacing, QWidget *parent) : QWidget(parent), m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

AppTextBlock::~AppTextBlock() = default;

int AppTextBlock::addRun(AppTextStyle style, const QString &text)
{
    // Runs are never removed, so an index stays valid for the life of the block. It counts runs,
    // not items: a run added after one run and one widget gets 1. A reference from `run()` or
    // `text()` does not outlive this call, since the vector may move its elements.
    m_runs.emplace_back(text, style);
    m_items.push_back(Item{int(m_runs.size()) - 1, nullptr});
    changed(true);
    return int(m_runs.size()) - 1;
}

void AppTextBlock::addWidget(QWidget *widget)
{
    // Under a block that is already visible, Qt leaves a newly parented widget hidden, so it takes
    // no room until it is shown.
    widget->setParent(this);
    m_items.push_back(Item{-1, widget});
    changed(true);
}

QStringList AppTextBlock::shownTexts() const
{
    QStringList texts;
    for (const AppTextRun &run : m_runs) {
        if (!run.text().isEmpty())
            texts.append(run.text());
    }
    return texts;
}

void AppTextBlock::setText(int index, const QString &text)
{
    // `at` throws for an index outside the runs; a negative one becomes a huge unsigned number and
    // throws too.
    if (!m_runs.at(std::size_t(index)).setText(text))
        return;
    changed(true);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void AppTextBlock::setColor(int index, const QColor &color)
{
    if (m_runs.at(std::size_t(index)).setColor(color))
        changed(false);
}

void AppTextBlock::setWeight(int index, int weight)
{
    if (m_runs.at(std::size_t(index)).setWeight(weight))
        changed(true);
}

void AppTextBlock::setStrikeOut(int index, bool strikeOut)
{
    if (m_runs.at(std::size_t(index)).setStrikeOut(strikeOut))
        changed(true);
}

void AppTextBlock::setMaxLines(int index, int lines)
{
    if (m_runs.at(std::size_t(index)).setMaxLines(lines))
        changed(true);
}

void AppTextBlock::setAlignment(int index, Qt::Alignment alignment)
{
    if (m_runs.at(std::size_t(index)).setAlignment(alignment))
        changed(true);
}

void AppTextBlock::setTextDirection(int index, std::optional<Qt::LayoutDirection> direction)
{
    if (m_runs.at(std::size_t(index)).setTextDirection(direction))
        changed(true);
}

void AppTextBlock::setSpacing(int spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    changed(true);
}

bool AppTextBlock::shows(const Item &item) const
{
    // Asks `isHidden`, not `isVisible`: in a block not yet on screen no child is visible, but its
    // widgets must already count towards the size.
    if (item.widget)
        return !item.widget->isHidden();
    return !m_runs.at(std::size_t(item.run)).text().isEmpty();
}

int AppTextBlock::itemHeight(const Item &item, int width) const
{
    if (item.widget) {
        if (item.widget->hasHeightForWidth())
            return item.widget->heightForWidth(width);
        return item.widget->sizeHint().height();
    }
    return m_runs.at(std::size_t(item.run)).height(width, layoutDirection());
}

// The spacing goes before each shown item but the first, so skipped items leave no double gap and
// none trails at the end. With a spacing of 4 and heights of 20, an empty run and 16, the items
// stand at 0 and 24 and the answer is 40. `visit` may be empty when just the height is wanted.
int AppTextBlock::forEachShown(int width, const std::function<void(const Item &, const QRect &)> &visit) const
{
    int y = 0;
    bool first = true;
    for (const Item &item : m_items) {
        if (!shows(item))
            continue;
        if (!first)
            y += m_spacing;
        first = false;
        const int height = itemHeight(item, width);
        if (visit)
            visit(item, QRect(0, y, width, height));
        y += height;
    }
    return y;
}

QRect AppTextBlock::runRect(int index) const
{
    QRect found;
    forEachShown(width(), [&found, index](const Item &item, const QRect &rect) {
        if (item.run == index)
            found = rect;
    });
    return found;
}

QStringList AppTextBlock::shownLines(int index) const
{
    const AppTextRun &shown = run(index);
    // An empty run takes no room in the block, so it has no lines to report either.
    if (shown.text().isEmpty())
        return {};
    return shown.shownLines(width(), layoutDirection());
}

bool AppTextBlock::isElided(int index) const
{
    return run(index).isElided(width(), layoutDirection());
}

QSize AppTextBlock::sizeHint() const
{
    int natural = 0;
    for (const Item &item : m_items) {
        if (!shows(item))
            continue;
        natural = std::max(natural, item.widget ? item.widget->sizeHint().width()
                                                : int(m_runs.at(std::size_t(item.run)).naturalWidth(layoutDirection())));
    }
    // The width is that of the widest item, and the height is measured at that width, not summed
    // from the items' own hints.
    return QSize(natural, heightForWidth(natural));
}

QSize AppTextBlock::minimumSizeHint() const
{
    // Like a text of its own: narrow to a few letters, each shown run at least one line high.
    int narrowest = 0;
    // Adds up spacing as `forEachShown` does, but with one line for each run: line heights of 19.2
    // and 16 with a spacing of 4 give 20 + 4 + 16 = 40.
    int height = 0;
    bool first = true;
    for (const Item &item : m_items) {
        if (!shows(item))
            continue;
        if (!first)
            height += m_spacing;
        first = false;
        if (item.widget) {
            const QSize minimum = item.widget->minimumSizeHint();
            narrowest = std::max(narrowest, minimum.width());
            // A plain widget without a layout answers -1 for its minimum size, which must not
            // shorten the sum.
            height += std::max(0, minimum.height());
        } else {
            const AppTextRun &run = m_runs.at(std::size_t(item.run));
            const double natural = run.naturalWidth(layoutDirection());
            narrowest = std::max(narrowest, int(std::min(natural, run.maxLines() == 1 ? 24.0 : 48.0)));
            height += int(std::ceil(run.lineHeight()));
        }
    }
    return QSize(narrowest, height);
}

int AppTextBlock::heightForWidth(int width) const
{
    return forEachShown(width, {});
}

void AppTextBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    forEachShown(width(), [this, &painter](const Item &item, const QRect &rect) {
        // Widgets paint themselves as children; the walk still passes over them so that the runs
        // below start at the right height.
        if (!item.widget)
            m_runs.at(std::size_t(item.run)).draw(painter, rect.topLeft(), rect.width(), layoutDirection());
    });
}

void AppTextBlock::placeWidgets()
{
    forEachShown(width(), [](const Item &item, const QRect &rect) {
        if (item.widget)
            item.widget->setGeometry(rect);
    });
}

// `geometry` is false for a colour, which moves nothing. Otherwise the widgets are placed at once:
// if the block ends up the same size, no resize event comes to move them, though a run above may
// have grown or emptied.
void AppTextBlock::changed(bool geometry)
{
    if (geometry) {
        updateGeometry();
        // Hidden (still being built, or polished by the style): nothing is laid out until it shows.
        if (isVisible())
            placeWidgets();
    }
    update();
}

void AppTextBlock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Makes up for the placing that `changed` and `resizeEvent` skip while the block is hidden.
    placeWidgets();
}

void AppTextBlock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isVisible())
        placeWidgets();
}

void AppTextBlock::changeEvent(QEvent *event)
{
    if (AppTextRun::isOutdatedBy(event)) {
        // Every run measures with the same font settings and direction, so all of them are reset
        // before the new size is asked for.
        for (AppTextRun &run : m_runs)
            run.invalidate();
        changed(true);
    }
    QWidget::changeEvent(event);
}

bool AppTextBlock::event(QEvent *event)
{
    // A widget inside changed its size (a badge's label): the block's height follows.
    if (event->type() == QEvent::LayoutRequest)
        changed(true);
    // A widget inside deleted or moved elsewhere is no longer one of its items.
    if (event->type() == QEvent::ChildRemoved) {
        // The child may be halfway through its destructor, so its pointer is compared and never
        // followed.
        QObject *gone = static_cast<QChildEvent *>(event)->child();
        const auto before = m_items.size();
        // Has to come before `changed`, whose walk would otherwise call into the widget that is
        // gone. Items of runs hold a null widget and never match. Children that were not added as
        // items leave the count alone and cause no new layout.
        std::erase_if(m_items, [gone](const Item &item) { return item.widget == gone; });
        if (m_items.size() != before)
            changed(true);
    }
    return QWidget::event(event);
}

} // namespace velmora
