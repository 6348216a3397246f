#pragma once

// The block every list page is made of, built in one call: the optional tab bar, the search field
// with its wait, the paged list, refreshing (F5, pulling past the top, and an optional button),
// and the empty view; the first page's failure with its retry is the list's own. Tabs, search and
// list come from providers; the empty view's texts from the page, asked again whenever the tab,
// the search or the language changes.
//
//     m_control = ListPageControl::build<Task>(this, taskListProvider, PagedListStyle::grouped)
//                     .tiles(340)
//                     .items([](const Task &task) { return new TaskTile(task, true); })
//                     .tabs(taskTabProvider, allTaskTabs(), [this](TaskTab tab) { return …; })
//                     .search(taskSearchProvider, [this] { return AppLocalizations::of(this).tasksSearch(); })
//                     .empty([this] { return ListEmpty{…}; })
//                     .create();
//
// While a search is typed the empty view says the kit's "No matches" with its hint and offers no
// action; otherwise it shows what the page's `empty` gives. Filter chips may stand in the search's
// row (`besideSearch`), and a card beside the list (`beside`). A page whose header holds more than
// the list's (a view that loads what the list is of) puts the tabs and the search into a box of its
// own there (`headerInto`); the list stays the page's content. A list that is one tab of a page
// (the tab's body is made again on each visit) is built `into` that body instead: its header and
// list go there, and the page keeps its own refresh.

#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace velmora {

class AppEmptyCard;
class AppEmptyView;
class AppIconButton;
class AppSearchField;

// What an empty list says: an icon, a title, a message and, with a label, one action.
struct ListEmpty {
    AppIcon icon;
    QString title;
    QString message;
    QString actionLabel = {};
    std::function<void()> action = {};
};

// How the empty view stands in the page: inside a card (most lists) or bare (tiles on the page).
enum class ListEmptyFrame { card, bare };

class ListPageControl final : public QObject {
    Q_OBJECT
public:
    template <typename T, typename ListProvider>
    class Builder;

    template <typename T, typename ListProvider>
    static Builder<T, ListProvider> build(AppPage *page, const ListProvider &list, PagedListStyle style);

    AppTabBar *tabBar() const { return m_tabs; }
    AppSearchField *searchField() const { return m_search; }
    AppIconButton *refreshButton() const { return m_refresh; }
    PagedListView *list() const { return m_list; }
    // The list as built for items of `T`.
    template <typename T>
    PagedSliverList<T> *listOf() const
    {
        return static_cast<PagedSliverList<T> *>(m_list);
    }
    AppEmptyView *emptyView() const { return m_emptyView; }
    // The card around the empty view; null for a bare one.
    AppEmptyCard *emptyCard() const { return m_emptyCard; }
    // Whether a search is typed (as the search provider holds it).
    bool searching() const { return !m_searchText.isEmpty(); }

    // Applies the texts again: the tabs, the search field's hint, the refresh button's tooltip and
    // the empty view. A page calls it when its own state changes what they say (a permission).
    void retranslate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ListPageControl(AppPage *page, QWidget *body);

    struct Parts {
        QWidget *extraHeader = nullptr;
        // The box the header goes into instead of the page's header; null: the page's.
        QWidget *headerBox = nullptr;
        QList<QWidget *> besideSearch;
        std::function<QList<AppTabBar::Tab>()> tabs;
        std::function<void(int)> selectTab;
        std::function<QString()> searchHint;
        std::function<void(const QString &)> setSearch;
        int searchWait = 0;
        std::function<QString()> refreshTooltip;
        std::function<ListEmpty()> empty;
        ListEmptyFrame emptyFrame = ListEmptyFrame::card;
    };
    // Makes the header (tabs, extra widget, search) and the empty view; the list is added by the
    // builder, which knows its item type.
    void assemble(Parts parts);
    // Shows `list` as the page's content, or under the header in the body it was built into.
    void place(QWidget *list);
    void showTab(int index);
    void showSearch(const QString &text);
    void showEmpty();
    QWidget *emptyWidget() const;

    QPointer<AppPage> m_page;
    // The page whose language changes the texts: compared, never used.
    const QObject *m_watched;
    // The tab's body the block was built into; null: the page itself.
    QWidget *m_body;
    Parts m_parts;
    AppTabBar *m_tabs = nullptr;
    AppSearchField *m_search = nullptr;
    AppIconButton *m_refresh = nullptr;
    PagedListView *m_list = nullptr;
    AppEmptyCard *m_emptyCard = nullptr;
    AppEmptyView *m_emptyView = nullptr;
    QString m_searchText;
    int m_tab = -1;
};

// Waits for the first page of `list` made again; a failure shows in the list itself.
template <typename ListProvider>
QCoro::Task<void> reloadPagedList(WeakContainer weak, HeldProvider<ListProvider> list)
{
    ProviderContainer *container = weak.get();
    if (!container)
        co_return;
    container->invalidate(list.get());
    const auto firstPage = container->read(list.get().future());
    try {
        co_await firstPage;
    } catch (...) {
        // The list shows the failure with its retry; the refresh only has to end.
    }
}

template <typename T, typename ListProvider>
class ListPageControl::Builder {
public:
    Builder(AppPage *page, const ListProvider &list, PagedListStyle style)
        : m_page(page), m_list(list), m_style(style)
    {
    }

