// The booking repository and use cases against the demo server, through the program's request
// pipeline: a quote read into its totals, a hold committed and paid with the actions the server
// allows at each step, a clash refused with its conflicts, and costs only for those who may see
// expenses.

#include "booking_samples.h"
#include "demo_backend/demo_fixture.h"
#include "features/bookings/data/booking_repository_impl.h"
#include "features/bookings/domain/booking_use_cases.h"
#include "features/venues/data/venue_remote_data_source.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// The demo clock of these tests: Tuesday 10 March 2026, 09:00 in Riyadh.
const QDate today(2026, 3, 10);
const QDateTime morning(today, QTime(6, 0), Qt::UTC);

// A session booking of the Pearl hall (Al Noor Palace), `days` from today.
BookingRequest pearlEvening(int days, int guests)
{
    BookingRequest draft;
    draft.venueId = QStringLiteral("ven-palace");
    draft.space = SpaceRef{SpaceKind::hall, QStringLiteral("hall-pearl")};
    draft.date = today.addDays(days);
    draft.slot = SessionSlot{QStringLiteral("ses-pearl-evening"), QStringLiteral("Evening"), DailyTimeRange{}};
    draft.guests = guests;
    draft.customerId = QStringLiteral("cus-sara-harbi");
    draft.eventTypeId = QStringLiteral("0");
    draft.title = QStringLiteral("Al-Harbi wedding");
    return draft;
}

} // namespace

class BookingDemoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = today, .now = [] { return morning; }}));
        m_demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(backend));
        QVERIFY(m_demo->signIn().isOk());
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(sar);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_context->setVenueZoneLoader(std::make_shared<RestVenueRemoteDataSource>(m_demo->net->pipeline->api()));
        m_repository = std::make_shared<BookingRepositoryImpl>(
            std::make_shared<RestBookingRemoteDataSource>(m_demo->net->pipeline->api()), m_context);
        m_clock = std::make_shared<FixedClock>(morning);
    }
    void cleanup()
    {
        m_repository.reset();
        m_demo.reset();
    }

    // The server prices; the client reads its totals in minor units, which add up.
    void quoteADraft()
    {
        const Quote quote = valueOf(QuoteBooking(m_repository).call(pearlEvening(250, 200), std::nullopt));
        QVERIFY(quote.conflicts.isEmpty());
        QCOMPARE(quote.lines.first().kind, QuoteLineKind::space);
        QCOMPARE(quote.lines.first().amount, sr(1800000)); // the Pearl's evening
        const QuoteTotals &totals = quote.totals;
        QCOMPARE(totals.subtotal, sr(1800000));
        QCOMPARE(totals.tax, Rate{1500});
        QCOMPARE(totals.total, totals.subtotal - totals.discountAmount + totals.taxAmount);
        QCOMPARE(totals.total, sr(2070000));
        QCOMPARE(totals.depositAmount, sr(621000)); // 30 %
    }

    // Hold → commit → deposit: the status and the allowed actions follow each step; the same slot
    // asked again is refused with its conflict.
    void aHoldCommittedAndPaid()
    {
        const Booking held = valueOf(SaveBooking(m_repository).call(pearlEvening(251, 150), false, std::nullopt,
                                                                     std::nullopt));
        QCOMPARE(held.status, BookingStatus::hold);
        QVERIFY(held.holdExpiresAt.has_value());
        using A = BookingAction;
        QCOMPARE(held.allowedActions, (QSet<A>{A::edit, A::extendHold, A::commit, A::recordDeposit, A::cancel, A::editPlan}));
        QCOMPARE(held.window.date, today.addDays(251));
        QCOMPARE(m_repository->rememberedVenue(held.id), std::optional<QString>(QStringLiteral("ven-palace")));

        const FailurePtr clash = failureOf(SaveBooking(m_repository).call(pearlEvening(251, 100), false,
                                                                          std::nullopt, std::nullopt));
        QCOMPARE(clash->kind(), FailureKind::conflict);
        const QList<SlotConflict> conflicts = clash->as<ConflictFailure>()->details().value<QList<SlotConflict>>();
        QCOMPARE(conflicts.size(), 1);
        QCOMPARE(conflicts.first().kind, ConflictKind::booking);
        QVERIFY(conflicts.first().label.startsWith(held.reference));

        const Booking committed = valueOf(CommitBooking(m_repository).call(held.id));
        QCOMPARE(committed.status, BookingStatus::pendingDeposit);
        QCOMPARE(committed.allowedActions, (QSet<A>{A::edit, A::recordDeposit, A::cancel, A::editPlan, A::createContract}));
        QCOMPARE(committed.depositOutstanding, committed.totals.depositAmount);

        // Less than the deposit outstanding is refused here, before the server is asked.
        DepositInput deposit{committed.depositOutstanding - sr(1), QStringLiteral("1"), today,
                             QStringLiteral("TR-88"), QString()};
        const FailurePtr short_ = failureOf(RecordDeposit(m_repository, m_clock).call(committed, deposit));
        QCOMPARE(short_->kind(), FailureKind::validation);
        QCOMPARE(valueOf(GetBooking(m_repository).call(held.id)).status, BookingStatus::pendingDeposit);

        deposit.amount = committed.depositOutstanding;
        const Booking confirmed = valueOf(RecordDeposit(m_repository, m_clock).call(committed, deposit));
        QCOMPARE(confirmed.status, BookingStatus::confirmed);
        QCOMPARE(confirmed.allowedActions, (QSet<A>{A::edit, A::cancel, A::recordPayment, A::editPlan, A::issueInvoice, A::createContract, A::viewEvent}));
        QCOMPARE(confirmed.paid, committed.depositOutstanding);
        QCOMPARE(confirmed.balance, committed.totals.total - committed.depositOutstanding);
        QCOMPARE(confirmed.payments.size(), 1);
        QCOMPARE(confirmed.payments.first().paidAt, today);

        // The rest paid, then cancelled: the preview's refund is what the cancellation owes, and
        // refunding it leaves only the event file.
        const PaymentInput rest{confirmed.balance, QStringLiteral("1"), today, QString(), QString()};
        const Booking paidUp = valueOf(RecordPayment(m_repository, m_clock).call(confirmed, rest));
        QVERIFY(paidUp.balance.isZero());
        QCOMPARE(paidUp.paid, paidUp.totals.total);
        const CancellationPreview preview = valueOf(PreviewCancellation(m_repository).call(held.id));
        QCOMPARE(preview.paid, paidUp.paid);
        const Booking cancelled = valueOf(CancelBooking(m_repository).call(held.id, QStringLiteral("  Moved abroad ")));
        QCOMPARE(cancelled.status, BookingStatus::cancelled);
        QCOMPARE(cancelled.allowedActions, (QSet<A>{A::refund, A::viewEvent}));
        QVERIFY(cancelled.cancellation.has_value());
        QCOMPARE(cancelled.cancellation->reason, QStringLiteral("Moved abroad"));
        QCOMPARE(cancelled.cancellation->refundDue, preview.refundDue);
        QCOMPARE(cancelled.refundOutstanding, std::optional<Money>(preview.refundDue));

        const PaymentInput back{preview.refundDue, QStringLiteral("1"), today, QString(), QStringLiteral("Refund")};
        const Booking refunded = valueOf(RefundPayment(m_repository, m_clock).call(cancelled, back));
        QCOMPARE(refunded.allowedActions, QSet<A>{A::viewEvent});
        QCOMPARE(refunded.refunded, std::optional<Money>(preview.refundDue));
    }

    // Costs, the profit and line costs reach only a member who may see expenses.
    void costsOnlyForMembersWhoSeeExpenses()
    {
        const Booking owners = valueOf(GetBooking(m_repository).call(QStringLiteral("bkg-dossari-wedding")));
        QVERIFY(owners.costs.has_value());
        QVERIFY(owners.costs->costsTotal.isPositive());
        QCOMPARE(owners.costs->profit, owners.totals.total - owners.totals.taxAmount - owners.costs->costsTotal);

        QVERIFY(m_demo->signInAs(QStringLiteral("sales@velmoraevents.com")).isOk());
        const Booking sales = valueOf(GetBooking(m_repository).call(QStringLiteral("bkg-dossari-wedding")));
        QVERIFY(!sales.costs.has_value());
        for (const BookedItem &item : sales.items) {
            QVERIFY(!item.selection.cost.has_value());
            QVERIFY(!item.costTotal.has_value());
        }
        QCOMPARE(sales.totals, owners.totals);
    }

private:
    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<BookingRepositoryImpl> m_repository;
    std::shared_ptr<FixedClock> m_clock;
};

VELMORA_TEST_CLASS(BookingDemoTest)
#include "booking_demo_test.moc"
