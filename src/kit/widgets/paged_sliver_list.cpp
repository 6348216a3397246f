#include "kit/widgets/paged_sliver_list.h"
#include "kit/widgets/async_views.h"

#include "platform/async/event_loop.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_items_layout.h"
#include "kit/design_system/app_surfaces.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

// --- LoadMoreRow -------------------------------------------------------------------------------

LoadMoreRow::LoadMoreRow(std::function<void()> onLoadMore, QWidget *parent)
    : QWidget(parent), m_onLoadMore(std::move(onLoadMore))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppGaps::xl, AppGaps::xl, AppGaps::xl, AppGaps::xl);
    layout->addWidget(new LoadingView);
}

bool LoadMoreRow::isOnScreen() const
{
    return isVisible() && window()->isVisible() && !visibleRegion().isEmpty();
}

void LoadMoreRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchScrolling();
    checkSoon();
}

void LoadMoreRow::watchScrolling()
{
    // Every scrolling view around the row, and the window: scrolling or resizing may bring it in.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &LoadMoreRow::checkSoon,
                    Qt::UniqueConnection);
            connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, &LoadMoreRow::checkSoon,
                    Qt::UniqueConnection);
            area->viewport()->removeEventFilter(this);
            area->viewport()->installEventFilter(this);
        }
    }
}

bool LoadMoreRow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        checkSoon();
    return QWidget::eventFilter(watched, event);
}

void LoadMoreRow::checkSoon()
{
    if (m_asked || m_pending)
        return;
    m_pending = true;
    // After the frame in which the row is shown, so that the layout has placed it.
    runAfterCurrentStep(this, [this] {
        m_pending = false;
        check();
    });
}

void LoadMoreRow::check()
{
    if (m_asked || !isOnScreen())
        return;
    m_asked = true;
    if (m_onLoadMore)
        m_onLoadMore();
}

// --- PagedRowsLayout ---------------------------------------------------------------------------

// The items of one block in rows of `columns` equal cells, `columnGap` apart, each row as tall as its
// tallest cell (cells aligned to the top) and `rowGap` below it. The height asked for a width is
// kept until the block's items change, so the blocks above a new page answer at once.
class PagedRowsLayout final : public AppItemsLayout {
public:
    PagedRowsLayout(PagedListStyle style, int tileWidth, QWidget *parent)
        : AppItemsLayout(parent), m_style(style), m_tileWidth(tileWidth)
    {
        setContentsMargins(0, 0, 0, 0);
    }

    void setTileWidth(int width)
    {
        m_tileWidth = width;
        invalidate();
    }
    int columnsAt(int width) const { return PagedListView::columnsFor(m_style, m_tileWidth, width); }

    void invalidate() override
    {
        m_heightWidth = -1;
        AppItemsLayout::invalidate();
    }
    int heightForWidth(int width) const override
    {
        if (width != m_heightWidth) {
            m_height = AppItemsLayout::heightForWidth(width);
            m_heightWidth = width;
        }
        return m_height;
    }

protected:
    int arrange(const QRect &rect, bool apply) const override
    {
        const int columns = columnsAt(rect.width());
        const int columnGap = m_style == PagedListStyle::tiles ? AppGaps::xl : 0;
        const int rowGap = m_style == PagedListStyle::cards ? AppGaps::l
                         : m_style == PagedListStyle::tiles ? AppGaps::xl
                                                            : 0;
        const int cell = std::max(0, (rect.width() - columnGap * (columns - 1)) / columns);
        int y = rect.y();
        for (qsizetype first = 0; first < m_items.size(); first += columns) {
            int rowHeight = 0;
            const qsizetype end = std::min<qsizetype>(first + columns, m_items.size());
            for (qsizetype i = first; i < end; ++i)
                rowHeight = std::max(rowHeight, heightOf(m_items[i], cell));
            if (apply) {
                for (qsizetype i = first; i < end; ++i) {
                    const int x = rect.x() + int(i - first) * (cell + columnGap);
                    const int height = heightOf(m_items[i], cell);
                    m_items[i]->setGeometry(placed(rect, QRect(x, y, cell, height)));
                }
            }
            y += rowHeight + rowGap;
        }
        return y - rect.y();
    }

private:
    PagedListStyle m_style;
    int m_tileWidth;
    mutable int m_heightWidth = -1;
    mutable int m_height = 0;
};

// The blocks one above the other, each as tall as its items need at the full width. A block that
// did not change keeps its place and its size, so Qt neither lays it out nor paints it again.
class PagedBlocksLayout final : public AppItemsLayout {
public:
    explicit PagedBlocksLayout(QWidget *parent) : AppItemsLayout(parent) { setContentsMargins(0, 0, 0, 0); }

protected:
    int arrange(const QRect &rect, bool apply) const override
    {
        int y = rect.y();
        for (QLayoutItem *item : m_items) {
            const int height = heightOf(item, rect.width());
            if (apply)
                item->setGeometry(QRect(rect.x(), y, rect.width(), height));
            y += height;
        }
        return y - rect.y();
    }
};

