// The update gate as a member meets it, on the demo backend through the program's pipeline: the
// offer proposed once the program leaves the splash page, "Later" and "Update", and the
// update-required page with "Check again" — in English and Arabic.

#include "kit/design_system/render_support.h"

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "features/app_update/presentation/app_update_providers.h"
#include "features/app_update/presentation/update_gate_state.h"
#include "features/app_update/presentation/update_required_page.h"
#include "features/app_update/presentation/widgets/update_prompt.h"
#include "platform/routing/router.h"
#include "platform/routing/route_shell_frame.h"
#include "platform/routing/router_view.h"
#include "platform/state/view_binding.h"
#include "support/app_world.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text.h"
#include "kit/di/kit_providers.h"
#include "kit/language/locale_controller.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/current_language.h"
#include "kit/widgets/snack_bar.h"

#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::demo;
using namespace velmora::test;

namespace {

// Compared in redirect() and in the prompt host's condition, as well as naming the routes; the
// router starts at this one.
const QString splash = QStringLiteral("/");
const QString updateRequired = QStringLiteral("/update-required");
const QString dashboard = QStringLiteral("/dashboard");

// An empty page named after its path, owned by `host`. It also serves as the last entry of the
// router's configuration.
QWidget *placeholder(QWidget *host, const RouteMatch &match)
{
    auto *page = new QWidget(host);
    page->setObjectName(match.uri.path());
    return page;
}

// The real page, unlike the placeholders, because the tests read its texts and press its buttons.
QWidget *buildRequiredPage(QWidget *host, const RouteMatch &)
{
    return new UpdateRequiredPage(host);
}

// The program as far as the gate needs it: the program's rows (tests/support/app_world.h) on the
// demo backend (build 57), a router whose redirect follows the gate as the program's does, and the
// prompt host around the pages.
struct Program {
    // Shared with the app world, so a test can change the policy or script a fault while the
    // program runs.
    std::shared_ptr<DemoBackend> backend = std::make_shared<DemoBackend>();
    std::unique_ptr<AppWorld> app;
    std::shared_ptr<InMemoryPreferences> preferences;
    // Shared with the app world: the addresses the program asked to open, for tests to read.
    std::shared_ptr<QList<QUrl>> opened;
    // Set to false, it makes opening a link fail, which leads to the snack bar that names the
    // download page.
    std::shared_ptr<bool> linksOpen;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<InterfaceLanguageBinding> languageBinding;
    std::unique_ptr<Router> router;
    // The link between gate and router: the gate listener bumps it, and the router then asks
    // redirect() again for the current location.
    RefreshCounter refresh;
    ProviderSubscription gateListener;
    std::unique_ptr<QWidget> window;
    // Owned by `window`, so it must not be used once the window is reset.
    UpdatePromptHost *host = nullptr;
    // Whether an open gate leaves the splash page by itself (the program's start does).
    bool leaveSplash = true;

