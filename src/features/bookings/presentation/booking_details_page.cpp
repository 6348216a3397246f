#include "features/bookings/presentation/booking_details_page.h"

#include "features/bookings/presentation/booking_action_bar.h"
#include "features/bookings/presentation/booking_actions.h"
#include "features/bookings/presentation/booking_cards.h"
#include "features/bookings/presentation/booking_price_card.h"
#include "features/bookings/presentation/booking_state.h"
#include "features/bookings/presentation/capped_rows.h"
#include "features/bookings/presentation/couple_card.h"
#include "features/bookings/presentation/payment_plan.h"
#include "features/bookings/presentation/payment_rows.h"
#include "features/bookings/presentation/receipt_pdf.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/async_views.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"
#include "shared/widgets/documents.h"

#include <QEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Loads the payment's receipt, then shares its document; a failed load is shown by the sharing
// step as the failure's sentence, like any failure of building the document. The row's share
// button stays busy until the share has ended (loading the receipt and the document's fonts takes
// seconds the first time).
QCoro::Task<void> shareBookingReceipt(QPointer<BookingDetailsPage> page, QPointer<PaymentRow> row, QString paymentId,
                                      QString receiptNumber)
{
    if (!page)
        co_return;
    if (row)
        row->setSharing(true);
    const auto idle = qScopeGuard([row] {
        if (row)
            row->setSharing(false);
    });
    QCoro::Task<Result<Receipt>> loading = containerOf(page).read(bookingActionsProvider.notifier()).receipt(paymentId);
    const Result<Receipt> receipt = co_await std::move(loading);
    if (!page)
        co_return;
    // The text tables and formatters live as long as the program.
    const AppFormatters *formatters = &AppFormatters::of(page);
    const AppLocalizations *texts = &AppLocalizations::of(page);
    const VelmoraKitLocalizations *kit = &VelmoraKitLocalizations::of(page);
    DocumentBuild build = [receipt, formatters, texts, kit](const PdfAssets &assets) -> Result<QByteArray> {
        if (receipt.isErr())
            return Err{receipt.failure()};
        return receiptPdf(receipt.value(), assets, *formatters, *texts, *kit);
    };
    const QString fileName = receiptNumber + QStringLiteral(".pdf");
    co_await shareDocument(page, std::move(build), fileName);
}

QCoro::Task<void> editBookingPlan(QPointer<BookingDetailsPage> page, Booking booking)
{
    if (!page)
        co_return;
    QCoro::Task<std::optional<Booking>> editing = showPlanEditor(page, std::move(booking));
    co_await std::move(editing);
}

} // namespace

BookingDetailsPage::BookingDetailsPage(QString bookingId, QWidget *parent)
    : AppPage(QString(), parent), m_bookingId(std::move(bookingId)), m_body(new QWidget), m_async(nullptr)
{
    ProviderContainer &container = containerOf(this);
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_async = new AsyncView(m_body);
    addContent(m_async, 0);
    m_async->bind(container, bookingProvider(m_bookingId), [this](const Booking &booking) { showBooking(booking); });
    retranslate();
}

void BookingDetailsPage::showBooking(const Booking &booking)
{
    m_booking = booking;
    const AppFormatters &formatters = AppFormatters::of(this);

    if (!m_bar) {
        m_bar = new BookingActionBar(booking);
        setActions({m_bar});
    } else {
        m_bar->setBooking(booking);
    }

    QLayout *layout = m_body->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }

    const ProviderContainer *container = findContainer(this);
    const QDateTime now = container ? const_cast<ProviderContainer *>(container)->read(clockProvider)->now()
                                    : QDateTime::currentDateTime();
    QList<QWidget *> main;
    m_status = new BookingStatusCard(booking, now);
    m_event = new BookingEventCard(booking);
    m_customer = new BookingCustomerCard(booking);
    main = {m_status, m_event, m_customer};
    m_couple = nullptr;
    if (booking.couple.isNotEmpty()) {
        m_couple = new CoupleCard(booking.couple);
        main.append(m_couple);
    }
    m_items = nullptr;
    if (!booking.items.isEmpty() || booking.outsideVendors > 0) {
        m_items = new BookingItemsCard(booking);
        main.append(m_items);
    }

    QList<QWidget *> side;
    m_price = new BookingPriceCard(booking);
    connect(m_price, &BookingPriceCard::shareRequested, this, &BookingDetailsPage::shareReceipt);
    if (CappedRows *payments = m_price->paymentList()) {
        payments->setExpanded(m_paymentsExpanded);
        connect(payments, &CappedRows::expandedChanged, this, [this](bool expanded) { m_paymentsExpanded = expanded; });
    }
    side.append(m_price);
    // Always placed: without cost figures it shows nothing and takes no space.
    m_costs = new BookingCostsCard(booking);
    if (ProviderContainer *scope = findContainer(this))
        m_costs->followExpenses(*scope);
    side.append(m_costs);
    m_plan = nullptr;
    if (!booking.plan.installments.isEmpty()) {
        PaymentPlanCard::Reschedule reschedule;
        if (booking.can(BookingAction::editPlan))
            reschedule = [page = QPointer<BookingDetailsPage>(this), booking] {
                fireAndForget(editBookingPlan(page, booking), "editing a booking's payment plan");
            };
        m_plan = new PaymentPlanCard(booking, std::move(reschedule));
        side.append(m_plan);
    }
    m_history = new BookingHistoryCard(booking);
    m_history->rows()->setExpanded(m_historyExpanded);
    connect(m_history->rows(), &CappedRows::expandedChanged, this, [this](bool expanded) { m_historyExpanded = expanded; });
    side.append(m_history);

    auto *detail = new AppDetailLayout(main, side, sideWidth);
    detail->setNarrowOrder(main + side);
    m_layout = detail;
    layout->addWidget(detail);

    setTitle(booking.title.isEmpty() ? booking.customer.name : booking.title);
    setSubtitle(
        formatters.details({booking.reference.isEmpty() ? QString() : BidiText::isolated(this, booking.reference),
                            booking.eventType.name}));
}

void BookingDetailsPage::shareReceipt(const Payment &payment)
{
    if (!payment.receiptNumber || payment.receiptNumber->isEmpty())
        return;
    QPointer<PaymentRow> row;
    const QList<PaymentRow *> rows = m_price ? m_price->paymentRows() : QList<PaymentRow *>();
    for (PaymentRow *shown : rows) {
        if (shown->payment().id == payment.id)
            row = shown;
    }
    // A second press while the first share runs does nothing (the busy button takes none either).
    if (row && row->isSharing())
        return;
    fireAndForget(shareBookingReceipt(this, row, payment.id, *payment.receiptNumber), "sharing a receipt");
}

void BookingDetailsPage::retranslate()
{
    setBack(AppLocalizations::of(this).bookingsTitle(), [this] { goToLocation(this, Routes::module(AppModule::bookings)); });
}

void BookingDetailsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
