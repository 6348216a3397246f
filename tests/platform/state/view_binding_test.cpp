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
    }
};

VELMORA_TEST_CLASS(ViewBindingTest)
#include "view_binding_test.moc"
