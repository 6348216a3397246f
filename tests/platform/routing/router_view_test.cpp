#include "platform/async/fire_and_forget.h"
#include "platform/routing/route_shell_frame.h"
#include "platform/routing/router_view.h"
#include "platform/state/view_binding.h"
#include "support/test_support.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace velmora;

namespace {

QStringList hooks;
int sharedBuilds = 0;
int framesMade = 0;

using Query = QMap<QString, QString>;
const Provider<Query> queryProvider{[](Ref) { return Query(); }, {.name = "query", .scoped = true}};
const Provider<QString> sharedProvider{[](Ref) {
    ++sharedBuilds;
    return QStringLiteral("shared");
}};
const StateProvider<QString> tabProvider{
    [](Ref ref) {
        ref.onDispose([] { hooks.append(QStringLiteral("tab disposed")); });
        ref.watch(sharedProvider);
        return ref.watch(queryProvider).value(QStringLiteral("tab"), QStringLiteral("upcoming"));
    },
    {.autoDispose = true, .dependencies = {&queryProvider}}};

std::vector<Override> queryScope(const RouteMatch &match)
{
    return {queryProvider.overrideWithValue(match.queryParameters())};
}

// A page that names itself and its location.
QWidget *labelPage(QWidget *host, const QString &name, const RouteMatch &match)
{
    auto *label = new QLabel(name + QLatin1Char(' ') + match.uri.toString(), host);
    label->setObjectName(name);
    return label;
}

RoutePageBuilder named(const QString &name)
{
    return [name](QWidget *host, const RouteMatch &match) { return labelPage(host, name, match); };
}

// A page that shows the tab of its page state, the way a module page does. Found by its name: it
// has no meta-object of its own, so `findChild<TabPage *>` would take any label.
class TabPage final : public QLabel {
public:
    explicit TabPage(QWidget *parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("tabPage"));
        observe(this, containerOf(this), tabProvider, [this](const QString &tab) { setText(tab); });
    }
};

// The frame of the signed-in area: a note the member typed stays while pages change inside it.
class TestShell final : public RouteShellFrame {
    Q_OBJECT // looked up by class (findChild)
public:
    explicit TestShell(QWidget *parent) : RouteShellFrame(parent)
    {
        ++framesMade;
        auto *layout = new QVBoxLayout(this);
        note = new QLineEdit(this);
        layout->addWidget(note);
        m_content = new QVBoxLayout;
        layout->addLayout(m_content);
    }
    void showPage(QWidget *page, const RouteMatch &match) override
    {
        m_content->addWidget(page);
        locations.append(match.uri.toString());
    }
    QLineEdit *note;
    QStringList locations;

private:
    QVBoxLayout *m_content;
};

std::vector<RouteDef> table()
{
    return {
        RouteDef::page("/login", named("login")),
        RouteDef::page("/leave", [](QWidget *host, const RouteMatch &) { return new QPushButton(QStringLiteral("Go"), host); }),
        RouteDef::shell([](QWidget *parent, const RouteMatch &) { return new TestShell(parent); },
                        {
                            RouteDef::page("/bookings", [](QWidget *host, const RouteMatch &) { return new TabPage(host); },
                                           {.scope = queryScope, .keep = true},
                                           {RouteDef::page(":bookingId", named("booking"))}),
                            RouteDef::page("/lists/:name", named("list"), {.keep = true}),
                            RouteDef::page("/more", named("more")),
                            // A form kept only while nothing typed is waiting in it.
                            RouteDef::page("/note", [](QWidget *host, const RouteMatch &) { return new QLineEdit(host); },
                                           {.keep = true,
                                            .keepWhen = [](const QWidget *page) {
                                                const auto *field = qobject_cast<const QLineEdit *>(page);
                                                return field && !field->isModified();
                                            }}),
                            RouteDef::page("/edit",
                                           [](QWidget *host, const RouteMatch &) {
                                               auto *button = new QPushButton(QStringLiteral("Edit"), host);
                                               button->setObjectName(QStringLiteral("edit"));
                                               return button;
                                           }),
                        },
                        {.transition = RouteTransition::fade(220)}),
    };
}

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A window with the root container and the router's view.
struct Window {
    explicit Window(QString initial = QStringLiteral("/login"), int keptPages = 4)
        : router({.routes = table(),
                  .initialLocation = std::move(initial),
                  .notFound = named("notFound"),
                  .keptPages = keptPages})
    {
        provideContainer(&widget, root);
        auto *layout = new QVBoxLayout(&widget);
        view = new RouterView(router, &widget);
        layout->addWidget(view);
    }
    QString pageName() const { return view->currentPage() ? view->currentPage()->objectName() : QString(); }
    ProviderContainer root;
    Router router;
    QWidget widget;
    RouterView *view = nullptr;
};

} // namespace

class RouterViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        hooks.clear();
        sharedBuilds = 0;
        framesMade = 0;
    }

    void theShellFrameStaysWithItsStateAcrossItsChildren()
    {
        Window window;
        QCOMPARE(window.pageName(), QStringLiteral("login"));
        QCOMPARE(window.view->currentShell(), nullptr);

        window.router.go(QStringLiteral("/more"));
        const QPointer<RouteShellFrame> shell = window.view->currentShell();
        QVERIFY(shell);
        auto *frame = static_cast<TestShell *>(shell.data());
        frame->note->setText(QStringLiteral("typed"));
        const QPointer<QWidget> morePage = window.view->currentPage();
        QCOMPARE(morePage->parentWidget()->parentWidget(), shell.data());

        window.router.go(QStringLiteral("/bookings/b1"));
        window.router.go(QStringLiteral("/bookings/b2?tab=pay"));
        flushDeletes();
        QCOMPARE(window.view->currentShell(), shell.data());
        QCOMPARE(framesMade, 1);
        QCOMPARE(frame->note->text(), QStringLiteral("typed"));
        QCOMPARE(frame->locations, (QStringList{"/more", "/bookings/b1", "/bookings/b2?tab=pay"}));
        QVERIFY(!morePage); // the page before is gone, the frame is not
        QCOMPARE(static_cast<QLabel *>(window.view->currentPage())->text(), QStringLiteral("booking /bookings/b2?tab=pay"));

        // Leaving the shell ends the frame; coming back makes a new one.
        window.router.go(QStringLiteral("/login"));
        flushDeletes();
        QVERIFY(!shell);
        QCOMPARE(window.view->currentShell(), nullptr);
        window.router.go(QStringLiteral("/more"));
        QCOMPARE(framesMade, 2);
        QCOMPARE(static_cast<TestShell *>(window.view->currentShell())->note->text(), QString());
    }

    void anUnknownLocationShowsTheNotFoundPage()
    {
        Window window(QStringLiteral("/bookings/b1/nothing"));
        QCOMPARE(window.pageName(), QStringLiteral("notFound"));
        QCOMPARE(window.view->currentShell(), nullptr);
        window.router.go(QStringLiteral("/more"));
        QCOMPARE(window.pageName(), QStringLiteral("more"));
        window.router.go(QStringLiteral("/nowhere"));
        flushDeletes();
        QCOMPARE(window.pageName(), QStringLiteral("notFound"));
        QCOMPARE(window.view->currentShell(), nullptr);
    }

    // A page with a scope gets fresh page state for every location; shared providers stay shared.
    void eachQueryOfAScopedPageStartsFromFreshPageState()
    {
        Window window(QStringLiteral("/bookings?tab=holds"));
        auto *page = qobject_cast<QLabel *>(window.view->currentPage());
        QCOMPARE(page->text(), QStringLiteral("holds"));
        ProviderContainer &scope = containerOf(page);
        QCOMPARE(scope.parent(), &window.root);

        // The member changes the tab on the page; the root's own value is untouched.
        scope.read(tabProvider.notifier()).set(QStringLiteral("cancelled"));
        QCOMPARE(page->text(), QStringLiteral("cancelled"));
        QCOMPARE(window.root.read(tabProvider), QStringLiteral("upcoming"));

        window.router.go(QStringLiteral("/bookings?tab=confirmed"));
        flushDeletes();
        QCOMPARE(qobject_cast<QLabel *>(window.view->currentPage())->text(), QStringLiteral("confirmed"));
        QCOMPARE(hooks, QStringList{"tab disposed"}); // the old page's state went with its scope

        window.router.go(QStringLiteral("/bookings"));
        QCOMPARE(qobject_cast<QLabel *>(window.view->currentPage())->text(), QStringLiteral("upcoming"));
        QCOMPARE(sharedBuilds, 1);
    }

    void aFadeKeepsThePageBeforeBeneathUntilItEnds()
    {
        Window window;
        window.widget.resize(400, 300);
        window.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.widget, velmora::test::patience(5000)));
        const QPointer<QWidget> login = window.view->currentPage();

        window.router.go(QStringLiteral("/more"));
        // The shell's frame fades in with the host that holds it (and its scope).
        QWidget *shell = window.view->currentShell()->parentWidget();
        flushDeletes();
        QVERIFY(login); // still beneath the shell while it fades in
        QVERIFY(qobject_cast<QGraphicsOpacityEffect *>(shell->graphicsEffect()));

        window.view->finishTransition();
        flushDeletes();
        QVERIFY(!login);
        QCOMPARE(shell->graphicsEffect(), nullptr);

        // Pages inside the shell replace each other at once.
        const QPointer<QWidget> more = window.view->currentPage();
        window.router.go(QStringLiteral("/bookings/b1"));
        QVERIFY(more && !more->isVisible());
        QCOMPARE(shell->graphicsEffect(), nullptr);
    }

    // A page that cannot be built, and a location the redirect cannot settle, show the not-found
    // page and are reported.
    void failuresShowTheNotFoundPage()
    {
        std::vector<RouteDef> routes = table();
        routes.push_back(RouteDef::page("/broken", [](QWidget *, const RouteMatch &) -> QWidget * {
            throw std::runtime_error("no page today");
        }));
        const RouteRedirect redirect = [](const RouteUri &target) -> std::optional<QString> {
            if (target.path() == QLatin1String("/ping"))
                return QStringLiteral("/pong");
            if (target.path() == QLatin1String("/pong"))
                return QStringLiteral("/ping");
            return std::nullopt;
        };
        QStringList reported;
        const BackgroundErrorHandler previous =
            setBackgroundErrorHandler([&reported](const QString &what, std::exception_ptr) { reported.append(what); });
        const auto restore = qScopeGuard([&previous] { setBackgroundErrorHandler(previous); });

        ProviderContainer root;
        Router router({.routes = std::move(routes), .initialLocation = QStringLiteral("/login"),
                       .redirect = redirect, .notFound = named("notFound")});
        QWidget window;
        provideContainer(&window, root);
        auto *view = new RouterView(router, &window);

        router.go(QStringLiteral("/broken"));
        QCOMPARE(view->currentPage()->objectName(), QStringLiteral("notFound"));
        router.go(QStringLiteral("/more"));
        QCOMPARE(view->currentPage()->objectName(), QStringLiteral("more"));
        router.go(QStringLiteral("/ping"));
        QCOMPARE(view->currentPage()->objectName(), QStringLiteral("notFound"));
        QCOMPARE(view->currentShell(), nullptr);
        QCOMPARE(reported, (QStringList{"the page of /broken", "redirect of /ping"}));
    }

    // A move away from the page the member was using leaves the focus on the new page, never on
    // what comes next in the window (the frame's own field, where a sidebar's venue switcher
    // sits); the member using the frame keeps the focus there.
    void theFocusFollowsThePage()
    {
        Window window(QStringLiteral("/edit"));
        window.widget.resize(400, 300);
        window.widget.show();
        window.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window.widget));
        auto *shell = window.widget.findChild<TestShell *>();
        QVERIFY(shell);
        QWidget *edit = window.view->currentPage();
        QCOMPARE(edit->objectName(), QStringLiteral("edit"));
        edit->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), edit);

        window.router.go(QStringLiteral("/more"));
        QCOMPARE(window.pageName(), QStringLiteral("more"));
        flushDeletes();
        QCoreApplication::processEvents();
        QWidget *focused = QApplication::focusWidget();
        QWidget *more = window.view->currentPage();
        QVERIFY(focused && focused != shell->note);
        // The page or the host the router wrapped it in.
        QVERIFY(focused == more || more->isAncestorOf(focused) || (focused->isAncestorOf(more) && shell->isAncestorOf(focused)));

        shell->note->setFocus(Qt::MouseFocusReason);
        window.router.go(QStringLiteral("/edit"));
        flushDeletes();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), shell->note);
    }

    // A keepable page left for another stays alive and hidden with its scope and page state, and
    // coming back shows that same page; pages of other routes are deleted as before.
    void aKeptPageComesBackAsItWasLeft()
    {
        Window window(QStringLiteral("/bookings"));
        auto *frame = static_cast<TestShell *>(window.view->currentShell());
        const QPointer<QWidget> bookings = window.view->currentPage();
        ProviderContainer *scope = &containerOf(bookings);
        scope->read(tabProvider.notifier()).set(QStringLiteral("cancelled"));

        window.router.go(QStringLiteral("/more"));
        const QPointer<QWidget> more = window.view->currentPage();
        flushDeletes();
        QVERIFY(bookings && !bookings->isVisibleTo(&window.widget));
        QCOMPARE(window.view->keptLocations(), QStringList{"/bookings"});

        window.router.go(QStringLiteral("/bookings"));
        flushDeletes();
        QVERIFY(!more); // not keepable: gone as before
        QCOMPARE(window.view->currentPage(), bookings.data());
        QVERIFY(bookings->isVisibleTo(&window.widget));
        QCOMPARE(&containerOf(bookings), scope);
        QCOMPARE(qobject_cast<QLabel *>(bookings.data())->text(), QStringLiteral("cancelled"));
        QCOMPARE(hooks, QStringList()); // the page state was never let go
        QVERIFY(window.view->keptLocations().isEmpty());
        QCOMPARE(frame->locations, (QStringList{"/bookings", "/more", "/bookings"}));
    }

    // A keepable page that says no as it is left (it holds unsaved input) goes as an unkept one,
    // and the return builds it afresh; one that says yes is kept as any other.
    void aPageRefusingToBeKeptGoes()
    {
        Window window(QStringLiteral("/note"));
        const QPointer<QLineEdit> clean = qobject_cast<QLineEdit *>(window.view->currentPage());
        QVERIFY(clean);
        window.router.go(QStringLiteral("/more"));
        flushDeletes();
        QVERIFY(clean);
        QCOMPARE(window.view->keptLocations(), QStringList{"/note"});

        window.router.go(QStringLiteral("/note"));
        QCOMPARE(window.view->currentPage(), clean.data());
        clean->setText(QStringLiteral("Half a sentence"));
        clean->setModified(true);
        window.router.go(QStringLiteral("/more"));
        flushDeletes();
        QVERIFY(!clean);
        QVERIFY(window.view->keptLocations().isEmpty());

        window.router.go(QStringLiteral("/note"));
        const auto *fresh = qobject_cast<QLineEdit *>(window.view->currentPage());
        QVERIFY(fresh);
        QVERIFY(fresh->text().isEmpty());
    }

    // At most the configured number of left pages are kept, the one left longest ago goes first;
    // a page shown again leaves the kept ones.
    void theKeptPagesAreTheMostRecentlyLeft_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("none") << 0 << QStringList();
        QTest::newRow("one") << 1 << QStringList{"/lists/d"};
        QTest::newRow("three") << 3 << QStringList{"/lists/d", "/lists/c", "/lists/b"};
        QTest::newRow("more than were left") << 8 << QStringList{"/lists/d", "/lists/c", "/lists/b", "/lists/a"};
    }
    void theKeptPagesAreTheMostRecentlyLeft()
    {
        QFETCH(int, limit);
        QFETCH(QStringList, kept);
        Window window(QStringLiteral("/more"), limit);
        QHash<QString, QPointer<QWidget>> pages;
        for (const QString name : {"a", "b", "c", "d", "e"}) {
            const QString location = QStringLiteral("/lists/") + name;
            window.router.go(location);
            pages.insert(location, window.view->currentPage());
        }
        flushDeletes();
        QCOMPARE(window.view->keptLocations(), kept);
        for (auto page = pages.cbegin(); page != pages.cend(); ++page) {
            const bool alive = page.key() == QStringLiteral("/lists/e") || kept.contains(page.key());
            QVERIFY2(page.value().isNull() != alive, qPrintable(page.key()));
        }
        if (kept.isEmpty())
            return;

        // The oldest kept page comes back as it was; the page it replaces is kept first.
        const QString oldest = kept.last();
        window.router.go(oldest);
        flushDeletes();
        QCOMPARE(window.view->currentPage(), pages.value(oldest).data());
        QStringList after = kept;
        after.removeLast();
        after.prepend(QStringLiteral("/lists/e"));
        QCOMPARE(window.view->keptLocations(), after.mid(0, limit));
    }

    // A location with a query is a link asking for a choice: its page is built afresh and never
    // kept, and the kept page of the plain location stays as the member left it.
    void aLocationWithAQueryIsBuiltAfresh()
    {
        Window window(QStringLiteral("/bookings"));
        const QPointer<QWidget> plain = window.view->currentPage();
        containerOf(plain).read(tabProvider.notifier()).set(QStringLiteral("cancelled"));

        window.router.go(QStringLiteral("/bookings?tab=holds"));
        const QPointer<QWidget> holds = window.view->currentPage();
        QVERIFY(holds && holds != plain);
        QCOMPARE(qobject_cast<QLabel *>(holds.data())->text(), QStringLiteral("holds"));
        window.router.go(QStringLiteral("/more"));
        flushDeletes();
        QVERIFY(!holds);
        QCOMPARE(window.view->keptLocations(), QStringList{"/bookings"});
        QCOMPARE(hooks, QStringList{"tab disposed"}); // the query page's own state

        window.router.go(QStringLiteral("/bookings"));
        QCOMPARE(window.view->currentPage(), plain.data());
        QCOMPARE(qobject_cast<QLabel *>(plain.data())->text(), QStringLiteral("cancelled"));
    }

    // Leaving the shell (signing out) ends every kept page with its scope; `dropKeptPages` ends
    // them while the page shown stays.
    void keptPagesEndWithTheShellOrWhenDropped()
    {
        Window window(QStringLiteral("/bookings"));
        window.router.go(QStringLiteral("/lists/a"));
        window.router.go(QStringLiteral("/lists/b"));
        QCOMPARE(window.view->keptLocations(), (QStringList{"/lists/a", "/bookings"}));
        QPointer<QWidget> bookings = window.view->findChild<QLabel *>(QStringLiteral("tabPage"));
        QVERIFY(bookings);

        window.router.dropKeptPages();
        flushDeletes();
        QVERIFY(!bookings);
        QCOMPARE(hooks, QStringList{"tab disposed"});
        QVERIFY(window.view->keptLocations().isEmpty());
        QCOMPARE(window.pageName(), QStringLiteral("list"));
        QVERIFY(window.view->currentPage()->isVisibleTo(&window.widget));

        window.router.go(QStringLiteral("/bookings"));
        window.router.go(QStringLiteral("/more"));
        bookings = window.view->findChild<QLabel *>(QStringLiteral("tabPage"));
        const QPointer<RouteShellFrame> shell = window.view->currentShell();
        QVERIFY(bookings && shell);
        window.router.go(QStringLiteral("/login"));
        flushDeletes();
        QVERIFY(!bookings && !shell);
        QCOMPARE(hooks, (QStringList{"tab disposed", "tab disposed"}));
        QVERIFY(window.view->keptLocations().isEmpty());

        // Back in the shell, nothing of the last visit comes back.
        window.router.go(QStringLiteral("/bookings"));
        QCOMPARE(qobject_cast<QLabel *>(window.view->currentPage())->text(), QStringLiteral("upcoming"));
    }

    // The page whose button asked for the navigation is deleted only after its click is over.
    void aPageMayNavigateAwayFromItsOwnButton()
    {
        Window window(QStringLiteral("/leave"));
        auto *button = qobject_cast<QPushButton *>(window.view->currentPage());
        QVERIFY(button);
        const QPointer<QPushButton> alive(button);
        connect(button, &QPushButton::clicked, &window.router, [&window] { window.router.go(QStringLiteral("/login")); });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(window.pageName(), QStringLiteral("login"));
        QVERIFY(alive && !alive->isVisibleTo(&window.widget));
        flushDeletes();
        QVERIFY(!alive);
    }
};

VELMORA_TEST_CLASS(RouterViewTest)
#include "router_view_test.moc"
