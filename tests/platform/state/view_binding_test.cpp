#include "platform/state/view_binding.h"
#include "support/test_support.h"

#include <QLabel>
#include <QMap>

using namespace velmora;

namespace {

QStringList hooks;

const StateProvider<QString> titleProvider{[](Ref ref) {
                                               ref.onDispose([] { hooks.append(QStringLiteral("title")); });
                                               return QStringLiteral("Bookings");
                                           },
                                           {.autoDispose = true}};

using Query = QMap<QString, QString>;
const Provider<Query> pageQueryProvider{[](Ref) { return Query(); }, {.scoped = true}};
const StateProvider<QString> tabProvider{
    [](Ref ref) {
        ref.onDispose([] { hooks.append(QStringLiteral("tab")); });
        return ref.watch(pageQueryProvider).value(QStringLiteral("tab"), QStringLiteral("upcoming"));
    },
    {.autoDispose = true, .dependencies = {&pageQueryProvider}}};

class TitleView final : public QLabel {
public:
    explicit TitleView(ProviderContainer &container)
    {
        setTextFormat(Qt::PlainText);
        observe(this, container, titleProvider, &TitleView::showTitle);
    }
    void showTitle(const QString *previous, const QString &title)
    {
        setText(title);
        setToolTip(previous ? *previous : QString());
        ++updates;
    }
    int updates = 0;
};

// A child that changes a provider as it goes (what a view's child may do through a provider's
// disposal hook or a keep-alive it releases).
class ChangesOnTheWayOut final : public QWidget {
public:
    ChangesOnTheWayOut(ProviderContainer &container, QWidget *parent) : QWidget(parent), m_container(container) {}
    ~ChangesOnTheWayOut() override { m_container.read(titleProvider.notifier()).set(QStringLiteral("Gone")); }

private:
    ProviderContainer &m_container;
};

// A view whose listener updates a child; children go in the order they were made, so the label
// is gone when its sibling changes the provider.
class CountView final : public QWidget {
public:
    explicit CountView(ProviderContainer &container)
    {
        m_label = new QLabel(this);
        new ChangesOnTheWayOut(container, this);
        observe(this, container, titleProvider, [this](const QString &title) { m_label->setText(title); });
    }
    QLabel *m_label;
};

} // namespace

class ViewBindingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { hooks.clear(); }

    void aViewUpdatesInPlaceAndReleasesItsStateWithItself()
    {
        ProviderContainer container;
        auto *view = new TitleView(container);
        QCOMPARE(view->text(), QStringLiteral("Bookings"));

        container.read(titleProvider.notifier()).set(QStringLiteral("Events"));
        QCOMPARE(view->text(), QStringLiteral("Events"));
        QCOMPARE(view->toolTip(), QStringLiteral("Bookings"));
        container.read(titleProvider.notifier()).set(QStringLiteral("Events"));
        QCOMPARE(view->updates, 2);

        QStringList changes;
        auto *other = new QLabel;
        observeChanges(other, container, titleProvider, [&](const QString &t) { changes.append(t); });
        QVERIFY(changes.isEmpty());

        delete view;
        container.disposeUnused();
        QVERIFY(container.exists(titleProvider)); // the other view still shows it
        container.read(titleProvider.notifier()).set(QStringLiteral("Tasks"));
        QCOMPARE(changes, QStringList{"Tasks"});

        delete other;
        QTRY_VERIFY(!container.exists(titleProvider));
        QCOMPARE(hooks, QStringList{"title"});
    }

    // A view's subscriptions end when its destruction starts, before its children go: a change
    // made while they go does not reach a listener that would update a deleted child.
    void subscriptionsEndBeforeTheChildrenGo()
    {
        ProviderContainer container;
        auto *view = new CountView(container);
        QCOMPARE(view->m_label->text(), QStringLiteral("Bookings"));
        delete view;
        QCOMPARE(container.read(titleProvider), QStringLiteral("Gone"));
    }

    // A container tells those that hold on to it when it closes, first thing; a scope closes with
    // its parent too. A watch that was dropped hears nothing.
    void containersTellWhenTheyClose()
    {
        auto root = std::make_unique<ProviderContainer>();
        auto page = std::make_unique<ProviderContainer>(*root, std::vector<Override>{});
        QStringList heard;
        (void)root->read(titleProvider);
        ContainerClosingWatch rootWatch = root->whenClosing([&] {
            heard.append(QStringLiteral("root"));
            QVERIFY(hooks.isEmpty()); // nothing is disposed yet
        });
        ContainerClosingWatch pageWatch = page->whenClosing([&] { heard.append(QStringLiteral("page")); });
        ContainerClosingWatch dropped = page->whenClosing([&] { heard.append(QStringLiteral("dropped")); });
        dropped.cancel();
        QVERIFY(!page->isClosed());
        const WeakContainer weakRoot = root->weak();
        const WeakContainer weakPage = page->weak();
        QCOMPARE(weakRoot.get(), root.get());
        QCOMPARE(weakPage.get(), page.get());

        root.reset();
        QCOMPARE(heard, (QStringList{"root", "page"}));
        QCOMPARE(hooks, QStringList{"title"});
        QVERIFY(page->isClosed());
        QCOMPARE(weakRoot.get(), nullptr);
        QCOMPARE(weakPage.get(), nullptr); // still there, but closed
        QVERIFY(!page->whenClosing([&] { heard.append(QStringLiteral("late")); }).isActive());
        page.reset(); // once only
        QCOMPARE(heard, (QStringList{"root", "page"}));
    }

    void widgetsFindTheirScope()
    {
        ProviderContainer root;
        QWidget window;
        provideContainer(&window, root);
        auto *pageHost = new QWidget(&window);
        ProviderContainer &page =
            openScope(pageHost, {pageQueryProvider.overrideWithValue({{QStringLiteral("tab"), QStringLiteral("holds")}})});
        QCOMPARE(page.parent(), &root);

        auto *inside = new QLabel(pageHost);
        auto *outside = new QLabel(&window);
        for (QLabel *label : {inside, outside})
            observe(label, containerOf(label), tabProvider, [label](const QString &tab) { label->setText(tab); });
        QCOMPARE(inside->text(), QStringLiteral("holds"));
        QCOMPARE(outside->text(), QStringLiteral("upcoming"));

        delete pageHost; // the page and its scope go together
        QCOMPARE(hooks, QStringList{"tab"});
        root.read(tabProvider.notifier()).set(QStringLiteral("cancelled"));
        QCOMPARE(outside->text(), QStringLiteral("cancelled"));

        QLabel orphan;
        QCOMPARE(findContainer(&orphan), nullptr);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, containerOf(&orphan));

        // A host that withdraws its container makes the views below it find none, not the root's.
        auto *closed = new QWidget(&window);
        auto *below = new QLabel(closed);
        QCOMPARE(containerHostOf(below), &window);
        withdrawContainer(closed);
        QCOMPARE(findContainer(below), nullptr);
        QCOMPARE(containerHostOf(below), closed);
    }
};

VELMORA_TEST_CLASS(ViewBindingTest)
#include "view_binding_test.moc"
