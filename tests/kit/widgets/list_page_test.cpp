// The list page control: its tabs and search write their providers and follow them, its empty view
// says "No matches" while a search is typed and the page's own texts otherwise, and a refresh
// reloads the list and lasts until the first page is back.

#include "kit/design_system/design_test_support.h"

#include "platform/async/shared_future.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/widgets/list_page.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

enum class Shelf { fruit, vegetables };

// What the list asked the server for, and the answers the test gives.
struct ShelfServer {
    struct Asked {
        Shelf shelf;
        QString search;
    };
    QList<Asked> asked;
    std::vector<std::shared_ptr<Completer<Result<Paged<QString>>>>> answers;

    QCoro::Task<Result<Paged<QString>>> fetch(Shelf shelf, QString search)
    {
        asked.append({shelf, search});
        answers.push_back(std::make_shared<Completer<Result<Paged<QString>>>>());
        const auto future = answers.back()->future();
        co_return co_await future;
    }
    void answer(int index, int count)
    {
        Paged<QString> paged;
        for (int i = 0; i < count; ++i)
            paged.items.append(QStringLiteral("Item %1").arg(i + 1));
        paged.meta = {1, count, 1};
        answers.at(size_t(index))->complete(Ok{paged});
    }
    void fail(int index) { answers.at(size_t(index))->complete(Err{FailurePtr(NetworkFailure::instance())}); }
};

ShelfServer *shelfServer = nullptr;

const StateProvider<Shelf> shelfTabProvider{Shelf::fruit};
const StateProvider<QString> shelfSearchProvider{QString()};

class ShelfItems final : public PagedList<QString> {
protected:
    QCoro::Task<Result<Paged<QString>>> fetch(Ref ref, PageRequest) override
    {
        const Shelf shelf = ref.watch(shelfTabProvider);
        const QString search = ref.watch(shelfSearchProvider);
        return shelfServer->fetch(shelf, search);
    }
};
const AsyncNotifierProvider<ShelfItems> shelfItemsProvider{{.autoDispose = true}};

// The texts of the page, in a language the test switches.
bool shelfArabic = false;

QString shelfName(Shelf shelf)
{
    if (shelf == Shelf::fruit)
        return shelfArabic ? QStringLiteral("فاكهة") : QStringLiteral("Fruit");
    return shelfArabic ? QStringLiteral("خضار") : QStringLiteral("Vegetables");
}

struct ShelfPage {
    std::unique_ptr<QWidget> window = makeWindow(900, 700);
    ProviderContainer container;
    AppPage *page = nullptr;
    ListPageControl *control = nullptr;
    int created = 0; // times the empty view's action ran

    ShelfPage()
    {
        provideContainer(window.get(), container);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new AppPage(QStringLiteral("Shelves"), window.get());
        layout->addWidget(page);
        control = ListPageControl::build<QString>(page, shelfItemsProvider, PagedListStyle::grouped)
                      .items([](const QString &name) { return new AppText(name, AppTextStyle::bodyMedium); })
                      .tabs(shelfTabProvider, QList<Shelf>{Shelf::fruit, Shelf::vegetables},
                            [](Shelf shelf) { return AppTabBar::Tab{shelfName(shelf), AppIcon()}; })
                      .search(shelfSearchProvider,
                              [] { return shelfArabic ? QStringLiteral("ابحث") : QStringLiteral("Search the shelf"); }, 50)
                      .refreshButton([] { return QStringLiteral("Refresh"); })
                      .empty([this] {
                          return ListEmpty{AppIcon::add(), QStringLiteral("No ") + shelfName(container.read(shelfTabProvider)),
                                           QStringLiteral("Add the first one."), QStringLiteral("New item"),
                                           [this] { ++created; }};
                      })
                      .create();
        window->show();
        settle();
    }

    AppEmptyView *empty() const { return control->emptyView(); }
    AppButton *emptyAction() const { return empty()->actionButton(); }
};

