// The pay slip page and its payment and note forms on real widgets: which actions a slip offers by
// status and allowed actions, what its cards show, and against the demo backend a draft approved,
// paid in two parts (the first with a receipt and as a salary expense, which the expenses page then
// lists), its last payment voided, its note edited and another slip cancelled; each action refused
// by the server shown where it belongs; the forms' own checks; a member's own slip; pictures in both
// languages.

#include "features/expenses/presentation/expense_state.h"
#include "features/expenses/presentation/expenses_page.h"
#include "features/expenses/presentation/widgets/expense_views.h"
#include "features/media/presentation/widgets/gallery_editor.h"
#include "features/media/presentation/widgets/receipt_photos.h"
#include "features/payroll/presentation/payroll_labels.h"
#include "features/payroll/presentation/payroll_state.h"
#include "features/payroll/presentation/payslip_page.h"
#include "features/payroll/presentation/widgets/payslip_forms.h"
#include "features/payroll/presentation/widgets/payslip_views.h"
#include "features/payroll/providers/payroll_providers.h"
#include "i18n/app_texts/payslip_page_texts.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/design_system/app_tone.h"
#include "kit/media_picker/media_picker.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/reason_sheet.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"
#include "platform/routing/router_view.h"
#include "shared/navigation/routes.h"
#include "shared/state/page_query.h"
#include "shared/widgets/widget_world.h"
#include "support/network/settle.h"
#include "support/network/settled_result.h"
#include "support/overlays.h"
#include "payslip_samples.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace velmora;
using namespace velmora::test;

