// The one controller of a booking's writes: each success bumps the bookings revision (at once, or
// after the current step for a drafted contract or invoice, whose page the bar goes to first), a
// failure is kept and bumps nothing, and a press while a write runs is ignored.

#include "booking_write_fakes.h"
#include "booking_samples.h"
#include "features/bookings/presentation/booking_action_bar.h"
#include "features/bookings/presentation/booking_actions.h"
#include "features/bookings/providers/booking_providers.h"
#include "features/contracts/providers/contract_providers.h"
#include "features/invoices/providers/invoice_providers.h"
#include "features/payments/providers/payment_providers.h"
#include "kit/di/kit_providers.h"
#include "platform/async/shared_future.h"
#include "shared/state/revision.h"
#include "support/network/settle.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_overlay.h"
#include "shared/widgets/widget_world.h"
#include "support/test_support.h"

#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

const QDate actionsToday(2026, 3, 10);

// A booking every money check lets through: 1000.00 due, 250.00 of it as deposit, 100.00 to
// refund, an event in a month.
Booking payableBooking()
{
    Booking booking;
    booking.id = QStringLiteral("bkg-7");
    booking.window.date = actionsToday.addDays(30);
    booking.totals.total = sr(100000);
    booking.balance = sr(100000);
    booking.paid = sr(0);
    booking.depositOutstanding = sr(25000);
    booking.refundOutstanding = sr(10000);
    return booking;
}

DepositInput paidInCash(const Money &amount)
{
    DepositInput input;
    input.amount = amount;
    input.paymentMethodId = QStringLiteral("1");
    input.paidAt = actionsToday;
    input.note = QStringLiteral("Paid at the desk");
    return input;
}

enum class Write { extendHold, commit, deposit, payment, refund, cancel, plan };

QCoro::Task<Outcome<Booking>> start(BookingActions &actions, Write write)
{
    const Booking booking = payableBooking();
    switch (write) {
    case Write::extendHold: return actions.extendHold(booking);
    case Write::commit: return actions.commit(booking);
    case Write::deposit: return actions.recordDeposit(booking, paidInCash(sr(25000)));
    case Write::payment: return actions.recordPayment(booking, paidInCash(sr(40000)));
    case Write::refund: return actions.refund(booking, paidInCash(sr(10000)));
    case Write::cancel: return actions.cancel(booking, QStringLiteral("  The couple postponed  "));
    case Write::plan: break;
    }
    return actions.updatePlan(booking, {PlanItem{actionsToday, sr(25000)}, PlanItem{actionsToday.addDays(20), sr(75000)}});
}

// The outcome of a write and the bookings revision at the moment it reached its caller.
template <typename T>
struct SeenAtEnd {
    Outcome<T> outcome;
    int revision = -1;
};

template <typename T>
QCoro::Task<SeenAtEnd<T>> revisionAtEnd(ProviderContainer *container, QCoro::Task<Outcome<T>> write)
{
    Outcome<T> outcome = co_await std::move(write);
    SeenAtEnd<T> seen;
    seen.revision = container->read(bookingsRevisionProvider);
    seen.outcome = std::move(outcome);
    co_return seen;
}

} // namespace

Q_DECLARE_METATYPE(Write)

class BookingActionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_repository = std::make_shared<ScriptedBookingWrites>();
        m_contracts = std::make_shared<ScriptedContracts>();
        m_invoices = std::make_shared<ScriptedInvoices>();
        m_receipts = std::make_shared<ScriptedReceipts>();
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            bookingRepositoryProvider.overrideWithValue(std::shared_ptr<BookingRepository>(m_repository)),
            contractRepositoryProvider.overrideWithValue(std::shared_ptr<ContractRepository>(m_contracts)),
            invoiceRepositoryProvider.overrideWithValue(std::shared_ptr<InvoiceRepository>(m_invoices)),
            paymentRepositoryProvider.overrideWithValue(std::shared_ptr<PaymentRepository>(m_receipts)),
            clockProvider.overrideWithValue(std::shared_ptr<const Clock>(
                std::make_shared<FixedClock>(QDateTime(actionsToday, QTime(9, 0)))))});
        m_listening = m_container->listen(bookingActionsProvider, [](const SubmitState &) {});
    }
    void cleanup()
    {
        m_listening.close();
        m_container.reset();
    }

    void everyWriteBumpsTheRevisionAtOnce_data()
    {
        QTest::addColumn<Write>("write");
        QTest::newRow("extend hold") << Write::extendHold;
        QTest::newRow("commit") << Write::commit;
        QTest::newRow("deposit") << Write::deposit;
        QTest::newRow("payment") << Write::payment;
        QTest::newRow("refund") << Write::refund;
        QTest::newRow("cancel") << Write::cancel;
        QTest::newRow("payment plan") << Write::plan;
    }
    // By the time the outcome reaches the sheet or the bar, everything watching bookings has been
    // told; the shared state is idle again.
    void everyWriteBumpsTheRevisionAtOnce()
    {
        QFETCH(Write, write);
        BookingActions &actions = m_container->read(bookingActionsProvider.notifier());
        const Settled<SeenAtEnd<Booking>> seen = settle(revisionAtEnd(m_container.get(), start(actions, write)));
        QVERIFY(seen.ok());
        QVERIFY(seen.value->outcome.isOk());
        QCOMPARE(seen.value->outcome.value().id, QStringLiteral("bkg-7"));
        QCOMPARE(seen.value->revision, 1);
        QCOMPARE(m_repository->writes, 1);
        QCOMPARE(m_container->read(bookingActionsProvider), SubmitState{});
    }

    // A refused write keeps its failure for every view of the page and bumps nothing; the next
    // write clears it.
    void aFailureIsKeptUntilTheNextWrite()
    {
        const FailurePtr refused = ConflictFailure::make(QStringLiteral("SLOT_TAKEN"));
        m_repository->failure = refused;
        BookingActions &actions = m_container->read(bookingActionsProvider.notifier());
        const Settled<Outcome<Booking>> failed = settle(actions.commit(payableBooking()));
        QVERIFY(failed.ok());
        QVERIFY(failed.value->isErr());
        QCOMPARE(failed.value->failure(), refused);
        QCOMPARE(m_container->read(bookingActionsProvider).failure, refused);
        QVERIFY(!m_container->read(bookingActionsProvider).busy);
        QCOMPARE(m_container->read(bookingsRevisionProvider), 0);

        // A check of the use case fails before any request, and is kept the same way.
        m_repository->failure = nullptr;
        const Settled<Outcome<Booking>> blank = settle(actions.cancel(payableBooking(), QStringLiteral("   ")));
        QVERIFY(blank.value->isErr());
        QCOMPARE(m_repository->writes, 1);
        const auto *validation = m_container->read(bookingActionsProvider).failure->as<ValidationFailure>();
        QVERIFY(validation);
        QCOMPARE(validation->reasonFor(QStringLiteral("reason")), ValidationReason::required);

        QVERIFY(settle(actions.extendHold(payableBooking())).value->isOk());
        QCOMPARE(m_container->read(bookingActionsProvider), SubmitState{});
        QCOMPARE(m_container->read(bookingsRevisionProvider), 1);
    }

    // Two presses: the second, while the first write waits for the server, does not run, reports
    // nothing and bumps nothing; the first still ends as usual.
    void aPressWhileAWriteRunsIsIgnored()
    {
        m_repository->gate.emplace();
        BookingActions &actions = m_container->read(bookingActionsProvider.notifier());
        QCoro::Task<Outcome<Booking>> first = actions.extendHold(payableBooking());
        auto firstSeen = std::make_shared<std::optional<Outcome<Booking>>>();
        auto watch = [](QCoro::Task<Outcome<Booking>> task,
                        std::shared_ptr<std::optional<Outcome<Booking>>> into) -> QCoro::Task<void> {
            Outcome<Booking> outcome = co_await std::move(task);
            into->emplace(std::move(outcome));
        };
        QCoro::Task<void> watching = watch(std::move(first), firstSeen);
        QVERIFY(m_container->read(bookingActionsProvider).busy);

        const Settled<Outcome<Booking>> second = settle(actions.commit(payableBooking()));
        QVERIFY(second.ok());
        QVERIFY(!second.value->ran());
        const Settled<Outcome<Contract>> third = settle(actions.createContract(payableBooking()));
        QVERIFY(!third.value->ran());
        QCOMPARE(m_repository->writes, 1);
        QVERIFY(m_contracts->drafted.isEmpty());
        QCOMPARE(m_container->read(bookingsRevisionProvider), 0);

        m_repository->gate->complete(true);
        VELMORA_TRY_VERIFY(firstSeen->has_value());
        QVERIFY((*firstSeen)->isOk());
        QCOMPARE(m_container->read(bookingsRevisionProvider), 1);
        QVERIFY(!m_container->read(bookingActionsProvider).busy);
    }

    void aDraftedDocumentBumpsAfterTheCurrentStep_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::newRow("contract") << false;
        QTest::newRow("invoice") << true;
    }
    // The bar goes to the new document as the outcome reaches it; the booking's views reload only
    // after that, even when the page (and with it every listener) has gone meanwhile.
    void aDraftedDocumentBumpsAfterTheCurrentStep()
    {
        QFETCH(bool, invoice);
        BookingActions &actions = m_container->read(bookingActionsProvider.notifier());
        QString newId;
        int revisionSeen = -1;
        m_listening.close();
        if (invoice) {
            const Settled<SeenAtEnd<Invoice>> seen =
                settle(revisionAtEnd(m_container.get(), actions.issueInvoice(payableBooking())));
            QVERIFY(seen.ok() && seen.value->outcome.isOk());
            newId = seen.value->outcome.value().id;
            revisionSeen = seen.value->revision;
            QCOMPARE(m_invoices->issued, QStringList{QStringLiteral("bkg-7")});
        } else {
            const Settled<SeenAtEnd<Contract>> seen =
                settle(revisionAtEnd(m_container.get(), actions.createContract(payableBooking())));
            QVERIFY(seen.ok() && seen.value->outcome.isOk());
            newId = seen.value->outcome.value().id;
            revisionSeen = seen.value->revision;
            QCOMPARE(m_contracts->drafted, QStringList{QStringLiteral("bkg-7")});
        }
        QCOMPARE(newId, invoice ? QStringLiteral("inv-1") : QStringLiteral("ctr-1"));
        QCOMPARE(revisionSeen, 0);
        VELMORA_TRY_COMPARE(m_container->read(bookingsRevisionProvider), 1);

        // A refused draft is kept as the failure and bumps nothing, now or later.
        m_contracts->failure = ForbiddenFailure::make(QStringLiteral("FORBIDDEN"));
        auto again = m_container->listen(bookingActionsProvider, [](const SubmitState &) {});
        BookingActions &still = m_container->read(bookingActionsProvider.notifier());
        const Settled<Outcome<Contract>> failed = settle(still.createContract(payableBooking()));
        QVERIFY(failed.value->isErr());
        QCOMPARE(m_container->read(bookingActionsProvider).failure, m_contracts->failure);
        QTest::qWait(20);
        QCOMPARE(m_container->read(bookingsRevisionProvider), 1);
    }

    // On the bar, a second action pressed while the first one's write waits for the server is
    // refused before anything is asked: no question, no second write, no snack bar of its own.
    void theBarRefusesASecondActionWhileOneRuns()
    {
        m_repository->gate.emplace();
        Booking held = payableBooking();
        held.status = BookingStatus::hold;
        held.allowedActions = {BookingAction::commit, BookingAction::extendHold};
        std::unique_ptr<QWidget> window = windowWith(*m_container, QStringLiteral("en"), 900, 600);
        auto *bar = new BookingActionBar(held, window.get());
        new QVBoxLayout(window.get());
        window->layout()->addWidget(bar);
        settle();
        const AppLocalizations &texts = AppLocalizations::of(bar);

        QTest::mouseClick(bar->button(texts.bookingContractorCommitted()), Qt::LeftButton);
        AppOverlayRoute *question = nullptr;
        VELMORA_TRY_VERIFY((question = topRoute(window.get())) != nullptr);
        QTest::mouseClick(question->content()->findChild<AppButton *>(QStringLiteral("confirm")), Qt::LeftButton);
        VELMORA_TRY_VERIFY(m_container->read(bookingActionsProvider).busy);
        VELMORA_TRY_VERIFY(!topRoute(window.get()));

        QTest::mouseClick(bar->button(texts.bookingExtendHold()), Qt::LeftButton);
        settle();
        QVERIFY(!topRoute(window.get()));
        QCOMPARE(m_repository->writes, 1);

        m_repository->gate->complete(true);
        VELMORA_TRY_VERIFY(!m_container->read(bookingActionsProvider).busy);
        settle();
        QVERIFY(!topRoute(window.get()));
        QCOMPARE(m_repository->writes, 1);
        QCOMPARE(m_container->read(bookingsRevisionProvider), 1);
    }

    // A receipt is read beside the shared state: no busy flag, no failure kept, nothing bumped.
    void aReceiptIsReadBesideTheWrites()
    {
        BookingActions &actions = m_container->read(bookingActionsProvider.notifier());
        m_receipts->failure = NotFoundFailure::make(QStringLiteral("NOT_FOUND"));
        QCoro::Task<Result<Receipt>> reading = actions.receipt(QStringLiteral("pay-3"));
        QVERIFY(!m_container->read(bookingActionsProvider).busy);
        const Settled<Result<Receipt>> read = settle(std::move(reading));
        QVERIFY(read.ok() && read.value->isErr());
        QCOMPARE(read.value->failure(), m_receipts->failure);
        QCOMPARE(m_receipts->asked, QStringList{QStringLiteral("pay-3")});
        QCOMPARE(m_container->read(bookingActionsProvider), SubmitState{});
        QCOMPARE(m_container->read(bookingsRevisionProvider), 0);
    }

    // The preview is asked once per reader and again whenever the bookings revision moves (a
    // payment, a refund, a plan change), never shown stale.
    void thePreviewFollowsTheBookingsRevision()
    {
        auto shown = m_container->listen(cancellationPreviewProvider(QStringLiteral("bkg-7")),
                                         [](const AsyncValue<CancellationPreview> &) {});
        VELMORA_TRY_VERIFY(m_container->read(cancellationPreviewProvider(QStringLiteral("bkg-7"))).hasValue());
        QCOMPARE(m_repository->previews, 1);
        BookingActions &actions = m_container->read(bookingActionsProvider.notifier());
        QVERIFY(settle(actions.recordPayment(payableBooking(), paidInCash(sr(100)))).value->isOk());
        VELMORA_TRY_COMPARE(m_repository->previews, 2);
    }

private:
    static AppOverlayRoute *topRoute(QWidget *window)
    {
        const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(window);
        return open.isEmpty() || !open.last()->isOpen() ? nullptr : open.last();
    }

    std::shared_ptr<ScriptedBookingWrites> m_repository;
    std::shared_ptr<ScriptedContracts> m_contracts;
    std::shared_ptr<ScriptedInvoices> m_invoices;
    std::shared_ptr<ScriptedReceipts> m_receipts;
    std::unique_ptr<ProviderContainer> m_container;
    ProviderSubscription m_listening;
};

VELMORA_TEST_CLASS(BookingActionsTest)
#include "booking_actions_test.moc"
