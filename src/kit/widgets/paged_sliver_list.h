#pragma once

// A server-paged list as a section of a page: the first page's loading and error views, the
// empty view, the items as cards, grouped rows or tiles, and at the end either a loading row that
// asks for the next page once it scrolls into view, or the failure of that page with a retry.
//
//     auto *list = new PagedSliverList<Booking>(PagedListStyle::cards, new AppEmptyCard(…));
//     list->setItemBuilder([](const Booking &booking) { return new BookingCard(booking); });
//     list->bind(container, bookingsListProvider);
//     page->addContent(list);

#include "core/failure.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "platform/state/paged_list.h"
#include "kit/widgets/async_views.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <concepts>
#include <functional>
#include <type_traits>

class QTimer;
class QVBoxLayout;

namespace velmora {

class PagedBlocksLayout;

enum class PagedListStyle {
    cards,   // one item a row, 12 below each
    grouped, // one item a row inside the grouped rows of one group, closed after the last page
    tiles,   // as many columns of `tileWidth` as fit (1 to 4), 16 apart and 16 below each row
};

// The row at the end of a list with a further page: a loading view (16 around it) that calls
// `onLoadMore` once, after the first frame in which it is on screen (inside every scrolling view
// around it). A new row is made for every page loaded, so reaching the end again asks again.
class LoadMoreRow : public QWidget {
    Q_OBJECT
public:
    explicit LoadMoreRow(std::function<void()> onLoadMore, QWidget *parent = nullptr);

    bool hasAsked() const { return m_asked; }
    // Whether any part of it can be seen now.
    bool isOnScreen() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchScrolling();
    void checkSoon();
    void check();

    std::function<void()> m_onLoadMore;
    bool m_asked = false;
    bool m_pending = false;
};

// The view part of `PagedSliverList`, independent of the item type.
class PagedListView : public QWidget {
    Q_OBJECT
public:
    PagedListView(PagedListStyle style, QWidget *empty, QWidget *parent = nullptr);

    PagedListStyle style() const { return m_style; }
    void setTileWidth(int width);
    int tileWidth() const { return m_tileWidth; }
    // The columns of a style in `width`: 1 for cards and grouped rows; for tiles the whole number
    // of tile widths that fit, held between 1 and 4.
    static int columnsFor(PagedListStyle style, int tileWidth, int width);
    // The columns now.
    int columns() const;

    void setOnLoadMore(std::function<void()> onLoadMore) { m_onLoadMore = std::move(onLoadMore); }
    void setOnRetry(std::function<void()> onRetry) { m_onRetry = std::move(onRetry); }

    enum class Shown { loading, error, empty, items };
    Shown shown() const { return m_shown; }
    int itemCount() const;
    // The view of item `index` (inside its grouped row for `grouped`).
    QWidget *itemView(int index) const;
    // The last row: a LoadMoreRow, an AsyncErrorView of the next page, or null.
    QWidget *trailingRow() const { return m_trailing; }
    AsyncErrorView *errorView() const { return m_error; }
    QWidget *emptyView() const { return m_empty; }
    // The time a step of the event loop spends building a next page's rows (or a first page's
    // below the window), the first row always built: a frame of a list scrolled as its page
    // arrives stays near the few milliseconds of a plain scroll step, however long the page's
    // views take to build (4 ms a step left more steps over 8 ms than building the page at once
    // did; 2 ms fewer than either).
    static constexpr int appendBudgetMs = 2;
    // Whether rows of a page that arrived are still to be built (the rows shown so far are items
    // 0 to `itemCount()` - 1; the last row, `trailingRow()`, comes once they are all built).
    bool isAppending() const { return bool(m_pending.build); }

protected:
    void showLoading();
    void showError(const FailurePtr &error);
    // Shows `count` items. Views already built stay when `appendOnly` (a next page arrived);
    // otherwise every view is built again. `build(i)` makes the view of item i, and is called
    // again until the list's next change: a next page of a list on screen is built a few rows at
    // a time, one step of the event loop after another (see `appendBudgetMs`), so that a user
    // scrolling towards it sees no frame held up by a whole page of views; the first rows a list
    // shows are built to the fold at once and the rest of them the same way.
    void showItems(int count, bool appendOnly, const std::function<QWidget *(int)> &build, bool hasMore,
                   const FailurePtr &loadMoreError);

private:
    // What is left of a page being built a few rows a step.
    struct PendingPage {
        int count = 0;
        std::function<QWidget *(int)> build;
        bool hasMore = false;
        FailurePtr loadMoreError;
        int firstNew = 0;
    };