    // Builds the program in the order its parts depend on each other: backend policy, app world,
    // container, router, gate listener, window. On return the window is shown and pending events
    // have run, but the first check may still be open, so tests wait for its result.
    Program(const QString &languageCode, DemoUpdatePolicy policy, bool leavesSplash = true)
    {
        leaveSplash = leavesSplash;
        // Set before anything can send a request, so that the first check already meets this
        // policy.
        setDemoUpdatePolicy(*backend, policy);
        app = std::make_unique<AppWorld>(languageCode, backend);
        preferences = app->preferences;
        opened = app->opened;
        linksOpen = app->linksOpen;
        container = std::make_unique<ProviderContainer>(app->overrides());
        useKitTheme(languageCode);
        languageBinding = std::make_unique<InterfaceLanguageBinding>(*container);

        std::vector<RouteDef> routes{RouteDef::page(splash, placeholder), RouteDef::page(updateRequired, buildRequiredPage),
                                     RouteDef::page(dashboard, placeholder)};
        // The redirect captures `this` and reads the container, so the router must be gone before
        // either of them.
        router = std::make_unique<Router>(
            RouterConfig{routes, splash, [this](const RouteUri &target) { return redirect(target); }, 8, placeholder});
        router->refreshOn(&refresh);
        // Listening also keeps the gate alive and starts the first check. The router already
        // follows `refresh` here, so no change of the gate is missed.
        gateListener = container->listen(updateGateKindProvider, [this](UpdateGate) { refresh.bump(); });

        window = std::make_unique<QWidget>();
        // Done before any page or host is created inside the window, since they look for the
        // container from there.
        provideContainer(window.get(), *container);
        auto *fill = new QVBoxLayout(window.get());
        fill->setContentsMargins(0, 0, 0, 0);
        auto *view = new RouterView(*router);
        // An offer is held back on the splash and update-required pages and may be shown on any
        // other path.
        host = new UpdatePromptHost(router.get(), view,
                                    [](const QString &path) { return path != splash && path != updateRequired; },
                                    window.get());
        fill->addWidget(host);
        window->resize(1000, 720);
        window->show();
        // A window that is not exposed in time only leaves a warning; the test goes on, and
        // press() fails if a button is not visible.
        if (!QTest::qWaitForWindowExposed(window.get(), velmora::test::patience(5000)))
            qWarning("The test window was not shown.");
        settle();
    }
    ~Program()
    {
        // The widgets go first because they use the router and the container. The listener is
        // closed before the router that it refreshes, and the container goes last because the
        // others read from it.
        window.reset();
        gateListener.close();
        router.reset();
        languageBinding.reset();
        container.reset();
        // Default locale and layout direction belong to the whole process. Without these two lines
        // an Arabic test would leave the next one running right to left.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Checking keeps the splash page; a refused build sees only the update-required page; an open
    // gate leaves it.
    std::optional<QString> redirect(const RouteUri &target) const
    {
        const QString path = target.path();
        switch (container->read(updateGateKindProvider)) {
        // No value means that the target may stand. It must be given for the splash page itself,
        // or the redirect would keep pointing to where it already is.
        case UpdateGate::checking: return path == splash ? std::nullopt : std::optional<QString>(splash);
        case UpdateGate::blocked:
            return path == updateRequired ? std::nullopt : std::optional<QString>(updateRequired);
        case UpdateGate::open: break;
        }
        // An open gate has no use for the update-required page, so that one is left in any case,
        // but the splash page only when `leaveSplash` is set. Other paths stand.
        const bool leave = path == updateRequired || (path == splash && leaveSplash);
        return leave ? std::optional<QString>(dashboard) : std::nullopt;
    }

    UpdateGateState gate() const { return container->read(updateGateProvider); }
    // Searches the overlays open in the window and gives null if none holds the update dialog. Ask
    // again after each step that may close it, as an old pointer can be dead by then.
    UpdateAvailableDialog *dialog() const
    {
        for (AppOverlayRoute *route : AppOverlayRoute::openIn(window.get())) {
            if (auto *dialog = qobject_cast<UpdateAvailableDialog *>(route->content()))
                return dialog;
        }
        return nullptr;
    }
    UpdateRequiredPage *requiredPage() const { return window->findChild<UpdateRequiredPage *>(); }
    // Needs the update-required page on screen, since the bar is looked up from it. Empty when no
    // bar is shown, so a test can wait for a text.
    QString snackBar() const
    {
        const AppSnackBar *bar = AppSnackBar::shownOn(AppSnackBar::hostFor(requiredPage()));
        return bar ? bar->message() : QString();
    }
};

// A null, hidden or disabled button fails the test here. QVERIFY leaves only this helper, though,
// so the calling test runs on after a failure.
void press(AppButton *button)
{
    QVERIFY(button && button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Each test has its own Program; the demo policy given to it decides what the first check finds,
// and the test then acts through router moves and clicks. The numbers fit together: installed
// build 57, build 58 required by the refusing policy, and build 60 in the offer.
class UpdatePagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theOfferWaitsForAPageThatAllowsIt_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("ar") << QStringLiteral("ar");
    }
    void theOfferWaitsForAPageThatAllowsIt()
    {
        QFETCH(QString, language);
        // Keeping the splash page holds the program in the one situation to test: the gate is open
        // with an offer, but the page does not allow a dialog.
        Program program(language, DemoUpdatePolicy::updateAvailable, /*leavesSplash*/ false);
        QTRY_VERIFY(program.gate().is<UpdateGateOpen>());
        QCOMPARE(program.router->location(), splash);
        // Gives a dialog the chance to appear, so that its absence means something.
        settle();
        QCOMPARE(program.dialog(), nullptr); // not over the splash page

        program.router->go(dashboard);
        QTRY_VERIFY(program.dialog());
        UpdateAvailableDialog *dialog = program.dialog();
        const bool arabic = language == QLatin1String("ar");
        QVERIFY(dialog->noteText()->isVisible());
        QVERIFY(dialog->noteText()->text().contains(arabic ? QStringLiteral("روابط الحجز") : QStringLiteral("booking links")));
        QCOMPARE(dialog->updateButton()->label(), arabic ? QStringLiteral("تحديث") : QStringLiteral("Update"));
        // One picture for each language, so neither overwrites the other; an empty result means
        // that nothing was saved.
        QVERIFY(!savePngIn(QStringLiteral("app_update"), program.window.get(), QStringLiteral("update_dialog_") + language).isEmpty());

        // A click outside does not close it; "Later" puts build 60 off for a day.
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Time for a close to take effect, had the key caused one.
        settle();
        QVERIFY(program.dialog());
        press(program.dialog()->laterButton());
        QTRY_COMPARE(program.dialog(), nullptr);
        QTRY_COMPARE(program.preferences->value("velmora_events.update_snoozed_build").toLongLong(), 60);
        // The dashboard allows an offer, so the dialog stays away because the gate no longer holds
        // one.
        QCOMPARE(program.gate().as<UpdateGateOpen>()->offer, std::nullopt);
        QVERIFY(program.opened->isEmpty());
    }

    void updateOpensTheDownloadPageOrSaysWhereItIs()
    {
        // Here the open gate leaves the splash page by itself, so the dialog comes up on the
        // dashboard without a call to go().
        Program program(QStringLiteral("en"), DemoUpdatePolicy::updateAvailable);
        QTRY_VERIFY(program.dialog());
        press(program.dialog()->updateButton());
        QTRY_COMPARE(program.opened->size(), 1);
        QCOMPARE(program.opened->first().path(), QStringLiteral("/download"));
        // Unlike "Later", "Update" writes no pause. The offer still leaves the gate, which keeps
        // the dialog from returning at once.
        QVERIFY(!program.preferences->value("velmora_events.update_snoozed_build").isValid());
        QCOMPARE(program.gate().as<UpdateGateOpen>()->offer, std::nullopt);
    }

    void aRefusedBuildSeesOnlyTheUpdateRequiredPage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("stillRequired");
        // `%1` stays open in the rows and is filled in the test with the isolated version, 1.0.6
        // for the installed one and 1.1.0 for the latest.
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Your version: %1 (build 57)")
                            << QStringLiteral("Required: build 58 or later · Latest version %1")
                            << QStringLiteral("This version still needs to be updated.");
        QTest::newRow("ar") << QStringLiteral("ar") << QStringLiteral("إصدارك: %1 (رقم البناء 57)")
                            << QStringLiteral("المطلوب: رقم البناء 58 أو أحدث، أحدث إصدار %1")
                            << QStringLiteral("ما زال هذا الإصدار بحاجة إلى التحديث.");
    }
    void aRefusedBuildSeesOnlyTheUpdateRequiredPage()
    {
        QFETCH(QString, language);
        QFETCH(QString, version);
        QFETCH(QString, policy);
        QFETCH(QString, stillRequired);
        Program program(language, DemoUpdatePolicy::updateRequired);
        QTRY_COMPARE(program.router->location(), updateRequired);
        UpdateRequiredPage *page = program.requiredPage();
        QVERIFY(page);
        // Versions are kept left to right inside the sentence.
        QCOMPARE(page->versionText()->text(), version.arg(BidiText::isolated(page, QStringLiteral("1.0.6"))));
        QCOMPARE(page->policyText()->text(), policy.arg(BidiText::isolated(page, QStringLiteral("1.1.0"))));
        QVERIFY(page->messageText()->text().contains(language == QLatin1String("ar") ? QStringLiteral("ثبّت الإصدار")
                                                                                    : QStringLiteral("Install version 1.1.0")));
        QVERIFY(!savePngIn(QStringLiteral("app_update"), program.window.get(), QStringLiteral("update_required_") + language).isEmpty());

        // Going elsewhere leads back here.
        program.router->go(dashboard);
        // Compared without waiting: the redirect is applied within go() itself.
        QCOMPARE(program.router->location(), updateRequired);

        press(page->checkAgainButton());
        // The button is busy from the click on, before the demo backend has answered.
        QVERIFY(page->checkAgainButton()->isBusy());
        QTRY_COMPARE(program.snackBar(), stillRequired);
        // The button is free again by the time the bar shows, so the member can retry.
        QVERIFY(!page->checkAgainButton()->isBusy());

        // The server serves this build again: "Check again" opens the gate and the page goes.
        setDemoUpdatePolicy(*program.backend, DemoUpdatePolicy::upToDate);
        // The page is looked up again rather than taken from `page`.
        press(program.requiredPage()->checkAgainButton());
        QTRY_COMPARE(program.router->location(), dashboard);
    }

