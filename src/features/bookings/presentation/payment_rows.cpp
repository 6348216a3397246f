/*
 * Draws a booking's payments as rows and its payment status as a badge. The widgets keep the value
 * they were built with and create their parts once; retranslate then derives the texts from that
 * value, in the constructor and again when the language or locale changes. A row's sharing flag is
 * the one thing set from outside, and it affects only the share button.
 */
#include "features/bookings/presentation/payment_rows.h"

#include "features/bookings/presentation/booking_money_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

// The tone and icon are fixed here because the status never changes afterwards. The label starts
// empty and is filled by retranslate, which needs the members already set.
PaymentStatusBadge::PaymentStatusBadge(PaymentStatus status, std::optional<QString> unknownName, QWidget *parent)
    : AppBadge(QString(), BookingMoneyLabels::paymentStatusTone(status), AppIcon::payments(), parent), m_status(status),
      m_unknownName(std::move(unknownName))
{
    retranslate();
}

void PaymentStatusBadge::retranslate()
{
    setLabel(BookingMoneyLabels::paymentStatus(AppLocalizations::of(this), VelmoraKitLocalizations::of(this), m_status,
                                               m_unknownName));
}

void PaymentStatusBadge::changeEvent(QEvent *event)
{
    AppBadge::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

PaymentRow::PaymentRow(Payment payment, QWidget *parent)
    : QWidget(parent), m_payment(std::move(payment)), m_title(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_details(new AppText(QString(), AppTextStyle::bodySmall)),
      m_amount(new AppText(QString(), AppTextStyle::titleSmall))
{
    // Read from the member, since the parameter has been moved from by now.
    const bool refund = m_payment.type == PaymentType::refund;
    const QColor muted = AppColors::color(AppColors::mutedInk);
    m_details->setColor(muted);
    m_amount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);

    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(AppGaps::xxs);
    bodyLayout->addWidget(m_title);
    bodyLayout->addWidget(m_details);

    auto *trailing = new QWidget;
    auto *trailingLayout = new QHBoxLayout(trailing);
    trailingLayout->setContentsMargins(0, 0, 0, 0);
    trailingLayout->setSpacing(AppGaps::s);
    trailingLayout->addWidget(m_amount, 0, Qt::AlignVCenter);
    // An empty receipt number counts as none. Where no button is made m_share stays null, and the
    // other methods test for that.
    if (m_payment.receiptNumber && !m_payment.receiptNumber->isEmpty()) {
        m_share = new AppIconButton(AppIcon::named(QStringLiteral("share")), QString(), 20);
        trailingLayout->addWidget(m_share, 0, Qt::AlignVCenter);
        connect(m_share, &QAbstractButton::clicked, this, [this] { Q_EMIT shareRequested(m_payment); });
    }

    const AppIcon motif = refund ? AppIcon::exchange() : AppIcon::receipt();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppCardRow(new AppIconView(motif, 22, muted), body, trailing));
    retranslate();
}

void PaymentRow::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_title->setText(formatters.details({BookingMoneyLabels::paymentType(texts, VelmoraKitLocalizations::of(this),
                                                                         m_payment.type, m_payment.unknownTypeName),
                                         m_payment.method.name}));
    // Absent parts are passed as empty strings, and an invalid day never reaches the date
    // formatter.
    m_details->setText(
        formatters.details({m_payment.paidAt.isValid() ? formatters.date(m_payment.paidAt) : QString(),
                            m_payment.reference.value_or(QString()), m_payment.recordedByName.value_or(QString())}));
    // The sign is turned for display only: a refund held as 50 shows as -50, while m_payment,
    // which shareRequested hands on, keeps its own amount.
    const Money shown = m_payment.type == PaymentType::refund ? -m_payment.amount : m_payment.amount;
    m_amount->setText(formatters.money(shown));
    // The number can be dereferenced because the button exists only when the constructor found
    // one.
    if (m_share)
        m_share->setToolTip(m_sharing ? texts.documentPreparing() : texts.bookingShareReceipt(*m_payment.receiptNumber));
}

void PaymentRow::setSharing(bool sharing)
{
    // A row without a button ignores the call, and so does one already in the asked state, so
    // repeated calls cost nothing.
    if (!m_share || sharing == m_sharing)
        return;
    // The flag is set before retranslate, which reads it to choose between the preparing and the
    // share tooltip.
    m_sharing = sharing;
    m_share->setBusy(sharing);
    retranslate();
}

void PaymentRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The locale counts as well as the language, since dates and amounts are formatted into the
    // texts.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
