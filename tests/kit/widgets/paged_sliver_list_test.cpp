#include "kit/design_system/design_test_support.h"

#include "platform/async/shared_future.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/widgets/paged_sliver_list.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// The server in miniature: every page waits until the test answers it.
struct Server {
    QList<PageRequest> requests;
    std::vector<std::shared_ptr<Completer<Result<Paged<QString>>>>> answers;

    QCoro::Task<Result<Paged<QString>>> fetch(PageRequest page)
    {
        requests.append(page);
        answers.push_back(std::make_shared<Completer<Result<Paged<QString>>>>());
        const auto future = answers.back()->future();
        co_return co_await future;
    }
    void page(int index, int total)
    {
        const PageRequest &request = requests.at(index);
        Paged<QString> paged;
        const int first = (request.page - 1) * request.perPage;
        for (int i = first; i < qMin(total, first + request.perPage); ++i)
            paged.items.append(QStringLiteral("Item %1").arg(i + 1));
        paged.meta = {request.page, total, (total + request.perPage - 1) / request.perPage};
        answers.at(size_t(index))->complete(Ok{paged});
    }
    void fail(int index) { answers.at(size_t(index))->complete(Err{FailurePtr(NetworkFailure::instance())}); }
    // Answers request `index` with the first page, whatever page it asked for (a server that
    // never moves on).
    void firstPageAgain(int index, int total)
    {
        Paged<QString> paged;
        for (int i = 0; i < qMin(total, 30); ++i)
            paged.items.append(QStringLiteral("Item %1").arg(i + 1));
        paged.meta = {1, total, (total + 29) / 30};
        answers.at(size_t(index))->complete(Ok{paged});
    }
};

Server *server = nullptr;

class Names final : public PagedList<QString> {
protected:
    QCoro::Task<Result<Paged<QString>>> fetch(Ref, PageRequest request) override { return server->fetch(request); }
};
const AsyncNotifierProvider<Names> namesProvider{{.autoDispose = true}};

PagedState<QString> stateOf(int count, bool hasMore, FailurePtr loadMoreError = nullptr)
{
    PagedState<QString> state;
    for (int i = 0; i < count; ++i)
        state.items.append(QStringLiteral("Item %1").arg(i + 1));
    state.meta = {1, hasMore ? count + 1 : count, hasMore ? 2 : 1};
    state.loadMoreError = std::move(loadMoreError);
    return state;
}

QWidget *card(const QString &name)
{
    auto *text = new AppText(name, AppTextStyle::bodyMedium);
    text->setObjectName(name);
    auto *c = new AppCard(text);
    c->setMinimumHeight(60);
    return c;
}

// A list of `style` (tiles 300 wide) at the top of `window`.
PagedSliverList<QString> *listAtTheTop(QWidget *window, PagedListStyle style)
{
    auto *list = new PagedSliverList<QString>(style, nullptr);
    list->setTileWidth(300);
    list->setItemBuilder(card);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list, 0, Qt::AlignTop);
    return list;
}

} // namespace

Q_DECLARE_METATYPE(velmora::PagedListStyle)

class PagedSliverListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { useKitTheme(QStringLiteral("en")); }
    void init()
    {
        m_server = std::make_unique<Server>();
        server = m_server.get();
    }

    void statesBeforeTheItems()
    {
        PagedSliverList<QString> list(PagedListStyle::cards, new QLabel(QStringLiteral("No bookings yet")));
        list.setItemBuilder(card);
        int retries = 0;
        list.setOnRetry([&retries] { ++retries; });
        list.showState(AsyncValue<PagedState<QString>>::loading());
        QCOMPARE(list.shown(), PagedListView::Shown::loading);
        list.showState(AsyncValue<PagedState<QString>>::error(NetworkFailure::instance()));
        QCOMPARE(list.shown(), PagedListView::Shown::error);
        QTest::mouseClick(list.errorView()->actionButton(), Qt::LeftButton);
        QCOMPARE(retries, 1);
        list.showState(AsyncValue<PagedState<QString>>::data(stateOf(0, false)));
        QCOMPARE(list.shown(), PagedListView::Shown::empty);
        QVERIFY(!list.emptyView()->isHidden());
        QCOMPARE(list.trailingRow(), nullptr);
    }

    void lastPageHasNoExtraRow()
    {
        PagedSliverList<QString> list(PagedListStyle::cards, nullptr);
        list.setItemBuilder(card);
        list.showState(AsyncValue<PagedState<QString>>::data(stateOf(5, false)));
        QCOMPARE(list.itemCount(), 5);
        QCOMPARE(list.trailingRow(), nullptr);
        list.showState(AsyncValue<PagedState<QString>>::data(stateOf(5, true)));
        QVERIFY(qobject_cast<LoadMoreRow *>(list.trailingRow()));
    }

    // A page with the list in a scrolling page: the next page is asked for once the end scrolls
    // into view, once per page; a failed page shows its error under the items and retries there.
    void scrollingToTheEndLoadsTheNextPageOnce()
    {
        auto window = makeWindow(400, 500);
        ProviderContainer container;
        provideContainer(window.get(), container);
        auto *scroll = new QScrollArea(window.get());
        scroll->setWidgetResizable(true);
        auto *list = new PagedSliverList<QString>(PagedListStyle::cards, nullptr);
        list->setItemBuilder(card);
        scroll->setWidget(list);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
        list->bind(container, namesProvider);
        settle();

        QCOMPARE(m_server->requests.size(), 1);
        QCOMPARE(list->shown(), PagedListView::Shown::loading);
        m_server->page(0, 75);
        QTRY_COMPARE(list->itemCount(), 30);
        auto *more = qobject_cast<LoadMoreRow *>(list->trailingRow());
        QVERIFY(more);
        // Off screen at the end of a long list: nothing is asked yet.
        QTest::qWait(50);
        QVERIFY(!more->isOnScreen());
        QCOMPARE(m_server->requests.size(), 1);

        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTRY_COMPARE(m_server->requests.size(), 2);
        QCOMPARE(m_server->requests[1], (PageRequest{2, 30}));
        // Scrolling about while the page loads asks nothing more.
        scroll->verticalScrollBar()->setValue(0);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTest::qWait(50);
        QCOMPARE(m_server->requests.size(), 2);
        QCOMPARE(list->trailingRow(), more);

        // The page fails: its error is the last row, under the 30 items, and retries page 2.
        m_server->fail(1);
        QTRY_VERIFY(qobject_cast<AsyncErrorView *>(list->trailingRow()));
        QCOMPARE(list->itemCount(), 30);
        auto *failed = qobject_cast<AsyncErrorView *>(list->trailingRow());
        QCOMPARE(failed->error()->kind(), FailureKind::network);
        QTest::mouseClick(failed->actionButton(), Qt::LeftButton);
        QTRY_COMPARE(m_server->requests.size(), 3);
        QCOMPARE(m_server->requests[2], (PageRequest{2, 30}));

        // It arrives: the items grow in place (the first views stay) and a new row waits at the end.
        QWidget *first = list->itemView(0);
        m_server->page(2, 75);
        QTRY_COMPARE(list->itemCount(), 60);
        QCOMPARE(list->itemView(0), first);
        QVERIFY(list->findChild<AppText *>(QStringLiteral("Item 60")));
        QTRY_VERIFY(qobject_cast<LoadMoreRow *>(list->trailingRow()));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTRY_COMPARE(m_server->requests.size(), 4);
        QCOMPARE(m_server->requests[3], (PageRequest{3, 30}));
        m_server->page(3, 75);
        QTRY_COMPARE(list->itemCount(), 75);
        QCOMPARE(list->trailingRow(), nullptr);
        settle();
        QCOMPARE(m_server->requests.size(), 4);
    }

    // A server whose answer never moves to the next page once kept the list asking for page 2 as
    // fast as the rows came, each time adding the first 30 rows again. The list stops with a
    // failure instead: no row twice, nothing asked until the member retries.
    void anAnswerThatNeverAdvancesStopsTheList()
    {
        auto window = makeWindow(400, 500);
        ProviderContainer container;
        provideContainer(window.get(), container);
        auto *scroll = new QScrollArea(window.get());
        scroll->setWidgetResizable(true);
        auto *list = new PagedSliverList<QString>(PagedListStyle::cards, nullptr);
        list->setItemBuilder(card);
        scroll->setWidget(list);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
        list->bind(container, namesProvider);
        settle();
        m_server->page(0, 90);
        QTRY_COMPARE(list->itemCount(), 30);
        QVERIFY(qobject_cast<LoadMoreRow *>(list->trailingRow()));
        QTest::qWait(50);

        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTRY_COMPARE(m_server->requests.size(), 2);
        QCOMPARE(m_server->requests[1], (PageRequest{2, 30}));
        m_server->firstPageAgain(1, 90);
        QTRY_VERIFY(qobject_cast<AsyncErrorView *>(list->trailingRow()));
        QCOMPARE(list->itemCount(), 30);
        QCOMPARE(list->findChildren<AppText *>(QStringLiteral("Item 1")).size(), 1);
        QCOMPARE(qobject_cast<AsyncErrorView *>(list->trailingRow())->error()->code().value_or(QString()),
                 pageNotAdvancedCode);
        // At the end of the list, nothing more is asked by itself.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTest::qWait(100);
        QCOMPARE(m_server->requests.size(), 2);
    }

    void reloadReplacesTheItems()
    {
        PagedSliverList<QString> list(PagedListStyle::cards, nullptr);
        list.setItemBuilder(card);
        list.showState(AsyncValue<PagedState<QString>>::data(stateOf(3, false)));
        QWidget *first = list.itemView(0);
        const auto before = AsyncValue<PagedState<QString>>::data(stateOf(3, false));
        list.showState(AsyncValue<PagedState<QString>>::loading().withPreviousValue(before));
        QCOMPARE(list.shown(), PagedListView::Shown::items); // kept on screen while it reloads
        QCOMPARE(list.itemView(0), first);
        list.showState(AsyncValue<PagedState<QString>>::data(stateOf(3, false)));
        QVERIFY(list.itemView(0) != first);
    }

    // A list whose items change without a reload (an item edited in place) shows the new items;
    // a next page keeps the views already shown.
    void changedItemsAreBuiltAgain()
    {
        PagedSliverList<QString> list(PagedListStyle::cards, nullptr);
        list.setItemBuilder(card);
        PagedState<QString> state = stateOf(3, true);
        list.showState(AsyncValue<PagedState<QString>>::data(state));
        QWidget *first = list.itemView(0);

        state.items.append(QStringLiteral("Item 4"));
        list.showState(AsyncValue<PagedState<QString>>::data(state));
        QCOMPARE(list.itemCount(), 4);
        QCOMPARE(list.itemView(0), first);

        state.items[1] = QStringLiteral("Item 2, renamed");
        list.showState(AsyncValue<PagedState<QString>>::data(state));
        QCOMPARE(list.itemCount(), 4);
        QVERIFY(list.itemView(1)->findChild<AppText *>(QStringLiteral("Item 2, renamed")));
        QVERIFY(!list.itemView(1)->findChild<AppText *>(QStringLiteral("Item 2")));
    }

    void columns_data()
    {
        QTest::addColumn<PagedListStyle>("style");
        QTest::addColumn<int>("tileWidth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("tiles of 300 in 1000") << PagedListStyle::tiles << 300 << 1000 << 3;
        QTest::newRow("tiles of 300 in 200") << PagedListStyle::tiles << 300 << 200 << 1;
        QTest::newRow("tiles of 300 in 2000") << PagedListStyle::tiles << 300 << 2000 << 4;
        QTest::newRow("exactly two") << PagedListStyle::tiles << 300 << 600 << 2;
        QTest::newRow("cards") << PagedListStyle::cards << 300 << 2000 << 1;
        QTest::newRow("grouped") << PagedListStyle::grouped << 300 << 2000 << 1;
    }
    void columns()
    {
        QFETCH(PagedListStyle, style);
        QFETCH(int, tileWidth);
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(PagedListView::columnsFor(style, tileWidth, width), columns);
    }

    void tilesFollowTheWidth()
    {
        auto window = makeWindow(1000, 800);
        auto *list = listAtTheTop(window.get(), PagedListStyle::tiles);
        list->showState(AsyncValue<PagedState<QString>>::data(stateOf(5, false)));
        settle();
        QCOMPARE(list->columns(), 3);
        // Cells of equal width 16 apart; the last row of 2 leaves its third cell empty.
        const QRect a = list->itemView(0)->geometry();
        const QRect b = list->itemView(1)->geometry();
        const QRect d = list->itemView(3)->geometry();
        const QRect e = list->itemView(4)->geometry();
        QCOMPARE(a.width(), b.width());
        QCOMPARE(b.left() - a.right() - 1, 16);
        QCOMPARE(d.top() - a.bottom() - 1, 16);
        QCOMPARE(d.left(), a.left());
        QCOMPARE(e.left(), b.left());

        window->resize(400, 800);
        settle();
        QCOMPARE(list->columns(), 1);
        QCOMPARE(list->itemView(1)->geometry().left(), list->itemView(0)->geometry().left());
    }

    // Rows that come while the list's window is not shown yet (a page being built answers from data
    // at hand) are placed at the width the window has once it is shown, or painted without being
    // shown: three tiles 16 apart on the first row, the fourth under the first.
    void rowsShownBeforeTheirWindowArePlacedAtItsWidth_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("the window shown") << true;
        QTest::newRow("the window painted without being shown") << false;
    }
    void rowsShownBeforeTheirWindowArePlacedAtItsWidth()
    {
        QFETCH(bool, shown);
        auto window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        auto *list = listAtTheTop(window.get(), PagedListStyle::tiles);
        list->showState(AsyncValue<PagedState<QString>>::data(stateOf(5, false)));
        if (shown) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        } else {
            QVERIFY(!window->grab().isNull());
        }
        QCOMPARE(list->columns(), 3);
        const QRect a = list->itemView(0)->geometry();
        const QRect b = list->itemView(1)->geometry();
        const QRect c = list->itemView(2)->geometry();
        const QRect d = list->itemView(3)->geometry();
        QCOMPARE(b.left() - a.right() - 1, 16);
        QCOMPARE(c.left() - b.right() - 1, 16);
        QVERIFY(c.right() < list->width());
        QVERIFY(a.width() > 250);
        QCOMPARE(d.left(), a.left());
        QCOMPARE(d.top() - a.bottom() - 1, 16);
    }

    void groupedClosesAfterTheLastPage()
    {
        PagedSliverList<QString> list(PagedListStyle::grouped, nullptr);
        list.setItemBuilder(card);
        list.showState(AsyncValue<PagedState<QString>>::data(stateOf(5, false)));
        auto row = [&list](int i) { return qobject_cast<AppGroupedRow *>(list.itemView(i)); };
        QVERIFY(row(0)->isFirst());
        QVERIFY(!row(0)->isLast());
        QVERIFY(row(4)->isLast());
        QVERIFY(!row(4)->isFirst());

        PagedSliverList<QString> more(PagedListStyle::grouped, nullptr);
        more.setItemBuilder(card);
        more.showState(AsyncValue<PagedState<QString>>::data(stateOf(5, true)));
        for (int i = 0; i < 5; ++i)
            QVERIFY(!qobject_cast<AppGroupedRow *>(more.itemView(i))->isLast());
    }

    // Pages arrive one after another into a list in a window: every item stands where it would in
    // one grid of `columns` (cells of one row side by side, each row under the one before), pages
    // 2 and 3 after the first page's items in order, and the items shown before keep their places.
    void pagesAppendInOrderInOneGrid_data()
    {
        QTest::addColumn<PagedListStyle>("style");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("cards") << PagedListStyle::cards << 600 << 1;
        QTest::newRow("grouped") << PagedListStyle::grouped << 600 << 1;
        QTest::newRow("tiles in 3 columns") << PagedListStyle::tiles << 1000 << 3;
        QTest::newRow("tiles in 4 columns") << PagedListStyle::tiles << 1300 << 4;
    }
    void pagesAppendInOrderInOneGrid()
    {
        QFETCH(PagedListStyle, style);
        QFETCH(int, width);
        QFETCH(int, columns);
        auto window = makeWindow(width, 700);
        auto *list = listAtTheTop(window.get(), style);
        list->showState(AsyncValue<PagedState<QString>>::data(stateOf(30, true)));
        settle();
        QList<QRect> firstPage;
        for (int i = 0; i < 30; ++i)
            firstPage.append(placeIn(list, i));
        QWidget *first = list->itemView(0);
        list->showState(AsyncValue<PagedState<QString>>::data(stateOf(60, true)));
        list->showState(AsyncValue<PagedState<QString>>::data(stateOf(90, true)));
        QVERIFY(builtWhole(list));

        QCOMPARE(list->itemCount(), 90);
        QCOMPARE(list->itemView(0), first);
        QCOMPARE(list->columns(), columns);
        for (int i = 0; i < 30; ++i)
            QCOMPARE(placeIn(list, i), firstPage.at(i));
        for (int i = 0; i < 90; ++i)
            QVERIFY(list->itemView(i)->findChild<AppText *>(QStringLiteral("Item %1").arg(i + 1)));
        checkGrid(list, 90, columns);
    }

    // Resizing the window reflows the tiles of every page as one grid, the rows running on across
    // the pages (no row left short where a page ends).
    void tilesOfEveryPageReflowOnResize()
    {
        auto window = makeWindow(1000, 700);
        auto *list = listAtTheTop(window.get(), PagedListStyle::tiles);
        for (int count = 30; count <= 150; count += 30)
            list->showState(AsyncValue<PagedState<QString>>::data(stateOf(count, count < 150)));
        QVERIFY(builtWhole(list));
        checkGrid(list, 150, 3);
        for (const auto &[width, columns] : {std::pair{1300, 4}, std::pair{650, 2}, std::pair{400, 1}, std::pair{1000, 3}}) {
            window->resize(width, 700);
            settle();
            QCOMPARE(list->columns(), columns);
            checkGrid(list, 150, columns);
        }
        // A new tile width reflows them too.
        list->setTileWidth(200);
        settle();
        QCOMPARE(list->columns(), 4);
        checkGrid(list, 150, 4);
    }

    // A list rebuilt (a reload, a filter) after several pages shows only the new items: the views
    // of every page shown before go, the first page's new views stand at the top.
    void aRebuildAfterSeveralPagesStartsAfresh()
    {
        auto window = makeWindow(600, 700);
        auto *list = listAtTheTop(window.get(), PagedListStyle::grouped);
        for (int count = 30; count <= 150; count += 30)
            list->showState(AsyncValue<PagedState<QString>>::data(stateOf(count, true)));
        QVERIFY(builtWhole(list));
        QList<QPointer<QWidget>> before;
        for (int i = 0; i < 150; ++i)
            before.append(list->itemView(i));
        const auto shown = AsyncValue<PagedState<QString>>::data(stateOf(150, true));
        list->showState(AsyncValue<PagedState<QString>>::loading().withPreviousValue(shown));
        PagedState<QString> filtered = stateOf(20, false);
        filtered.items[0] = QStringLiteral("Only match");
        list->showState(AsyncValue<PagedState<QString>>::data(filtered));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(list->itemCount(), 20);
        QCOMPARE(list->itemView(20), nullptr);
        QCOMPARE(list->trailingRow(), nullptr);
        for (const QPointer<QWidget> &old : before)
            QVERIFY(!old); // gone, not merely hidden
        QVERIFY(list->itemView(0)->findChild<AppText *>(QStringLiteral("Only match")));
        QCOMPARE(placeIn(list, 0).top(), 0);
        checkGrid(list, 20, 1);
        auto row = [&list](int i) { return qobject_cast<AppGroupedRow *>(list->itemView(i)); };
        QVERIFY(row(0)->isFirst());
        QVERIFY(row(19)->isLast());
        QVERIFY(!row(18)->isLast());
    }

    // Grouped rows over several pages: the last row of a page is closed only once no page follows.
    void groupedRowsCloseOnlyAtTheEndOfTheLastPage()
    {
        PagedSliverList<QString> list(PagedListStyle::grouped, nullptr);
        list.setItemBuilder(card);
        auto row = [&list](int i) { return qobject_cast<AppGroupedRow *>(list.itemView(i)); };
        list.showState(AsyncValue<PagedState<QString>>::data(stateOf(30, true)));
        list.showState(AsyncValue<PagedState<QString>>::data(stateOf(60, true)));
        for (int i = 0; i < 60; ++i) {
            QCOMPARE(row(i)->isFirst(), i == 0);
            QVERIFY(!row(i)->isLast());
        }
        list.showState(AsyncValue<PagedState<QString>>::data(stateOf(75, false)));
        for (int i = 0; i < 75; ++i) {
            QCOMPARE(row(i)->isFirst(), i == 0);
            QCOMPARE(row(i)->isLast(), i == 74);
        }
    }

    // A next page of a list on screen is built a few rows a step of the event loop, in order, and
    // the row that asked for it stays until the last one: a page that arrives meanwhile goes on
    // from there, an error or a reload drops what is left. The first rows after the loading view
    // are built at once as far as the window reaches, the rest of the page the same way; rows
    // that replace rows on screen are built whole.
    void aNextPageOnScreenIsBuiltOverSeveralSteps()
    {
        using Value = AsyncValue<PagedState<QString>>;
        auto window = makeWindow(600, 700);
        auto *list = listAtTheTop(window.get(), PagedListStyle::grouped);
        // Every row outlasts a step's time: one row a step.
        list->setItemBuilder([](const QString &name) {
            QThread::msleep(PagedListView::appendBudgetMs + 1);
            return card(name);
        });
        settle(); // the list is shown with its window
        QVERIFY(list->isVisible());
        list->showState(Value::data(stateOf(30, true)));
        QCOMPARE(list->shown(), PagedListView::Shown::items);
        const int atOnce = list->itemCount();
        QVERIFY2(atOnce > 0 && atOnce < 30, qPrintable(QString::number(atOnce)));
        QVERIFY(list->isAppending());
        QCOMPARE(list->trailingRow(), nullptr);
        // Laid out (no step of the building run yet), those rows reach past the window's bottom.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(list->itemCount(), atOnce);
        const QWidget *lastAtOnce = list->itemView(atOnce - 1);
        QVERIFY(lastAtOnce->mapTo(window.get(), QPoint(0, lastAtOnce->height())).y() >= window->height());
        QVERIFY(builtWhole(list));
        QCOMPARE(list->itemCount(), 30);
        for (int i = 0; i < 30; ++i)
            QVERIFY(list->itemView(i)->findChild<AppText *>(QStringLiteral("Item %1").arg(i + 1)));
        const QPointer<QWidget> asking = list->trailingRow();
        QVERIFY(qobject_cast<LoadMoreRow *>(asking.data()));
        const QPointer<QWidget> first = list->itemView(0);

        list->showState(Value::data(stateOf(60, true)));
        QCOMPARE(list->itemCount(), 31);
        QVERIFY(list->isAppending());
        int built = list->itemCount();
        while (list->itemCount() < 40) {
            QVERIFY(QTest::qWaitFor([&] { return list->itemCount() > built; }, patience(5000)));
            QVERIFY(list->itemCount() < 60);
            QCOMPARE(list->trailingRow(), asking.data());
            built = list->itemCount();
        }

        // Another page meanwhile: the rows built stay, the rest follow them.
        QPointer<QWidget> thirtyFirst = list->itemView(30);
        list->showState(Value::data(stateOf(90, true)));
        QCOMPARE(list->itemCount(), built + 1);
        QCOMPARE(list->itemView(0), first.data());
        QCOMPARE(list->itemView(30), thirtyFirst.data());
        QVERIFY(builtWhole(list));
        QCOMPARE(list->itemCount(), 90);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!asking); // replaced by the next page's row once the last row was built
        QVERIFY(qobject_cast<LoadMoreRow *>(list->trailingRow()));
        for (int i = 0; i < 90; ++i) {
            QVERIFY(list->itemView(i)->findChild<AppText *>(QStringLiteral("Item %1").arg(i + 1)));
            QVERIFY(!qobject_cast<AppGroupedRow *>(list->itemView(i))->isLast());
        }

        // A reload that keeps the rows on screen until its answer replaces them whole at once (a
        // list scrolled down is not cut short under the member), the group closed at its end.
        list->showState(Value::loading().withPreviousValue(Value::data(stateOf(90, true))));
        list->showState(Value::data(stateOf(45, false)));
        QCOMPARE(list->itemCount(), 45);
        QVERIFY(!list->isAppending());
        QCOMPARE(list->trailingRow(), nullptr);
        QVERIFY(qobject_cast<AppGroupedRow *>(list->itemView(44))->isLast());

        // An error while a page is built: no row after it.
        list->showState(Value::data(stateOf(120, true)));
        QVERIFY(list->isAppending());
        list->showState(Value::error(NetworkFailure::instance()));
        QVERIFY(!list->isAppending());
        const int afterError = list->itemCount();
        QTest::qWait(50);
        QCOMPARE(list->itemCount(), afterError);

        // After the loading view of a reload that dropped the rows: to the window's bottom at
        // once again, the rest after it, the group closed at its end.
        list->showState(Value::loading());
        list->showState(Value::data(stateOf(45, false)));
        QCOMPARE(list->itemCount(), atOnce);
        QVERIFY(list->isAppending());
        QVERIFY(!qobject_cast<AppGroupedRow *>(list->itemView(atOnce - 1))->isLast());
        QVERIFY(builtWhole(list));
        QCOMPARE(list->itemCount(), 45);
        QCOMPARE(list->trailingRow(), nullptr);
        QVERIFY(qobject_cast<AppGroupedRow *>(list->itemView(44))->isLast());

        // A list with a further page, shown loading, then its first rows again: the row that
        // asked for the old list's next page is not shown under the new rows, and none asks
        // before the last of them is built.
        list->showState(Value::data(stateOf(30, true)));
        QVERIFY(qobject_cast<LoadMoreRow *>(list->trailingRow()));
        list->showState(Value::loading());
        list->showState(Value::data(stateOf(30, true)));
        QVERIFY(list->isAppending());
        QVERIFY(!list->trailingRow() || !list->trailingRow()->isVisibleTo(list));
        QVERIFY(builtWhole(list));
        QVERIFY(qobject_cast<LoadMoreRow *>(list->trailingRow()));
        QVERIFY(list->trailingRow()->isVisibleTo(list));
    }

