/*
 * Checks when provider values are released and what their handles do afterwards. Providers append
 * a word to the shared hooks list from onDispose(), so the tests can compare both whether and in
 * what order disposal happened. Values end by losing their last user, by a rebuild, or with their
 * container, and nested containers add page-level copies on top of a shared root. The list, the
 * build counts and keptRef are global and survive a container, so init() clears them before a
 * test.
 */
#include "gates.h"
#include "platform/state/providers.h"
#include "support/test_support.h"

#include <QMap>

using namespace velmora;

namespace {

QStringList hooks;
int pageBuilds = 0;
int countedBuilds = 0;
int sharedBuilds = 0;
// save() dereferences this without a check, so a test must point it at its own gates before
// calling save().
test::Gates<int> *saveGates = nullptr;
// Filled by sessionProvider's build, which lets a test use a Ref after the container behind it is
// gone.
std::optional<Ref> keptRef;

const Provider<int> baseProvider{[](Ref ref) {
                                     ref.onDispose([] { hooks.append(QStringLiteral("base")); });
                                     return 1;
                                 },
                                 {.autoDispose = true}};
// Listening to this provider also keeps baseProvider in use through the watch. Once the page is
// released, the base has no user left and goes too.
const Provider<int> pageProvider{[](Ref ref) {
                                     ++pageBuilds;
                                     ref.onDispose([] { hooks.append(QStringLiteral("page")); });
                                     return ref.watch(baseProvider) + 1;
                                 },
                                 {.autoDispose = true}};
const Provider<int> sessionProvider{[](Ref ref) {
    ref.onDispose([] { hooks.append(QStringLiteral("session")); });
    keptRef = ref;
    return 7;
}};
const Provider<int> countedProvider{[](Ref ref) {
    const int build = ++countedBuilds;
    // build is captured by value, so the hook names the build it belongs to even after
    // countedBuilds has moved on.
    ref.onDispose([build] { hooks.append(QStringLiteral("counted %1").arg(build)); });
    return build;
}};

const Provider<int> aProvider{[](Ref ref) {
    ref.onDispose([] { hooks.append(QStringLiteral("a")); });
    return 1;
}};
const Provider<int> bProvider{[](Ref ref) {
    ref.onDispose([] { hooks.append(QStringLiteral("b")); });
    return ref.watch(aProvider) + 1;
}};
// Depends on a both directly and through b, giving 2 + 1 = 3. Disposal must respect both paths, so
// a has to come last.
const Provider<int> cProvider{[](Ref ref) {
    ref.onDispose([] { hooks.append(QStringLiteral("c")); });
    return ref.watch(bProvider) + ref.watch(aProvider);
}};

// A write that must finish even when the page that started it closes.
class SaveController final : public Notifier<QString> {
public:
    QString build(Ref ref) override
    {
        ref.onDispose([] { hooks.append(QStringLiteral("controller")); });
        return QStringLiteral("idle");
    }
    // Holds the controller alive, publishes "busy", then waits at a gate that the test opens.
    // After the wait it writes only if the build that started the save is still the current one.
    QCoro::Task<void> save()
    {
        // Lives in the coroutine frame until the save ends by either exit, so the controller is
        // not released during the wait even when nobody listens.
        const KeepAlive hold = keepAlive();
        // Must be taken before the wait. It belongs to the present build and turns unmounted when
        // that build is replaced; asking for ref() afterwards could give the new build's Ref and
        // hide the change.
        const Ref current = ref();
        setState(QStringLiteral("busy"));
        const int id = co_await saveGates->open();
        if (!current.mounted())
            co_return; // released or rebuilt meanwhile: the answer is stale
        setState(QStringLiteral("saved %1").arg(id));
    }
};
const NotifierProvider<SaveController> saveControllerProvider{{.autoDispose = true}};

using Query = QMap<QString, QString>;
// Empty by default and replaced per page by an override in a nested container.
const Provider<Query> pageQueryProvider{[](Ref) { return Query(); }, {.name = "pageQuery", .scoped = true}};
const Provider<QString> sharedProvider{[](Ref) {
    ++sharedBuilds;
    return QStringLiteral("shared");
}};
// Takes its first value from the query and falls back to "upcoming" when the query has no tab
// entry. The declared dependency on the scoped query is what gives a page its own copy;
// sharedProvider is not scoped and needs no entry.
const StateProvider<QString> tabProvider{
    [](Ref ref) {
        ref.onDispose([] { hooks.append(QStringLiteral("tab")); });
        ref.watch(sharedProvider);
        return ref.watch(pageQueryProvider).value(QStringLiteral("tab"), QStringLiteral("upcoming"));
    },
    {.autoDispose = true, .dependencies = {&pageQueryProvider}}};
// Uses the scoped query only through tabProvider, so it names that provider as its dependency.
// Having no autoDispose, it also keeps the tab it watches in use.
const Provider<QString> listProvider{
    [](Ref ref) { return QStringLiteral("list of ") + ref.watch(tabProvider); },
    {.dependencies = {&tabProvider}}};

} // namespace

class ProviderLifetimeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        hooks.clear();
        pageBuilds = 0;
        countedBuilds = 0;
        sharedBuilds = 0;
        keptRef.reset();
    }

    // Closing the last subscription only makes the value eligible for release. A later pass
    // through the event loop removes it, dependent first, which gives "page" before "base".
    void unusedAutoDisposeProvidersAreReleasedInALaterStep()
    {
        ProviderContainer container;
        auto subscription = container.listen(pageProvider, [](const int &) {});
        QCOMPARE(container.read(pageProvider), 2);
        subscription.close();
        QVERIFY(container.exists(pageProvider)); // not inside the call that let it go
        // Runs the event loop while it waits, which gives the delayed release a chance to happen.
        QTRY_VERIFY(!container.exists(pageProvider));
        QVERIFY(!container.exists(baseProvider)); // nothing else used it either
        QCOMPARE(hooks, (QStringList{"page", "base"}));

        QCOMPARE(container.read(pageProvider), 2);
        QCOMPARE(pageBuilds, 2); // made afresh
    }

    // Even an explicit disposeUnused() must leave this provider alone; its hook runs only when the
    // block ends and the container is destroyed.
    void providersWithoutAutoDisposeStay()
    {
        {
            ProviderContainer container;
            auto subscription = container.listen(sessionProvider, [](const int &) {});
            subscription.close();
            container.disposeUnused();
            QVERIFY(container.exists(sessionProvider));
            QVERIFY(hooks.isEmpty());
        }
        QCOMPARE(hooks, QStringList{"session"});
    }

    // Follows a save whose page closes halfway. The KeepAlive alone carries the controller to
    // "saved 12"; when the save ends, the hold goes and disposeUnused() can release it.
    void keepAliveHoldsTheControllerThroughAWrite()
    {
        // Declared before the container, so it is destroyed after it.
        test::Gates<int> gates;
        saveGates = &gates;
        ProviderContainer container;
        QStringList states;
        auto page = container.listen(saveControllerProvider, [&](const QString &s) { states.append(s); });

        auto write = container.read(saveControllerProvider.notifier()).save();
        page.close(); // the page closes while the write runs
        container.disposeUnused();
        QVERIFY(container.exists(saveControllerProvider));

        gates.complete(0, 12);
        QVERIFY(write.isReady());
        QCOMPARE(container.read(saveControllerProvider), QStringLiteral("saved 12"));
        // The listener was closed before the answer came, so it heard "busy" but not "saved 12".
        QCOMPARE(states, QStringList{"busy"});
        container.disposeUnused();
        QVERIFY(!container.exists(saveControllerProvider));
        QCOMPARE(hooks, QStringList{"controller"});
    }

    // The save starts in one build and is answered in the next. The Ref it kept is no longer
    // mounted, so the answer 3 is dropped and the state stays "idle" instead of "saved 3".
    void aWriteAnsweredAfterARebuildChangesNothing()
    {
        test::Gates<int> gates;
        saveGates = &gates;
        ProviderContainer container;
        const auto page = container.listen(saveControllerProvider, [](const QString &) {});
        auto write = container.read(saveControllerProvider.notifier()).save();
        container.invalidate(saveControllerProvider);
        QCOMPARE(container.read(saveControllerProvider), QStringLiteral("idle"));
        gates.complete(0, 3);
        QVERIFY(write.isReady());
        QCOMPARE(container.read(saveControllerProvider), QStringLiteral("idle"));
    }

    // With no listener, invalidate() only marks the value: neither the old build's hook nor a new
    // build runs until the next read. That read disposes build 1 and returns 2, and the one after
    // it finds 2 cached.
    void anInvalidatedProviderNobodyWatchesIsMadeAgainOnItsNextRead()
    {
        ProviderContainer container;
        QCOMPARE(container.read(countedProvider), 1);
        container.invalidate(countedProvider);
        QCOMPARE(countedBuilds, 1);
        QVERIFY(hooks.isEmpty());
        QCOMPARE(container.read(countedProvider), 2);
        QCOMPARE(container.read(countedProvider), 2);
        QCOMPARE(hooks, QStringList{"counted 1"});
    }

    void disposingTheContainerGoesFromDependentsToDependencies()
    {
        {
            ProviderContainer container;
            QCOMPARE(container.read(cProvider), 3);
            container.read(countedProvider);
        }
        // Needed for the order checks below: indexOf() gives -1 for a missing entry, which would
        // pass as coming earlier. The fourth entry is the unrelated countedProvider, whose
        // position is left open.
        QCOMPARE(hooks.size(), 4);
        QVERIFY(hooks.indexOf(QStringLiteral("c")) < hooks.indexOf(QStringLiteral("b")));
        QVERIFY(hooks.indexOf(QStringLiteral("b")) < hooks.indexOf(QStringLiteral("a")));
    }

    // Two page containers share one root. Each, like the root itself, gets its own tab and list,
    // while sharedProvider is built once and serves them all.
    void aScopeGivesFreshPageStatePerQueryWhileSharedProvidersStayShared()
    {
        ProviderContainer root;
        // Held by pointer so that the page can be closed in the middle of the test while its
        // sibling and the root live on.
        auto holdsPage = std::make_unique<ProviderContainer>(
            root, std::vector{pageQueryProvider.overrideWithValue({{QStringLiteral("tab"), QStringLiteral("holds")}})});
        ProviderContainer plainPage(root, {pageQueryProvider.overrideWithValue(Query())});

        QCOMPARE(holdsPage->read(listProvider), QStringLiteral("list of holds"));
        QCOMPARE(plainPage.read(listProvider), QStringLiteral("list of upcoming"));
        QCOMPARE(root.read(listProvider), QStringLiteral("list of upcoming"));
        QCOMPARE(sharedBuilds, 1);
        // First reached from a page, yet it is stored in the root, which is why closing that page
        // does not dispose it.
        QVERIFY(root.exists(sharedProvider));

        holdsPage->read(tabProvider.notifier()).set(QStringLiteral("cancelled"));
        QCOMPARE(holdsPage->read(listProvider), QStringLiteral("list of cancelled"));
        QCOMPARE(plainPage.read(listProvider), QStringLiteral("list of upcoming"));
        QCOMPARE(root.read(tabProvider), QStringLiteral("upcoming"));

        // Leaving the page and opening it again with the same query starts from the query.
        hooks.clear();
        holdsPage.reset();
        // One entry, although the sibling page and the root hold tabs of their own: only the
        // closed page's copy was disposed.
        QCOMPARE(hooks, QStringList{"tab"});
        ProviderContainer again(root, {pageQueryProvider.overrideWithValue({{QStringLiteral("tab"), QStringLiteral("holds")}})});
        QCOMPARE(again.read(listProvider), QStringLiteral("list of holds"));
        QCOMPARE(sharedBuilds, 1);
    }

    // Destroys the parent first. That disposes the child's values at once, clears its parent
    // pointer, and turns later reads into a logic_error instead of a use of the dead parent.
    void aScopeOutlivingItsParentIsDisposedWithIt()
    {
        auto root = std::make_unique<ProviderContainer>();
        ProviderContainer page(*root, {pageQueryProvider.overrideWithValue(Query())});
        QCOMPARE(page.read(tabProvider), QStringLiteral("upcoming"));
        QCOMPARE(page.parent(), root.get());
        root.reset();
        QCOMPARE(hooks, QStringList{"tab"});
        QCOMPARE(page.parent(), nullptr);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, page.read(tabProvider));
    }

    // A subscription, a Ref and a KeepAlive are carried out of the block that owns the container.
    // Afterwards the first two report themselves inactive, reading through the Ref throws, and
    // closing or releasing does nothing.
    void handlesOutlivingTheirContainerAreHarmless()
    {
        ProviderSubscription subscription;
        KeepAlive keepAlive;
        {
            ProviderContainer container;
            subscription = container.listen(sessionProvider, [](const int &) {});
            QVERIFY(subscription.isActive());
            // keptRef was set by the build that listen() triggered, so this also shows that the
            // provider was created on subscribing.
            QVERIFY(keptRef && keptRef->mounted());
            keepAlive = keptRef->keepAlive();
        }
        QVERIFY(!subscription.isActive());
        QVERIFY(!keptRef->mounted());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, keptRef->read(countedProvider));
        subscription.close();
        keepAlive.release();
    }
};

VELMORA_TEST_CLASS(ProviderLifetimeTest)
#include "provider_lifetime_test.moc"