namespace {

// A failed check returns from this helper alone: Qt Test marks the test as failed, but the caller
// goes on with its next line. The settle() at the end lets whatever the click started run before
// the caller looks at the page.
void pressOnSlip(QWidget *widget)
{
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    // Qt gives no mouse events to a disabled widget, so without this check a click on a greyed-out
    // button would pass silently and the test would fail later, at a place that says little.
    QVERIFY(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

// Replaces the whole content of a field. The editor inside may be a one-line or a many-line one,
// and each cast is null for the other kind, so one of the two clears applies. An empty `text`
// leaves the field empty.
void typeOnSlip(AppTextField *field, const QString &text)
{
    // Key clicks insert at the cursor and keep what is there. The payment form opens with an
    // amount already filled in, so without clearing first the typed digits would be mixed with the
    // old ones.
    if (auto *line = qobject_cast<QLineEdit *>(field->editor()))
        line->clear();
    if (auto *lines = qobject_cast<QPlainTextEdit *>(field->editor()))
        lines->clear();
    field->editor()->setFocus();
    if (!text.isEmpty())
        QTest::keyClicks(field->editor(), text);
    settle();
}

// Chooses the entry labelled `label` of a drop-down, as a click on it does.
void chooseOnSlip(AppDropdownField *field, const QString &label)
{
    // The first entry with exactly this label is taken, and a missing one gives -1. The message
    // then lists all the entries, which tells a wrong label apart from entries that have not
    // loaded yet.
    const int index = int(field->entries().indexOf(label));
    QVERIFY2(index >= 0, qPrintable(label + QStringLiteral(" among ") + field->entries().join(QLatin1Char('|'))));
    AppOverlayRoute *route = field->open();
    QVERIFY(route);
    // The route is closed with the index as its result, so no click on an entry is needed.
    // std::any remembers the exact type it holds, which is why the index was made a plain int
    // above: a qsizetype inside would not be read back as an int.
    route->close(std::any(index));
    settle();
}

// Encodes a small one-coloured picture in memory as a real PNG, so code that decodes the receipt
// gets a valid image and the test needs no file on disk.
QByteArray slipReceiptPng()
{
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(QColor(0x6B, 0xA8, 0xC8));
    QByteArray bytes;
    // The buffer writes straight into `bytes` through the pointer, so `bytes` must be declared
    // before it and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Stands in for the system's picture chooser, which a test cannot operate. Answers are queued in
// `next` and handed out in order, one for each call; with an empty queue the call gives an empty
// PickedImages, so no picture is added. The argument is ignored.
class SlipReceiptPicker final : public MediaPicker {
public:
    // A test must append its answer before it clicks the add tile, because the call takes the
    // answer at that moment and does not wait for one.
    QList<PickedImages> next;
    QCoro::Task<PickedImages> pickImages(bool) override { co_return next.isEmpty() ? PickedImages{} : next.takeFirst(); }
};

// Builds a plain label that shows the path the router matched. shownPath() reads that text back,
// so a test can tell where a link led without the real page.
QWidget *slipStandIn(QWidget *host, const RouteMatch &match)
{
    auto *label = new QLabel(match.uri.path(), host);
    label->setObjectName(QStringLiteral("standIn"));
    return label;
}

// Finds the last open overlay of the window and gives its content as a T. If that overlay holds
// something else the answer is null; the search does not go on to the ones before it. Tests use it
// both to fetch a sheet and, by waiting for null, to see it closed.
template <typename T>
T *openSheet(QWidget *window)
{
    const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(window);
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        // A route can still be in the list after it was closed, so closed ones are passed over.
        // Otherwise waiting for a sheet to go away could find the one just dismissed.
        if ((*it)->isOpen())
            return qobject_cast<T *>((*it)->content());
    }
    return nullptr;
}

// Gives an empty string when no snack bar is shown, so a comparison with the expected sentence
// fails with a readable message instead of a crash.
QString slipSnack(QWidget *page)
{
    const AppSnackBar *said = AppSnackBar::shownOn(AppSnackBar::hostFor(page));
    return said ? said->message() : QString();
}

// The texts of a card, top to bottom, without the marks that isolate a person's text.
QStringList cardTexts(const QWidget *card)
{
    QStringList texts;
    // The search goes through all levels below the card. isVisibleTo() asks whether a text would
    // show if the card itself did, so hidden texts are left out while the result does not depend
    // on the card being on screen.
    for (const AppText *text : card->findChildren<AppText *>())
        if (text->isVisibleTo(card))
            texts.append(QString(text->text()).remove(QChar(0x2068)).remove(QChar(0x2069)));
    return texts;
}

// Lists the rows that exist in the card without asking whether they are visible. A check that a
// label is absent therefore means that the row was not made at all, not that it is hidden.
QStringList amountLabels(const QWidget *card)
{
    QStringList labels;
    for (const AppAmountRow *row : card->findChildren<AppAmountRow *>())
        labels.append(row->labelText()->text());
    return labels;
}

// Returns the first row with exactly this label, or null when the card has none.
const AppAmountRow *amountRow(const QWidget *card, const QString &label)
{
    for (const AppAmountRow *row : card->findChildren<AppAmountRow *>())
        if (row->labelText()->text() == label)
            return row;
    return nullptr;
}

// A repository that answers one slip as it is given, whatever is asked; writes are not expected.
class OneSlipRepository final : public PayrollRepository {
public:
    // Filled in by the test before the page opens. Both reads below answer with a copy of it and
    // ignore the id, so the "ps-7" in the tests' paths is just a placeholder.
    Payslip slip;

    QCoro::Task<Result<Payslip>> getPayslip(QString) override { co_return Ok(slip); }
    QCoro::Task<Result<Payslip>> myPayslip(QString) override { co_return Ok(slip); }
    // This and the other writes answer with a failure rather than a made-up success, so a write
    // started by mistake shows up as an error and `slip` stays as the test set it.
    QCoro::Task<Result<Payslip>> approve(QString) override { co_return unexpected(); }
    QCoro::Task<Result<Payslip>> recordPayment(QString, PayslipPaymentInput) override { co_return unexpected(); }
    QCoro::Task<Result<Payslip>> voidPayment(QString, QString, QString) override { co_return unexpected(); }
    QCoro::Task<Result<Payslip>> cancel(QString, std::optional<QString>) override { co_return unexpected(); }
    QCoro::Task<Result<Payslip>> updateNote(QString, QString) override { co_return unexpected(); }
    QCoro::Task<Result<Paged<PayslipSummary>>> listPayslips(PayslipFilter, PageRequest, bool) override
    {
        co_return Err(UnknownFailure::make(QStringLiteral("UNEXPECTED")));
    }
    QCoro::Task<Result<PayrollTotals>> payslipTotals(PayslipFilter) override
    {
        co_return Err(UnknownFailure::make(QStringLiteral("UNEXPECTED")));
    }
    QCoro::Task<Result<GeneratedPayslips>> generatePayslips(QDate, std::optional<QString>) override
    {
        co_return Err(UnknownFailure::make(QStringLiteral("UNEXPECTED")));
    }
    QCoro::Task<Result<PayrollReport>> report(QDate, QDate, std::optional<QString>) override
    {
        co_return Err(UnknownFailure::make(QStringLiteral("UNEXPECTED")));
    }

private:
    static Result<Payslip> unexpected() { return Err(UnknownFailure::make(QStringLiteral("UNEXPECTED"))); }
};

// The actions a table row gives a slip, by their initials: e(dit), a(pprove), c(ancel),
// r(ecord payment), v(oid payment).
QSet<PayslipAction> slipActions(const QString &initials)
{
    // Turns letters into a set, so their order and repeats do not matter: "rv" gives recordPayment
    // and voidPayment, and an empty string gives no action at all.
    QSet<PayslipAction> actions;
    const QHash<QChar, PayslipAction> byInitial{{QChar(u'e'), PayslipAction::edit},
                                                {QChar(u'a'), PayslipAction::approve},
                                                {QChar(u'c'), PayslipAction::cancel},
                                                {QChar(u'r'), PayslipAction::recordPayment},
                                                {QChar(u'v'), PayslipAction::voidPayment}};
    // QHash::value() gives a default PayslipAction for a letter it does not know, with no error,
    // so the table rows must keep to the five letters above.
    for (const QChar initial : initials)
        actions.insert(byInitial.value(initial));
    return actions;
}

// What the page's refusal rows prepare and which action they then press.
enum class RefusedAction { approve, recordPayment, editNote, voidPayment, cancel };

} // namespace

// Lets the two enums travel as columns of the data tables, through addColumn() and QFETCH. The
// macro specialises a Qt template and so must stand outside any namespace, which is why it comes
// after the unnamed one is closed.
Q_DECLARE_METATYPE(PayslipStatus)
Q_DECLARE_METATYPE(RefusedAction)

class PayslipPageTest : public QObject {
    Q_OBJECT
private:
    // The order of these members matters. C++ destroys them from the last to the first, so the
    // window goes before the container its widgets read from, the container before the router, and
    // the world last.
    std::unique_ptr<WidgetWorld> m_world;
    std::shared_ptr<Router> m_router;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child. It must be set to null whenever the window is destroyed,
    // since nothing else clears it.
    RouterView *m_view = nullptr;
    // Made once with the test object and shared with each container, so it survives a new window.
    // Answers left in its queue would be handed to the next test that picks a picture.
    std::shared_ptr<SlipReceiptPicker> m_picker = std::make_shared<SlipReceiptPicker>();

    // A window with a router at `location` over the demo (or over `repository` when given): the
    // slip page at both of its paths, the expenses page, stand-ins for the pages the back links
    // lead to.
    void open(const QString &location, const QString &language = QStringLiteral("en"),
              std::shared_ptr<PayrollRepository> repository = nullptr, int width = 1280, int height = 1300)
    {
        // Takes the old window down from the outside in: widgets first, while the container and
        // the router they refer to are still alive, then the container, then the router.
        // RouterView is built on a reference to the router, so the router must not go before it.
        m_view = nullptr;
        m_window.reset();
        m_container.reset();
        m_router.reset();
        // The world is given a fixed instant, so dates and times do not depend on the day of the
        // run. The payment form's default day, 15 Dec 2026, comes from it, as does what counts as
        // later than now.
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        buildWindow(location, language, std::move(repository), width, height);
    }

    // The same window again over the world as it is (another sign-in, another language).
    void buildWindow(const QString &location, const QString &language,
                     std::shared_ptr<PayrollRepository> repository = nullptr, int width = 1280, int height = 1300)
    {
        std::vector<RouteDef> routes{
            RouteDef::page(QStringLiteral("/payroll/:payslipId"),
                           [](QWidget *host, const RouteMatch &match) {
                               // The flag tells the page whether the slip is read as the member's
                               // own. The two paths differ in nothing else here, and isMine()
                               // gives the flag back.
                               return new PayslipPage(match.parameter(QStringLiteral("payslipId")), false, host);
                           }),
            RouteDef::page(QStringLiteral("/my-work/payslips/:payslipId"),
                           [](QWidget *host, const RouteMatch &match) {
                               return new PayslipPage(match.parameter(QStringLiteral("payslipId")), true, host);
                           }),
            RouteDef::page(QStringLiteral("/expenses"),
                           [](QWidget *host, const RouteMatch &) { return new ExpensesPage(host); },
                           {.scope = pageQueryScope}),
            RouteDef::page(QStringLiteral("/payroll"), &slipStandIn),
            RouteDef::page(QStringLiteral("/my-work"), &slipStandIn),
        };
        m_router = std::make_shared<Router>(RouterConfig{.routes = std::move(routes), .initialLocation = location});
        // The navigator below keeps a weak pointer, so the container's overrides do not hold the
        // router alive. Once the router is gone, lock() gives null and a late call does nothing. A
        // shared pointer would let the router outlive the m_router.reset() in open() and
        // cleanup().
        const std::weak_ptr<Router> going = m_router;
        std::vector<Override> more{
            mediaPickerProvider.overrideWithValue(std::shared_ptr<MediaPicker>(m_picker)),
            accountNavigatorProvider.overrideWithValue(AccountNavigator([going](const QString &to) {
                if (const std::shared_ptr<Router> alive = going.lock())
                    alive->go(to);
            }))};
        // Added only when a test brings its own repository. Without it the world's overrides stand
        // as they are and the page talks to the demo.
        if (repository)
            more.push_back(payrollRepositoryProvider.overrideWithValue(std::move(repository)));
        m_container = std::make_unique<ProviderContainer>(m_world->overrides(std::move(more)));
        m_window = windowWith(*m_container, language, width, height);
        auto *layout = new QVBoxLayout(m_window.get());
        // Without margins the view fills the window to its edges, so the saved pictures show the
        // page and no empty frame around it.
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new RouterView(*m_router, m_window.get());
        layout->addWidget(m_view);
        // Lets the first page be built and start loading. What takes longer is waited for where it
        // is needed, as shownPage() does.
        settle();
    }

    PayslipPage *page() const { return qobject_cast<PayslipPage *>(m_view->currentPage()); }
    QString shownPath() const
    {
        auto *label = qobject_cast<QLabel *>(m_view->currentPage());
        return label ? label->text() : QString();
    }

    // The page once its slip is shown.
    PayslipPage *shownPage() const
    {
        PayslipPage *slip = page();
        if (!slip)
            return nullptr;
        // Both conditions are needed: the content view must be up and the page must hold a slip.
        // When time runs out the result is null, so each caller checks the pointer before using
        // it. A page that already shows a slip passes at once, even if newer data is on its way.
        if (!QTest::qWaitFor([slip] { return slip->view()->shown() == AsyncView::Shown::content && slip->payslip(); },
                             patience(5000)))
            return nullptr;
        return slip;
    }

    // Reads from the same container as the page, so a write made through it reaches the same demo
    // data but does not go through the page's own actions. Tests use this to prepare a slip and to
    // change one behind the page's back.
    std::shared_ptr<PayrollRepository> payroll() const { return m_container->read(payrollRepositoryProvider); }

    // The demo's slips of a status, the latest period first.
    QList<PayslipSummary> slipsIn(PayslipStatus status) const
    {
        PayslipFilter filter;
        // One status and one page of up to 100 slips. The callers take the first entries as their
        // samples and check the count where they need two.
        filter.statuses = {status};
        return valueOf(payroll()->listPayslips(filter, PageRequest{1, 100})).items;
    }

    // A payment of `amount` minor units by the first payment method, at the pictures' instant.
    static PayslipPaymentInput paymentOf(qint64 amount)
    {
        PayslipPaymentInput input;
        // Amounts are whole minor units, so 10000 is SAR 100.00 and 50000 is SAR 500.00.
        input.amount = Money(amount, payslipRiyal);
        input.paymentMethodId = QStringLiteral("1");
        input.paidAt = WallClock::of(2026, 12, 15, 10, 0);
        // Payments prepared this way leave no salary expense behind unless a test turns this on,
        // as the second payment in the Arabic pictures does.
        input.recordAsExpense = false;
        return input;
    }

    // The slip as the page should show it once it has reloaded after a write.
    void waitForStatus(PayslipPage *slip, PayslipStatus status)
    {
        // The status alone is not enough, because the page may hold the new slip before its
        // content is shown again. The pointer is checked first because the page may hold no slip
        // during a reload.
        QTRY_VERIFY(slip->payslip() && slip->payslip()->summary.status == status
                    && slip->view()->shown() == AsyncView::Shown::content);
        // The new slip's rows are laid out before anything looks at them.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    // Each status with the actions the server allows shows those buttons, in their order, and
    // "Share PDF" always; an unknown status offers nothing but sharing; voiding needs a payment
    // that is not voided. "Paid" and "To pay" stand for every status but a draft or a cancelled one.
    void theButtonsFollowTheAllowedActions_data()
    {
        QTest::addColumn<PayslipStatus>("status");
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("everyPaymentVoided");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("showsPaid");
        const QString share = QStringLiteral("Share PDF");
        // The letters stand for edit, approve and cancel. The expected list is in the order of the
        // page, not of the letters: "eac" gives Approve, Share PDF, Edit note, Cancel pay slip.
        QTest::newRow("draft") << PayslipStatus::draft << "eac" << false
                               << QStringList{"Approve", share, "Edit note", "Cancel pay slip"} << false;
        QTest::newRow("approved") << PayslipStatus::approved << "erc" << false
                                  << QStringList{"Record payment", share, "Edit note", "Cancel pay slip"} << true;
        // Partly paid with "rv": edit and cancel are not allowed, so their buttons are missing
        // while both payment buttons show.
        QTest::newRow("partly paid") << PayslipStatus::partiallyPaid << "rv" << false
                                     << QStringList{"Record payment", share, "Void last payment"} << true;
        // Voiding is allowed here, yet there is no void button, because each payment on the slip
        // is already voided and none is left to name.
        QTest::newRow("paid, every payment voided") << PayslipStatus::paid << "v" << true << QStringList{share} << true;
        QTest::newRow("cancelled") << PayslipStatus::cancelled << "" << false << QStringList{share} << false;
        // The same status as the second row but with nothing allowed. It shows that the buttons
        // come from the allowed actions and not from the status alone.
        QTest::newRow("approved, nothing allowed") << PayslipStatus::approved << "" << false << QStringList{share}
                                                   << true;
        // All five actions are allowed, and still only sharing is offered: a status the app does
        // not know outweighs what the server allows. The paid amounts are shown all the same.
        QTest::newRow("unknown, everything allowed")
            << PayslipStatus::unknown << "eacrv" << false << QStringList{share} << true;
    }
    void theButtonsFollowTheAllowedActions()
    {
        QFETCH(PayslipStatus, status);
        QFETCH(QString, allowed);
        QFETCH(bool, everyPaymentVoided);
        QFETCH(QStringList, buttons);
        QFETCH(bool, showsPaid);
        auto repository = std::make_shared<OneSlipRepository>();
        repository->slip = samplePayslip();
        repository->slip.summary.status = status;
        // An unknown status carries the server's own name for it, which the badge must show, as
        // checked below. The known statuses go without a name.
        repository->slip.summary.statusName =
            status == PayslipStatus::unknown ? std::optional<QString>(QStringLiteral("On hold")) : std::nullopt;
        repository->slip.allowedActions = slipActions(allowed);
        if (everyPaymentVoided) {
            // The loop takes each payment by reference, so the repository's slip itself is
            // changed. A date in voidedAt is what marks a payment as voided.
            for (PayslipPayment &payment : repository->slip.payments)
                payment.voidedAt = QDateTime(QDate(2026, 12, 6), QTime(9, 0));
        }
        open(QStringLiteral("/payroll/ps-7"), QStringLiteral("en"), repository);
        PayslipPage *slip = shownPage();
        QVERIFY(slip);
        // Compares whole lists, so an extra button, a missing one and a wrong order all fail.
        QCOMPARE(slip->shownActions(), buttons);
        QVERIFY(slip->statusBadge());
        if (status == PayslipStatus::unknown)
            QCOMPARE(slip->statusBadge()->statusBadge()->label(), QStringLiteral("On hold"));
        const QStringList amounts = amountLabels(slip->detailsCard());
        // Comparing with the flag tests both directions: the row must be there when `showsPaid` is
        // true and absent when it is false.
        QCOMPARE(amounts.contains(QStringLiteral("To pay")), showsPaid);
        QCOMPARE(amounts.contains(QStringLiteral("Paid")), showsPaid);
        // The breakdown never repeats what is paid.
        QVERIFY(!amountLabels(slip->breakdownCard()).contains(QStringLiteral("To pay")));
    }

    // The cards of one slip: the details with who made, approved and cancelled it, the breakdown
    // with each line's detail, the payments newest first with the voided one struck through, and
    // the note; "Void last payment" names the newest payment that is not voided.
    void theCardsShowTheSlip()
    {
        auto repository = std::make_shared<OneSlipRepository>();
        Payslip sample = samplePayslip();
        sample.allowedActions = slipActions(QStringLiteral("rv"));
        // A slip without a venue belongs to the whole organization, and the details card is
        // expected to say so below.
        sample.summary.venueId.reset();
        sample.summary.venueName.reset();
        // SAR -25.50, below zero so that the net is drawn in the error colour in both cards.
        sample.summary.net = Money(-2550, payslipRiyal);
        sample.createdBy = QStringLiteral("Layla Haddad");
        // payments[1] is pp-2, the voided payment. Without a name the page must fall back to a
        // dash. Its expense id is set as well, to show that a voided payment still carries the "In
        // expenses" mark.
        sample.payments[1].voidedBy.reset();
        sample.payments[1].expenseId = QStringLiteral("exp-9");
        sample.payments[0].paidTo = QStringLiteral("Khalid's brother");
        repository->slip = sample;
        open(QStringLiteral("/payroll/ps-7"), QStringLiteral("en"), repository);
        PayslipPage *slip = shownPage();
        QVERIFY(slip);

        QCOMPARE(slip->pageHeader()->titleText()->text(), QStringLiteral("Khalid Rahman"));
        // Period, position and number, in that order. A member's own slip leaves the period out,
        // because there it is the title.
        QCOMPARE(slip->pageHeader()->subtitleText()->text(),
                 QStringLiteral("November 2026 · Head waiter · PS-2026-0007"));
        QCOMPARE(slip->backButton()->label(), QStringLiteral("Payroll"));

        const QStringList details = cardTexts(slip->detailsCard());
        for (const QString &expected :
             {QStringLiteral("PS-2026-0007"), QStringLiteral("Sun, 1 Nov 2026 – Mon, 30 Nov 2026"),
              QStringLiteral("Whole organization"), QStringLiteral("Daily rate"), QStringLiteral("Made by Layla Haddad"),
              QStringLiteral("Approved by Sara Al-Qahtani, 1 Dec, 11:05 AM")})
            QVERIFY2(details.contains(expected), qPrintable(expected + QStringLiteral(" in ") + details.join('|')));
        // A negative net in red in both cards; the deductions with their sign turned.
        for (const QWidget *card : {static_cast<QWidget *>(slip->detailsCard()), static_cast<QWidget *>(slip->breakdownCard())}) {
            const AppAmountRow *net = amountRow(card, QStringLiteral("Net pay"));
            QVERIFY(net);
            // The expected colour is worked out from the tone for this very widget, so the check
            // holds for whatever theme the window uses and names no colour value.
            QCOMPARE(net->amountText()->color(), AppTones::foregroundOf(AppTone::error, net));
            QCOMPARE(amountRow(card, QStringLiteral("Deductions"))->amountText()->text(),
                     AppFormatters::of(slip).money(Money(-30000, payslipRiyal)));
        }
        const QStringList breakdown = cardTexts(slip->breakdownCard());
        QVERIFY2(breakdown.contains(QStringLiteral("22 days × SAR 200")), qPrintable(breakdown.join('|')));

        const QList<PayslipPage::PaymentRow> &rows = slip->paymentRows();
        // The count is checked first: a mismatch ends the test here, so the at() calls below stay
        // within the list. payments[0] of the sample is pp-1 and appears in the last row, as the
        // newest payment comes first.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).paymentId, QStringLiteral("pp-3"));
        QCOMPARE(rows.at(1).paymentId, QStringLiteral("pp-2"));
        QCOMPARE(rows.at(2).paymentId, QStringLiteral("pp-1"));
        QVERIFY(!rows.at(0).amount->isStrikeOut());
        QVERIFY(rows.at(1).amount->isStrikeOut());
        // A blank reference gives no "Ref." line; a voided payment without a name or reason still
        // says who voided it, ending in ": ".
        QVERIFY(!rows.at(0).texts.join('|').contains(QStringLiteral("Ref.")));
        // Compared as one whole line, so the ending ": " with no reason after it is part of the
        // check. The other rows are searched as joined text, where the wanted words may be part of
        // a longer line.
        QVERIFY2(rows.at(1).texts.contains(QStringLiteral("Voided by —, 3 Dec, 9:30 AM: ")), qPrintable(rows.at(1).texts.join('|')));
        QVERIFY(rows.at(1).texts.contains(QStringLiteral("Voided")));
        QVERIFY(rows.at(1).texts.contains(QStringLiteral("In expenses")));
        QVERIFY(rows.at(2).texts.join('|').contains(QStringLiteral("Ref. TRF-881")));
        QVERIFY2(rows.at(2).texts.join('|').contains(QStringLiteral("Handed to Khalid's brother")),
                 qPrintable(rows.at(2).texts.join('|')));
        // isHidden() is true when the widget itself was hidden, whatever its parents do. A negated
        // isVisible() would also hold if the row were merely off screen.
        QVERIFY(rows.at(0).receipts->isHidden());
        QVERIFY(cardTexts(slip->noteCard()).contains(QStringLiteral("Includes the November overtime.")));

        // The void sheet names the latest payment that is not voided: the newest one.
        pressOnSlip(slip->voidButton());
        auto *sheet = openSheet<ReasonSheet>(m_window.get());
        QVERIFY(sheet);
        QCOMPARE(sheet->messageText()->text(),
                 QStringLiteral("The payment of SAR 1,000 on 5 Dec, 4:40 PM stays on the slip as voided, and its "
                                "salary expense is removed."));
        // Closed without sending, as this repository refuses each write. The sheet may take a
        // moment to go away, hence the wait.
        sheet->cancelButton()->click();
        QTRY_VERIFY(!openSheet<ReasonSheet>(m_window.get()));
    }

    // The whole path on the demo: a draft approved, a part paid with a receipt as a salary expense
    // (which the expenses page lists), the rest paid, that last payment voided, the note edited;
    // then another draft cancelled.
    void aDraftIsApprovedPaidVoidedAndNoted()
    {
        open(QStringLiteral("/payroll"));
        const QList<PayslipSummary> drafts = slipsIn(PayslipStatus::draft);
        // Two drafts are needed: the first is paid and partly voided, the second has its note
        // edited and is then cancelled.
        QVERIFY(drafts.size() >= 2);
        const PayslipSummary draft = drafts.first();
        m_router->go(Routes::payslip(draft.id));
        PayslipPage *slip = shownPage();
        QVERIFY(slip);
        const PayslipPageTexts &texts = PayslipPageTexts::of(slip);
        QCOMPARE(slip->shownActions(), (QStringList{"Approve", "Share PDF", "Edit note", "Cancel pay slip"}));
        QVERIFY(slip->statusBadge()->liveBadge());
        QVERIFY(!writePicture(m_window->grab().toImage(), QStringLiteral("payroll"), QStringLiteral("payslip-draft-en"))
                     .isEmpty());

        // Approve, once confirmed.
        pressOnSlip(slip->approveButton());
        // Pressing Approve opens a question first, and the write follows the answer yes. Without
        // this answer the status would stay a draft and the wait below would run out.
        QVERIFY(answerConfirmation(m_window.get(), true));
        waitForStatus(slip, PayslipStatus::approved);
        QCOMPARE(slipSnack(slip), texts.payslipApproved());
        QCOMPARE(slip->shownActions(), (QStringList{"Record payment", "Share PDF", "Edit note", "Cancel pay slip"}));
        // Copied, because the page replaces its slip after each write. The halves below are worked
        // out from this first value, which must be above zero for a part payment to make sense.
        const Money net = slip->payslip()->summary.net;
        QVERIFY(net.isPositive());

        // A part, with a receipt, recorded as an expense.
        pressOnSlip(slip->recordPaymentButton());
        auto *form = openSheet<PayslipPaymentForm>(m_window.get());
        QVERIFY(form);
        QCOMPARE(form->titleText()->text(), QStringLiteral("Pay ") + draft.staffName);
        // Nothing is paid yet, so the form proposes the whole net. The expense switch starts
        // turned on.
        QCOMPARE(form->amountField()->text(), AppMoneyField::format(net));
        QVERIFY(form->expenseSwitch()->value());
        QCOMPARE(form->dateField()->value(), QDate(2026, 12, 15));
        // The payment methods load after the form opens, so the entries are waited for. Two are
        // needed to pay the parts by different methods.
        QTRY_VERIFY(form->methodField()->field()->entries().size() >= 2);
        // Whole-number division drops the odd minor unit: a net of 100001 gives a part of 50000.
        // The rest is later taken as net minus part, 50001, so the two payments add up exactly.
        const Money part(net.amount() / 2, net.currency());
        typeOnSlip(form->amountField(), AppMoneyField::format(part));
        chooseOnSlip(form->methodField()->field(), form->methodField()->field()->entries().first());
        typeOnSlip(form->handedToField(), QStringLiteral("Handed over at the venue"));
        // Queued before the tile is clicked, since the picker answers at once with whatever is
        // first in its queue.
        m_picker->next.append(PickedImages{
            {PickedImage{slipReceiptPng(), QStringLiteral("receipt.png"), QStringLiteral("image/png")}}, {}});
        QTest::mouseClick(form->receiptsField()->editor()->addTile(), Qt::LeftButton);
        // The photo is added after the picker's task ends, so the count is waited for instead of
        // read right after the click.
        QTRY_COMPARE(form->receiptsField()->photos().size(), 1);
        QVERIFY(!writePicture(m_window->grab().toImage(), QStringLiteral("payroll"), QStringLiteral("payment-form-en"))
                     .isEmpty());
        pressOnSlip(form->submitButton());
        // The sheet closes when the payment was accepted. A refused one would stay open with the
        // refusal in its banner, and this wait would run out.
        QTRY_VERIFY(!openSheet<PayslipPaymentForm>(m_window.get()));
        waitForStatus(slip, PayslipStatus::partiallyPaid);
        QCOMPARE(slipSnack(slip), texts.payslipPaymentRecorded());
        QCOMPARE(slip->payslip()->summary.paid, part);
        QCOMPARE(slip->paymentRows().size(), 1);
        QVERIFY(slip->paymentRows().first().texts.contains(QStringLiteral("In expenses")));
        QVERIFY(!slip->paymentRows().first().receipts->isHidden());
        // With money paid, the note and the cancelling are no longer offered, and voiding takes
        // their place.
        QCOMPARE(slip->shownActions(), (QStringList{"Record payment", "Share PDF", "Void last payment"}));

        // The salary expense is on the expenses page.
        m_router->go(QStringLiteral("/expenses"));
        settle();
        auto *expenses = qobject_cast<ExpensesPage *>(m_view->currentPage());
        QVERIFY(expenses);
        QTRY_VERIFY(!expenses->tiles().isEmpty());
        // The page gives its tiles as a new list each time: one list, read once per try.
        const auto listsTheSalary = [&] {
            const QList<ExpenseTile *> tiles = expenses->tiles();
            return std::any_of(tiles.cbegin(), tiles.cend(), [&](const ExpenseTile *tile) {
                // Matches both the slip and the amount, so neither a salary expense of another
                // slip nor one with another amount counts.
                return tile->expense().payslipId == draft.id && tile->expense().details.amount.amount() == part.amount();
            });
        };
        // Given 20 seconds instead of the 5 that Qt Test waits by default.
        QTRY_VERIFY_WITH_TIMEOUT(listsTheSalary(), 20000);

        // The rest, not as an expense: paid.
        m_router->go(Routes::payslip(draft.id));
        // Read again, because going to the expenses page left the earlier slip page and `slip`
        // still pointed to it.
        slip = shownPage();
        QVERIFY(slip);
        pressOnSlip(slip->recordPaymentButton());
        form = openSheet<PayslipPaymentForm>(m_window.get());
        QVERIFY(form);
        const Money rest = net - part;
        // The form now proposes what is left and no longer the net: with a net of 100001 and 50000
        // paid, that is 50001.
        QCOMPARE(form->amountField()->text(), AppMoneyField::format(rest));
        QTRY_VERIFY(form->methodField()->field()->entries().size() >= 2);
        chooseOnSlip(form->methodField()->field(), form->methodField()->field()->entries().last());
        QTest::mouseClick(form->expenseSwitch(), Qt::LeftButton);
        QVERIFY(!form->expenseSwitch()->value());
        // Checks the data the form would send as well as the switch, so a switch that moves
        // without reaching the input is caught.
        QVERIFY(!form->input()->recordAsExpense);
        pressOnSlip(form->submitButton());
        QTRY_VERIFY(!openSheet<PayslipPaymentForm>(m_window.get()));
        waitForStatus(slip, PayslipStatus::paid);
        QCOMPARE(slip->paymentRows().size(), 2);
        QVERIFY(!slip->paymentRows().first().texts.contains(QStringLiteral("In expenses")));
        // Nothing is left to pay, so recording a payment is gone and voiding remains.
        QCOMPARE(slip->shownActions(), (QStringList{"Share PDF", "Void last payment"}));

        // Void that last payment, with a reason.
        pressOnSlip(slip->voidButton());
        auto *reason = openSheet<ReasonSheet>(m_window.get());
        QVERIFY(reason);
        QCOMPARE(reason->titleText()->text(), texts.payslipVoidTitle());
        typeOnSlip(reason->reasonField(), QStringLiteral("Paid twice by mistake"));
        pressOnSlip(reason->submitButton());
        QTRY_VERIFY(!openSheet<ReasonSheet>(m_window.get()));
        // Voiding the second payment leaves the first one standing, so the slip goes back to
        // partly paid and not to approved.
        waitForStatus(slip, PayslipStatus::partiallyPaid);
        QCOMPARE(slipSnack(slip), texts.payslipPaymentVoidedDone());
        // The newest payment is the first row and is now struck through. The last row is the first
        // part, which stays valid.
        QVERIFY(slip->paymentRows().first().amount->isStrikeOut());
        QVERIFY(!slip->paymentRows().last().amount->isStrikeOut());
        QVERIFY(slip->paymentRows().first().texts.join('|').contains(QStringLiteral("Paid twice by mistake")));
        // The voided amount is owed again: what is outstanding is once more the net minus the
        // first part.
        QCOMPARE(slip->payslip()->summary.outstanding, rest);
        QVERIFY(!writePicture(m_window->grab().toImage(), QStringLiteral("payroll"), QStringLiteral("payslip-paid-part-en"))
                     .isEmpty());

        // No note action on a partly paid slip in the demo: the note is edited on an approved one,
        // the second draft, which is then cancelled.
        const PayslipSummary other = drafts.at(1);
        // Approved through the repository before its page opens, so the page loads the slip as
        // approved and needs no reload.
        valueOf(payroll()->approve(other.id));
        m_router->go(Routes::payslip(other.id));
        slip = shownPage();
        QVERIFY(slip);
        QCOMPARE(slip->payslip()->summary.status, PayslipStatus::approved);
        pressOnSlip(slip->editNoteButton());
        auto *note = openSheet<PayslipNoteForm>(m_window.get());
        QVERIFY(note);
        QCOMPARE(note->titleText()->text(), texts.payslipNoteTitle());
        QCOMPARE(note->noteField()->text(), QString());
        // The spaces at both ends are there on purpose: the saved note must come back without
        // them.
        typeOnSlip(note->noteField(), QStringLiteral("  Advance settled in cash  "));
        pressOnSlip(note->submitButton());
        QTRY_VERIFY(!openSheet<PayslipNoteForm>(m_window.get()));
        // Saving a note leaves the status at approved, so waitForStatus() would pass at once on
        // the old slip. The note itself is waited for instead.
        QTRY_COMPARE(slip->payslip()->note, std::optional<QString>(QStringLiteral("Advance settled in cash")));
        QCOMPARE(slipSnack(slip), texts.payslipNoteSaved());
        QVERIFY(cardTexts(slip->noteCard()).contains(QStringLiteral("Advance settled in cash")));

        pressOnSlip(slip->cancelButton());
        reason = openSheet<ReasonSheet>(m_window.get());
        QVERIFY(reason);
        QCOMPARE(reason->titleText()->text(), texts.payslipCancelTitle());
        // Sent with no reason typed: cancelling accepts an empty one.
        pressOnSlip(reason->submitButton());
        QTRY_VERIFY(!openSheet<ReasonSheet>(m_window.get()));
        waitForStatus(slip, PayslipStatus::cancelled);
        QCOMPARE(slipSnack(slip), texts.payslipCancelled());
        QCOMPARE(slip->shownActions(), QStringList{QStringLiteral("Share PDF")});
        QVERIFY(!amountLabels(slip->detailsCard()).contains(QStringLiteral("To pay")));
        QVERIFY(!writePicture(m_window->grab().toImage(), QStringLiteral("payroll"), QStringLiteral("payslip-cancelled-en"))
                     .isEmpty());
    }

    // Each action refused by the server (the slip changed behind the page): the approval says so in
    // a snack bar, the sheets keep the refusal in their banner and stay open; the slip is unchanged.
    void eachRefusalIsShown_data()
    {
        QTest::addColumn<RefusedAction>("action");
        QTest::newRow("approve") << RefusedAction::approve;
        QTest::newRow("record payment") << RefusedAction::recordPayment;
        QTest::newRow("edit note") << RefusedAction::editNote;
        QTest::newRow("void last payment") << RefusedAction::voidPayment;
        QTest::newRow("cancel") << RefusedAction::cancel;
    }
    void eachRefusalIsShown()
    {
        QFETCH(RefusedAction, action);
        open(QStringLiteral("/payroll"));
        // Each row opens a new world, so the first draft is untouched by the rows before it.
        const QString id = slipsIn(PayslipStatus::draft).first().id;
        // The slip as the page opens on it.
        if (action == RefusedAction::recordPayment || action == RefusedAction::voidPayment || action == RefusedAction::cancel)
            valueOf(payroll()->approve(id));
        // Voiding needs a payment to void. SAR 100 is paid on the slip approved just above,
        // without leaving an expense.
        if (action == RefusedAction::voidPayment)
            valueOf(payroll()->recordPayment(id, paymentOf(10000)));
        m_router->go(Routes::payslip(id));
        PayslipPage *slip = shownPage();
        QVERIFY(slip);
        // A copy of the slip as the page loaded it, taken before the change below. It supplies the
        // payment's id and the amount outstanding, and the last check compares the page with it.
        const Payslip shown = *slip->payslip();
        // The change the page does not know of.
        switch (action) {
        // A cancelled slip can no longer be approved, noted or paid, so one change serves all
        // three rows.
        case RefusedAction::approve:
        case RefusedAction::editNote:
        case RefusedAction::recordPayment: valueOf(payroll()->cancel(id, std::nullopt)); break;
        case RefusedAction::voidPayment:
            // Voids the same payment that the page is about to name, so its own request meets a
            // payment already voided.
            valueOf(payroll()->voidPayment(id, shown.latestPayment()->id, QStringLiteral("Behind the page")));
            break;
        // Pays all that is outstanding, because a slip with payments on it can no longer be
        // cancelled.
        case RefusedAction::cancel: valueOf(payroll()->recordPayment(id, paymentOf(shown.summary.outstanding.amount()))); break;
        }

        // Stays null for the approval, which has no sheet. The checks below use this to decide
        // whether to look for the refusal in a banner or in the snack bar.
        AppFormSheet *sheet = nullptr;
        switch (action) {
        case RefusedAction::approve:
            pressOnSlip(slip->approveButton());
            QVERIFY(answerConfirmation(m_window.get(), true));
            break;
        case RefusedAction::recordPayment: {
            pressOnSlip(slip->recordPaymentButton());
            auto *form = openSheet<PayslipPaymentForm>(m_window.get());
            QVERIFY(form);
            QTRY_VERIFY(!form->methodField()->field()->entries().isEmpty());
            // Only the method is chosen; the form fills in the amount and the day itself. The
            // form's own checks must pass, or the request would not reach the server and there
            // would be no refusal to show.
            chooseOnSlip(form->methodField()->field(), form->methodField()->field()->entries().first());
            sheet = form;
            break;
        }
        case RefusedAction::editNote: {
            pressOnSlip(slip->editNoteButton());
            auto *form = openSheet<PayslipNoteForm>(m_window.get());
            QVERIFY(form);
            typeOnSlip(form->noteField(), QStringLiteral("Too late"));
            sheet = form;
            break;
        }
        case RefusedAction::voidPayment:
        case RefusedAction::cancel: {
            pressOnSlip(action == RefusedAction::cancel ? slip->cancelButton() : slip->voidButton());
            auto *reason = openSheet<ReasonSheet>(m_window.get());
            QVERIFY(reason);
            typeOnSlip(reason->reasonField(), QStringLiteral("Wrong month"));
            sheet = reason;
            break;
        }
        }
        if (sheet)
            pressOnSlip(sheet->submitButton());
        ProviderContainer &scope = containerOf(slip);
        // Waits for the write to end and for its failure to be there. Before the write starts it
        // is not busy either, so the first condition alone could pass too early.
        QTRY_VERIFY(!scope.read(payrollActionsProvider).busy && scope.read(payrollActionsProvider).failure);
        const FailurePtr failure = scope.read(payrollActionsProvider).failure;
        QCOMPARE(failure->kind(), FailureKind::conflict);
        // The expected sentence comes from the same failure the page received. It is checked not
        // to be empty, since two empty texts would otherwise compare as equal.
        const QString sentence = failureTextFor(slip, failure);
        QVERIFY(!sentence.isEmpty());
        if (sheet) {
            // Compares pointers: it must be the very sheet that was sent, still open, and not a
            // new one put in its place.
            QVERIFY(openSheet<AppFormSheet>(m_window.get()) == sheet);
            QTRY_COMPARE(sheet->errorBanner()->message(), sentence);
            sheet->cancelButton()->click();
            settle();
        } else {
            QTRY_COMPARE(slipSnack(slip), sentence);
        }
        // Nothing written: the page still shows the slip it had.
        QCOMPARE(slip->payslip()->summary.status, shown.summary.status);
    }

    // The payment form's own checks, before any request: an amount that is not a number (never sent
    // as zero), more than is left, no method, a time after now today; an edit clears its field's
    // error at once. The date picker offers no day after today nor more than 730 days back. A second
    // write while one runs does nothing.
    void thePaymentFormChecksBeforeSending()
    {
        open(QStringLiteral("/payroll"));
        const QString id = slipsIn(PayslipStatus::draft).first().id;
        valueOf(payroll()->approve(id));
        m_router->go(Routes::payslip(id));
        PayslipPage *slip = shownPage();
        QVERIFY(slip);
        const QString path = QStringLiteral("/payslips/") + id + QStringLiteral("/payments");
        // The count so far is remembered, and each later check expects it unchanged. This shows
        // that the form stopped the request itself, not that the server refused it.
        const int posts = m_world->app.requests("POST", path);
        pressOnSlip(slip->recordPaymentButton());
        auto *form = openSheet<PayslipPaymentForm>(m_window.get());
        QVERIFY(form);
        QCOMPARE(form->dateField()->value(), QDate(2026, 12, 15));
        // 730 days before 15 Dec 2026 is 15 Dec 2024, exactly two years, because no 29 February
        // lies between them. The pair is the earliest and the latest day offered.
        QCOMPARE(payslipPaymentDays(QDate(2026, 12, 15)), std::make_pair(QDate(2024, 12, 15), QDate(2026, 12, 15)));

        typeOnSlip(form->amountField(), QStringLiteral("twelve"));
        pressOnSlip(form->submitButton());
        QVERIFY(!form->amountField()->error().isEmpty());
        QCOMPARE(m_world->app.requests("POST", path), posts);
        QVERIFY(openSheet<PayslipPaymentForm>(m_window.get()) == form);

        const Money outstanding = slip->payslip()->summary.outstanding;
        // 100 minor units, SAR 1, more than is left. Typing it must also clear the error left by
        // "twelve", which the next line checks.
        typeOnSlip(form->amountField(), AppMoneyField::format(outstanding + Money(100, outstanding.currency())));
        QVERIFY(form->amountField()->error().isEmpty());
        // Half past eleven at night on the day the world's clock stands at, so the day is allowed
        // but the moment is still to come. The time is set directly, without opening a picker.
        form->chooseTime(LocalTime(23, 30));
        pressOnSlip(form->submitButton());
        QTRY_VERIFY(!form->amountField()->error().isEmpty());
        QCOMPARE(form->amountField()->error(), QStringLiteral("This value is out of range."));
        QCOMPARE(form->methodField()->field()->error(), QStringLiteral("This field is required."));
        // The date field carries the error for the time as well, as day and time together make the
        // moment of payment. One press marks all three fields at once.
        QCOMPARE(form->dateField()->error(), QStringLiteral("This value is out of range."));
        QCOMPARE(form->errorBanner()->message(), QStringLiteral("Check the fields marked below."));
        QCOMPARE(m_world->app.requests("POST", path), posts);
        // An edit clears its own field's error at once.
        typeOnSlip(form->amountField(), AppMoneyField::format(outstanding));
        QVERIFY(form->amountField()->error().isEmpty());
        QVERIFY(!form->dateField()->error().isEmpty());
        // Nine in the morning is already past on that day. Changing the time clears the error on
        // the date field, where it was shown.
        form->chooseTime(LocalTime(9, 0));
        QVERIFY(form->dateField()->error().isEmpty());

        // While another payroll write runs, saving does nothing.
        QTRY_VERIFY(!form->methodField()->field()->entries().isEmpty());
        chooseOnSlip(form->methodField()->field(), form->methodField()->field()->entries().first());
        ProviderContainer &scope = containerOf(slip);
        // Starts a note write without waiting for it, so the shared payroll actions are busy while
        // the form is still open. The next check makes sure the write is really running, otherwise
        // the press would prove nothing.
        fireAndForget(scope.read(payrollActionsProvider.notifier()).updateNote(*slip->payslip(), QStringLiteral("x")),
                      QStringLiteral("a write running"));
        QVERIFY(scope.read(payrollActionsProvider).busy);
        // A bare click, because pressOnSlip() demands an enabled button and settles afterwards.
        // The wait for the running write comes as its own step below.
        form->submitButton()->click();
        QTRY_VERIFY(!scope.read(payrollActionsProvider).busy);
        settle();
        QCOMPARE(m_world->app.requests("POST", path), posts);
        // The form is the same one and still open, so what was filled in is not lost because
        // another write was running.
        QVERIFY(openSheet<PayslipPaymentForm>(m_window.get()) == form);
        // And pressing a page action while one runs asks nothing.
        fireAndForget(scope.read(payrollActionsProvider.notifier()).updateNote(*slip->payslip(), QStringLiteral("y")),
                      QStringLiteral("another write running"));
        pressOnSlip(form->submitButton());
        QTRY_VERIFY(!scope.read(payrollActionsProvider).busy);
        QCOMPARE(m_world->app.requests("POST", path), posts);
    }

    // A member opens one of their own slips from "My work": its period is the title, no period in
    // the subtitle, the back link leads to "/my-work", and nothing but sharing is offered.
    void aMemberOpensTheirOwnSlip()
    {
        open(QStringLiteral("/payroll"));
        // The sign-in changes after the window is built, in the same world. The slips are read
        // below with the last argument true, which asks for the member's own.
        QVERIFY(m_world->demo->signInAs(QStringLiteral("operations@velmoraevents.com")).isOk());
        const QList<PayslipSummary> own = valueOf(payroll()->listPayslips(PayslipFilter{}, PageRequest{1, 30}, true)).items;
        QVERIFY(!own.isEmpty());
        const PayslipSummary mine = own.first();
        m_router->go(Routes::myPayslip(mine.id));
        PayslipPage *slip = shownPage();
        QVERIFY(slip);
        QVERIFY(slip->isMine());
        const AppFormatters &formatters = AppFormatters::of(slip);
        QCOMPARE(slip->pageHeader()->titleText()->text(), payslipPeriod(mine, formatters));
        // Built with the page's own formatter, so the separator is not spelled out here. The
        // period is missing from the subtitle because the title already gives it.
        QCOMPARE(slip->pageHeader()->subtitleText()->text(), formatters.details({mine.position.name, mine.number}));
        QCOMPARE(slip->shownActions(), QStringList{QStringLiteral("Share PDF")});
        QCOMPARE(slip->backButton()->label(), QStringLiteral("My work"));
        pressOnSlip(slip->backButton());
        QTRY_COMPARE(shownPath(), QStringLiteral("/my-work"));
    }

    // Pictures of the page and both forms in Arabic (right to left), over a slip partly paid.
    void arabicPictures()
    {
        open(QStringLiteral("/payroll"), QStringLiteral("ar"));
        const QList<PayslipSummary> drafts = slipsIn(PayslipStatus::draft);
        QVERIFY(drafts.size() >= 2);
        const QString id = drafts.first().id;
        m_router->go(Routes::payslip(id));
        QVERIFY(shownPage());
        QVERIFY(!writePicture(m_window->grab().toImage(), QStringLiteral("payroll"), QStringLiteral("payslip-draft-ar"))
                     .isEmpty());
        // These writes go through the repository while the page is open on the draft, and the page
        // is not told of them.
        valueOf(payroll()->approve(id));
        valueOf(payroll()->recordPayment(id, paymentOf(50000)));
        PayslipPaymentInput second = paymentOf(20000);
        second.recordAsExpense = true;
        second.paidTo = QStringLiteral("سلمت في القاعة");
        valueOf(payroll()->recordPayment(id, second));
        // Read again to learn the ids of the two payments. Voiding one of them leaves the other,
        // so the slip ends as partly paid and the picture has both a valid and a struck-through
        // row.
        const Payslip paid = valueOf(payroll()->getPayslip(id));
        valueOf(payroll()->voidPayment(id, paid.payments.first().id, QStringLiteral("دفعة مكررة")));
        // Drops the cached slip so that it is loaded anew. The key must match the page's: the same
        // id, and false because the slip is not opened as the member's own.
        m_container->invalidate(payslipProvider(PayslipKey{id, false}));
        m_router->go(Routes::payslip(id));
        PayslipPage *slip = shownPage();
        QVERIFY(slip);
        // shownPage() may return while the old draft is still displayed, as it asks for any slip.
        // This wait makes sure the picture shows the reloaded one.
        waitForStatus(slip, PayslipStatus::partiallyPaid);
        QCOMPARE(slip->layoutDirection(), Qt::RightToLeft);
        QVERIFY(!writePicture(m_window->grab().toImage(), QStringLiteral("payroll"), QStringLiteral("payslip-paid-part-ar"))
                     .isEmpty());
        pressOnSlip(slip->recordPaymentButton());
        auto *form = openSheet<PayslipPaymentForm>(m_window.get());
        QVERIFY(form);
        QTRY_VERIFY(!form->methodField()->field()->entries().isEmpty());
        QVERIFY(!writePicture(m_window->grab().toImage(), QStringLiteral("payroll"), QStringLiteral("payment-form-ar"))
                     .isEmpty());
        form->cancelButton()->click();
        QTRY_VERIFY(!openSheet<PayslipPaymentForm>(m_window.get()));
        pressOnSlip(slip->voidButton());
        QVERIFY(openSheet<ReasonSheet>(m_window.get()));
        openSheet<ReasonSheet>(m_window.get())->cancelButton()->click();
        QTRY_VERIFY(!openSheet<ReasonSheet>(m_window.get()));

        // The note form, on an approved slip.
        valueOf(payroll()->approve(drafts.at(1).id));
        m_router->go(Routes::payslip(drafts.at(1).id));
        slip = shownPage();
        QVERIFY(slip);
        pressOnSlip(slip->editNoteButton());
        QVERIFY(openSheet<PayslipNoteForm>(m_window.get()));
        QVERIFY(!writePicture(m_window->grab().toImage(), QStringLiteral("payroll"), QStringLiteral("note-form-ar"))
                     .isEmpty());
        // Cancelled after the form's picture is taken, while the form is still open. The form is
        // then closed without saving, and the slip reloaded for the last picture.
        valueOf(payroll()->cancel(drafts.at(1).id, QStringLiteral("خطأ في الشهر")));
        openSheet<PayslipNoteForm>(m_window.get())->cancelButton()->click();
        QTRY_VERIFY(!openSheet<PayslipNoteForm>(m_window.get()));
        m_container->invalidate(payslipProvider(PayslipKey{drafts.at(1).id, false}));
        slip = shownPage();
        QVERIFY(slip);
        waitForStatus(slip, PayslipStatus::cancelled);
        QVERIFY(!writePicture(m_window->grab().toImage(), QStringLiteral("payroll"), QStringLiteral("payslip-cancelled-ar"))
                     .isEmpty());
    }

    // Qt Test runs this after each test function and each data row, also when one stopped halfway.
    // The order is the same as in open(), with the world last because the container was built from
    // its overrides.
    void cleanup()
    {
        m_view = nullptr;
        m_window.reset();
        m_container.reset();
        m_router.reset();
        m_world.reset();
    }
};

// The include below brings in the code that moc generates for this class, needed because a
// Q_OBJECT class is defined in a .cpp file and not in a header.
VELMORA_TEST_CLASS(PayslipPageTest)
#include "payslip_page_test.moc"