    // Tiles `width` wide (for the tiles style; the others ignore it).
    Builder &tiles(int width)
    {
        m_tileWidth = width;
        return *this;
    }
    Builder &items(std::function<QWidget *(const T &)> build)
    {
        m_items = std::move(build);
        return *this;
    }
    // One tab per value of `values`, labelled by `tab`; the selected one is `provider`'s value.
    template <typename P, typename V, typename F>
    Builder &tabs(const P &provider, QList<V> values, F tab)
    {
        m_parts.tabs = [values, tab = std::function<AppTabBar::Tab(const V &)>(std::move(tab))] {
            QList<AppTabBar::Tab> all;
            for (const V &value : values)
                all.append(tab(value));
            return all;
        };
        m_parts.selectTab = [page = m_page, held = HeldProvider<P>(provider), values](int index) {
            if (index < 0 || index >= values.size())
                return;
            if (ProviderContainer *scope = findContainer(page))
                scope->read(held.get().notifier()).set(values.at(index));
        };
        m_observeTab = [held = HeldProvider<P>(provider), values](ListPageControl *control, ProviderContainer &container) {
            observe(control, container, held.get(),
                    [control, values](const V &value) { control->showTab(int(values.indexOf(value))); });
        };
        return *this;
    }
    // A widget between the tabs and the search field (a banner).
    Builder &belowTabs(QWidget *widget)
    {
        m_parts.extraHeader = widget;
        return *this;
    }
    // Views after the search field in its row (filter chips); the row wraps when narrow.
    Builder &besideSearch(QList<QWidget *> widgets)
    {
        m_parts.besideSearch = std::move(widgets);
        return *this;
    }
    // A search field whose text (after its wait, 300 ms unless given) goes into `provider`.
    template <typename P>
    Builder &search(const P &provider, std::function<QString()> hint, int wait = 0)
    {
        m_parts.searchHint = std::move(hint);
        m_parts.searchWait = wait;
        m_parts.setSearch = [page = m_page, held = HeldProvider<P>(provider)](const QString &text) {
            if (ProviderContainer *scope = findContainer(page))
                scope->read(held.get().notifier()).set(text);
        };
        m_observeSearch = [held = HeldProvider<P>(provider)](ListPageControl *control, ProviderContainer &container) {
            observe(control, container, held.get(), [control](const QString &text) { control->showSearch(text); });
        };
        return *this;
    }
    // A refresh button (placed by the page among its actions) with `tooltip`.
    Builder &refreshButton(std::function<QString()> tooltip)
    {
        m_parts.refreshTooltip = std::move(tooltip);
        return *this;
    }
    // A view beside the list (a card of totals): side by side from 960 wide, `width` wide at the
    // end; above the list on narrower windows.
    Builder &beside(QWidget *side, int width = 380)
    {
        m_side = side;
        m_sideWidth = width;
        return *this;
    }
    Builder &empty(std::function<ListEmpty()> empty, ListEmptyFrame frame = ListEmptyFrame::card)
    {
        m_parts.empty = std::move(empty);
        m_parts.emptyFrame = frame;
        return *this;
    }
    // Puts the tabs, the extra widget and the search into `box` (a widget with a vertical layout in
    // the page's own header) rather than making them the page's header.
    Builder &headerInto(QWidget *box)
    {
        m_parts.headerBox = box;
        return *this;
    }
    // Builds into `body` (a widget with a vertical layout, one tab of the page) rather than the
    // page's header and content; the control goes with the body, and the page's refresh stays
    // the page's.
    Builder &into(QWidget *body)
    {
        m_body = body;
        return *this;
    }

    // Builds the block into the page: the header, the list as the page's content and the refresh.
    ListPageControl *create()
    {
        auto *control = new ListPageControl(m_page, m_body);
        control->assemble(std::move(m_parts));
        ProviderContainer &container = containerOf(m_page);
        auto *list = new PagedSliverList<T>(m_style, control->emptyWidget());
        list->setTileWidth(m_tileWidth);
        list->setItemBuilder(std::move(m_items));
        list->bind(container, m_list.get());
        control->place(m_side ? static_cast<QWidget *>(new AppDetailSlivers(list, m_side, m_sideWidth)) : list);
        control->m_list = list;
        if (!m_body) {
            m_page->setOnRefresh([weak = container.weak(), held = m_list] {
                return reloadPagedList(weak, held);
            });
        }
        if (m_observeTab)
            m_observeTab(control, container);
        if (m_observeSearch)
            m_observeSearch(control, container);
        control->retranslate();
        return control;
    }

private:
    AppPage *m_page;
    HeldProvider<ListProvider> m_list;
    PagedListStyle m_style;
    int m_tileWidth = 320;
    QWidget *m_body = nullptr;
    QWidget *m_side = nullptr;
    int m_sideWidth = 380;
    std::function<QWidget *(const T &)> m_items;
    Parts m_parts;
    std::function<void(ListPageControl *, ProviderContainer &)> m_observeTab;
    std::function<void(ListPageControl *, ProviderContainer &)> m_observeSearch;
};

template <typename T, typename ListProvider>
ListPageControl::Builder<T, ListProvider> ListPageControl::build(AppPage *page, const ListProvider &list,
                                                                  PagedListStyle style)
{
    return Builder<T, ListProvider>(page, list, style);
}

} // namespace velmora