    void showOnly(Shown shown);
    void clearItems();
    void setTrailing(bool hasMore, const FailurePtr &loadMoreError, int count);
    // Builds the views of the items from `itemCount()` up to below `count`, or until `budgetMs` has
    // passed after the first of them (no limit when negative).
    void buildViews(int count, const std::function<QWidget *(int)> &build, int budgetMs);
    // Builds views of the items from `itemCount()` until they fill the height a window shows, or
    // up to below `count`.
    void buildToFold(int count, const std::function<QWidget *(int)> &build);
    // The grouped rows' ends, the trailing row and the items shown, once all `count` views are built.
    void finishItems(int count, int firstNew, bool hasMore, const FailurePtr &loadMoreError);
    void buildPendingStep();
    void dropPending();

    PagedListStyle m_style;
    int m_tileWidth = 320;
    QVBoxLayout *m_layout;
    QWidget *m_loadingBox;
    AsyncErrorView *m_error;
    QWidget *m_empty;
    QWidget *m_rows;
    // The items are kept in blocks of up to 60 (a page and the next), each a widget with its own
    // layout, so a page appended lays out and paints only its own block, however many rows are
    // shown above it.
    PagedBlocksLayout *m_blocksLayout;
    QList<QPointer<QWidget>> m_views; // the item views in order, each in its block
    QPointer<QWidget> m_trailing;
    int m_trailingCount = -1;
    FailurePtr m_trailingError;
    std::function<void()> m_onLoadMore;
    std::function<void()> m_onRetry;
    Shown m_shown = Shown::loading;
    PendingPage m_pending;
    // Single shot, no wait: it fires once the events already waiting have been handled, the window's
    // repaint among them.
    QTimer *m_pendingStep;
};

// A paged list of `T` items shown from the `PagedState` of a `PagedList`.
template <typename T>
class PagedSliverList final : public PagedListView {
public:
    using ItemBuilder = std::function<QWidget *(const T &item)>;

    PagedSliverList(PagedListStyle style, QWidget *empty, QWidget *parent = nullptr)
        : PagedListView(style, empty, parent)
    {
    }

    void setItemBuilder(ItemBuilder builder) { m_builder = std::move(builder); }

    // Shows a state of the list. Loading without a value shows the loading view, an error the
    // error view with its retry; a reload keeps the items on screen until the new first page
    // arrives, which then replaces them.
    void showState(const AsyncValue<PagedState<T>> &value)
    {
        if (value.hasError()) {
            m_stale = true;
            showError(value.error());
            return;
        }
        if (!value.hasValue()) {
            m_stale = true;
            showLoading();
            return;
        }
        if (value.isLoading()) {
            m_stale = true; // the items on screen belong to the list before the reload
            return;
        }
        const PagedState<T> &state = value.value();
        const bool appendOnly = !m_stale && extendsShown(state.items);
        m_stale = false;
        m_items = state.items;
        showItems(int(m_items.size()), appendOnly, [this](int i) { return m_builder(m_items.at(i)); },
                  state.hasMore(), state.loadMoreError);
    }

    // Observes the list while this view lives: the last row asks the list for its next page, the
    // retry of a failed first page invalidates it.
    template <typename P>
    void bind(ProviderContainer &container, const P &provider)
    {
        setOnRetry(invalidating(container, provider));
        setOnLoadMore([weak = container.weak(), held = HeldProvider<P>(provider)] {
            if (ProviderContainer *open = weak.get())
                fireAndForget(open->read(held.get().notifier()).loadMore(), "loading the next page of a list");
        });
        observe(this, container, provider, [this](const AsyncValue<PagedState<T>> &value) { showState(value); });
    }

private:
    // Whether `items` are the items on screen followed by more, so that only the new ones need
    // views. Items that can be compared are: a list whose shown items were edited in place is
    // built again rather than left showing the old ones.
    bool extendsShown(const QList<T> &items) const
    {
        if (items.size() < m_items.size())
            return false;
        if constexpr (std::equality_comparable<T>)
            return std::equal(m_items.cbegin(), m_items.cend(), items.cbegin());
        return true;
    }

    ItemBuilder m_builder;
    QList<T> m_items; // shares its data with the state shown
    bool m_stale = true;
};

} // namespace velmora