private:
    // Waits until a next page is built to its last row, then for the layouts.
    static bool builtWhole(const PagedListView *list)
    {
        const bool built = QTest::qWaitFor([list] { return !list->isAppending(); }, patience(10000));
        settle();
        return built;
    }

    // Where item `i` stands inside the list.
    static QRect placeIn(const PagedListView *list, int i)
    {
        const QWidget *view = list->itemView(i);
        return QRect(view->mapTo(list, QPoint(0, 0)), view->size());
    }

    // Checks that the first `count` items stand as one grid of `columns`: each one in its column's
    // place, at the top of its row, every row under the one before by the tallest cell above and
    // the style's gap, and nothing overlapping.
    static void checkGrid(const PagedListView *list, int count, int columns)
    {
        const int rowGap = list->style() == PagedListStyle::cards ? 12 : list->style() == PagedListStyle::tiles ? 16 : 0;
        int rowTop = placeIn(list, 0).top();
        for (int first = 0; first < count; first += columns) {
            int rowHeight = 0;
            for (int i = first; i < std::min(count, first + columns); ++i) {
                const QRect place = placeIn(list, i);
                QVERIFY2(list->itemView(i)->isVisibleTo(list), qPrintable(QStringLiteral("item %1 hidden").arg(i)));
                QCOMPARE(place.top(), rowTop);
                QCOMPARE(place.left(), placeIn(list, i - first).left());
                QCOMPARE(place.width(), placeIn(list, 0).width());
                rowHeight = std::max(rowHeight, place.height());
            }
            rowTop += rowHeight + rowGap;
        }
    }

    std::unique_ptr<Server> m_server;
};

VELMORA_TEST_CLASS(PagedSliverListTest)
#include "paged_sliver_list_test.moc"
