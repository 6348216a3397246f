// A booking's invoice, contract and event file on the demo backend, through the program's own
// request pipeline: a booked event offers them to a member whose permissions open those pages and
// not to one whose do not; an invoice issued or a contract drafted shows on the booking's next read
// with its number and takes the action away, and voiding it brings the action back. The booking's
// action bar issues the invoice from "Issue invoice" and lands on the invoice.

#include "features/bookings/presentation/booking_action_bar.h"
#include "features/bookings/providers/booking_providers.h"
#include "features/contracts/providers/contract_providers.h"
#include "features/invoices/providers/invoice_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "shared/navigation/routes.h"
#include "shared/widgets/widget_world.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"

#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// The demo organization's world, signed in as its owner, with a window for the action bar.
struct DocumentsWorld {
    WidgetWorld world;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;

    DocumentsWorld() : container(std::make_unique<ProviderContainer>(world.overrides()))
    {
        window = windowWith(*container, QStringLiteral("en"), 900, 300);
        new QVBoxLayout(window.get());
    }
    ~DocumentsWorld()
    {
        window.reset();
        container.reset();
    }

    Booking read(const QString &id) { return valueOf(container->read(getBookingProvider).call(id)); }

    // The booked events of the demo organization as the signed-in member reads them.
    QList<Booking> booked()
    {
        BookingFilter filter;
        filter.statuses = {BookingStatus::confirmed};
        QList<Booking> found;
        for (const BookingSummary &row :
             valueOf(container->read(listBookingsProvider).call(filter, PageRequest{1, 100})).items)
            found.append(read(row.id));
        return found;
    }
};

// The first booked event of `bookings` that `matches`; fails the test when there is none.
template <typename Match>
std::optional<Booking> firstOf(const QList<Booking> &bookings, Match matches)
{
    for (const Booking &booking : bookings) {
        if (matches(booking))
            return booking;
    }
    return std::nullopt;
}

} // namespace

class BookingDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A booked event offers its invoice and its event file to the owner; a salesperson (bookings
    // and contracts, without payments or events) gets the contract alone. The seeded contracts
    // exist at the bookings' first read: a booking with one in force shows its number.
    void aBookedEventOffersWhatTheMemberMayOpen()
    {
        DocumentsWorld w;
        const QList<Booking> booked = w.booked();
        QVERIFY(!booked.isEmpty());
        for (const Booking &booking : booked) {
            QVERIFY2(booking.can(BookingAction::issueInvoice), qPrintable(booking.reference));
            QVERIFY2(booking.can(BookingAction::viewEvent), qPrintable(booking.reference));
            QVERIFY(!booking.invoice);
            // A contract in force or the offer to draft one, never both.
            QCOMPARE(booking.can(BookingAction::createContract), !booking.contract.has_value());
        }
        const std::optional<Booking> withContract = firstOf(booked, [](const Booking &b) { return b.contract.has_value(); });
        const std::optional<Booking> without = firstOf(booked, [](const Booking &b) { return !b.contract.has_value(); });
        QVERIFY(withContract && without);
        QVERIFY(withContract->contract->number.startsWith(QStringLiteral("CT-")));

        QVERIFY(w.world.demo->signInAs(QStringLiteral("sales@velmoraevents.com")).isOk());
        const Booking asSales = w.read(without->id);
        QVERIFY(asSales.can(BookingAction::createContract));
        QVERIFY(!asSales.can(BookingAction::issueInvoice));
        QVERIFY(!asSales.can(BookingAction::viewEvent));
        QVERIFY(asSales.can(BookingAction::edit));
    }

    // Issued: the booking shows the invoice's number and no longer offers one; voided: offered
    // again and no invoice shown; issued again: the new number.
    void anInvoiceIssuedAndVoided()
    {
        DocumentsWorld w;
        const Booking booking = w.booked().first();
        const Invoice issued = valueOf(w.container->read(issueInvoiceProvider).call(booking.id));
        Booking after = w.read(booking.id);
        QCOMPARE(after.invoice, std::optional<DocumentRef>(DocumentRef{issued.id, issued.number}));
        QVERIFY(!after.can(BookingAction::issueInvoice));
        QVERIFY(after.can(BookingAction::viewEvent));

        valueOf(w.container->read(voidInvoiceProvider).call(issued.id, QStringLiteral("Wrong guests")));
        after = w.read(booking.id);
        QVERIFY(!after.invoice);
        QVERIFY(after.can(BookingAction::issueInvoice));

        const Invoice again = valueOf(w.container->read(issueInvoiceProvider).call(booking.id));
        QVERIFY(again.number != issued.number);
        QCOMPARE(w.read(booking.id).invoice, std::optional<DocumentRef>(DocumentRef{again.id, again.number}));
    }

    // Drafted: the booking shows the contract's number and no longer offers a draft; voided:
    // offered again and the void one is not shown.
    void aContractDraftedAndVoided()
    {
        DocumentsWorld w;
        const std::optional<Booking> booking =
            firstOf(w.booked(), [](const Booking &b) { return b.can(BookingAction::createContract); });
        QVERIFY(booking);
        const Contract drafted = valueOf(w.container->read(createContractProvider).call(booking->id));
        Booking after = w.read(booking->id);
        QCOMPARE(after.contract, std::optional<DocumentRef>(DocumentRef{drafted.id, drafted.number}));
        QVERIFY(!after.can(BookingAction::createContract));

        valueOf(w.container->read(voidContractProvider).call(drafted.id, QStringLiteral("New terms")));
        after = w.read(booking->id);
        QVERIFY(!after.contract);
        QVERIFY(after.can(BookingAction::createContract));
    }

    // The bar of a booked event shows "Issue invoice"; pressed, it issues the invoice and goes to
    // it; the booking read again shows the invoice's number in its place.
    void theBarIssuesTheInvoiceAndGoesToIt()
    {
        DocumentsWorld w;
        const AppLocalizations &t = AppLocalizations::of(w.window.get());
        const Booking booking = w.booked().first();
        auto *bar = new BookingActionBar(booking);
        w.window->layout()->addWidget(bar);
        settle();
        QVERIFY(bar->button(t.bookingEventFile()));
        AppButton *issue = bar->button(t.bookingIssueInvoice());
        QVERIFY(issue);
        const int visitsBefore = int(w.world.app.visited->size());
        QTest::mouseClick(issue, Qt::LeftButton);
        VELMORA_TRY_COMPARE(int(w.world.app.visited->size()), visitsBefore + 1);

        const Booking after = w.read(booking.id);
        QVERIFY(after.invoice);
        QCOMPARE(w.world.app.visited->last(), Routes::invoice(booking.id, after.invoice->id));
        bar->setBooking(after);
        QVERIFY(!bar->button(t.bookingIssueInvoice()));
        QVERIFY(bar->button(after.invoice->number));
    }
};

VELMORA_TEST_CLASS(BookingDocumentsTest)
#include "booking_documents_test.moc"
