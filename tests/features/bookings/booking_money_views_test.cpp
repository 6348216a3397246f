// The booking's money views over bookings as the test makes them: which document and event
// buttons the bar shows and where they go, the plan card's rows, the plan editor's rows and row
// errors, the cancellation preview's sentence, and the money labels.

#include "booking_write_fakes.h"
#include "features/bookings/presentation/booking_action_bar.h"
#include "features/bookings/providers/booking_providers.h"
#include "features/contracts/providers/contract_providers.h"
#include "features/invoices/providers/invoice_providers.h"
#include "features/bookings/presentation/booking_money_labels.h"
#include "features/bookings/presentation/cancellation_sheet.h"
#include "features/bookings/presentation/payment_plan.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"
#include "i18n/localization/failure_text.h"
#include "platform/async/fire_and_forget.h"
#include "shared/state/revision.h"
#include "shared/widgets/widget_world.h"
#include "support/overlays.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// A confirmed booking of 1000.00 on `eventDay` with the given allowed actions.
Booking confirmedBooking(QSet<BookingAction> actions, QDate eventDay = QDate::currentDate().addDays(60))
{
    // The sums agree with each other: 25000 paid and 75000 left make the total of 100000. The id
    // is part of the paths and requests the tests expect, so changing it here breaks them.
    Booking booking;
    booking.id = QStringLiteral("bkg-42");
    booking.reference = QStringLiteral("BK-42");
    booking.status = BookingStatus::confirmed;
    booking.allowedActions = std::move(actions);
    booking.window.date = eventDay;
    booking.totals.total = sr(100000);
    booking.paid = sr(25000);
    booking.balance = sr(75000);
    // Nothing is left of the deposit; a test about a booking still on hold sets its own amount.
    booking.depositOutstanding = sr(0);
    return booking;
}

Installment installment(QDate due, qint64 amount, qint64 paid, InstallmentStatus status, bool deposit = false)
{
    Installment row;
    // The id comes from the amount, so 50000 gives "ins-50000", and rows of equal amount share an
    // id.
    row.id = QStringLiteral("ins-%1").arg(amount);
    row.dueDate = due;
    row.amount = sr(amount);
    row.paid = sr(paid);
    row.status = status;
    row.isDeposit = deposit;
    return row;
}

// What one test needs to show a widget: the world, the provider container, a window reading from
// it and a layout to add widgets to. Each test makes its own, so visited pages, revisions and
// scripted answers do not carry over from one to the next.
struct ViewsWorld {
    WidgetWorld world;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;
    QVBoxLayout *layout = nullptr;

    // Kept here as well as in the container, so that a test can set the next id or failure and
    // afterwards read what was asked for.
    std::shared_ptr<ScriptedContracts> contracts = std::make_shared<ScriptedContracts>();
    std::shared_ptr<ScriptedInvoices> invoices = std::make_shared<ScriptedInvoices>();

    explicit ViewsWorld(std::vector<Override> more = {}, const QString &language = QStringLiteral("en"), int width = 900)
        : world(language)
    {
        // The test's own overrides come first and these two are added to them. The pointers are
        // converted to the repository interface, the type the providers hand out.
        more.push_back(contractRepositoryProvider.overrideWithValue(std::shared_ptr<ContractRepository>(contracts)));
        more.push_back(invoiceRepositoryProvider.overrideWithValue(std::shared_ptr<InvoiceRepository>(invoices)));
        // Has to exist before the window, which is built on it.
        container = std::make_unique<ProviderContainer>(world.overrides(std::move(more)));
        window = windowWith(*container, language, width, 900);
        layout = new QVBoxLayout(window.get());
        // Keeps the widgets at the top at their own height. Stretched over the 900 px window, the
        // bar could not be checked to be as tall as one button.
        layout->setAlignment(Qt::AlignTop);
    }
    ~ViewsWorld()
    {
        // The widgets go first, while the container they read from is still alive.
        window.reset();
        container.reset();
    }