// A page's own refresh, counted.
QCoro::Task<void> countRefresh(int *count)
{
    ++*count;
    co_return;
}

} // namespace

class ListPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        useKitTheme(QStringLiteral("en"));
        shelfArabic = false;
        m_server = std::make_unique<ShelfServer>();
        shelfServer = m_server.get();
    }
    void cleanup() { shelfServer = nullptr; }

    // A tap on a tab and a typed search reach the list through their providers; the providers
    // set elsewhere move the tab; the empty view follows the search and the tab.
    void tabsAndSearchDriveTheListAndTheEmptyView()
    {
        ShelfPage shelf;
        QCOMPARE(m_server->asked.size(), 1);
        m_server->answer(0, 0);
        QTRY_COMPARE(shelf.control->list()->shown(), PagedListView::Shown::empty);
        QCOMPARE(shelf.empty()->titleText()->text(), QStringLiteral("No Fruit"));
        QVERIFY(shelf.emptyAction() && shelf.emptyAction()->isVisible());
        QTest::mouseClick(shelf.emptyAction(), Qt::LeftButton);
        QCOMPARE(shelf.created, 1);

        // A tab: the provider, a new first page, the page's empty texts for that tab.
        QTest::mouseClick(shelf.control->tabBar()->tabAt(1), Qt::LeftButton);
        QCOMPARE(shelf.container.read(shelfTabProvider), Shelf::vegetables);
        QTRY_COMPARE(m_server->asked.size(), 2);
        QCOMPARE(m_server->asked.last().shelf, Shelf::vegetables);
        QCOMPARE(shelf.empty()->titleText()->text(), QStringLiteral("No Vegetables"));

        // Typed: after the wait, the provider and the list; the empty view says no match and offers nothing.
        QTest::keyClicks(shelf.control->searchField()->findChild<QLineEdit *>(), QStringLiteral("kiwi"));
        QTRY_COMPARE(shelf.container.read(shelfSearchProvider), QStringLiteral("kiwi"));
        QTRY_COMPARE(m_server->asked.last().search, QStringLiteral("kiwi"));
        m_server->answer(int(m_server->asked.size()) - 1, 0);
        QCOMPARE(shelf.empty()->titleText()->text(), QStringLiteral("No matches"));
        QVERIFY(!shelf.emptyAction() || !shelf.emptyAction()->isVisible());

        // Set from elsewhere (a link choosing the tab, the search cleared or given): the tabs and
        // the search field follow.
        shelf.container.read(shelfSearchProvider.notifier()).set(QString());
        shelf.container.read(shelfTabProvider.notifier()).set(Shelf::fruit);
        settle();
        QCOMPARE(shelf.control->tabBar()->selectedIndex(), 0);
        QCOMPARE(shelf.empty()->titleText()->text(), QStringLiteral("No Fruit"));
        QCOMPARE(shelf.control->searchField()->text(), QString());
        shelf.container.read(shelfSearchProvider.notifier()).set(QStringLiteral("pear"));
        settle();
        QCOMPARE(shelf.control->searchField()->text(), QStringLiteral("pear"));
        QTRY_COMPARE(m_server->asked.last().search, QStringLiteral("pear"));
    }

    // F5 and the button reload the list from its first page; the refresh lasts until that page
    // is back, whether it came or failed (the list then shows the failure).
    void refreshLastsUntilTheFirstPageIsBack_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<bool>("fails");
        QTest::newRow("F5, answered") << false << false;
        QTest::newRow("button, failed") << true << true;
    }
    void refreshLastsUntilTheFirstPageIsBack()
    {
        QFETCH(bool, byButton);
        QFETCH(bool, fails);
        ShelfPage shelf;
        m_server->answer(0, 3);
        QTRY_COMPARE(shelf.control->list()->itemCount(), 3);

        if (byButton) {
            QCOMPARE(shelf.control->refreshButton()->toolTip(), QStringLiteral("Refresh"));
            QTest::mouseClick(shelf.control->refreshButton(), Qt::LeftButton);
        } else {
            shelf.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(shelf.window.get(), patience(5000)));
            QTest::keyClick(shelf.window.get(), Qt::Key_F5);
        }
        QTRY_COMPARE(m_server->asked.size(), 2);
        QVERIFY(shelf.page->isRefreshing());
        settle();
        QVERIFY(shelf.page->isRefreshing());
        if (fails)
            m_server->fail(1);
        else
            m_server->answer(1, 5);
        QTRY_VERIFY(!shelf.page->isRefreshing());
        QCOMPARE(shelf.control->list()->shown(), fails ? PagedListView::Shown::error : PagedListView::Shown::items);
        if (!fails)
            QCOMPARE(shelf.control->list()->itemCount(), 5);
    }

    // A language change re-applies the tab labels, the search hint and the empty texts, keeping
    // the tab chosen and the text typed.
    void languageChangeAppliesTheTexts()
    {
        ShelfPage shelf;
        m_server->answer(0, 0);
        QTest::mouseClick(shelf.control->tabBar()->tabAt(1), Qt::LeftButton);
        QTRY_COMPARE(m_server->asked.size(), 2);
        m_server->answer(1, 0);
        auto *line = shelf.control->searchField()->findChild<QLineEdit *>();
        QTest::keyClicks(line, QStringLiteral("ka"));

        shelfArabic = true;
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(shelf.page, &change);
        QCOMPARE(shelf.control->tabBar()->tabAt(0)->label(), QStringLiteral("فاكهة"));
        QCOMPARE(shelf.control->tabBar()->selectedIndex(), 1);
        QCOMPARE(line->placeholderText(), QStringLiteral("ابحث"));
        QCOMPARE(line->text(), QStringLiteral("ka"));
        QCOMPARE(shelf.empty()->titleText()->text(), QStringLiteral("No خضار"));
    }

    // Built into a tab's body, the search and the list stand in that body and the page keeps its
    // own refresh; when the body goes (another tab is shown) the block goes with it, and the
    // providers and the language move on without it.
    void aTabsBodyHoldsTheBlockAndTakesItAway()
    {
        auto window = makeWindow(900, 700);
        ProviderContainer container;
        provideContainer(window.get(), container);
        auto *layout = new QVBoxLayout(window.get());
        auto *page = new AppPage(QStringLiteral("Shelves"), window.get());
        layout->addWidget(page);
        int pageRefreshes = 0;
        page->setOnRefresh([&pageRefreshes] { return countRefresh(&pageRefreshes); });
        auto *body = new QWidget;
        new QVBoxLayout(body);
        page->addContent(body);
        const QPointer<ListPageControl> control =
            ListPageControl::build<QString>(page, shelfItemsProvider, PagedListStyle::grouped)
                .into(body)
                .items([](const QString &name) { return new AppText(name, AppTextStyle::bodyMedium); })
                .search(shelfSearchProvider, [] { return QStringLiteral("Search the shelf"); })
                .empty([] { return ListEmpty{AppIcon::add(), QStringLiteral("Nothing here"), QString()}; })
                .create();
        window->show();
        settle();
        QVERIFY(body->isAncestorOf(control->searchField()));
        QVERIFY(body->isAncestorOf(control->list()));
        m_server->answer(0, 2);
        QTRY_COMPARE(control->list()->itemCount(), 2);

        page->refresh();
        QTRY_COMPARE(pageRefreshes, 1);
        QCOMPARE(m_server->asked.size(), 1);

        delete body;
        QVERIFY(!control);
        container.read(shelfSearchProvider.notifier()).set(QStringLiteral("kiwi"));
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(page, &change);
        settle();
    }

private:
    std::unique_ptr<ShelfServer> m_server;
};

VELMORA_TEST_CLASS(ListPageTest)
#include "list_page_test.moc"
