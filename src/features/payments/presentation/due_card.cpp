#include "features/payments/presentation/due_card.h"

#include "features/bookings/presentation/date_tile.h"
#include "features/bookings/presentation/booking_money_labels.h"
#include "features/bookings/presentation/couple_card.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

DueCard::DueCard(DueItem item, std::function<void()> onTap, QWidget *parent)
    : AppCard(nullptr, parent), m_item(std::move(item)),
      m_tile(new DateTile(m_item.installment.dueDate, AppTone::brand)),
      m_name(new AppText(QString(), AppTextStyle::titleSmall)), m_status(new AppBadge(QString())),
      m_details(new AppText(QString(), AppTextStyle::bodySmall)),
      m_couple(new AppText(QString(), AppTextStyle::bodySmall)),
      m_phone(new AppText(QString(), AppTextStyle::bodySmall)),
      m_remaining(new AppText(QString(), AppTextStyle::titleSmall)),
      m_ofAmount(new AppText(QString(), AppTextStyle::bodySmall))
{
    m_name->setText(m_item.customerName);
    m_name->setMaxLines(2);
    m_details->setColor(AppColors::color(AppColors::mutedInk));
    m_couple->setColor(AppColors::color(AppColors::mutedInk));
    m_phone->setColor(AppColors::color(AppColors::mutedInk));
    m_phone->setTextDirection(Qt::LeftToRight);
    m_phone->setText(m_item.customerPhone);
    m_ofAmount->setColor(AppColors::color(AppColors::mutedInk));

    auto *titleRow = new QWidget;
    auto *titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(AppGaps::m);
    titleLayout->addWidget(m_name, 0, Qt::AlignVCenter);
    titleLayout->addWidget(m_status, 0, Qt::AlignVCenter);
    titleLayout->addStretch(1);

    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(AppGaps::xxs);
    bodyLayout->addWidget(titleRow);
    bodyLayout->addWidget(m_details);
    bodyLayout->addWidget(m_couple);
    bodyLayout->addWidget(m_phone);

    auto *trailing = new QWidget;
    auto *trailingLayout = new QVBoxLayout(trailing);
    trailingLayout->setContentsMargins(0, 0, 0, 0);
    trailingLayout->setSpacing(AppGaps::xxs);
    trailingLayout->addWidget(m_remaining);
    trailingLayout->addWidget(m_ofAmount);

    m_row = new AppCardRow(m_tile, body, trailing);
    setChild(m_row);
    if (onTap) {
        setTappable(true);
        connect(this, &AppCard::tapped, this, [onTap = std::move(onTap)] { onTap(); });
    }
    refresh();
}

void DueCard::refresh()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const Installment &installment = m_item.installment;
    const bool overdue = installment.status == InstallmentStatus::overdue;
    m_tile->setTone(overdue ? AppTone::error : AppTone::brand);
    m_status->setLabel(BookingMoneyLabels::installmentStatus(texts, kit, installment.status, installment.unknownStatusName));
    m_status->setTone(BookingMoneyLabels::installmentTone(installment.status));
    m_details->setText(formatters.details({installment.isDeposit ? texts.bookingDepositInstallment() : QString(),
                                           m_item.bookingReference, m_item.spaceName,
                                           texts.paymentsEventOn(formatters.dateShort(m_item.eventDay))}));
    const std::optional<QString> names = coupleNames(this, m_item.couple);
    m_couple->setText(names.value_or(QString()));
    m_couple->setVisible(names.has_value());
    m_remaining->setText(formatters.money(installment.remaining()));
    m_remaining->setColor(overdue ? AppTones::foregroundOf(AppTone::error, this) : AppColors::color(AppColors::ink));
    const bool somethingPaid = installment.paid.amount() > 0;
    m_ofAmount->setText(somethingPaid ? texts.paymentsOfAmount(formatters.money(installment.amount)) : QString());
    m_ofAmount->setVisible(somethingPaid);
    const Qt::Alignment side = m_row->isStacked() ? Qt::AlignLeading : Qt::AlignTrailing;
    m_remaining->setAlignment(side | Qt::AlignTop);
    m_ofAmount->setAlignment(side | Qt::AlignTop);
}

void DueCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::StyleChange)
        refresh();
}

} // namespace velmora