    // Covers every button of the bar, also those that went into "More".
    QStringList labels(const BookingActionBar *bar) const
    {
        QStringList shown;
        for (AppButton *button : bar->buttons())
            shown.append(button->label());
        return shown;
    }

    // An empty text stands for no snack bar, so a test can also check that nothing was said.
    QString snack(QWidget *on) const
    {
        AppSnackBar *shown = AppSnackBar::shownOn(AppSnackBar::hostFor(on));
        return shown ? shown->message() : QString();
    }

    // Confirms the question on top; false when none came.
    bool confirm() const
    {
        // The answer is kept before settling, which lets whatever follows from it run before the
        // caller looks.
        const bool answered = answerConfirmation(window.get(), true);
        settle();
        return answered;
    }

    // Opens the editor the way the page does and returns it from the top overlay. The result is
    // null when no overlay opened or the top one holds something else, so callers check it first.
    PlanEditor *openEditor(const Booking &booking)
    {
        // The call finishes only when the editor closes, so it is not waited for here; settling is
        // enough for the overlay to open.
        fireAndForget(showPlanEditor(window.get(), booking), "rescheduling");
        settle();
        const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(window.get());
        return open.isEmpty() ? nullptr : qobject_cast<PlanEditor *>(open.last()->content());
    }
};

} // namespace

