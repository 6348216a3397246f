/*
 * Checks the brief messages shown at the bottom of a page, and the helpers that raise them after
 * copying text, finishing a task or asking for confirmation. The tests hand over a widget inside a
 * page, and the message then belongs to that page, or to the window when no page surrounds the
 * widget. With a confirmation the order matters: settle so the dialog opens, answer it, then
 * settle the task. Deleting the page before the answer or during the write shows that neither the
 * question nor the message outlives it.
 */
#include "kit/design_system/design_test_support.h"

#include "platform/async/shared_future.h"
#include "support/network/settle.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_page.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/snack_bar.h"
#include "support/overlays.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// A window with two pages on a stack, as the shell shows module pages.
struct Pages {
    std::unique_ptr<QWidget> window = makeWindow(900, 700);
    // The initialisers run in order of declaration, so `window` exists by the time the stack takes
    // it as its parent.
    QStackedWidget *stack = new QStackedWidget(window.get());
    // The pages and the button start without a parent and are handed over in the constructor. They
    // are held as QPointers because some tests delete a page, which then reads as null here
    // instead of dangling.
    QPointer<AppPage> first = new AppPage(QStringLiteral("Bookings"));
    QPointer<AppPage> second = new AppPage(QStringLiteral("Invoices"));
    QPointer<QWidget> button = new QWidget;

    Pages()
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        first->addContent(button);
        // The first widget added to a QStackedWidget becomes the current one, so Bookings is in
        // front and Invoices is hidden when a test starts.
        stack->addWidget(first);
        stack->addWidget(second);
        settle();
    }
};

// QVERIFY needs a function that returns void, and on a failure it leaves just that function. A
// failed answer is therefore recorded against the test, but the calling test carries on.
void answer(QWidget *window, bool confirm)
{
    QVERIFY(answerConfirmation(window, confirm));
}

} // namespace

class SnackBarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { useKitTheme(QStringLiteral("en")); }

    void copiesPlainTextAndSaysSo()
    {
        Pages pages;
        // Exactly what was given, markup and direction marks included, never as rich text.
        const QString link = QStringLiteral("https://velmora.test/book/ab?c=<b>1</b>\u200F");
        copyToClipboard(pages.button, link, QStringLiteral("Link copied"));
        QCOMPARE(QGuiApplication::clipboard()->text(), link);
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasHtml());
        AppSnackBar *bar = AppSnackBar::shownOn(pages.first);
        QVERIFY(bar);
        QCOMPARE(bar->message(), QStringLiteral("Link copied"));

        // Without a message it only copies.
        showAppSnackBar(pages.button, QStringLiteral("Earlier"));
        // The earlier message serves as a marker. Had the empty text raised a bar of its own, that
        // bar would have replaced "Earlier".
        copyToClipboard(pages.button, QStringLiteral("VB-1042"), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("VB-1042"));
        QCOMPARE(AppSnackBar::shownOn(pages.first)->message(), QStringLiteral("Earlier"));
    }

    void belongsToItsPage()
    {
        Pages pages;
        showAppSnackBar(pages.button, QStringLiteral("Booking saved."));
        AppSnackBar *bar = AppSnackBar::shownOn(pages.first);
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->message(), QStringLiteral("Booking saved."));
        // At the bottom of its page, centred, 16 above the edge, at most 560 wide.
        QCOMPARE(bar->geometry().bottom() + 1, pages.first->height() - 16);
        // The page is 900 wide, and 900 less 32 leaves 868, more than the limit, so the bar stops
        // at 560. The + 1 in the check above is needed because QRect::bottom() is the last row
        // inside: on a page 700 high that is row 683, and 683 + 1 equals 700 - 16.
        QCOMPARE(bar->width(), 560);
        QCOMPARE(bar->geometry().center().x(), pages.first->rect().center().x());

        // A new one replaces it.
        QPointer<AppSnackBar> gone = bar;
        showAppSnackBar(pages.button, QStringLiteral("Invoice sent."));
        // The old bar is deleted through the event loop, so its end is waited for before the page
        // is searched again.
        QTRY_VERIFY(gone.isNull());
        bar = AppSnackBar::shownOn(pages.first);
        QCOMPARE(bar->message(), QStringLiteral("Invoice sent."));
        // This searches the whole page, so a leftover bar that `shownOn` does not report would be
        // counted too.
        QCOMPARE(pages.first->findChildren<AppSnackBar *>().size(), 1);

        // Another page comes to the front: the message leaves with its page.
        gone = bar;
        pages.stack->setCurrentWidget(pages.second);
        QTRY_VERIFY(gone.isNull());
        // Going back to the first page proves that the bar was removed and not merely hidden
        // together with its page.
        pages.stack->setCurrentWidget(pages.first);
        settle();
        QCOMPARE(AppSnackBar::shownOn(pages.first), nullptr);

        // It leaves by itself, when its display time is over (the test ends that time itself).
        showAppSnackBar(pages.button, QStringLiteral("Saved."));
        QPointer<AppSnackBar> timed = AppSnackBar::shownOn(pages.first);
        QTimer *display = timed->displayTimer();
        QVERIFY(display->isActive());
        QVERIFY(display->isSingleShot());
        QCOMPARE(display->interval(), AppSnackBar::displayTime);
        settle();
        // Handling events is not enough to remove the bar; its display time has to run out.
        QVERIFY(timed);
        // Restarting the running timer with 0 makes it fire on the next turn of the event loop, so
        // the test need not wait out the real display time.
        display->start(0);
        QTRY_VERIFY(timed.isNull());
    }

    void withoutAPageTheWindowShowsIt()
    {
        auto window = makeWindow(400, 600);
        // The child is in no layout and no page. It only gives the search for a place to show the
        // message somewhere to start.
        auto *child = new QWidget(window.get());
        showAppSnackBar(child, QStringLiteral("Copied."));
        AppSnackBar *bar = AppSnackBar::shownOn(window.get());
        QVERIFY(bar);
        // Here the window is the narrow side: 400 less 32 gives 368, which is under the limit of
        // 560.
        QCOMPARE(bar->width(), 400 - 32);
    }

    // This slot shares its name with the function it tests. Inside the class the plain name would
    // find the slot, so the calls need `velmora::` in front.
    void reportResult()
    {
        Pages pages;
        QList<int> succeeded;
        // Ok without `done`: no snack bar, `onSuccess` still runs.
        settle(velmora::reportResult<int>(pages.button, [] () -> QCoro::Task<Result<int>> { co_return Ok{7}; }(),
                                          {.onSuccess = [&succeeded](const int &v) { succeeded.append(v); }}));
        QCOMPARE(succeeded, QList<int>{7});
        QCOMPARE(AppSnackBar::shownOn(pages.first), nullptr);

        // With `done` given, its text becomes the message: the value 8 turns into "Saved 8.", and
        // `onSuccess` gets the same value.
        settle(velmora::reportResult<int>(pages.button, [] () -> QCoro::Task<Result<int>> { co_return Ok{8}; }(),
                                          {.done = [](const int &v) { return QStringLiteral("Saved %1.").arg(v); },
                                           .onSuccess = [&succeeded](const int &v) { succeeded.append(v); }}));
        QCOMPARE(AppSnackBar::shownOn(pages.first)->message(), QStringLiteral("Saved 8."));
        QCOMPARE(succeeded, (QList<int>{7, 8}));

        // `done` is given here too, yet the bar must show the failure's own text, and `succeeded`
        // must stay at the two values from before.
        settle(velmora::reportResult<int>(pages.button,
                                          [] () -> QCoro::Task<Result<int>> { co_return Err{FailurePtr(NetworkFailure::instance())}; }(),
                                          {.done = [](const int &) { return QStringLiteral("Saved."); },
                                           .onSuccess = [&succeeded](const int &v) { succeeded.append(v); }}));
        QCOMPARE(AppSnackBar::shownOn(pages.first)->message(),
                 QStringLiteral("Can’t reach the server. Check your connection and try again."));
        QCOMPARE(succeeded.size(), 2);
    }

    // A controller's write that did not run (another was running) has nothing to report; a form
    // that shows its controller's failure itself gets no snack bar for it.
    void reportResultOfAControllerWrite()
    {
        Pages pages;
        int succeeded = 0;
        // An Outcome built without a value is a third case beside Ok and Err. Both callbacks are
        // supplied, so the checks show that neither of them leaves a trace.
        settle(velmora::reportResult<int>(pages.button, [] () -> QCoro::Task<Outcome<int>> { co_return Outcome<int>(); }(),
                                          {.done = [](const int &) { return QStringLiteral("Saved."); },
                                           .onSuccess = [&succeeded](const int &) { ++succeeded; }}));
        QCOMPARE(succeeded, 0);
        QCOMPARE(AppSnackBar::shownOn(pages.first), nullptr);

        // The same failure raised a bar in the test above; `showFailure` set to false is what
        // keeps the page quiet here.
        settle(velmora::reportResult<int>(pages.button,
                                          [] () -> QCoro::Task<Outcome<int>> { co_return Err{FailurePtr(NetworkFailure::instance())}; }(),
                                          {.showFailure = false}));
        QCOMPARE(AppSnackBar::shownOn(pages.first), nullptr);

        // An Ok inside an Outcome is reported like one inside a plain Result, and leaving out
        // `onSuccess` is allowed.
        settle(velmora::reportResult<int>(pages.button, [] () -> QCoro::Task<Outcome<int>> { co_return Ok{4}; }(),
                                          {.done = [](const int &v) { return QStringLiteral("Saved %1.").arg(v); }}));
        QCOMPARE(AppSnackBar::shownOn(pages.first)->message(), QStringLiteral("Saved 4."));
    }

    void confirmAndRunAsksFirst_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("runs");
        // `how` picks the way the dialog is closed and `runs` says whether the write may follow.
        // Pressing Cancel and closing the dialog without a button must both count as a no.
        QTest::newRow("confirmed") << "confirm" << true;
        QTest::newRow("cancelled") << "cancel" << false;
        QTest::newRow("dismissed") << "dismiss" << false;
    }
    void confirmAndRunAsksFirst()
    {
        QFETCH(QString, how);
        QFETCH(bool, runs);
        Pages pages;
        int ran = 0;
        QList<QString> done;
        // The write is handed over as a function and not as a task already under way, so it can be
        // held back until the answer is known. `ran` counts how often it was started.
        auto task = confirmAndRun(
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): held by value until the task ends
            pages.button.data(), [&ran]() -> QCoro::Task<Result<QString>> { ++ran; co_return Ok{QStringLiteral("B-7")}; },
            ConfirmTexts{.title = QStringLiteral("Cancel this booking?"), .message = QStringLiteral("This cannot be undone."),
                         .confirmLabel = QStringLiteral("Cancel booking"), .destructive = true},
            {.done = [](const QString &id) { return QStringLiteral("Booking %1 cancelled.").arg(id); },
             .onSuccess = [&done](const QString &id) { done.append(id); }});
        settle();
        AppOverlayRoute *dialog = topRoute(pages.window.get());
        QVERIFY(dialog);
        auto *cancel = dialog->content()->findChild<AppButton *>(QStringLiteral("cancel"));
        // The dialog names this button itself. It reads "Cancel" even though the text given for
        // the confirming button is "Cancel booking".
        QCOMPARE(cancel->label(), QStringLiteral("Cancel"));
        QCOMPARE(dialog->content()->findChild<AppButton *>(QStringLiteral("confirm"))->variant(), AppButtonVariant::destructive);
        if (how == QLatin1String("dismiss"))
            dialog->dismiss();
        else
            answer(pages.window.get(), how == QLatin1String("confirm"));
        // True in all three rows: saying no is an ordinary end of the task, not an error.
        QVERIFY(settle(std::move(task)).ok());
        QCOMPARE(ran, runs ? 1 : 0);
        QCOMPARE(done.size(), runs ? 1 : 0);
        AppSnackBar *bar = AppSnackBar::shownOn(pages.first);
        // A missing bar reads as an empty string, so one comparison covers both outcomes. When
        // confirmed, the id B-7 is put into the text from `done`.
        QCOMPARE(bar ? bar->message() : QString(), runs ? QStringLiteral("Booking B-7 cancelled.") : QString());
    }

    // The question belongs to its page: once the page is gone it cannot be confirmed any more (it
    // went with the page), and nothing runs.
    void aQuestionLeftOpenGoesWithItsPage()
    {
        Pages pages;
        int ran = 0;
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): held by value until the task ends
        auto task = confirmAndRun(pages.button.data(), [&ran]() -> QCoro::Task<Result<int>> { ++ran; co_return Ok{1}; },
                                  ConfirmTexts{.title = QStringLiteral("Delete it?"), .message = QStringLiteral("Sure?"),
                                               .confirmLabel = QStringLiteral("Delete")});
        settle();
        QVERIFY(topRoute(pages.window.get()));
        // The window stays and only the page goes. There is no settle before the next check, so
        // the dialog must have left the window's open routes by the time the delete returns.
        delete pages.first.data();
        QCOMPARE(topRoute(pages.window.get()), nullptr);
        // The task still comes to an end, so code waiting for the answer is not left hanging.
        QVERIFY(settle(std::move(task)).ok());
        QCOMPARE(ran, 0);
    }

    void pageClosedWhileItRunsShowsNothing()
    {
        Pages pages;
        // Keeps the write waiting until `complete` is called, which makes it possible to delete
        // the page in the middle of it.
        Completer<Result<int>> write;
        bool finished = false;
        int succeeded = 0;
        auto task = confirmAndRun(
            pages.button.data(),
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): held by value until the task ends
            [&write, &finished]() -> QCoro::Task<Result<int>> {
                Result<int> result = co_await write.future();
                finished = true;
                co_return result;
            },
            ConfirmTexts{.title = QStringLiteral("Send invoice?"), .message = QStringLiteral("Send it now?"),
                         .confirmLabel = QStringLiteral("Send")},
            {.done = [](const int &) { return QStringLiteral("Sent."); }, .onSuccess = [&succeeded](const int &) { ++succeeded; }});
        settle();
        answer(pages.window.get(), true);
        // Lets the confirmed write start and reach its wait. Without this the page could be
        // deleted before the write had begun, which is the case of the test above.
        settle();
        QPointer<QWidget> window = pages.window.get();
        delete pages.first.data();
        // Completed only after the page is gone, so the result arrives with no page left to report
        // to.
        write.complete(Ok{3});
        QVERIFY(settle(std::move(task)).ok());
        // Losing the page does not stop the write, which runs to its end. Only the reporting is
        // dropped: `onSuccess` is not called and no bar turns up anywhere in the window.
        QVERIFY(finished);
        QCOMPARE(succeeded, 0);
        QCOMPARE(window->findChildren<AppSnackBar *>().size(), 0);
    }
};

VELMORA_TEST_CLASS(SnackBarTest)
#include "snack_bar_test.moc"