namespace {

// Items a block holds: a multiple of 1, 2, 3 and 4, so that a row of tiles never spans two blocks
// whatever the number of columns.
constexpr int pagedItemsPerBlock = 60;

QSizePolicy pagedHeightForWidthPolicy()
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    return policy;
}

} // namespace

// --- PagedListView -----------------------------------------------------------------------------

PagedListView::PagedListView(PagedListStyle style, QWidget *empty, QWidget *parent)
    : QWidget(parent), m_style(style), m_layout(new QVBoxLayout(this)), m_error(new AsyncErrorView(nullptr)),
      m_empty(empty ? empty : new QWidget), m_rows(new QWidget), m_pendingStep(new QTimer(this))
{
    m_pendingStep->setSingleShot(true);
    m_pendingStep->setInterval(0);
    connect(m_pendingStep, &QTimer::timeout, this, &PagedListView::buildPendingStep);
    m_blocksLayout = new PagedBlocksLayout(m_rows);
    m_rows->setSizePolicy(pagedHeightForWidthPolicy());

    m_loadingBox = padded(new LoadingView, AppGaps::huge);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_loadingBox);
    m_layout->addWidget(m_error);
    m_layout->addWidget(m_empty);
    m_layout->addWidget(m_rows);
    m_error->setOnRetry([this] {
        if (m_onRetry)
            m_onRetry();
    });
    showOnly(Shown::loading);
}

void PagedListView::setTileWidth(int width)
{
    m_tileWidth = std::max(1, width);
    for (int i = 0; i < m_blocksLayout->count(); ++i) {
        if (QWidget *block = m_blocksLayout->itemAt(i)->widget())
            static_cast<PagedRowsLayout *>(block->layout())->setTileWidth(m_tileWidth);
    }
}

int PagedListView::columnsFor(PagedListStyle style, int tileWidth, int width)
{
    if (style != PagedListStyle::tiles || tileWidth <= 0)
        return 1;
    return std::clamp(width / tileWidth, 1, 4);
}

int PagedListView::columns() const
{
    return columnsFor(m_style, m_tileWidth, m_rows->width());
}

int PagedListView::itemCount() const
{
    return int(m_views.size());
}

QWidget *PagedListView::itemView(int index) const
{
    return index >= 0 && index < m_views.size() ? m_views.at(index).data() : nullptr;
}

void PagedListView::showLoading()
{
    dropPending();
    showOnly(Shown::loading);
}

void PagedListView::showError(const FailurePtr &error)
{
    dropPending();
    m_error->setError(error);
    showOnly(Shown::error);
}

void PagedListView::showItems(int count, bool appendOnly, const std::function<QWidget *(int)> &build, bool hasMore,
                              const FailurePtr &loadMoreError)
{
    // A page still being built is either continued by this call (its items come first in `count`)
    // or replaced.
    const int firstNew = m_pending.build && appendOnly ? m_pending.firstNew : itemCount();
    dropPending();
    if (!appendOnly || count < itemCount())
        clearItems();
    const int shownBefore = std::min(firstNew, itemCount());
    // A next page of a list on screen is built a few rows a step, each step after the window has
    // drawn the one before; until its last row is built, the row that asked for the page goes on
    // showing that it loads. The first rows a list shows (after its loading view, its failure or
    // its empty view) are built to the fold at once and shown, the rest of the page the same way
    // as a next page: the page that opens with them draws its first frame without the cards below
    // the window. Rows that replace rows on screen (a reload) are built whole, so that a list
    // scrolled down is not cut short under the member for a few frames.
    const bool firstRows = m_shown != Shown::items && shownBefore == 0;
    if ((shownBefore > 0 && isVisible()) || firstRows) {
        if (firstRows)
            buildToFold(count, build);
        else
            buildViews(count, build, appendBudgetMs);
        if (itemCount() < count) {
            if (firstRows) {
                // The row at the end of the list shown before (its next page's, or that page's
                // failure) goes: the new rows' own comes after their last.
                setTrailing(false, nullptr, count);
                showOnly(Shown::items);
            }
            m_pending = PendingPage{count, build, hasMore, loadMoreError, shownBefore};
            m_pendingStep->start();
            return;
        }
    } else {
        buildViews(count, build, -1);
    }
    finishItems(count, shownBefore, hasMore, loadMoreError);
}