    void aFailedRecheckShowsTheNetworkText()
    {
        Program program(QStringLiteral("en"), DemoUpdatePolicy::updateRequired);
        QTRY_COMPARE(program.router->location(), updateRequired);
        // Scripted only after the first check has blocked the gate, so the fault meets the
        // re-check and not the start.
        program.backend->failNext("GET", "/app-version", DemoFault::connectionLost());
        press(program.requiredPage()->checkAgainButton());
        QTRY_VERIFY(!program.snackBar().isEmpty());
        QVERIFY(program.snackBar().contains(QStringLiteral("connection"), Qt::CaseInsensitive));
        // A check without an answer does not lift the refusal.
        QCOMPARE(program.router->location(), updateRequired);
    }

    void whenTheStoreCannotBeOpenedTheSnackBarSaysWhere()
    {
        Program program(QStringLiteral("en"), DemoUpdatePolicy::updateRequired);
        QTRY_COMPARE(program.router->location(), updateRequired);
        *program.linksOpen = false;
        press(program.requiredPage()->updateButton());
        // An empty text does not have this beginning, so the wait also covers the time before the
        // bar appears.
        QTRY_VERIFY(program.snackBar().startsWith(QStringLiteral("Couldn’t open the download page. Download the latest Velmora Events from ")));
        // The address is shown with its path but, as the next line checks, without its scheme. The
        // part between is left open.
        QVERIFY(program.snackBar().endsWith(QStringLiteral("/download.")));
        QVERIFY(!program.snackBar().contains(QStringLiteral("https://")));
    }
};

VELMORA_TEST_CLASS(UpdatePagesTest)
#include "update_pages_test.moc"
