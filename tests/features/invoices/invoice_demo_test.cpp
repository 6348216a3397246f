// Invoices and the payments views against the demo server: an invoice issued from a booked
// event as a snapshot of its figures, refused twice, voided and issued again; the dues and the
// ledger agree with the bookings they are read from, and a payment's receipt with its booking.

#include "demo_backend/demo_fixture.h"
#include "features/bookings/data/booking_repository_impl.h"
#include "features/invoices/data/invoice_repository_impl.h"
#include "features/invoices/domain/invoice_use_cases.h"
#include "features/payments/data/payment_repository_impl.h"
#include "features/payments/domain/payment_use_cases.h"
#include "features/venues/data/venue_remote_data_source.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// The same value goes into the organization context and into the zero amounts the tests start
// their sums from, so repository figures and hand-made sums are compared in one currency.
const Currency riyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
// The demo clock of these tests: Tuesday 10 March 2026, 09:00 in Riyadh.
const QDate demoToday(2026, 3, 10);
// Riyadh is three hours ahead of UTC all year, so 06:00 UTC is 09:00 there and both zones are on
// 10 March.
const QDateTime demoMorning(demoToday, QTime(6, 0), Qt::UTC);

} // namespace

// Qt Test runs init and cleanup around each test function, so each test gets its own signed-in
// backend and no issued or voided invoice carries over to the next. The three repositories share
// one API and one organization context, which is what lets a test read a booking through one of
// them and compare it with an invoice or a payment from another.
class InvoiceDemoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Both the day and the moment are fixed, so what counts as overdue does not shift with the
        // date of the machine that runs the tests.
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = demoToday, .now = [] { return demoMorning; }}));
        m_demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(backend));
        // A failed check returns from init here, and Qt Test then skips the test function, so no
        // test body meets repositories that were not built.
        QVERIFY(m_demo->signIn().isOk());
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(riyal);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_context->setVenueZoneLoader(std::make_shared<RestVenueRemoteDataSource>(m_demo->net->pipeline->api()));
        const auto api = m_demo->net->pipeline->api();
        m_bookings = std::make_shared<BookingRepositoryImpl>(std::make_shared<RestBookingRemoteDataSource>(api), m_context);
        m_invoices = std::make_shared<InvoiceRepositoryImpl>(std::make_shared<RestInvoiceRemoteDataSource>(api), m_context);
        m_payments = std::make_shared<PaymentRepositoryImpl>(std::make_shared<RestPaymentRemoteDataSource>(api), m_context);
    }
    void cleanup()
    {
        // The repositories were built on the demo's API, so they are let go before the demo
        // itself.
        m_invoices.reset();
        m_payments.reset();
        m_bookings.reset();
        m_demo.reset();
    }

    // One booking is carried through the whole cycle, and each step needs the state left by the
    // one before: the second issue is refused only while the first invoice stands, and the last
    // one succeeds only because that invoice was voided.
    void issueVoidAndIssueAgain()
    {
        // A booked event without an invoice yet.
        BookingFilter confirmed;
        confirmed.statuses = {BookingStatus::confirmed};
        const Paged<BookingSummary> rows = valueOf(m_bookings->listBookings(confirmed, PageRequest{1, 100}));
        QVERIFY(!rows.items.isEmpty());
        // The list gives summaries, so the whole booking is fetched for its lines and totals. It
        // is read before the invoice is issued, to compare the snapshot with the figures it was
        // taken from.
        const Booking booking = valueOf(m_bookings->getBooking(rows.items.first().id));

        const Invoice issued = valueOf(IssueInvoice(m_invoices).call(booking.id));
        QCOMPARE(issued.status, InvoiceStatus::issued);
        QVERIFY(issued.can(InvoiceAction::voidInvoice));
        QCOMPARE(issued.bookingReference, booking.reference);
        QCOMPARE(issued.lines, booking.lines);
        // An invoice carries no deposit. Clearing the rate and the amount in a copy of the
        // booking's totals lets every other figure be compared in one step.
        QuoteTotals withoutDeposit = booking.totals;
        withoutDeposit.deposit = Rate{};
        withoutDeposit.depositAmount = Money::zero(riyal);
        QCOMPARE(issued.totals, withoutDeposit);
        QCOMPARE(issued.paid, booking.paid);
        QCOMPARE(issued.balance, booking.balance);
        QCOMPARE(issued.window, booking.window);
        QCOMPARE(issued.customer.name, booking.customer.name);
        QVERIFY(!issued.organizationName.isEmpty());

        // One issued invoice a booking: a second is refused until the first is voided.
        QCOMPARE(failureOf(IssueInvoice(m_invoices).call(booking.id))->kind(), FailureKind::conflict);
        // A reason of spaces alone counts as missing. The refusal leaves the invoice issued, as
        // the next call can still void it.
        const FailurePtr blank = failureOf(VoidInvoice(m_invoices).call(issued.id, QStringLiteral("  ")));
        QCOMPARE(blank->kind(), FailureKind::validation);
        // The reason is stored without its outer spaces: " Wrong guests " comes back as "Wrong
        // guests".
        const Invoice voided = valueOf(VoidInvoice(m_invoices).call(issued.id, QStringLiteral(" Wrong guests ")));
        QCOMPARE(voided.status, InvoiceStatus::voided);
        QCOMPARE(voided.voidReason, std::optional<QString>(QStringLiteral("Wrong guests")));
        QVERIFY(!voided.can(InvoiceAction::voidInvoice));
        QCOMPARE(voided.lines, issued.lines);
        const Invoice again = valueOf(IssueInvoice(m_invoices).call(booking.id));
        // The number of a voided invoice is not given out again.
        QVERIFY(again.number != issued.number);

        // Both are listed, newest first, and found by the booking's reference.
        const Paged<InvoiceSummary> found =
            valueOf(m_invoices->listInvoices(InvoiceFilter{std::nullopt, booking.reference}, PageRequest{}));
        QCOMPARE(found.items.size(), 2);
        // The newer invoice comes first, so the voided one is second; it still shows its full
        // total in the list, not zero.
        QCOMPARE(found.items.at(0).id, again.id);
        QCOMPARE(found.items.at(1).status, InvoiceStatus::voided);
        QCOMPARE(found.items.at(1).total, issued.totals.total);
    }

    // A hold owes nothing and cannot be invoiced.
    void aHoldIsNotInvoiced()
    {
        BookingFilter holds;
        holds.statuses = {BookingStatus::hold};
        const Paged<BookingSummary> rows = valueOf(m_bookings->listBookings(holds, PageRequest{1, 100}));
        QVERIFY(!rows.items.isEmpty());
        // The hold exists but its state forbids an invoice, which is a conflict; the unknown id
        // below is a different failure, notFound.
        QCOMPARE(failureOf(IssueInvoice(m_invoices).call(rows.items.first().id))->kind(), FailureKind::conflict);
        QCOMPARE(failureOf(IssueInvoice(m_invoices).call(QStringLiteral("bkg-none")))->kind(), FailureKind::notFound);
    }

    // Overdue and still-due instalments are apart, each as the booking's plan says; the ledger's
    // totals are the sum of its rows.
    void duesAndLedgerAgreeWithBookings()
    {
        // The last filter field picks the list: true for overdue instalments, false for those
        // still due. The overdue list may be empty, while the due list must have rows because its
        // first item is used further down.
        const Paged<DueItem> overdue =
            valueOf(m_payments->dues(DuesFilter{std::nullopt, std::nullopt, std::nullopt, true}, PageRequest{1, 100}));
        const Paged<DueItem> due =
            valueOf(m_payments->dues(DuesFilter{std::nullopt, std::nullopt, std::nullopt, false}, PageRequest{1, 100}));
        QVERIFY(!due.items.isEmpty());
        for (const DueItem &item : overdue.items)
            QCOMPARE(item.installment.status, InstallmentStatus::overdue);
        // A partly paid instalment stays among the dues until it is overdue.
        for (const DueItem &item : due.items) {
            QVERIFY(item.installment.status == InstallmentStatus::due
                    || item.installment.status == InstallmentStatus::partiallyPaid);
        }
        const DueItem &first = due.items.first();
        const Booking owing = valueOf(m_bookings->getBooking(first.bookingId));
        // The search is by equality, so the instalment in the dues has to match the one in the
        // booking's plan, not merely share its date.
        QVERIFY(owing.plan.installments.contains(first.installment));
        // The third field is the last due date to include, the day itself counted: 30 days from 10
        // March is 9 April 2026.
        const Paged<DueItem> soon = valueOf(
            m_payments->dues(DuesFilter{std::nullopt, std::nullopt, demoToday.addDays(30), false}, PageRequest{1, 100}));
        for (const DueItem &item : soon.items)
            QVERIFY(item.installment.dueDate <= demoToday.addDays(30));

        // The last year's ledger: its rows add up to its totals.
        const LedgerFilter year{std::nullopt, std::nullopt, demoToday.addYears(-1), demoToday, {}, std::nullopt};
        // The totals and the rows below use the same filter, 10 March 2025 to 10 March 2026; with
        // different ones the sums could not be compared.
        const LedgerTotals totals = valueOf(LoadLedgerTotals(m_payments).call(year));
        QList<PaymentRecord> rows;
        // Pages count from 1 and the loop ends only at the last one. With 100 rows a page, 250
        // payments would take three rounds.
        for (int page = 1;; ++page) {
            const Paged<PaymentRecord> ledger = valueOf(m_payments->ledger(year, PageRequest{page, 100}));
            rows += ledger.items;
            // The total in the page's meta counts the rows of all pages, so it has to equal the
            // ledger's count on every round.
            QCOMPARE(totals.count, ledger.meta.total);
            if (ledger.meta.isLastPage())
                break;
        }
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.size(), totals.count);
        Money collected = Money::zero(riyal);
        Money refunded = Money::zero(riyal);
        for (const PaymentRecord &row : rows) {
            // The reference picks which of the two sums this row is added to. Refunds are added up
            // as they stand and taken off only in the net: 500 collected and 200 refunded would
            // give 300.
            Money &sum = row.payment.type == PaymentType::refund ? refunded : collected;
            sum = sum + row.payment.amount;
        }
        QCOMPARE(totals.collected, collected);
        QCOMPARE(totals.refunded, refunded);
        QCOMPARE(totals.net, collected - refunded);

        // A payment's receipt speaks of its booking.
        const PaymentRecord &paid = rows.first();
        const Receipt receipt = valueOf(LoadReceipt(m_payments).call(paid.payment.id));
        QCOMPARE(receipt.payment, paid.payment);
        QCOMPARE(receipt.bookingReference, paid.bookingReference);
        const Booking booking = valueOf(m_bookings->getBooking(paid.bookingId));
        QCOMPARE(receipt.window, booking.window);
        // The receipt states all that has been paid on the booking, not just the amount of this
        // payment.
        QCOMPARE(receipt.paidToDate, booking.paid);
    }

private:
    // Members are destroyed in reverse order, so the demo, declared first, also goes last when
    // cleanup has not released it.
    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<OrganizationContext> m_context;
    // The repositories are shared pointers because the use cases, made anew for each call, are
    // handed one.
    std::shared_ptr<BookingRepositoryImpl> m_bookings;
    std::shared_ptr<InvoiceRepositoryImpl> m_invoices;
    std::shared_ptr<PaymentRepositoryImpl> m_payments;
};

// The class with Q_OBJECT is defined in this source file, so the output of moc is included below
// it, where the full class is known.
VELMORA_TEST_CLASS(InvoiceDemoTest)
#include "invoice_demo_test.moc"
