/*
 * Drives modal sheets and confirm dialogs through real widgets in a test window, using simulated
 * clicks, keys, drags and resizes. A test builds a form, opens it to get an overlay route, acts on
 * the window or the form, then reads the result from the route, the form's signal spies or an
 * awaited task. The route ties these together: it knows its content, its opener, whether it is
 * open and the value it closed with, and the window's list of open routes shows what is left.
 * Geometry is read only after a settle() call, because opening, resizing or changing a sheet
 * alters its layout.
 */
#include "design_test_support.h"
#include "render_support.h"

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_date_field.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_sheet.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// Builds an unopened form whose fields are labelled from 1, so form(2) holds "Field 1" and "Field
// 2". It has no parent, so a caller passes it straight to an opening function and from then on
// reaches it through the raw pointer or the route. The count matters to some tests: 20 fields
// force scrolling, while one keeps the sheet short.
AppFormSheet *form(int fields = 2)
{
    auto *sheet = new AppFormSheet(QStringLiteral("New venue"), QStringLiteral("Save"), QStringLiteral("Cancel"));
    for (int i = 0; i < fields; ++i)
        sheet->addField(new AppTextField(QStringLiteral("Field %1").arg(i + 1)));
    return sheet;
}

// The panel an overlay's content sits on, in window coordinates.
QRect panelRect(AppOverlayRoute *route)
{
    // The panel is taken to be the direct parent of the content, and several tests below make the
    // same assumption through sheet->parentWidget(). Adding a wrapper between the two would change
    // what they all measure or click.
    QWidget *panel = route->content()->parentWidget();
    return QRect(panel->mapTo(panel->window(), QPoint(0, 0)), panel->size());
}

// Clicks the window outside the overlay's panel (on the scrim).
void clickScrim(QWidget *window)
{
    // The point (4, 4) must lie outside the panel. A dialog in a 600 wide window starts at x = 32,
    // and a bottom sheet starts at x = 0 but leaves the top free as long as it is not full height.
    // The click goes to the deepest child at that point, because QTest delivers it straight to the
    // widget it is given.
    QWidget *at = window->childAt(QPoint(4, 4));
    // A failed QVERIFY returns from this helper only. The calling test goes on, though it is
    // already marked as failed.
    QVERIFY(at);
    // The position is converted from window to child coordinates, since mouseClick expects a point
    // local to its target.
    QTest::mouseClick(at, Qt::LeftButton, {}, at->mapFrom(window, QPoint(4, 4)));
}

