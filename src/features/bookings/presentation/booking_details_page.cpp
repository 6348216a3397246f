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

#include <QApplication>
#include <QEvent>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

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

// Runs `then` once, right after the next frame of `page`'s window has been drawn (a window draws
// its widgets while it handles an update request, or its native window an expose), or after a
// short wait when no frame comes (a window not shown). It watches the application's events, since
// the page may be built before it is placed in the window it is drawn in.
class BookingPageFrameWait final : public QObject {
public:
    static constexpr int noFrameMs = 100;

    BookingPageFrameWait(QWidget *page, std::function<void()> then)
        : QObject(page), m_page(page), m_then(std::move(then))
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(noFrameMs, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest && event->type() != QEvent::Expose)
            return false;
        QWidget *top = m_page->window();
        // Queued: it runs once the window has handled the event, that is after the frame.
        if (watched == top || (top->windowHandle() && watched == top->windowHandle()))
            QMetaObject::invokeMethod(this, [this] { run(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void run()
    {
        if (!m_then)
            return;
        qApp->removeEventFilter(this);
        const std::function<void()> then = std::exchange(m_then, nullptr);
        deleteLater();
        then();
    }

    QWidget *m_page;
    std::function<void()> m_then;
};

// The controls in `cards` that Tab stops at, each card's in the order of the window's focus
// chain, chained one after the other in the order of the cards.
void chainBookingTabStops(const QList<QWidget *> &cards)
{
    const auto isStop = [](const QWidget *widget) {
        return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
    };
    QList<QWidget *> stops;
    for (QWidget *card : cards) {
        if (!card)
            continue;
        if (isStop(card))
            stops.append(card);
        for (QWidget *next = card->nextInFocusChain(); next && next != card; next = next->nextInFocusChain()) {
            if (card->isAncestorOf(next) && isStop(next))
                stops.append(next);
        }
    }
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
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

    const bool first = !m_layout;
    QLayout *layout = m_body->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_layout = nullptr;

    const ProviderContainer *container = findContainer(this);
    const QDateTime now = container ? const_cast<ProviderContainer *>(container)->read(clockProvider)->now()
                                    : QDateTime::currentDateTime();
    m_status = new BookingStatusCard(booking, now);
    m_event = new BookingEventCard(booking);
    m_customer = new BookingCustomerCard(booking);
    m_couple = nullptr;
    if (booking.couple.isNotEmpty())
        m_couple = new CoupleCard(booking.couple);
    m_items = nullptr;
    if (!booking.items.isEmpty() || booking.outsideVendors > 0)
        m_items = new BookingItemsCard(booking);

    m_price = new BookingPriceCard(booking);
    connect(m_price, &BookingPriceCard::shareRequested, this, &BookingDetailsPage::shareReceipt);
    if (CappedRows *payments = m_price->paymentList()) {
        payments->setExpanded(m_paymentsExpanded);
        connect(payments, &CappedRows::expandedChanged, this, [this](bool expanded) { m_paymentsExpanded = expanded; });
    }

    QList<QWidget *> main{m_status, m_event, m_customer};
    if (m_couple)
        main.append(m_couple);
    if (m_items)
        main.append(m_items);
    auto *detail = new AppDetailLayout(main, {m_price}, sideWidth);
    detail->setNarrowOrder(main + QList<QWidget *>{m_price});
    m_layout = detail;
    layout->addWidget(detail);

    // The first content of the page places what its first screen shows: the main column and the
    // price. The costs, the plan and the history come after the price in the side column (below
    // the fold beside the main column, last of all in one column) and are built once the page has
    // been drawn, so a click shows the booking a frame sooner. A reload of a page that already
    // shows its cards builds them all at once: nothing on screen comes and goes.
    m_costs = nullptr;
    m_plan = nullptr;
    m_history = nullptr;
    const int build = ++m_build;
    if (first) {
        new BookingPageFrameWait(this, [this, build] {
            if (build == m_build) // else a later booking built everything already
                addLowerSide();
        });
    } else {
        addLowerSide();
    }

    setTitle(booking.title.isEmpty() ? booking.customer.name : booking.title);
    setSubtitle(
        formatters.details({booking.reference.isEmpty() ? QString() : BidiText::isolated(this, booking.reference),
                            booking.eventType.name}));
}

void BookingDetailsPage::addLowerSide()
{
    const Booking &booking = *m_booking;
    // Always placed: without cost figures it shows nothing and takes no space.
    m_costs = new BookingCostsCard(booking, findContainer(this));
    // The expenses arrive after the card is placed, and a new list builds its rows again.
    connect(m_costs, &BookingCostsCard::rebuilt, this, &BookingDetailsPage::chainTabStops);
    m_layout->addSide(m_costs);
    m_plan = nullptr;
    if (!booking.plan.installments.isEmpty()) {
        PaymentPlanCard::Reschedule reschedule;
        if (booking.can(BookingAction::editPlan))
            reschedule = [page = QPointer<BookingDetailsPage>(this), booking] {
                fireAndForget(editBookingPlan(page, booking), "editing a booking's payment plan");
            };
        m_plan = new PaymentPlanCard(booking, std::move(reschedule));
        m_layout->addSide(m_plan);
    }
    m_history = new BookingHistoryCard(booking);
    m_history->rows()->setExpanded(m_historyExpanded);
    connect(m_history->rows(), &CappedRows::expandedChanged, this, [this](bool expanded) { m_historyExpanded = expanded; });
    m_layout->addSide(m_history);
    chainTabStops();
}

void BookingDetailsPage::chainTabStops()
{
    // Views made after the page was placed joined the end of the window's focus chain: Tab goes
    // through the cards in reading order all the same.
    chainBookingTabStops({m_status, m_event, m_customer, m_couple, m_items, m_price, m_costs, m_plan, m_history});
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