// Every test puts real widgets in a window and works them with clicks and keys. What follows at
// once, or after settling, is compared directly; the result of a write or of a closing overlay is
// waited for with the TRY macros, since it arrives later.
class BookingMoneyViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theDocumentButtons_data()
    {
        // The actions travel as plain numbers and are turned back into BookingAction in the test.
        QTest::addColumn<QList<int>>("actions");
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<bool>("contract");
        QTest::addColumn<QStringList>("labels");
        const auto issue = int(BookingAction::issueInvoice);
        const auto draft = int(BookingAction::createContract);
        const auto event = int(BookingAction::viewEvent);
        QTest::newRow("none yet") << QList<int>{issue, draft, event} << false << false
                                  << QStringList{"Issue invoice", "Draft contract", "Event file"};
        QTest::newRow("an invoice, issuing allowed") << QList<int>{issue} << true << false << QStringList{"INV-7"};
        // The contract CTR-3 exists, but its number is not shown while a new one may be drafted.
        QTest::newRow("a contract, drafting allowed") << QList<int>{draft} << false << true << QStringList{"Draft contract"};
        QTest::newRow("a contract, drafting not allowed") << QList<int>{} << false << true << QStringList{"CTR-3"};
        QTest::newRow("nothing allowed") << QList<int>{} << false << false << QStringList{};
    }
    // An invoice's number replaces "Issue invoice"; a contract's number shows only while no new
    // contract may be drafted.
    void theDocumentButtons()
    {
        QFETCH(QList<int>, actions);
        QFETCH(bool, invoice);
        QFETCH(bool, contract);
        QFETCH(QStringList, labels);
        // The world takes no scripted answers here, as only the labels are read and no button is
        // pressed.
        ViewsWorld w;
        QSet<BookingAction> allowed;
        for (int action : actions)
            allowed.insert(BookingAction(action));
        Booking booking = confirmedBooking(allowed);
        if (invoice)
            booking.invoice = DocumentRef{QStringLiteral("inv-7"), QStringLiteral("INV-7")};
        if (contract)
            booking.contract = DocumentRef{QStringLiteral("ctr-3"), QStringLiteral("CTR-3")};
        auto *bar = new BookingActionBar(booking);
        w.layout->addWidget(bar);
        QCOMPARE(w.labels(bar), labels);

        // A booking whose status the client does not know offers no action, whatever is listed;
        // the documents it already has stay reachable.
        booking.status = BookingStatus::unknown;
        // The same bar gets the changed booking, so this also checks that it drops its old
        // buttons. With a contract and drafting allowed, "Draft contract" gives way to "CTR-3",
        // since the action is no longer offered.
        bar->setBooking(booking);
        // The invoice is named before the contract, the order the bar uses.
        QStringList kept;
        if (booking.invoice)
            kept.append(booking.invoice->number);
        if (booking.contract)
            kept.append(booking.contract->number);
        QCOMPARE(w.labels(bar), kept);
    }

    // The bar keeps to one row at any width: what does not fit goes, from the last action, into
    // "More", which Tab reaches after the row's buttons and which opens a menu the keyboard works;
    // an action chosen there does what its button does.
    void theBarKeepsToOneRow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("overflows");
        // The bar's own width: room for all six; what a booking's page leaves it in a 900 px
        // window beside the open sidebar (264 px, its divider and the page's margins); narrower.
        QTest::newRow("1200") << "en" << 1200 << false;
        QTest::newRow("1200, Arabic") << "ar" << 1200 << false;
        // 900 less the 264 of the sidebar is 636; the divider and the margins take the other 49.
        QTest::newRow("900 px window") << "en" << 587 << true;
        QTest::newRow("900 px window, Arabic") << "ar" << 587 << true;
        QTest::newRow("560") << "en" << 560 << true;
        QTest::newRow("560, Arabic") << "ar" << 560 << true;
        QTest::newRow("320") << "en" << 320 << true;
    }
    void theBarKeepsToOneRow()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        QFETCH(bool, overflows);
        ViewsWorld w({}, language, width);
        // Six actions and no documents yet, so each action gives exactly one button.
        Booking booking = confirmedBooking({BookingAction::recordPayment, BookingAction::edit, BookingAction::issueInvoice,
                                            BookingAction::createContract, BookingAction::viewEvent, BookingAction::cancel});
        auto *bar = new BookingActionBar(booking);
        w.layout->addWidget(bar);
        // The split between row and menu depends on the width, so the layout has to be done before
        // anything is measured.
        settle();
        const bool rightToLeft = language == QLatin1String("ar");
        const QList<AppButton *> row = bar->rowButtons();
        const QList<AppButton *> menu = bar->overflowButtons();
        // Row and menu joined must give the full list in its order: no button lost, none shown
        // twice, and the ones moved are those at the end.
        QCOMPARE(row + menu, bar->buttons());
        QCOMPARE(bar->buttons().size(), 6);
        QCOMPARE(!menu.isEmpty(), overflows);
        QCOMPARE(bar->moreButton()->isVisible(), overflows);
        // "More" takes a place in the row like any button, after the last one that fits, and must
        // pass the same checks.
        QList<AppButton *> placed = row;
        if (overflows)
            placed.append(bar->moreButton());
        QVERIFY(!placed.isEmpty());
        // One row: every placed button at the same height, inside the bar, in reading order, none
        // over another; the bar no taller than a button.
        QCOMPARE(bar->height(), placed.first()->height());
        for (qsizetype i = 0; i < placed.size(); ++i) {
            AppButton *button = placed.at(i);
            QVERIFY(button->isVisible());
            QCOMPARE(button->y(), placed.first()->y());
            QVERIFY2(bar->rect().contains(button->geometry()), qPrintable(button->label()));
            // A button keeps its full preferred width; the bar moves buttons to the menu instead
            // of squeezing them.
            QCOMPARE(button->width(), button->sizeHint().width());
            if (i > 0) {
                // In Arabic the next button lies to the left of the one before. A QRect's right
                // edge is its last pixel, so the strict comparison means that no pixel is shared.
                const QRect before = placed.at(i - 1)->geometry();
                QVERIFY(rightToLeft ? button->geometry().right() < before.left() : button->geometry().left() > before.right());
            }
        }
        // The buttons in the menu still exist, as objects that are not shown.
        for (AppButton *hidden : menu)
            QVERIFY(!hidden->isVisible());
        if (!overflows)
            return;

        // Tab goes from the last button of the row to "More"; Enter opens the menu of the rest.
        QWidget *last = row.isEmpty() ? nullptr : row.last();
        if (last) {
            last->setFocus(Qt::TabFocusReason);
            QTest::keyClick(last, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), bar->moreButton());
        } else {
            bar->moreButton()->setFocus(Qt::TabFocusReason);
        }
        QTest::keyClick(bar->moreButton(), Qt::Key_Return);
        settle();
        const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(w.window.get());
        QCOMPARE(open.size(), 1);
        auto *list = qobject_cast<AppMenuList *>(open.first()->content());
        QVERIFY(list);
        // Counts the menu's rows through their rectangles: with three hidden buttons, row 2 has an
        // area and row 3 has none.
        QCOMPARE(list->rowRect(int(menu.size()) - 1).isEmpty(), false);
        QVERIFY(list->rowRect(int(menu.size())).isEmpty());
        // Looks the event file up by its text in the bar's language, as its place in the menu
        // changes with the width.
        qsizetype eventAt = -1;
        for (qsizetype i = 0; i < menu.size(); ++i) {
            if (menu.at(i)->label() == AppLocalizations::of(bar).bookingEventFile())
                eventAt = i;
        }
        QVERIFY2(eventAt >= 0, "the event file is among the last actions");
        // The menu starts on its first row, so the index is the number of Down presses: none for
        // index 0, two for index 2.
        for (qsizetype i = 0; i < eventAt; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        settle();
        // Enter on the menu row leads to the same page as a click on the button.
        QCOMPARE(w.world.app.visited->last(), QStringLiteral("/events/bkg-42"));
    }

    // The buttons go where they say; a drafted document is opened once written, and the booking's
    // views reload only after that.
    void theButtonsGoToTheirPages()
    {
        ViewsWorld w;
        Booking booking = confirmedBooking({BookingAction::issueInvoice, BookingAction::createContract,
                                            BookingAction::viewEvent, BookingAction::edit});
        // The slash tests the path: it must come out as %2F, or the id would read as two parts of
        // the address.
        w.contracts->newId = QStringLiteral("ctr/9");
        w.invoices->newId = QStringLiteral("inv-9");
        auto *bar = new BookingActionBar(booking);
        w.layout->addWidget(bar);
        settle();
        // A reference to the live list, so every page opened later shows up in it.
        QStringList &visited = *w.world.app.visited;

        QTest::mouseClick(bar->button(QStringLiteral("Edit")), Qt::LeftButton);
        QTest::mouseClick(bar->button(QStringLiteral("Event file")), Qt::LeftButton);
        // These two only open a page and write nothing, so there is nothing to wait for.
        QCOMPARE(visited, (QStringList{"/bookings/bkg-42/edit", "/events/bkg-42"}));

        QTest::mouseClick(bar->button(QStringLiteral("Draft contract")), Qt::LeftButton);
        // The draft is a write and the page opens after it, so the third entry is waited for.
        VELMORA_TRY_COMPARE(visited.size(), 3);
        QCOMPARE(visited.last(), QStringLiteral("/contracts/ctr%2F9"));
        // Waited for separately, because the revision is raised only after the page was opened.
        VELMORA_TRY_COMPARE(w.container->read(bookingsRevisionProvider), 1);
        QTest::mouseClick(bar->button(QStringLiteral("Issue invoice")), Qt::LeftButton);
        VELMORA_TRY_COMPARE(visited.size(), 4);
        QCOMPARE(visited.last(), QStringLiteral("/bookings/bkg-42/invoices/inv-9"));
        // One entry each: every click made a single write, for this booking.
        QCOMPARE(w.contracts->drafted, QStringList{"bkg-42"});
        QCOMPARE(w.invoices->issued, QStringList{"bkg-42"});
        // The second document raises the revision once more, from 1 to 2.
        VELMORA_TRY_COMPARE(w.container->read(bookingsRevisionProvider), 2);

        // A refused draft says why and goes nowhere.
        w.contracts->failure = ForbiddenFailure::make(QStringLiteral("FORBIDDEN"));
        auto *other = new BookingActionBar(booking);
        w.layout->addWidget(other);
        settle();
        QTest::mouseClick(other->button(QStringLiteral("Draft contract")), Qt::LeftButton);
        VELMORA_TRY_VERIFY(AppSnackBar::shownOn(AppSnackBar::hostFor(other)));
        // The expected text is built from a failure without the code, so the message depends on
        // the kind of failure and the code does not appear in it.
        QCOMPARE(AppSnackBar::shownOn(AppSnackBar::hostFor(other))->message(),
                 FailureText::failureMessage(VelmoraKitLocalizations::of(other), ForbiddenFailure::make()));
        // Still the four pages from before: the refusal opened none.
        QCOMPARE(visited.size(), 4);
    }

    // "Extend hold", then "Contractor committed" before the first write ends: the second question
    // can be answered, but its write does not run and nothing is said for it. A hold that comes
    // back without an expiry says it is reserved. A sheet closed without saving says nothing and
    // bumps nothing.
    void aSecondPressWhileAWriteRuns()
    {
        auto writes = std::make_shared<ScriptedBookingWrites>();
        // With the gate in place a write starts but does not end until the test completes it,
        // which leaves time for the second press.
        writes->gate.emplace();
        ViewsWorld w({bookingRepositoryProvider.overrideWithValue(std::shared_ptr<BookingRepository>(writes))});
        Booking held = confirmedBooking({BookingAction::extendHold, BookingAction::commit, BookingAction::recordDeposit});
        held.status = BookingStatus::hold;
        held.depositOutstanding = sr(25000);
        auto *bar = new BookingActionBar(held);
        w.layout->addWidget(bar);
        settle();

        QTest::mouseClick(bar->button(QStringLiteral("Extend hold")), Qt::LeftButton);
        settle();
        QVERIFY(w.confirm());
        // The write is counted when it starts, so this is already 1 while the gate is closed.
        QCOMPARE(writes->writes, 1);
        // Refused before it asks: no confirmation opens for a second action while one runs.
        QTest::mouseClick(bar->button(QStringLiteral("Contractor committed")), Qt::LeftButton);
        settle();
        // confirm() answers whatever question is on top, so false shows that the second press
        // opened none.
        QVERIFY(!w.confirm());
        settle();
        QCOMPARE(writes->writes, 1);
        // Neither the running write nor the refused press has said anything yet.
        QVERIFY(w.snack(bar).isEmpty());
        // Lets the first write end; its message and its one revision follow, and the second action
        // adds nothing to either.
        writes->gate->complete(true);
        VELMORA_TRY_COMPARE(w.snack(bar), QStringLiteral("Reserved. Record the deposit to confirm."));
        QCOMPARE(writes->writes, 1);
        QCOMPARE(w.container->read(bookingsRevisionProvider), 1);
        // Taken away so that the check for silence further down does not find this old message.
        AppSnackBar::shownOn(AppSnackBar::hostFor(bar))->dismiss();
        settle();

        // Removes the gate, so a write started by the deposit sheet would not be held back and
        // would show in the count.
        writes->gate.reset();
        QTest::mouseClick(bar->button(QStringLiteral("Record deposit")), Qt::LeftButton);
        settle();
        const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(w.window.get());
        // The sheet must really have opened, otherwise closing it without saving would prove
        // nothing.
        QVERIFY(!open.isEmpty() && qobject_cast<AppFormSheet *>(open.last()->content()));
        open.last()->dismiss();
        // The overlay does not go at once, so the test waits until none is left before it looks
        // for a message.
        VELMORA_TRY_VERIFY(AppOverlayRoute::openIn(w.window.get()).isEmpty());
        settle();
        QVERIFY(w.snack(bar).isEmpty());
        QCOMPARE(writes->writes, 1);
        // One write and one revision, the same as before the sheet was opened.
        QCOMPARE(w.container->read(bookingsRevisionProvider), 1);
    }

    // A partly paid installment says what was paid on it; a paid one does not; an unknown status
    // shows the server's name in the neutral tone.
    void thePlanCardRows()
    {
        ViewsWorld w;
        Booking booking = confirmedBooking({});
        const QDate day(2027, 5, 1);
        // Three rows for three cases: paid in full, 10000 of 50000 paid, and a status the client
        // does not know. They add up to the booking's total of 100000.
        booking.plan.installments = {installment(day, 25000, 25000, InstallmentStatus::paid, true),
                                     installment(day.addDays(10), 50000, 10000, InstallmentStatus::partiallyPaid),
                                     installment(day.addDays(20), 25000, 0, InstallmentStatus::unknown)};
        booking.plan.installments[2].unknownStatusName = QStringLiteral("waived");
        auto *card = new PaymentPlanCard(booking);
        w.layout->addWidget(card);
        settle();
        // This booking allows no action and the card was given nothing to call.
        QVERIFY(!card->rescheduleButton());
        const QList<InstallmentRow *> rows = card->rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0]->leadText()->text(), QStringLiteral("Deposit"));
        // isHidden tells whether the text itself was hidden, whatever the state of the widgets
        // around it.
        QVERIFY(rows[0]->paidText()->isHidden());
        QCOMPARE(rows[0]->badge()->label(), QStringLiteral("Paid"));
        QCOMPARE(rows[0]->badge()->tone(), AppTone::success);
        // The expected day and amounts go through the card's own formatters, so the check holds
        // whatever their format is.
        QCOMPARE(rows[1]->leadText()->text(), QStringLiteral("Due by ") + AppFormatters::of(card).date(day.addDays(10)));
        QVERIFY(!rows[1]->paidText()->isHidden());
        QCOMPARE(rows[1]->paidText()->text(), AppFormatters::of(card).money(sr(10000)) + QStringLiteral(" paid so far"));
        QCOMPARE(rows[1]->badge()->label(), QStringLiteral("Partly paid"));
        QCOMPARE(rows[2]->badge()->label(), QStringLiteral("waived"));
        QCOMPARE(rows[2]->badge()->tone(), AppTone::neutral);
        QCOMPARE(card->section()->subtitleText()->text(), QStringLiteral("Deposit, then the balance before the event"));
        QVERIFY(!rows[1]->isStacked());
        // On one line the badge stands at the far end, in the right half of the row in English.
        QVERIFY(rows[1]->badge()->geometry().left() > rows[1]->width() / 2);

        // Under large text the amount and the badge move under the lead, to the start.
        useKitTheme(QStringLiteral("en"), 1.5);
        settle();
        QVERIFY(rows[1]->isStacked());
        QVERIFY(rows[1]->amountText()->geometry().top() > rows[1]->leadText()->geometry().bottom());
        QVERIFY(rows[1]->amountText()->geometry().left() < rows[1]->width() / 2);
        // Back to the normal size: the row must return to one line, and what follows is not tested
        // under large text.
        useKitTheme(QStringLiteral("en"));
        settle();
        QVERIFY(!rows[1]->isStacked());

        booking.plan.isCustom = true;
        bool asked = false;
        // The booking still allows no action, yet this card has the button. So the card does not
        // look at the allowed actions; whoever makes it decides by passing the callback.
        auto *custom = new PaymentPlanCard(booking, [&asked] { asked = true; });
        w.layout->addWidget(custom);
        QCOMPARE(custom->section()->subtitleText()->text(), QStringLiteral("Custom schedule"));
        QTest::mouseClick(custom->rescheduleButton(), Qt::LeftButton);
        QVERIFY(asked);
    }

    // One row has no "Remove"; 24 rows are the most; rows out of date order are marked under the
    // later row's day, without a request.
    void thePlanEditorsRows()
    {
        ViewsWorld w;
        Booking booking = confirmedBooking({BookingAction::editPlan});
        const QDate first = QDate::currentDate().addDays(5);
        // One row holding the whole total, so the editor opens with a plan that already adds up.
        booking.plan.installments = {installment(first, 100000, 0, InstallmentStatus::due)};
        PlanEditor *editor = w.openEditor(booking);
        QVERIFY(editor);
        QCOMPARE(editor->rowViews().size(), 1);
        // The pointer is null when the row has no such button, and this one must have none, as a
        // plan needs at least one row.
        QVERIFY(!editor->rowViews().first().remove);
        QCOMPARE(editor->rowViews().first().amount->text(), QStringLiteral("1000"));
        QCOMPARE(editor->remainderText()->text(), QStringLiteral("Adds up to the total"));
        // Starts at 1 for the row already there: 23 clicks make 24 rows.
        for (int i = 1; i < PlanEditor::maxRows; ++i)
            QTest::mouseClick(editor->addButton(), Qt::LeftButton);
        QCOMPARE(editor->rowViews().size(), PlanEditor::maxRows);
        QVERIFY(!editor->addButton()->isEnabled());
        // With more than one row, the first can be removed too.
        QVERIFY(editor->rowViews().first().remove);
        // rowViews() is read again after each change, since a list kept from before could still
        // hold the widgets of a removed row.
        QTest::mouseClick(editor->rowViews().last().remove, Qt::LeftButton);
        QCOMPARE(editor->rowViews().size(), PlanEditor::maxRows - 1);
        QVERIFY(editor->addButton()->isEnabled());
        // Takes rows off the end until two are left, so the first keeps its day and amount.
        while (editor->rowViews().size() > 2)
            editor->removeRow(int(editor->rowViews().size()) - 1);

        // The second row moved before the first, and given half of the total.
        Q_EMIT editor->rowViews().at(1).date->changed(first.addDays(-1));
        QCOMPARE(editor->rowViews().at(1).date->value(), first.addDays(-1));
        // Selects the old amount first, so that the typed one replaces it instead of being added
        // to it.
        editor->rowViews().at(0).amount->lineEdit()->selectAll();
        typeText(editor->rowViews().at(0).amount->editor(), QStringLiteral("500"));
        editor->rowViews().at(1).amount->lineEdit()->selectAll();
        typeText(editor->rowViews().at(1).amount->editor(), QStringLiteral("500"));
        // The rows stay in the order they were entered; the editor does not sort them by day.
        QCOMPARE(editor->items(), (QList<PlanItem>{PlanItem{first, sr(50000)}, PlanItem{first.addDays(-1), sr(50000)}}));
        QCOMPARE(editor->remainderText()->text(), QStringLiteral("Adds up to the total"));
        QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
        // The sum is right, 500 and 500, so the order of the days is the only fault left.
        VELMORA_TRY_COMPARE(editor->fields()->error(QStringLiteral("installments.1.dueDate")),
                            QStringLiteral("Installments must be in date order."));
        QVERIFY(editor->fields()->error(QStringLiteral("installments.0.dueDate")).isEmpty());
        QCOMPARE(w.world.app.requests("PATCH", QStringLiteral("/bookings/bkg-42/payment-plan")), 0);

        // A new day for any row clears the days' marks; the plan that no longer adds up is named
        // with its total in the banner.
        Q_EMIT editor->rowViews().at(0).date->changed(first.addDays(-2));
        QVERIFY(editor->fields()->error(QStringLiteral("installments.1.dueDate")).isEmpty());
        // Nothing is selected this time, so the digit goes after the text and 500 becomes 5001.
        typeText(editor->rowViews().at(1).amount->editor(), QStringLiteral("1"));
        // 500 and 5001 against 1000: a negative amount is left.
        QCOMPARE(editor->remainderText()->text(),
                 AppFormatters::of(editor).money(sr(-450100)) + QStringLiteral(" left to schedule"));
        QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
        // A wrong sum belongs to no single row, so it is shown above the form and not under a
        // field.
        VELMORA_TRY_COMPARE(editor->errorBanner()->message(),
                            QStringLiteral("The installments must add up to the total of ")
                                + AppFormatters::of(editor).money(sr(100000)) + QLatin1Char('.'));
    }

    void thePreviewSentence_data()
    {
        // Amounts are in hundredths and the rate in hundredths of a percent: 5000 is 50% and 10000
        // is 100%.
        QTest::addColumn<qint64>("paid");
        QTest::addColumn<int>("rate");
        QTest::addColumn<qint64>("due");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("half") << qint64(100000) << 5000 << qint64(50000)
                              << "SAR 1,000 was paid. Your policy refunds 50%: SAR 500.";
        // 3750 is 37.5%, and that share of 1,000 is 375. The decimal must not be rounded away.
        QTest::newRow("a share with a decimal") << qint64(100000) << 3750 << qint64(37500)
                                                << "SAR 1,000 was paid. Your policy refunds 37.5%: SAR 375.";
        // The rate is the full 100%, yet with nothing paid the sentence leaves the policy out
        // altogether.
        QTest::newRow("nothing paid") << qint64(0) << 10000 << qint64(0)
                                      << "Nothing has been paid, so nothing is refunded.";
    }
    void thePreviewSentence()
    {
        QFETCH(qint64, paid);
        QFETCH(int, rate);
        QFETCH(qint64, due);
        QFETCH(QString, sentence);
        ViewsWorld w;
        // The window only supplies the language and the formats; no form is opened.
        QCOMPARE(CancellationForm::previewSentence(w.window.get(), CancellationPreview{sr(paid), Rate{rate}, sr(due)}),
                 sentence);
    }

    void theMoneyLabels()
    {
        // The texts are looked up by language directly, so both languages are checked without a
        // window.
        const AppLocalizations &en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
        const AppLocalizations &ar = lookupAppLocalizations(QLocale(QStringLiteral("ar")));
        const VelmoraKitLocalizations &kitEn = lookupVelmoraKitLocalizations(QLocale(QStringLiteral("en")));
        const VelmoraKitLocalizations &kitAr = lookupVelmoraKitLocalizations(QLocale(QStringLiteral("ar")));
        QCOMPARE(BookingMoneyLabels::installmentStatus(ar, kitAr, InstallmentStatus::partiallyPaid),
                 QStringLiteral("مدفوع جزئيًا"));
        QCOMPARE(BookingMoneyLabels::installmentTone(InstallmentStatus::overdue), AppTone::error);
        QCOMPARE(BookingMoneyLabels::paymentType(en, kitEn, PaymentType::finalPayment), QStringLiteral("Final payment"));
        // For a type the client does not know, the name sent by the server is shown, with the
        // spaces around it removed.
        QCOMPARE(BookingMoneyLabels::paymentType(en, kitEn, PaymentType::unknown, QStringLiteral(" gift ")),
                 QStringLiteral("gift"));
        // A fully paid booking reads "Paid in full", while a paid installment on the plan card
        // reads "Paid".
        QCOMPARE(BookingMoneyLabels::paymentStatus(en, kitEn, PaymentStatus::paid), QStringLiteral("Paid in full"));
        QCOMPARE(BookingMoneyLabels::paymentStatus(ar, kitAr, PaymentStatus::depositPaid), QStringLiteral("تم دفع العربون"));
        QCOMPARE(BookingMoneyLabels::paymentStatusTone(PaymentStatus::depositPaid), AppTone::info);
        QCOMPARE(BookingMoneyLabels::paymentStatusTone(PaymentStatus::partiallyRefunded), AppTone::warning);
        // An unknown status gets the neutral tone, so that it looks neither good nor bad.
        QCOMPARE(BookingMoneyLabels::paymentStatusTone(PaymentStatus::unknown), AppTone::neutral);
    }
};

VELMORA_TEST_CLASS(BookingMoneyViewsTest)
#include "booking_money_views_test.moc"
