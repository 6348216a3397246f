/*
 * Builds a due card's widgets once and fills them from the item it was given. What depends on the
 * language, the style or the row's layout is set in `refresh()`, which runs at the end of
 * construction and again on language and style changes; the name and the phone come straight from
 * the item and are set once. The text getters read back from the text blocks by run index, so they
 * give what the card currently shows.
 */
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
#include "kit/design_system/app_text_block.h"

#include <QEvent>
#include <QHBoxLayout>

namespace velmora {

namespace {
// The runs of the card's two text blocks.
enum DueBodyRun { dueDetailsRun, dueCoupleRun, duePhoneRun };
// Both enums follow the order of the `addRun` calls in the constructor, and the two must change
// together. The heading row is a widget and takes no index, so the phone, the third run of the
// body, is 2.
enum DueAmountRun { dueRemainingRun, dueOfAmountRun };
} // namespace

// The tile reads the due date from `m_item`, as `item` has been moved from by then. This needs
// `m_item` to be declared before `m_tile` in the class.
DueCard::DueCard(DueItem item, std::function<void()> onTap, QWidget *parent)
    : AppCard(nullptr, parent), m_item(std::move(item)),
      m_tile(new DateTile(m_item.installment.dueDate, AppTone::brand)),
      m_name(new AppText(QString(), AppTextStyle::titleSmall)), m_status(new AppBadge(QString())),
      m_body(new AppTextBlock(AppGaps::xxs)), m_amounts(new AppTextBlock(AppGaps::xxs))
{
    m_name->setText(m_item.customerName);
    m_name->setMaxLines(2);

    auto *titleRow = new QWidget;
    auto *titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(AppGaps::m);
    titleLayout->addWidget(m_name, 0, Qt::AlignVCenter);
    titleLayout->addWidget(m_status, 0, Qt::AlignVCenter);
    titleLayout->addStretch(1);

    // Lines left empty (no couple, nothing paid yet) take no room.
    const QColor muted = AppColors::color(AppColors::mutedInk);
    m_body->addWidget(titleRow);
    // The details and the couple start empty; `refresh()` writes them.
    m_body->addRun(AppTextStyle::bodySmall);
    m_body->addRun(AppTextStyle::bodySmall);
    m_body->addRun(AppTextStyle::bodySmall, m_item.customerPhone);
    for (const int run : {dueDetailsRun, dueCoupleRun, duePhoneRun})
        m_body->setColor(run, muted);
    // A phone number keeps its left-to-right order in right-to-left languages too.
    m_body->setTextDirection(duePhoneRun, Qt::LeftToRight);
    m_amounts->addRun(AppTextStyle::titleSmall);
    m_amounts->addRun(AppTextStyle::bodySmall);
    m_amounts->setColor(dueOfAmountRun, muted);

    m_row = new AppCardRow(m_tile, m_body, m_amounts);
    setChild(m_row);
    // An empty function tests false and leaves the card untappable; calling one would throw.
    if (onTap) {
        setTappable(true);
        connect(this, &AppCard::tapped, this, [onTap = std::move(onTap)] { onTap(); });
    }
    // Comes last, since it uses the widgets made above, `m_row` included.
    refresh();
}

void DueCard::refresh()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const Installment &installment = m_item.installment;
    // Taken from the status alone; the due date is not compared with today here.
    const bool overdue = installment.status == InstallmentStatus::overdue;
    m_tile->setTone(overdue ? AppTone::error : AppTone::brand);
    m_status->setLabel(BookingMoneyLabels::installmentStatus(texts, kit, installment.status, installment.unknownStatusName));
    m_status->setTone(BookingMoneyLabels::installmentTone(installment.status));
    m_body->setText(dueDetailsRun, formatters.details({installment.isDeposit ? texts.bookingDepositInstallment() : QString(),
                                           m_item.bookingReference, m_item.spaceName,
                                           texts.paymentsEventOn(formatters.dateShort(m_item.eventDay))}));
    const std::optional<QString> names = coupleNames(this, m_item.couple);
    m_body->setText(dueCoupleRun, names.value_or(QString()));
    m_amounts->setText(dueRemainingRun, formatters.money(installment.remaining()));
    m_amounts->setColor(dueRemainingRun, overdue ? AppTones::foregroundOf(AppTone::error, this)
                                                 : AppColors::color(AppColors::ink));
    // With 200 paid of 500 the second line names the 500; with 0 paid it is emptied.
    const bool somethingPaid = installment.paid.amount() > 0;
    m_amounts->setText(dueOfAmountRun,
                       somethingPaid ? texts.paymentsOfAmount(formatters.money(installment.amount)) : QString());
    // Stacked, the amounts start at the leading edge; beside the body they keep to the trailing
    // edge.
    const Qt::Alignment side = m_row->isStacked() ? Qt::AlignLeading : Qt::AlignTrailing;
    m_amounts->setAlignment(dueRemainingRun, side);
    m_amounts->setAlignment(dueOfAmountRun, side);
}

QString DueCard::detailsText() const
{
    return m_body->text(dueDetailsRun);
}

QString DueCard::coupleText() const
{
    return m_body->text(dueCoupleRun);
}

QString DueCard::phoneText() const
{
    return m_body->text(duePhoneRun);
}

QString DueCard::remainingText() const
{
    return m_amounts->text(dueRemainingRun);
}

QColor DueCard::remainingColor() const
{
    return m_amounts->run(dueRemainingRun).color();
}

QString DueCard::ofAmountText() const
{
    return m_amounts->text(dueOfAmountRun);
}

void DueCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    // A style change counts too, as the overdue colour is looked up for this widget.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::StyleChange)
        refresh();
}

} // namespace velmora
