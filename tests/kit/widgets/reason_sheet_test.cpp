/*
 * Opens a reason sheet, works it with simulated clicks and typing, and checks both what reaches
 * the save step and what the opener finally gets back. A submit runs from the sheet's button
 * through a save callback to `decline`, which records the reason and answers with whatever `next`
 * holds at that moment. So a test sets `next` before it clicks, settles to let queued work run,
 * and settles the sheet's own task last. Two tests give the page a container of its own, to see
 * which container the save receives and how the sheet ends when the page does. The last test
 * covers something else, the wording for refused images.
 */
#include "kit/design_system/design_test_support.h"

#include "platform/async/shared_future.h"
#include "platform/routing/route_shell_frame.h"
#include "platform/routing/router_view.h"
#include "support/network/settle.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/widgets/picked_image_text.h"
#include "kit/widgets/reason_sheet.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// Declines a request with a reason; the test decides what the server answers.
class DeclineController final : public SubmitController {
public:
    // The reason is noted before `execute` is called, so a test can see what was passed on
    // whatever the answer turns out to be. `next` is copied when the inner coroutine runs, so the
    // same answer serves repeated submits until a test changes it.
    QCoro::Task<Outcome<QString>> decline(QString reason)
    {
        reasons.append(reason);
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): held by value until the task ends
        return execute([this]() -> QCoro::Task<Result<QString>> { co_return Result<QString>(next); });
    }
    // One entry per call, in order. An empty reason adds an entry too, so an empty list means
    // `decline` was not reached at all.
    QStringList reasons;
    Result<QString> next = Ok{QStringLiteral("declined")};
};
const NotifierProvider<DeclineController> declineProvider{{.autoDispose = true}};

// Gets the container as an argument instead of capturing one. That lets the sheet decide which
// container a save works on, which the page tests below check with callbacks of the same shape.
QCoro::Task<Outcome<QString>> saveDecline(ProviderContainer &container, QString reason)
{
    return container.read(declineProvider.notifier()).decline(std::move(reason));
}

// Members are destroyed in reverse order of declaration, so the window goes first, with any sheet
// still open in it, and the container it reads from goes after it. Swapping the two members would
// turn that round.
struct Fixture {
    ProviderContainer container; // outlives the window
    std::unique_ptr<QWidget> window = makeWindow(900, 700);
    Fixture() { provideContainer(window.get(), container); }

    // The task stays unfinished while the sheet is open. A test keeps it, settles so the sheet
    // appears, acts on the sheet, and then settles the task to get the saved value, or none after
    // a cancel.
    QCoro::Task<std::optional<QString>> open(bool destructive = true)
    {
        const ReasonTexts question{.title = QStringLiteral("Decline request?"),
                                   .message = QStringLiteral("The customer sees this reason."),
                                   .submitLabel = QStringLiteral("Decline"),
                                   .destructive = destructive};
        return showReasonSheet(window.get(), question, declineProvider, &saveDecline);
    }
    // Looks at the route opened last. The result is null when no overlay is open and also when the
    // top one holds something other than a reason sheet, because the cast fails then.
    ReasonSheet *sheet() const
    {
        const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(window.get());
        return open.isEmpty() ? nullptr : qobject_cast<ReasonSheet *>(open.last()->content());
    }
    DeclineController &controller() { return container.read(declineProvider.notifier()); }
};

} // namespace

class ReasonSheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. The expected texts below are English, so the language has to be
    // set first.
    void initTestCase() { useKitTheme(QStringLiteral("en")); }

    // Besides the texts handed in by `open`, this checks what the sheet supplies itself, such as
    // the Cancel and Reason labels and the three lines of the field. Cancelling must end the task
    // without a value and without a call to `decline`.
    void looksAsAskedFor()
    {
        Fixture f;
        auto task = f.open();
        settle();
        ReasonSheet *sheet = f.sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->titleText()->text(), QStringLiteral("Decline request?"));
        QCOMPARE(sheet->submitButton()->label(), QStringLiteral("Decline"));
        QCOMPARE(sheet->submitButton()->variant(), AppButtonVariant::destructive);
        QCOMPARE(sheet->cancelButton()->label(), QStringLiteral("Cancel"));
        QCOMPARE(sheet->messageText()->text(), QStringLiteral("The customer sees this reason."));
        // `fromRgba` takes the alpha byte first: 0xFF5C7174 is fully opaque with red 92, green 113
        // and blue 116.
        QCOMPARE(sheet->messageText()->color(), QColor::fromRgba(0xFF5C7174));
        QCOMPARE(sheet->reasonField()->label(), QStringLiteral("Reason"));
        QCOMPARE(sheet->reasonField()->maxLines(), 3);
        QVERIFY(!sheet->reasonField()->isObscure());
        // Focus can arrive through the event loop, so this check is repeated for a while instead
        // of made once.
        QTRY_VERIFY(sheet->reasonField()->editor()->hasFocus());
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        const auto closed = settle(std::move(task));
        // There are two layers here. `ok()` says the task ended without an error, and the optional
        // inside says whether a reason was saved. The first check must come first, as a failed
        // QVERIFY leaves the test before the value is read.
        QVERIFY(closed.ok());
        QVERIFY(!closed.value->has_value());
        QVERIFY(f.controller().reasons.isEmpty());
    }

    void emptyReasonIsPassedOnAndAValidationFailureShowsUnderTheField()
    {
        Fixture f;
        auto task = f.open();
        settle();
        // The failure names the field `reason`, and so its text shows under that field. The
        // ConflictFailure used in the next test names no field and reaches only the banner.
        f.controller().next = Err{FailurePtr(ValidationFailure::make(QStringLiteral("reason"), ValidationReason::required))};
        ReasonSheet *sheet = f.sheet();
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        settle();
        // A list with one empty string, not an empty list: the sheet does not turn down a blank
        // reason itself but leaves that decision to the controller.
        QCOMPARE(f.controller().reasons, QStringList{QString()});
        // The failure keeps the sheet open: the field's error and the form's banner.
        QVERIFY(f.sheet() == sheet);
        QCOMPARE(sheet->reasonField()->error(), QStringLiteral("This field is required."));
        QCOMPARE(sheet->error(), QStringLiteral("Check the fields marked below."));

        // Editing the reason clears its error.
        typeText(sheet->reasonField()->editor(), QStringLiteral("Fully booked"));
        settle();
        QCOMPARE(sheet->reasonField()->error(), QString());

        // A saved reason closes the sheet with the result.
        f.controller().next = Ok{QStringLiteral("declined")};
        // The second submit goes through the same open sheet, so a failed save does not block
        // another try. `reasons` then holds two entries, the empty one and "Fully booked".
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        const auto closed = settle(std::move(task));
        QVERIFY(closed.ok());
        // A missing result becomes an empty string here, so it fails the comparison instead of
        // being read.
        QCOMPARE(closed.value->value_or(QString()), QStringLiteral("declined"));
        QCOMPARE(f.controller().reasons.last(), QStringLiteral("Fully booked"));
    }

    void otherFailuresGoToTheBanner()
    {
        Fixture f;
        auto task = f.open(false);
        settle();
        ReasonSheet *sheet = f.sheet();
        QCOMPARE(sheet->submitButton()->variant(), AppButtonVariant::primary);
        // This failure brings its own message, which the banner shows word for word while the
        // field stays without an error.
        f.controller().next = Err{FailurePtr(ConflictFailure::make(QStringLiteral("ALREADY_DECIDED"), QStringLiteral("Someone already accepted it.")))};
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        settle();
        QCOMPARE(sheet->error(), QStringLiteral("Someone already accepted it."));
        QCOMPARE(sheet->reasonField()->error(), QString());
        // The failed save left the task pending. Cancelling ends it before the fixture is
        // destroyed.
        sheet->cancelButton()->click();
        QVERIFY(settle(std::move(task)).ok());
    }

    // A reason sheet left open while its page goes away (the page is destroyed, or its scope closes):
    // the sheet ends with none at once, takes no more input, and nothing in it reaches the page's
    // container any more. A keystroke in the sheet once read the deleted container.
    void aSheetLeftOpenGoesWithItsPage_data()
    {
        QTest::addColumn<bool>("destroyPage");
        QTest::newRow("the page is destroyed") << true;
        QTest::newRow("the page's scope closes with its parent") << false;
    }
    void aSheetLeftOpenGoesWithItsPage()
    {
        QFETCH(bool, destroyPage);
        Fixture f;
        // The page sits inside the window but gets a container of its own, so a lookup that starts
        // at the page finds `scope` before the window's container.
        auto *page = new QWidget(f.window.get());
        auto parent = std::make_unique<ProviderContainer>();
        auto scope = std::make_unique<ProviderContainer>(*parent, std::vector<Override>{});
        provideContainer(page, *scope);
        // Stays null until a submit reaches the callback, then holds the address of the container
        // the sheet passed in.
        ProviderContainer *usedBySave = nullptr;
        auto task = showReasonSheet(
            page,
            ReasonTexts{.title = QStringLiteral("Decline request?"), .message = QStringLiteral("Why?"),
                        .submitLabel = QStringLiteral("Decline")},
            declineProvider,
            [&usedBySave](ProviderContainer &container, QString reason) {
                usedBySave = &container;
                return container.read(declineProvider.notifier()).decline(std::move(reason));
            });
        settle();
        // Turns null by itself when the sheet is deleted, which the end of the test waits for. A
        // plain pointer would dangle there.
        QPointer<ReasonSheet> sheet = f.sheet();
        QVERIFY(sheet);
        AppOverlayRoute *route = AppOverlayRoute::of(sheet);
        // Set up before the page goes, so that it catches the signal whenever it comes: the count
        // is 0 right after the close and 1 once the event loop has run.
        QSignalSpy finished(route, &AppOverlayRoute::finished);

        // While the page is there the sheet works through the page's scope.
        DeclineController &controller = scope->read(declineProvider.notifier());
        // A failing answer keeps the sheet open after the submit, and the rest of the test needs
        // it open.
        controller.next = Err{FailurePtr(ConflictFailure::make(QStringLiteral("ALREADY_DECIDED")))};
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        settle();
        QCOMPARE(usedBySave, scope.get());
        typeText(sheet->reasonField()->editor(), QStringLiteral("Fully"));
        settle();

        if (destroyPage)
            delete page;
        else
            parent.reset(); // the page stays, its scope is closed
        // Nothing is settled between the close and these checks. The sheet must be closed, hidden,
        // disabled and cut off from its container before another event can reach it; only the
        // signal and the deletion may wait for the event loop.
        QVERIFY(!route->isOpen());
        QVERIFY(!sheet->isVisible());
        QVERIFY(!sheet->isEnabled());
        QVERIFY(!findContainer(sheet)); // neither the closed scope nor the root
        QCOMPARE(finished.count(), 0);  // announced from the event loop

        // Whatever still reaches the sheet does nothing: typing, an edit, a save.
        typeText(sheet->reasonField()->editor(), QStringLiteral(" booked"));
        // Emitting the signals directly goes past the disabled widgets, so this also covers
        // whatever is connected behind them.
        Q_EMIT sheet->reasonEdited();
        Q_EMIT sheet->saveRequested(QStringLiteral("late"));

        const auto closed = settle(std::move(task));
        QVERIFY(closed.ok());
        QVERIFY(!closed.value->has_value());
        QTRY_VERIFY(sheet.isNull());
        QCOMPARE(finished.count(), 1);
        QVERIFY(AppOverlayRoute::openIn(f.window.get()).isEmpty());
        // In the first row the page is gone already. In the second it is still there and has to go
        // before `scope`, the container it was given.
        if (!destroyPage)
            delete page;
        scope.reset();
    }

    // What a module page gets under the router without doing anything: a reason sheet opened from
    // the page saves through the page's own scope, and goes when the router moves to another page.
    void aSheetOfARoutedPageUsesItsScopeAndGoesWithIt()
    {
        // Container, router and window are declared in the order they depend on each other, so
        // they are destroyed the other way round: the window with its view first, the container
        // last.
        ProviderContainer root;
        // The first route has a scope function that returns no overrides. Having one is enough to
        // give the page its own container, as the comparison with `root` shows below.
        Router router({.routes = {RouteDef::page(QStringLiteral("/requests"),
                                                 [](QWidget *host, const RouteMatch &) {
                                                     return new AppPage(QStringLiteral("Requests"), host);
                                                 },
                                                 {.scope = [](const RouteMatch &) { return std::vector<Override>{}; }}),
                                  RouteDef::page(QStringLiteral("/more"),
                                                 [](QWidget *host, const RouteMatch &) { return new QWidget(host); })},
                       .initialLocation = QStringLiteral("/requests")});
        auto window = makeWindow(900, 700);
        provideContainer(window.get(), root);
        auto *layout = new QVBoxLayout(window.get());
        auto *view = new RouterView(router, window.get());
        layout->addWidget(view);
        settle();
        QWidget *page = view->currentPage();
        QVERIFY(qobject_cast<AppPage *>(page));
        ProviderContainer *pageScope = &containerOf(page);
        QVERIFY(pageScope != &root);

        ProviderContainer *usedBySave = nullptr;
        auto task = showReasonSheet(
            page,
            ReasonTexts{.title = QStringLiteral("Decline request?"), .message = QStringLiteral("Why?"),
                        .submitLabel = QStringLiteral("Decline")},
            declineProvider,
            [&usedBySave](ProviderContainer &container, QString reason) {
                usedBySave = &container;
                return container.read(declineProvider.notifier()).decline(std::move(reason));
            });
        settle();
        QPointer<ReasonSheet> sheet = qobject_cast<ReasonSheet *>(AppOverlayRoute::openIn(window.get()).last()->content());
        QVERIFY(sheet);
        // The sheet is an overlay of the window, whose container is `root`, yet a lookup from the
        // sheet must find the scope of the page that opened it.
        QCOMPARE(findContainer(sheet), pageScope);
        pageScope->read(declineProvider.notifier()).next = Err{FailurePtr(ConflictFailure::make(QStringLiteral("TAKEN")))};
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        settle();
        QCOMPARE(usedBySave, pageScope);

        router.go(QStringLiteral("/more"));
        // Leaving the page may take a few turns of the event loop, so the end of the sheet is
        // polled for here and not checked at once.
        QTRY_VERIFY(AppOverlayRoute::openIn(window.get()).isEmpty());
        const auto closed = settle(std::move(task));
        QVERIFY(closed.ok());
        QVERIFY(!closed.value->has_value());
        QTRY_VERIFY(sheet.isNull());
    }

    void refusedImagesAreNamed()
    {
        auto window = makeWindow(400, 300);
        // The last value of each entry is the size limit in bytes. 10 * 1024 * 1024 is 10485760,
        // which the text gives as 10 MB, so a megabyte counts as 1024 * 1024 here. The other two
        // reasons mention no limit and get 0.
        const QString text = PickedImageText::refusals(
            window.get(), {{QStringLiteral("scan.gif"), ImageRefusal::notAnImage, 0},
                           {QStringLiteral("hall.png"), ImageRefusal::tooLarge, 10 * 1024 * 1024},
                           {QStringLiteral("gone.jpg"), ImageRefusal::unreadable, 0}});
        const QStringList lines = text.split(QLatin1Char('\n'));
        // One line per image, in the order given. The size is checked first because the lines are
        // then read by index.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].contains(QStringLiteral("scan.gif")) && lines[0].endsWith(QStringLiteral("isn’t a PNG, JPEG or WebP image.")), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(QStringLiteral("hall.png")) && lines[1].endsWith(QStringLiteral("is larger than 10 MB.")), qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith(QStringLiteral("Couldn’t read")) && lines[2].contains(QStringLiteral("gone.jpg")), qPrintable(lines[2]));

        // Only this window is switched to Arabic, while the test class set English for the kit.
        // The text follows the widget passed in, down to the digits: the 10 comes out as ١٠.
        window->setLocale(QLocale(QStringLiteral("ar_EG")));
        window->setLayoutDirection(Qt::RightToLeft);
        const QString arabic = PickedImageText::refusal(window.get(), {QStringLiteral("hall.png"), ImageRefusal::tooLarge, 10 * 1024 * 1024});
        QVERIFY2(arabic.contains(QStringLiteral("hall.png")) && arabic.contains(QStringLiteral("١٠ ميغابايت")), qPrintable(arabic));
    }
};

VELMORA_TEST_CLASS(ReasonSheetTest)
#include "reason_sheet_test.moc"
