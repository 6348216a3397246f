/*
 * Shows what a booking costs, what has been paid, what is still open or to be refunded, and its
 * payments. The constructor decides from the booking which rows exist and creates them without
 * text; retranslate() then fills in labels and amounts. A language change runs retranslate()
 * alone, so it renews the words but never adds or removes a row. Optional rows are known by their
 * pointers, which are tested before use.
 */
#include "features/bookings/presentation/booking_price_card.h"

#include "features/bookings/presentation/capped_rows.h"
#include "features/bookings/presentation/payment_rows.h"
#include "features/bookings/presentation/quote_panel.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

bool priceCardClosed(BookingStatus status)
{
    return status == BookingStatus::cancelled || status == BookingStatus::expired;
}

// A missing amount counts like zero. retranslate() relies on this: it reads the refund amounts
// without a check because their rows exist only if this was true.
bool priceCardAboveZero(const std::optional<Money> &amount)
{
    return amount && amount->isPositive();
}


} // namespace

BookingPriceCard::BookingPriceCard(Booking booking, QWidget *parent)
    : AppCard(nullptr, parent), m_booking(std::move(booking)), m_section(nullptr), m_breakdown(nullptr), m_paid(nullptr)
{
    setElevated(true);
    setInset(AppGaps::xl);
    // Read from m_booking, as the parameter has been moved from by now.
    const bool closed = priceCardClosed(m_booking.status);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppGaps::l);
    // The deposit that confirms the booking is highlighted only while it is still awaited.
    const bool awaitsDeposit = m_booking.status == BookingStatus::hold || m_booking.status == BookingStatus::pendingDeposit;
    m_breakdown = new QuoteBreakdown(m_booking.lines, m_booking.totals, awaitsDeposit);
    layout->addWidget(m_breakdown);
    if (!m_booking.discountReason.isEmpty()) {
        m_discount = new AppText(QString(), AppTextStyle::bodySmall);
        m_discount->setColor(AppColors::color(AppColors::mutedInk));
        layout->addWidget(m_discount);
    }
    layout->addWidget(new AppDivider);
    m_paid = new AppAmountRow(QString(), QString());
    layout->addWidget(m_paid);
    // A cancelled or expired booking has no balance row, but its refund rows do not depend on
    // that. With 200 refunded and 300 outstanding it shows paid, refunded and refund due; once
    // nothing is outstanding, the last one is not built.
    if (!closed) {
        m_balance = new AppAmountRow(QString(), QString(), true);
        layout->addWidget(m_balance);
    }
    if (priceCardAboveZero(m_booking.refunded)) {
        m_refunded = new AppAmountRow(QString(), QString());
        layout->addWidget(m_refunded);
    }
    if (priceCardAboveZero(m_booking.refundOutstanding)) {
        m_refundDue = new AppAmountRow(QString(), QString(), true, AppTone::error);
        layout->addWidget(m_refundDue);
    }
    if (!m_booking.payments.isEmpty()) {
        m_paymentsLabel = new AppText(QString(), AppTextStyle::labelLarge);
        layout->addWidget(m_paymentsLabel);
        // The function makes the row for one index and reads m_booking.payments at the time it is
        // called, so the indexes hold only while that list stays as it is. Connecting here passes
        // on the share request of every row it makes.
        m_list = new CappedRows(m_booking.payments.size(), paymentCap, CappedRows::Newest::last, AppGaps::l,
                                [this](qsizetype index) {
                                    auto *row = new PaymentRow(m_booking.payments.at(index));
                                    connect(row, &PaymentRow::shareRequested, this, &BookingPriceCard::shareRequested);
                                    return row;
                                });
        layout->addWidget(m_list);
    }
    m_section = new AppSection(QString(), content);
    setChild(m_section);
    // Must follow the building of the rows: m_section and m_paid are used there without a null
    // test.
    retranslate();
}

QList<PaymentRow *> BookingPriceCard::paymentRows() const
{
    QList<PaymentRow *> rows;
    if (m_list) {
        // The cast is unchecked and holds because the function given to CappedRows makes nothing
        // but PaymentRow. Without payments there is no list and the result is empty.
        for (QWidget *row : m_list->builtRows())
            rows.append(static_cast<PaymentRow *>(row));
    }
    return rows;
}

void BookingPriceCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_section->setTitle(texts.quotePrice());
    if (m_discount)
        m_discount->setText(texts.bookingPriceDiscount(BidiText::isolated(this, m_booking.discountReason)));
    m_paid->setLabel(texts.bookingPricePaid());
    m_paid->setAmount(formatters.money(m_booking.paid));
    if (m_balance) {
        m_balance->setLabel(texts.bookingPriceBalance());
        m_balance->setAmount(formatters.money(m_booking.balance));
    }
    if (m_refunded) {
        m_refunded->setLabel(texts.bookingPriceRefunded());
        m_refunded->setAmount(formatters.money(*m_booking.refunded));
    }
    if (m_refundDue) {
        m_refundDue->setLabel(texts.bookingPriceRefundDue());
        m_refundDue->setAmount(formatters.money(*m_booking.refundOutstanding));
    }
    if (m_paymentsLabel)
        m_paymentsLabel->setText(texts.bookingPricePayments());
}

void BookingPriceCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    // Amounts are written again along with the labels, since their format follows the language as
    // well.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