void PagedListView::buildToFold(int count, const std::function<QWidget *(int)> &build)
{
    // The fold is the window's height, or the screen's while the list's window is not shown yet;
    // the columns are those of the window's whole width. Both are at least what the list will
    // have, and gaps are not counted, so the rows built fill the list's part of the window.
    const QWidget *top = window();
    QSize fold = top->isVisible() ? top->size() : QSize();
    if (fold.isEmpty()) {
        const QScreen *shownOn = screen();
        fold = shownOn ? shownOn->availableSize() : QSize(1920, 1080);
    }
    const int columns = columnsFor(m_style, m_tileWidth, fold.width());
    qint64 filled = 0; // in rows of all columns: heights added up, to be divided by the columns
    while (itemCount() < count && filled < qint64(fold.height()) * columns) {
        buildViews(itemCount() + 1, build, -1);
        filled += std::max(1, m_views.constLast()->sizeHint().height());
    }
}

void PagedListView::buildViews(int count, const std::function<QWidget *(int)> &build, int budgetMs)
{
    QElapsedTimer spent;
    spent.start();
    // A next page goes into the last block while it has room, then into new blocks below it: the
    // blocks above are neither measured nor placed again, whatever the length of the list.
    const int first = itemCount();
    for (int i = first; i < count; ++i) {
        if (budgetMs >= 0 && i > first && spent.elapsed() >= budgetMs)
            break;
        QWidget *view = build(i);
        if (m_style == PagedListStyle::grouped)
            view = new AppGroupedRow(view, i == 0, false);
        if (i % pagedItemsPerBlock == 0) {
            auto *block = new QWidget;
            block->setSizePolicy(pagedHeightForWidthPolicy());
            new PagedRowsLayout(m_style, m_tileWidth, block);
            m_blocksLayout->addWidget(block);
        }
        m_blocksLayout->itemAt(m_blocksLayout->count() - 1)->widget()->layout()->addWidget(view);
        m_views.append(view);
    }
}

void PagedListView::finishItems(int count, int firstNew, bool hasMore, const FailurePtr &loadMoreError)
{
    if (m_style == PagedListStyle::grouped) {
        // The group closes only after the last page: of the rows shown before, only the last one
        // can change.
        for (int i = std::max(0, firstNew - 1); i < count; ++i) {
            if (auto *row = qobject_cast<AppGroupedRow *>(m_views.at(i)))
                row->setPosition(i == 0, i == count - 1 && !hasMore);
        }
    }
    setTrailing(hasMore, loadMoreError, count);
    showOnly(count == 0 ? Shown::empty : Shown::items);
}

void PagedListView::buildPendingStep()
{
    if (!m_pending.build)
        return;
    buildViews(m_pending.count, m_pending.build, appendBudgetMs);
    if (itemCount() < m_pending.count) {
        m_pendingStep->start();
        return;
    }
    const PendingPage done = std::exchange(m_pending, PendingPage{});
    finishItems(done.count, done.firstNew, done.hasMore, done.loadMoreError);
}

void PagedListView::dropPending()
{
    m_pendingStep->stop();
    m_pending = PendingPage{};
}

void PagedListView::clearItems()
{
    m_views.clear();
    while (QLayoutItem *item = m_blocksLayout->takeAt(0)) {
        if (QWidget *block = item->widget()) {
            block->hide();
            block->deleteLater();
        }
        delete item;
    }
}

void PagedListView::setTrailing(bool hasMore, const FailurePtr &loadMoreError, int count)
{
    // The load-more row is one per number of items: a row that has asked stays while its page
    // loads, and a new one comes with every page.
    const bool same = m_trailing && hasMore && count == m_trailingCount && loadMoreError == m_trailingError;
    if (same)
        return;
    if (m_trailing) {
        // Later: the row may be the one whose action brought this change.
        m_layout->removeWidget(m_trailing);
        m_trailing->hide();
        m_trailing->deleteLater();
        m_trailing = nullptr;
    }
    m_trailingCount = count;
    m_trailingError = loadMoreError;
    if (!hasMore)
        return;
    if (loadMoreError) {
        auto *failed = new AsyncErrorView(loadMoreError, [this] {
            if (m_onLoadMore)
                m_onLoadMore();
        });
        m_trailing = failed;
    } else {
        m_trailing = new LoadMoreRow([this] {
            if (m_onLoadMore)
                m_onLoadMore();
        });
    }
    m_layout->addWidget(m_trailing);
}

void PagedListView::showOnly(Shown shown)
{
    m_shown = shown;
    m_loadingBox->setVisible(shown == Shown::loading);
    m_error->setVisible(shown == Shown::error);
    m_empty->setVisible(shown == Shown::empty);
    showPart(m_rows, shown == Shown::items);
    if (m_trailing)
        m_trailing->setVisible(shown == Shown::items);
}

} // namespace velmora