void pressEscape(AppOverlayRoute *route)
{
    // There is no focus widget while the application has no active window, which can happen in a
    // test run. The key then goes to the overlay's content. When there is a focus widget it
    // receives the key even if it lies outside the given route.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : route->content(), Qt::Key_Escape);
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name without that ending, which
// then runs once per row; column names must match the QFETCH variables exactly. As the class uses
// Q_OBJECT inside a .cpp file, its moc output has to be included at the end, after the class
// definition.
class SheetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and again before each data row, so a test
    // that switches the language cannot leave it switched for the next one.
    void init() { useKitTheme(QStringLiteral("en")); }

    // The rows sit on both sides of the 600 limit: 599 still gives a full-width bottom sheet, 600
    // already gives a dialog. A dialog keeps 32 free on each side, so 600 - 2 * 32 = 536, until it
    // reaches its greatest width of 560, which the 1200 row shows.
    void sheetOrDialogByWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("bottomSheet");
        QTest::addColumn<int>("panelWidth");
        QTest::newRow("compact 400") << 400 << true << 400;
        QTest::newRow("compact 599") << 599 << true << 599;
        QTest::newRow("medium 600") << 600 << false << 536;
        QTest::newRow("expanded 1200") << 1200 << false << 560;
    }
    void sheetOrDialogByWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, bottomSheet);
        QFETCH(int, panelWidth);
        auto window = makeWindow(width, 800);
        AppOverlayRoute *route = openAppSheet(window.get(), form());
        settle();
        QCOMPARE(route->isBottomSheet(), bottomSheet);
        // QRect::bottom() is top + height - 1, so in a window 800 high the last row is 799, not
        // 800. For the dialogs the expected x is (600 - 536) / 2 = 32 and (1200 - 560) / 2 = 320.
        const QRect panel = panelRect(route);
        QCOMPARE(panel.width(), panelWidth);
        if (bottomSheet) {
            QCOMPARE(panel.bottom(), 799); // standing on the window's bottom
            QCOMPARE(panel.x(), 0);
        } else {
            QCOMPARE(panel.x(), (width - panelWidth) / 2); // centred
            QVERIFY(panel.top() >= 32);
        }
        // The form's own compact flag has to agree with the route's presentation, as the two are
        // separate properties on separate objects.
        QCOMPARE(static_cast<AppFormSheet *>(route->content())->isCompactLayout(), bottomSheet);
    }

    // Resizes one open sheet from 1200 to 500 to 700 and expects the same route and form to change
    // presentation in place. The delete control is a different widget class in each layout, so
    // code must ask deleteControl() again after a resize and not keep the earlier pointer.
    void presentationFollowsTheWindowAcross600()
    {
        auto window = makeWindow(1200, 800);
        auto *sheet = form();
        sheet->setDeleteLabel(QStringLiteral("Delete venue"));
        AppOverlayRoute *route = openAppSheet(window.get(), sheet);
        settle();
        QVERIFY(!route->isBottomSheet());
        QVERIFY(qobject_cast<AppButton *>(sheet->deleteControl()));

        window->resize(500, 800);
        settle();
        QVERIFY(route->isBottomSheet());
        QVERIFY(sheet->isCompactLayout());
        QVERIFY(qobject_cast<AppIconButton *>(sheet->deleteControl()));
        // The icon button shows no text, so the label has to survive as its tooltip.
        QCOMPARE(sheet->deleteControl()->toolTip(), QStringLiteral("Delete venue"));

        window->resize(700, 800);
        settle();
        QVERIFY(!route->isBottomSheet());
        // At 700 the free width would be 700 - 64 = 636, so the limit of 560 applies again.
        QCOMPARE(panelRect(route).width(), 560);
    }

    void escapeAndScrimDismissUnlessBusy()
    {
        auto window = makeWindow(1200, 800);
        auto *sheet = form();
        AppOverlayRoute *route = openAppSheet(window.get(), sheet);
        // The spy is attached before the blocked attempts, so the later count of 1 also proves
        // that none of them finished the route.
        QSignalSpy finished(route, &AppOverlayRoute::finished);
        settle();

        // While busy, three ways out are tried in a row: Escape, the scrim and the Cancel button.
        // The route must still be open after all of them, with Cancel disabled and the submit
        // button showing its busy state.
        sheet->setBusy(true);
        pressEscape(route);
        clickScrim(window.get());
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        QVERIFY(route->isOpen());
        QVERIFY(!sheet->cancelButton()->isEnabled());
        QVERIFY(sheet->submitButton()->isBusy());

        sheet->setBusy(false);
        pressEscape(route);
        // The count is read straight after the key press with no settle() between, so an ordinary
        // dismissal has to emit finished synchronously. This differs from the ending caused by a
        // destroyed page, tested further down.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!route->isOpen());
        // A dismissal leaves the value empty, which is how a caller tells it from a close with a
        // result.
        QVERIFY(!route->value().has_value());

        AppOverlayRoute *second = openAppSheet(window.get(), form());
        settle();
        clickScrim(window.get());
        QVERIFY(!second->isOpen());

        // A click on the sheet itself does not dismiss it.
        AppOverlayRoute *third = openAppSheet(window.get(), form());
        settle();
        QWidget *panel = third->content()->parentWidget();
        // The click lands 4 pixels below the panel's top edge, at its middle: inside the panel,
        // yet close to the scrim above it.
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(panel->width() / 2, 4));
        QVERIFY(third->isOpen());
        third->dismiss();
    }

    void busyFormIgnoresCancelDeleteAndSubmitUntilItEnds()
    {
        auto window = makeWindow(1200, 800);
        auto *sheet = form();
        sheet->setDeleteLabel(QStringLiteral("Delete"));
        AppOverlayRoute *route = openAppSheet(window.get(), sheet);
        settle();
        QSignalSpy submits(sheet, &AppFormSheet::submitRequested);
        QSignalSpy deletes(sheet, &AppFormSheet::deleteRequested);

        // One call sets both halves of the state, busy and error, so the banner can be visible
        // while the form is locked. The spies then have to stay at 0 although the buttons were
        // clicked.
        sheet->showSubmitState(true, QStringLiteral("Couldn’t save."));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QTest::mouseClick(sheet->deleteControl(), Qt::LeftButton);
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        QCOMPARE(submits.count(), 0);
        QCOMPARE(deletes.count(), 0);
        QVERIFY(route->isOpen());
        QVERIFY(sheet->errorBanner()->isVisible());
        QCOMPARE(sheet->error(), QStringLiteral("Couldn’t save."));

        // Passing std::nullopt clears the error along with the busy state. The same clicks now
        // count once each, which shows that the earlier ones were dropped and not held back until
        // the form was free.
        sheet->showSubmitState(false, std::nullopt);
        QVERIFY(sheet->errorBanner()->isHidden());
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QTest::mouseClick(sheet->deleteControl(), Qt::LeftButton);
        QCOMPARE(submits.count(), 1);
        QCOMPARE(deletes.count(), 1);
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        QVERIFY(!route->isOpen());
    }

    void withoutADeleteLabelThereIsNoDeleteControl()
    {
        auto window = makeWindow(400, 800);
        auto *sheet = form();
        // Listening to deleteRequested must not bring up the control by itself; only a delete
        // label does that.
        connect(sheet, &AppFormSheet::deleteRequested, this, [] {});
        openAppSheet(window.get(), sheet);
        settle();
        QVERIFY(!sheet->deleteControl());
        // Hidden buttons are allowed, since the form may own some that are not showing. Among the
        // visible ones, nothing but submit and cancel may turn up.
        for (auto *button : sheet->findChildren<QAbstractButton *>())
            QVERIFY(!button->isVisible() || button == sheet->submitButton() || button == sheet->cancelButton());
    }

    // Opens three overlays, with the second sheet last and so on top, then closes the first from a
    // widget inside it. The route is looked up from that widget, not taken from the end of the
    // open list; otherwise a save that completes late would close whichever sheet was opened most
    // recently.
    void successClosesItsOwnSheetNotTheTopOne()
    {
        auto window = makeWindow(1200, 800);
        auto *first = form();
        auto *date = new AppDateField(QStringLiteral("Opens"), QDate(2026, 1, 1), QDate(2026, 12, 31));
        first->addField(date);
        AppOverlayRoute *firstRoute = openAppSheet(window.get(), first);
        settle();
        // A picker opened from inside the first sheet, and a second sheet opened from the page.
        AppOverlayRoute *picker = date->open();
        AppOverlayRoute *secondRoute = openAppSheet(window.get(), form());
        settle();
        // The picker's opener is the first sheet's route because its date field lives in that
        // sheet. This link is what makes the picker close along with the sheet, while the second
        // sheet, opened from the window, has no such tie and stays.
        QCOMPARE(picker->opener(), firstRoute);
        QCOMPARE(AppOverlayRoute::openIn(window.get()).size(), 3);

        // The first form's success step closes the first sheet (and what it opened) only.
        AppOverlayRoute::of(first->submitButton())->close(QStringLiteral("venue-1"));
        QVERIFY(!firstRoute->isOpen());
        // std::any_cast needs the exact stored type. The value was passed as a QString, so it must
        // be read as one; asking for another type would throw.
        QCOMPARE(std::any_cast<QString>(firstRoute->value()), QStringLiteral("venue-1"));
        QVERIFY(!picker->isOpen());
        QVERIFY(secondRoute->isOpen());
        QCOMPARE(AppOverlayRoute::openIn(window.get()), QList<AppOverlayRoute *>{secondRoute});
        secondRoute->dismiss();
    }

    // An overlay belongs to the page it was opened from: when that page goes, the overlay ends at
    // once (none), with what was opened from inside it; an overlay of another page stays.
    void overlaysGoWithTheirPage()
    {
        auto window = makeWindow(1200, 800);
        auto *layout = new QVBoxLayout(window.get());
        auto *page = new AppPage(QStringLiteral("Venues"));
        auto *other = new AppPage(QStringLiteral("Halls"));
        auto *add = new AppButton(QStringLiteral("Add"));
        page->addContent(add);
        layout->addWidget(page);
        layout->addWidget(other);
        settle();

        auto *sheet = form();
        auto *date = new AppDateField(QStringLiteral("Opens"), QDate(2026, 1, 1), QDate(2026, 12, 31));
        sheet->addField(date);
        // The origin is the button inside the page, not the window, and that is what ties the
        // sheet to the page. The returned task is kept unawaited so that the page can be deleted
        // while it is still pending.
        auto task = showAppSheet<int>(add, sheet);
        settle();
        AppOverlayRoute *route = AppOverlayRoute::of(sheet);
        AppOverlayRoute *picker = date->open();
        // This sheet is opened from the other page and serves as the control: it must outlive the
        // deletion.
        AppOverlayRoute *kept = openAppSheet(other, form());
        settle();
        QSignalSpy finished(route, &AppOverlayRoute::finished);
        // QPointer becomes null when its widget is destroyed, so the test can watch for the
        // deletion without touching a dangling pointer.
        QPointer<QWidget> content(sheet);
        QPointer<QWidget> pickerContent(picker->content());

        delete page;
        // Closing has two stages. Inside the delete, the routes leave the open list and their
        // content is hidden, but finished is not emitted, so no listener runs while the page is
        // half destroyed. Once events run again, finished fires once and the content widgets are
        // deleted.
        QVERIFY(!route->isOpen());
        QVERIFY(!picker->isOpen());
        QVERIFY(kept->isOpen());
        QVERIFY(!content->isVisible());
        QVERIFY(!pickerContent->isVisible());
        QCOMPARE(finished.count(), 0); // not inside the page's destruction
        QCOMPARE(AppOverlayRoute::openIn(window.get()), QList<AppOverlayRoute *>{kept});

        // Waiting runs the event loop, which lets the postponed ending happen. The task must
        // complete with an empty optional; without that, whoever awaits the sheet would hang after
        // its page is gone.
        QCOMPARE(QCoro::waitFor(std::move(task)), std::optional<int>());
        QTRY_VERIFY(content.isNull() && pickerContent.isNull());
        QCOMPARE(finished.count(), 1);
        kept->dismiss();
    }

    // Overlay content sees the provider scope of the page it was opened from, not the root's, and
    // so does an overlay opened from inside it. Once that scope closes it finds none at all.
    void overlayContentSeesThePagesScope()
    {
        // The greeting provider is computed from the place provider and lists it as a dependency.
        // Overriding only the place in a scope must therefore give that scope its own greeting as
        // well, "hello from page", while the root keeps "hello from root".
        static const Provider<QString> placeProvider{[](Ref) { return QStringLiteral("root"); },
                                                     {.name = "placeProvider", .scoped = true}};
        static const Provider<QString> greetingProvider{
            [](Ref ref) { return QStringLiteral("hello from ") + ref.watch(placeProvider); },
            {.name = "greetingProvider", .dependencies = {&placeProvider}}};
        // Locals are destroyed in reverse order, so declaring the container before the window lets
        // the widgets that use it go first.
        ProviderContainer root; // outlives the window
        auto window = makeWindow(1200, 800);
        provideContainer(window.get(), root);
        auto *layout = new QVBoxLayout(window.get());
        auto *page = new QWidget;
        layout->addWidget(page);
        openScope(page, {placeProvider.overrideWithValue(QStringLiteral("page"))});
        auto *open = new AppButton(QStringLiteral("Open"), AppButtonVariant::primary, AppButtonSize::medium, page);
        settle();

        auto *sheet = form();
        openAppSheet(open, sheet);
        settle();
        QCOMPARE(containerOf(sheet).read(placeProvider), QStringLiteral("page"));
        QCOMPARE(containerOf(sheet).read(greetingProvider), QStringLiteral("hello from page"));
        QCOMPARE(root.read(greetingProvider), QStringLiteral("hello from root"));
        QString observed;
        observe(sheet, containerOf(sheet), greetingProvider, [&observed](const QString &v) { observed = v; });
        // No settle() comes before this check, so observe() has to deliver the current value at
        // once and not only later changes.
        QCOMPARE(observed, QStringLiteral("hello from page"));

        auto *inner = form();
        openAppSheet(sheet->submitButton(), inner);
        settle();
        // Addresses are compared, not values: the inner sheet must share the very same container,
        // not merely one that gives equal results.
        QCOMPARE(&containerOf(inner), &containerOf(sheet));

        delete page; // closes its scope
        // These lookups come before settle() on purpose. The content widgets of a closed overlay
        // are deleted later, when events run, so the raw sheet pointers are still usable here.
        QVERIFY(!findContainer(sheet));
        QVERIFY(!findContainer(inner));
        QCOMPARE(AppOverlayRoute::openIn(window.get()), QList<AppOverlayRoute *>{});
        settle();
    }

    void showAppSheetGivesTheValueOrNone()
    {
        auto window = makeWindow(800, 700);
        auto *sheet = form();
        auto task = showAppSheet<int>(window.get(), sheet);
        settle();
        // The form does not close itself on submit; the handler does so by closing its route with
        // a value. The int 7 matches the type asked for in showAppSheet<int>. The form is also the
        // connection's context object, so the handler goes away with it.
        connect(sheet, &AppFormSheet::submitRequested, sheet, [sheet] { AppOverlayRoute::of(sheet)->close(7); });
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(std::move(task)), std::optional<int>(7));

        auto *other = form();
        auto dismissed = showAppSheet<int>(window.get(), other);
        settle();
        pressEscape(AppOverlayRoute::of(other));
        QCOMPARE(QCoro::waitFor(std::move(dismissed)), std::optional<int>());
    }

    // Four ways to answer, of which only the confirm button gives true. Cancel, Escape and the
    // scrim all end in false, so the caller gets a plain bool and need not handle a dismissal
    // separately.
    void confirmDialogAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answer");
        QTest::newRow("confirm") << "confirm" << true;
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("scrim") << "scrim" << false;
    }
    void confirmDialogAnswers()
    {
        QFETCH(QString, how);
        QFETCH(bool, answer);
        // At 400 wide a form would open as a bottom sheet, which makes this width the real test
        // that a question stays a dialog.
        auto window = makeWindow(400, 700);
        auto task = showAppConfirmDialog(window.get(), QStringLiteral("Sign out?"), QStringLiteral("You will need to sign in again."),
                                         QStringLiteral("Sign out"), QStringLiteral("Stay"), true);
        settle();
        const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(window.get());
        QCOMPARE(open.size(), 1);
        AppOverlayRoute *route = open.first();
        QVERIFY(!route->isBottomSheet()); // a dialog in every window size
        // The buttons are found by object name, "confirm" and "cancel", not by label, so the
        // lookup works in any language. Renaming those objects breaks this test and the discard
        // tests below.
        auto *confirm = route->content()->findChild<AppButton *>(QStringLiteral("confirm"));
        QCOMPARE(confirm->variant(), AppButtonVariant::destructive);
        if (how == QLatin1String("confirm"))
            QTest::mouseClick(confirm, Qt::LeftButton);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(route->content()->findChild<AppButton *>(QStringLiteral("cancel")), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            pressEscape(route);
        else
            clickScrim(window.get());
        QCOMPARE(QCoro::waitFor(std::move(task)), answer);
    }

    void compactActionsShareTheRowOneToTwo()
    {
        auto window = makeWindow(400, 800);
        auto *sheet = form();
        openAppSheet(window.get(), sheet);
        settle();
        const int cancel = sheet->cancelButton()->width();
        const int submit = sheet->submitButton()->width();
        // Submit should be twice as wide as cancel. The margin of 2 allows for rounding to whole
        // pixels: with a cancel width of 100, a submit width from 198 to 202 passes.
        QVERIFY2(qAbs(2 * cancel - submit) <= 2, qPrintable(QStringLiteral("%1 / %2").arg(cancel).arg(submit)));
        QCOMPARE(sheet->submitButton()->x() - (sheet->cancelButton()->x() + cancel), 8);

        // Wider: both as wide as their labels, at the end, 8 apart.
        auto wide = makeWindow(1200, 800);
        auto *other = form();
        openAppSheet(wide.get(), other);
        settle();
        QCOMPARE(other->submitButton()->width(), other->submitButton()->sizeHint().width());
        QCOMPARE(other->cancelButton()->width(), other->cancelButton()->sizeHint().width());
        QCOMPARE(other->submitButton()->mapTo(other, QPoint(other->submitButton()->width(), 0)).x(), other->width() - 24);
        // QRect::right() is x + width - 1, hence the extra - 1. A cancel button at 100 with width
        // 80 has right() = 179, so a submit button at 188 gives 188 - 179 - 1 = 8, the same gap
        // measured above with x + width.
        QCOMPARE(other->submitButton()->x() - other->cancelButton()->geometry().right() - 1, 8);
    }

    // Twenty fields exceed the greatest height, 0.9 of the window or 540 of 600, so the body must
    // have something to scroll. The title's top and the last pixel row of the submit button are
    // then checked against the panel, since scrolling the whole sheet would push one of them out.
    void tallFormsScrollTheirBodyOnly()
    {
        auto window = makeWindow(800, 600);
        auto *sheet = form(20);
        AppOverlayRoute *route = openAppSheet(window.get(), sheet);
        settle();
        QVERIFY(sheet->height() <= int(600 * 0.9));
        QVERIFY(sheet->body()->verticalScrollBar()->maximum() > 0);
        // Title and actions stay in view.
        const QRect panel = panelRect(route);
        QVERIFY(panel.contains(sheet->titleText()->mapTo(window.get(), QPoint(0, 0))));
        QVERIFY(panel.contains(sheet->submitButton()->mapTo(window.get(), QPoint(0, sheet->submitButton()->height() - 1))));
        route->dismiss();

        // A short form is as tall as its content.
        auto *short_ = form(1);
        AppOverlayRoute *shortRoute = openAppSheet(window.get(), short_);
        settle();
        // A scroll bar maximum of 0 means the body fits completely.
        QCOMPARE(short_->body()->verticalScrollBar()->maximum(), 0);
        QVERIFY(short_->height() < 400);
        // An error banner appearing makes the sheet taller.
        const int before = short_->height();
        short_->setError(QStringLiteral("Check the fields marked below."));
        settle();
        settle();
        QVERIFY(short_->height() > before);
        shortRoute->dismiss();
    }

    // A stray click beside a form the member has typed in, Escape or a drag down do not throw the
    // input away: the sheet asks first. "Cancel" keeps the sheet and what was typed; "Discard"
    // closes it. An untouched sheet still goes at once, and the sheet's own Cancel never asks.
    void anEditedSheetAsksBeforeItIsDiscarded_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("discard");
        // Three gestures times two answers give six rows, named like "scrim kept" and "drag
        // discarded".
        for (const QString &how : {QStringLiteral("scrim"), QStringLiteral("escape"), QStringLiteral("drag")}) {
            QTest::newRow(qPrintable(how + QStringLiteral(" kept"))) << how << false;
            QTest::newRow(qPrintable(how + QStringLiteral(" discarded"))) << how << true;
        }
    }
    void anEditedSheetAsksBeforeItIsDiscarded()
    {
        QFETCH(QString, how);
        QFETCH(bool, discard);
        // Dragging down applies to the bottom sheet, so that row needs a window narrower than 600.
        // The others use a dialog.
        auto window = makeWindow(how == QLatin1String("drag") ? 400 : 800, 700);
        auto *sheet = form(2);
        AppOverlayRoute *route = openAppSheet(window.get(), sheet);
        settle();
        auto *field = sheet->findChild<AppTextField *>();
        typeText(field->lineEdit(), QStringLiteral("Rose hall"));
        QVERIFY(sheet->isEdited());
        if (how == QLatin1String("scrim")) {
            clickScrim(window.get());
        } else if (how == QLatin1String("escape")) {
            pressEscape(route);
        } else {
            QWidget *panel = sheet->parentWidget();
            // Grabs the panel 10 pixels below its top and pulls it down by its own full height; a
            // panel 300 high is dragged from y = 10 to y = 310. Such a long pull leaves no doubt
            // that it means dismissal.
            QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(panel->width() / 2, 10));
            QTest::mouseMove(panel, QPoint(panel->width() / 2, 10 + panel->height()));
            QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(panel->width() / 2, 10 + panel->height()));
        }
        settle();
        QVERIFY(route->isOpen());
        const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(window.get());
        // The sheet and its question are both open. The newest route is last in the list, and its
        // opener must be the sheet's route, so the question belongs to the sheet it guards.
        QCOMPARE(open.size(), 2);
        AppOverlayRoute *question = open.last();
        QCOMPARE(question->opener(), route);
        QVERIFY(question->content()->findChild<AppText *>());
        auto *confirm = question->content()->findChild<AppButton *>(QStringLiteral("confirm"));
        auto *cancel = question->content()->findChild<AppButton *>(QStringLiteral("cancel"));
        QCOMPARE(confirm->label(), QStringLiteral("Discard"));
        QCOMPARE(cancel->label(), QStringLiteral("Cancel"));
        // A second stray click while the question is open asks nothing more.
        route->requestDismiss();
        // Still two routes, the sheet and a single question; a repeated request must not stack
        // another question on top.
        QCOMPARE(AppOverlayRoute::openIn(window.get()).size(), 2);

        QTest::mouseClick(discard ? confirm : cancel, Qt::LeftButton);
        settle();
        QCOMPARE(route->isOpen(), !discard);
        QCOMPARE(field->text(), QStringLiteral("Rose hall"));
        if (!discard) {
            QCOMPARE(AppOverlayRoute::openIn(window.get()).size(), 1);
            // The sheet's own Cancel closes it without a question.
            QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
            settle();
            QVERIFY(!route->isOpen());
        }
        QCOMPARE(AppOverlayRoute::openIn(window.get()).size(), 0);
    }

    // The question in both languages, over the sheet it guards (pictures in test-output/sheets).
    void theDiscardQuestionSpeaksBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("discard");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Discard changes?") << QStringLiteral("Discard");
        QTest::newRow("ar") << QStringLiteral("ar") << QStringLiteral("تجاهل التغييرات؟") << QStringLiteral("تجاهل");
    }
    void theDiscardQuestionSpeaksBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, discard);
        useKitTheme(language);
        auto window = makeWindow(800, 600, language);
        auto *sheet = form(2);
        AppOverlayRoute *route = openAppSheet(window.get(), sheet);
        settle();
        typeText(sheet->findChild<AppTextField *>()->lineEdit(), QStringLiteral("Rose hall"));
        clickScrim(window.get());
        settle();
        AppOverlayRoute *question = AppOverlayRoute::openIn(window.get()).last();
        // If no question had opened, the last route would be the sheet itself, and the text checks
        // below would be searching the wrong overlay.
        QVERIFY(question != route);
        QStringList texts;
        for (AppText *text : question->content()->findChildren<AppText *>())
            texts.append(text->text());
        QVERIFY2(texts.contains(title), qPrintable(texts.join(QLatin1Char('|'))));
        QCOMPARE(question->content()->findChild<AppButton *>(QStringLiteral("confirm"))->label(), discard);
        // An empty result from saving counts as a failure, so the picture is part of the test and
        // not just a by-product.
        QVERIFY(!savePngIn(QStringLiteral("sheets"), window.get(), QStringLiteral("discard_question_") + language).isEmpty());
        useKitTheme(QStringLiteral("en"));
    }

    // A banner coming (a refused save) or going (the member corrects a field) moves nothing under
    // the pointer: the actions stay where they are, the sheet grows and shrinks at its top, and
    // once the banner has gone no empty room is left where it was.
    void theActionsStayWhileTheBannerComesAndGoes_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("dialog") << 800;
        QTest::newRow("bottom sheet") << 400;
    }
    void theActionsStayWhileTheBannerComesAndGoes()
    {
        QFETCH(int, width);
        auto window = makeWindow(width, 800);
        auto *sheet = form(2);
        AppOverlayRoute *route = openAppSheet(window.get(), sheet);
        settle();
        const QRect before = panelRect(route);
        // Both lambdas map to window coordinates each time they are called. Positions relative to
        // the sheet would hide the movement looked for here, because the sheet itself changes
        // size.
        const auto submitAt = [&] { return sheet->submitButton()->mapTo(window.get(), QPoint(0, 0)); };
        const auto fieldAt = [&] { return sheet->fieldsLayout()->itemAt(0)->widget()->mapTo(window.get(), QPoint(0, 0)); };
        const QPoint submit = submitAt();
        const QPoint field = fieldAt();

        sheet->setError(QStringLiteral("Check the fields marked below."));
        settle();
        const QRect withBanner = panelRect(route);
        QVERIFY(withBanner.height() > before.height());
        // The greater height with an unchanged bottom means that only the top moved up. A dialog
        // that was simply centred again would fail: a banner adding 40 would push the bottom down
        // by 20, and the buttons with it.
        QCOMPARE(withBanner.bottom(), before.bottom());
        QCOMPARE(submitAt(), submit);
        QCOMPARE(fieldAt(), field);
        QVERIFY(sheet->errorBanner()->isVisible());

        sheet->setError(QString());
        settle();
        // The whole rectangle is compared, so a gap left by the banner or a shift of the dialog
        // would both show up.
        QCOMPARE(panelRect(route), before);
        QCOMPARE(submitAt(), submit);
        QCOMPARE(fieldAt(), field);
    }

    // Enter that no view inside the overlay takes presses its default action: a form's submit and
    // a question's yes; never a destructive answer, and never from a multi-line field (a new line).
    void enterPressesTheDefaultAction_data()
    {
        QTest::addColumn<QString>("overlay");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("form, one-line field") << "form" << true;
        QTest::newRow("form, multi-line field") << "notes" << false;
        QTest::newRow("form, destructive submit") << "destructive form" << false;
        QTest::newRow("form, busy") << "busy form" << false;
        QTest::newRow("form, a field acting on Enter itself") << "own action" << false;
        QTest::newRow("question") << "question" << true;
        QTest::newRow("destructive question") << "destructive question" << false;
    }
    void enterPressesTheDefaultAction()
    {
        QFETCH(QString, overlay);
        QFETCH(bool, pressed);
        auto window = makeWindow(800, 700);
        // The two question rows take this branch and return early. "destructive form" also starts
        // with "destructive" but does not end in "question", so it goes on to the form part.
        if (overlay.endsWith(QLatin1String("question"))) {
            const bool destructive = overlay.startsWith(QLatin1String("destructive"));
            AppOverlayRoute *route = openAppConfirmDialog(window.get(), QStringLiteral("Extend the hold?"),
                                                          QStringLiteral("The hold runs three more days."),
                                                          QStringLiteral("Extend"), QStringLiteral("Cancel"), destructive);
            settle();
            // The dialog's panel holds the focus when it opens (the window may not be active here).
            QWidget *focus = QApplication::focusWidget();
            if (!focus)
                focus = route->content()->parentWidget();
            QTest::keyClick(focus, Qt::Key_Return);
            settle();
            QCOMPARE(!route->isOpen(), pressed);
            // The value is examined only where Enter should have answered. In the destructive row
            // the dialog is still open and has no answer yet.
            if (pressed)
                QCOMPARE(route->value().has_value() && std::any_cast<bool>(route->value()), true);
            return;
        }
        auto *sheet = form(1);
        auto *notes = new AppTextField(QStringLiteral("Notes"));
        // Allowing three lines is what makes this field multi-line, so its editor is reached
        // through textEdit(), while the one-line field uses lineEdit().
        notes->setMaxLines(3);
        sheet->addField(notes);
        if (overlay == QLatin1String("destructive form"))
            sheet->setSubmitVariant(AppButtonVariant::destructive);
        QSignalSpy submits(sheet, &AppFormSheet::submitRequested);
        openAppSheet(window.get(), sheet);
        settle();
        if (overlay == QLatin1String("busy form"))
            sheet->setBusy(true);
        auto *first = qobject_cast<AppTextField *>(sheet->fieldsLayout()->itemAt(0)->widget());
        int ownActions = 0;
        // The connection is made in this row only, because having a listener on submitted is what
        // makes the field keep Enter for itself. With no listener, as in the first row, the same
        // key goes on to submit the form.
        if (overlay == QLatin1String("own action"))
            connect(first, &AppTextField::submitted, sheet, [&ownActions] { ++ownActions; });
        QWidget *editor = overlay == QLatin1String("notes") ? static_cast<QWidget *>(notes->textEdit()) : first->lineEdit();
        editor->setFocus();
        // Key_Enter is the keypad key, while the question branch sends Key_Return, so the two
        // branches together cover both.
        QTest::keyClick(editor, Qt::Key_Enter);
        settle();
        QCOMPARE(submits.count(), pressed ? 1 : 0);
        QCOMPARE(ownActions, overlay == QLatin1String("own action") ? 1 : 0);
        // Exactly one line break shows that the editor took the key as text, and the submit count
        // of 0 shows that it went no further.
        if (overlay == QLatin1String("notes"))
            QCOMPARE(notes->textEdit()->toPlainText(), QStringLiteral("\n"));
    }

    // A sheet opened from a button with the keyboard gives the focus back to that button when it
    // closes, however it closes.
    void focusReturnsToTheButtonThatOpenedIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << "escape";
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("closed with a value") << "value";
    }
    void focusReturnsToTheButtonThatOpenedIt()
    {
        QFETCH(QString, how);
        auto window = makeWindow(800, 700);
        auto *outer = new QVBoxLayout(window.get());
        auto *first = new QLineEdit;
        auto *opener = new AppButton(QStringLiteral("Block time"));
        auto *after = new AppButton(QStringLiteral("Next"));
        outer->addWidget(first);
        outer->addWidget(opener);
        outer->addWidget(after);
        // The route may be destroyed once it has closed and events have run. QPointer turns null
        // in that case, so the check after closing accepts either a null pointer or a route that
        // is no longer open.
        QPointer<AppOverlayRoute> route;
        connect(opener, &AppButton::clicked, window.get(), [&] { route = openAppSheet(opener, form(2)); });
        settle();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), test::patience(5000)));
        // Focus starts on the line edit and reaches the button by Tab, then Space opens the sheet,
        // so the button really holds keyboard focus at the moment of opening.
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), opener);
        QTest::keyClick(opener, Qt::Key_Space);
        settle();
        QVERIFY(route);
        // (The offscreen platform may take the activation away while events run; the real main
        // window stays active.)
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), test::patience(5000)));
        // isAncestorOf() is false for the widget itself, so focus resting on the panel has to be
        // accepted separately.
        QVERIFY(route->content()->parentWidget()->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == route->content()->parentWidget());
        auto *sheet = qobject_cast<AppFormSheet *>(route->content());
        if (how == QLatin1String("escape"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        else
            route->close(true);
        settle();
        QVERIFY(!route || !route->isOpen());
        QCOMPARE(QApplication::focusWidget(), opener);
    }

    void focusStaysInsideAndReturnsWhenClosed()
    {
        auto window = makeWindow(800, 700);
        auto *outer = new QVBoxLayout(window.get());
        auto *opener = new AppButton(QStringLiteral("Add venue"));
        auto *pageField = new QLineEdit;
        outer->addWidget(opener);
        outer->addWidget(pageField);
        settle();
        opener->setFocus();
        auto *sheet = form(2);
        // The sheet is opened from the window here, not from the button. Focus must still return
        // to the button, because it had the focus when the sheet opened.
        AppOverlayRoute *route = openAppSheet(window.get(), sheet);
        settle();
        QWidget *panel = sheet->parentWidget();
        // (The offscreen platform may take the activation away while events run; the real main
        // window stays active.)
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), test::patience(5000)));
        QVERIFY(panel->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == panel);
        // Twelve presses are well above the form's two fields and two buttons, so Tab has to wrap
        // round inside the panel several times. A single step out to the page's own line edit
        // fails the test.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(panel->isAncestorOf(QApplication::focusWidget()), "Tab left the sheet");
            QVERIFY(QApplication::focusWidget() != pageField);
        }
        route->dismiss();
        settle();
        QCOMPARE(QApplication::focusWidget(), opener);
    }
};

VELMORA_TEST_CLASS(SheetsTest)
#include "sheets_test.moc"
