/*
 * Builds the Pay tab from three blocks: current pay, pay history, and one month's bonuses and
 * deductions. The two pay cards bind to the same compensationProvider entry and rebuild their rows
 * from each value it delivers, keeping a copy so that a language change can redraw without a new
 * request. The month block goes through payMonthProvider: its arrows change the cursor, and the
 * observer then calls showMonth, which replaces the lists and the totals subscription for the new
 * key. Removals run as coroutines that ask for confirmation before handing the item to the pay
 * actions.
 */
#include "features/staff/presentation/details/pay_tab.h"

#include "features/staff/presentation/details/pay_state.h"
#include "features/staff/presentation/staff_labels.h"
#include "features/staff/presentation/staff_pay_state.h"
#include "features/staff/presentation/widgets/pay_sheets.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/clock_provider.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int paySideWidth = 400;

AppText *payMutedText(const QString &text, AppTextStyle style = AppTextStyle::bodyMedium)
{
    auto *label = new AppText(text, style);
    label->setColor(AppColors::color(AppColors::mutedInk));
    return label;
}

// Installs the column as the layout of `host`, which then owns it. The cards and list hosts rely
// on this later when they reach the column again through layout().
QVBoxLayout *payColumn(QWidget *host, int spacing)
{
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// The bonus needs both its target and its amount. Callers dereference these optionals after this
// check, so loosening it to one of the two would make them read an empty value.
bool hasProductivity(const Compensation &record)
{
    return record.bonusTarget && record.bonusAmount;
}

// Reads the provided clock at each call, so every rebuild judges scheduled records against the day
// it runs on, and all dates in that rebuild share the one value the caller stored.
QDate payToday(QWidget *view)
{
    return containerOf(view).read(clockProvider)->today();
}

// The rows of one record: type, rate, and the commission, allowances, productivity bonus and note
// when the record has them.
QList<QWidget *> compensationRows(QWidget *context, const Compensation &record)
{
    const AppLocalizations &texts = AppLocalizations::of(context);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(context);
    const AppFormatters &formatters = AppFormatters::of(context);
    QList<QWidget *> rows;
    rows.append(new AppDetailRow(AppIcon::named(QStringLiteral("badge")), texts.staffPayTypeField(),
                                 StaffLabels::payType(texts, kit, record.payType, record.payTypeName)));
    rows.append(new AppDetailRow(AppIcon::payments(), texts.staffPayRateRow(),
                                 StaffLabels::payRateOf(texts, record.payType, formatters.money(record.rate))));
    if (record.commission.hundredths > 0)
        rows.append(new AppDetailRow(AppIcon::named(QStringLiteral("percent")), texts.staffPayCommissionRow(),
                                     texts.staffPayCommissionValue(formatters.percent(record.commission))));
    if (!record.allowances.isZero())
        rows.append(new AppDetailRow(AppIcon::named(QStringLiteral("add_card")), texts.staffPayAllowancesRow(),
                                     texts.staffPayAMonth(formatters.money(record.allowances))));
    if (hasProductivity(record))
        rows.append(new AppDetailRow(AppIcon::trendingUp(), texts.staffPayProductivity(),
                                     texts.staffPayProductivityValue(formatters.money(*record.bonusAmount),
                                                                     formatters.money(*record.bonusTarget))));
    // The note is free text whose direction may differ from the interface language, so it is
    // isolated to keep it from reordering the text around it. It has no label of its own.
    if (record.note)
        rows.append(new AppDetailRow(AppIcon::named(QStringLiteral("notes")), QString(),
                                     BidiText::isolated(context, *record.note)));
    return rows;
}

// The dot and the line of a timeline entry.
class PayTimelineMarker final : public QWidget {
public:
    // The width is fixed because the painting below uses fixed x positions: 8 is the middle of 16.
    // The height is left to the row, which lets the line grow with the entry's text.
    PayTimelineMarker(QColor color, bool line) : m_color(color), m_line(line) { setFixedWidth(16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The line starts at y 16 and runs to the bottom edge. The dot is centred at y 9 with
        // radius 5, so it covers 4 to 14 and stays clear of the line.
        if (m_line) {
            painter.setPen(QPen(AppColors::color(AppColors::divider), 2));
            painter.drawLine(QPointF(8, 16), QPointF(8, height()));
        }
        // Without this the dot would get an outline, either from the divider pen set above or from
        // the painter's default pen.
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QPointF(8, 9), 5, 5);
    }

private:
    QColor m_color;
    bool m_line;
};

} // namespace

// Joins type and rate into one line. The scheduled box, each history entry and its "was" line all
// use it, so the same pay reads the same in each place.
QString payDescription(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                       const AppFormatters &formatters, const Compensation &record)
{
    return formatters.details({StaffLabels::payType(texts, kit, record.payType, record.payTypeName),
                               StaffLabels::payRateOf(texts, record.payType, formatters.money(record.rate))});
}

// ---------------------------------------------------------------------------------------------
// Current pay

CompensationCard::CompensationCard(QString staffId, QWidget *parent)
    : QWidget(parent), m_staffId(std::move(staffId)), m_body(new QWidget),
      m_change(new AppButton(QString(), AppButtonVariant::secondary, AppButtonSize::small))
{
    m_change->setLeadingIcon(AppIcon::trendingUp());
    m_section = new AppSection(QString(), m_body);
    m_section->setTrailing(m_change);
    // The async view wraps the whole section, so title, change button and rows all belong to its
    // content. Their texts start empty and are filled by showPay, since they depend on the loaded
    // records.
    m_async = new AsyncView(m_section);
    auto *card = new AppCard(m_async);
    card->setInset(16);
    payColumn(this, 0)->addWidget(card);
    payColumn(m_body, AppGaps::s);
    // m_start is read at the click, not when the handler is connected, so the sheet opens with the
    // starting record chosen by the latest showPay. It is empty when the member has neither a
    // scheduled nor a current record.
    connect(m_change, &AppButton::clicked, this, [this] {
        fireAndForget(showChangePayForm(this, m_start, m_staffId), "opening the pay sheet");
    });
    // Bound last because showPay uses the section, the button and the column inside m_body; all of
    // them must exist before a value can be delivered.
    m_async->bind(containerOf(this), compensationProvider(m_staffId),
                  [this](const CompensationHistory &pay) { showPay(pay); });
}

void CompensationCard::showPay(const CompensationHistory &pay)
{
    // When called from changeEvent, `pay` refers to the value inside m_pay, so this assigns it to
    // itself. Resetting m_pay before this point would leave `pay` dangling for the rest of the
    // method.
    m_pay = pay;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const QDate today = payToday(this);
    const std::optional<Compensation> scheduled = scheduledRecord(pay, today);
    // A scheduled record takes precedence as the starting point for a change. With 3000 in force
    // and 3200 due next month, the sheet starts from 3200, so the next edit builds on the pay
    // already agreed.
    m_start = scheduled ? scheduled : pay.current;

    m_section->setTitle(texts.staffCurrentPay());
    m_section->setSubtitle(pay.current ? texts.staffPaySince(formatters.date(pay.current->effectiveFrom)) : QString());
    // Any record at all counts as pay to change, even when nothing is in force yet and the history
    // holds just a future record. The "set" wording is left for a member with no records.
    m_change->setLabel(pay.current || !pay.history.isEmpty() ? texts.staffPayChange() : texts.staffPaySet());

    QLayout *column = m_body->layout();
    // takeAt hands over the layout item but not its widget, so both are deleted here. It returns
    // null once the column is empty, which ends the loop. Deleting just the items would leave the
    // old rows visible on the card.
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Having no current pay does not end the method: a member whose first pay starts later gets
    // this text and, below it, the scheduled box.
    if (!pay.current)
        column->addWidget(payMutedText(texts.staffNoPaySet()));
    else
        for (QWidget *row : compensationRows(this, *pay.current))
            column->addWidget(row);
    if (scheduled) {
        auto *box = new AppCard;
        box->setColor(AppTones::backgroundOf(AppTone::info, this));
        box->setInset(12);
        auto *content = new QWidget;
        QVBoxLayout *lines = payColumn(content, AppGaps::xs);
        // Leading alignment keeps the badge at its own width; without an alignment the column
        // would stretch it across the box. It also follows the layout direction.
        lines->addWidget(new AppBadge(texts.staffPayFrom(formatters.date(scheduled->effectiveFrom)), AppTone::info,
                                      AppIcon::named(QStringLiteral("event_repeat"))),
                         0, Qt::AlignLeading);
        auto *description = new AppText(payDescription(texts, kit, formatters, *scheduled), AppTextStyle::bodyMedium);
        lines->addWidget(description);
        box->setChild(content);
        column->addWidget(box);
        m_scheduled = box;
    } else {
        // The previous box was deleted with the rows above, so the pointer must not keep naming
        // it.
        m_scheduled = nullptr;
    }
}

void CompensationCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Until the first value arrives m_pay is empty and there are no rows to translate. Afterwards
    // a full rebuild is the simple way to renew texts, dates and amounts together, since all are
    // formatted when the rows are created.
    if ((event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) && m_pay)
        showPay(*m_pay);
}

// ---------------------------------------------------------------------------------------------
// Pay history

PayHistoryCard::PayHistoryCard(QString staffId, QWidget *parent) : QWidget(parent), m_body(new QWidget)
{
    payColumn(m_body, AppGaps::l);
    m_async = new AsyncView(m_body);
    // Here the section wraps the async view, the reverse of CompensationCard, so the title stands
    // outside the loaded content and is set at construction instead of waiting for showPay.
    m_section = new AppSection(AppLocalizations::of(this).staffPayHistory(), m_async);
    auto *card = new AppCard(m_section);
    card->setInset(16);
    payColumn(this, 0)->addWidget(card);
    // The member id is moved into the provider key and not kept, as this card needs it for nothing
    // else. The key equals the one CompensationCard uses, so both cards follow the same reading.
    m_async->bind(containerOf(this), compensationProvider(std::move(staffId)),
                  [this](const CompensationHistory &pay) { showPay(pay); });
}

void PayHistoryCard::showPay(const CompensationHistory &pay)
{
    m_pay = pay;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const QDate today = payToday(this);
    m_section->setTitle(texts.staffPayHistory());

    QLayout *column = m_body->layout();
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The entries were just deleted with the column's content. Clearing the list before the
    // empty-history return keeps it from holding dangling pointers on that path as well.
    m_entries.clear();
    if (pay.history.isEmpty()) {
        column->addWidget(payMutedText(texts.staffNoPayRecorded()));
        return;
    }
    for (qsizetype i = 0; i < pay.history.size(); ++i) {
        const Compensation &record = pay.history.at(i);
        const bool last = i + 1 == pay.history.size();
        // The history is treated as newest first, so the record before this one in time is at the
        // next index. For April, January and October, April is compared with January, and October,
        // the last, has nothing earlier.
        const Compensation *earlier = last ? nullptr : &pay.history.at(i + 1);
        const bool scheduled = isScheduled(record, today);

        auto *entry = new QWidget;
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(AppGaps::l);
        // Current is tested before scheduled, here and for the badge below, so the dot's colour
        // and the badge agree on an entry's status. A past record gets the muted dot and no badge.
        const QColor dot = record.current ? AppTones::foregroundOf(AppTone::brand, this)
            : scheduled                   ? AppTones::foregroundOf(AppTone::info, this)
                                          : AppColors::color(AppColors::mutedInk);
        // The last entry gets no line, since there is no older entry below it to lead to.
        row->addWidget(new PayTimelineMarker(dot, !last));
        auto *lines = new QWidget;
        QVBoxLayout *text = payColumn(lines, AppGaps::xxs);
        row->addWidget(lines, 1);

        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(AppGaps::m);
        titleRow->addWidget(new AppText(formatters.date(record.effectiveFrom), AppTextStyle::titleSmall));
        if (record.current)
            titleRow->addWidget(new AppBadge(texts.staffPayCurrentBadge(), AppTone::brand));
        else if (scheduled)
            titleRow->addWidget(new AppBadge(texts.staffPayScheduledBadge(), AppTone::info));
        titleRow->addStretch(1);
        text->addLayout(titleRow);

        QString description = payDescription(texts, kit, formatters, record);
        // The oldest record is what the member started on, so it is marked as starting pay instead
        // of being compared with an earlier one.
        if (last)
            description = formatters.details({texts.staffStartingPay(), description});
        auto *descriptionText = new AppText(description, AppTextStyle::bodyMedium);
        text->addWidget(descriptionText);
        // The former pay is shown when the type or the rate differs. A record that changes just
        // the commission or the allowances gets no such line, because both descriptions would
        // normally read the same.
        if (earlier && (earlier->payType != record.payType || earlier->rate != record.rate))
            text->addWidget(payMutedText(texts.staffPayWas(payDescription(texts, kit, formatters, *earlier)),
                                         AppTextStyle::bodySmall));
        // The same conditions as in compensationRows, condensed to one line. Of the productivity
        // bonus just the amount is given here; the target is left to the current pay card.
        QStringList extras;
        if (record.commission.hundredths > 0)
            extras.append(texts.staffPayCommissionRow() + QLatin1Char(' ') + formatters.percent(record.commission));
        if (!record.allowances.isZero())
            extras.append(texts.staffPayAllowancesRow() + QLatin1Char(' ') + formatters.money(record.allowances));
        if (hasProductivity(record))
            extras.append(texts.staffPayProductivity() + QLatin1Char(' ') + formatters.money(*record.bonusAmount));
        if (!extras.isEmpty())
            text->addWidget(payMutedText(formatters.details(extras), AppTextStyle::bodySmall));
        if (record.note) {
            auto *note = new AppText(BidiText::isolated(this, *record.note), AppTextStyle::bodyMedium);
            text->addWidget(note);
        }
        const QString when = formatters.dateTime(record.createdAt);
        // The author is optional. Without one the time stands alone, so no separator is left
        // hanging in front of it.
        text->addWidget(payMutedText(record.changedBy ? texts.staffPayBy(*record.changedBy) + QStringLiteral(" · ") + when
                                                      : when,
                                     AppTextStyle::bodySmall));
        column->addWidget(entry);
        m_entries.append(entry);
    }
}

void PayHistoryCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if ((event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) && m_pay)
        showPay(*m_pay);
}

// ---------------------------------------------------------------------------------------------
// Bonuses and deductions

AdjustmentTile::AdjustmentTile(const AdjustmentLook &look, const QString &removeTooltip,
                               std::function<void()> onRemove, QWidget *parent)
    : QWidget(parent), m_look(look)
{
    const QColor toneColor = AppTones::foregroundOf(look.tone, this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(AppGaps::xl, AppGaps::l, AppGaps::m, AppGaps::l);
    row->setSpacing(AppGaps::l);
    row->addWidget(new AppIconView(AppIcon::named(look.iconName), 22, toneColor), 0, Qt::AlignTop);
    auto *lines = new QWidget;
    QVBoxLayout *text = payColumn(lines, AppGaps::xxs);
    auto *title = new AppText(look.label, AppTextStyle::titleSmall);
    text->addWidget(title);
    auto *amount = new AppText(look.amount, AppTextStyle::bodyMedium);
    amount->setColor(toneColor);
    text->addWidget(amount);
    text->addWidget(payMutedText(look.details, AppTextStyle::bodySmall));
    if (look.note) {
        auto *note = new AppText(*look.note, AppTextStyle::bodySmall);
        text->addWidget(note);
    }
    // The badge follows the payslip number and the delete button follows `removable`; the tile
    // does not derive one from the other.
    if (look.payslipNumber)
        text->addWidget(new AppBadge(AppLocalizations::of(this).staffOnPayslip(*look.payslipNumber), AppTone::neutral,
                                     AppIcon::named(QStringLiteral("person_lock"))),
                        0, Qt::AlignLeading);
    row->addWidget(lines, 1);
    if (look.removable) {
        m_remove = new AppIconButton(AppIcon::named(QStringLiteral("delete")), removeTooltip, 20);
        // The handler owns the moved callback, and with the tile as context the connection ends
        // when the tile is destroyed. The check matters because calling an empty std::function
        // throws.
        connect(m_remove, &AppIconButton::clicked, this, [onRemove = std::move(onRemove)] {
            if (onRemove)
                onRemove();
        });
        row->addWidget(m_remove, 0, Qt::AlignTop);
    }
    setAccessibleName(look.label);
}

namespace {

// Fills the parts that bonuses and deductions share. It leaves iconName and tone unset, so each
// caller must set both before the look reaches a tile.
template <typename Type>
AdjustmentLook adjustmentLookOf(const AppLocalizations &texts, const AppFormatters &formatters,
                                const PayAdjustment<Type> &item, QString label, bool negate)
{
    AdjustmentLook look;
    look.label = std::move(label);
    // The sign is for display: a deduction recorded as 50 is shown as -50, while the item itself
    // stays unchanged.
    look.amount = formatters.money(negate ? -item.amount : item.amount);
    QStringList details{formatters.date(item.date)};
    if (item.recordedBy)
        details.append(texts.staffRecordedBy(*item.recordedBy));
    look.details = formatters.details(details);
    look.note = item.note;
    look.payslipNumber = item.payslipNumber;
    // An adjustment already tied to a payslip cannot be removed from here. The id decides this,
    // not the number, which serves the badge.
    look.removable = !item.payslipId.has_value();
    return look;
}

} // namespace

AdjustmentLook bonusLook(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                         const AppFormatters &formatters, const Bonus &bonus)
{
    AdjustmentLook look = adjustmentLookOf(texts, formatters, bonus,
                                           StaffLabels::bonusType(texts, kit, bonus.type, bonus.typeName), false);
    look.iconName = QStringLiteral("add_card");
    look.tone = AppTone::success;
    return look;
}

AdjustmentLook deductionLook(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                             const AppFormatters &formatters, const Deduction &deduction)
{
    AdjustmentLook look = adjustmentLookOf(
        texts, formatters, deduction, StaffLabels::deductionType(texts, kit, deduction.type, deduction.typeName), true);
    // An advance gets its own icon to set it apart from other deductions; the tone is the same for
    // all of them.
    look.iconName = deduction.type == DeductionType::advance ? QStringLiteral("savings") : QStringLiteral("remove_circle");
    look.tone = AppTone::error;
    return look;
}

AdjustmentsBlock::AdjustmentsBlock(QString staffId, QWidget *parent)
    : QWidget(parent), m_staffId(std::move(staffId)),
      m_switcher(new AppPeriodSwitcher(QString(), QString(), QString())),
      m_addBonus(new AppButton(QString(), AppButtonVariant::secondary, AppButtonSize::small)),
      m_addDeduction(new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::small)),
      m_bonusHeading(new AppText(QString(), AppTextStyle::titleMedium)),
      m_bonusTotals(payMutedText(QString(), AppTextStyle::bodySmall)),
      m_deductionHeading(new AppText(QString(), AppTextStyle::titleMedium)),
      m_deductionTotals(payMutedText(QString(), AppTextStyle::bodySmall)), m_bonusHost(new QWidget),
      m_deductionHost(new QWidget)
{
    m_addBonus->setLeadingIcon(AppIcon::named(QStringLiteral("add_card")));
    m_addDeduction->setLeadingIcon(AppIcon::named(QStringLiteral("remove_circle")));
    m_bonusHeading->setHeading(true);
    m_deductionHeading->setHeading(true);
    // These columns must exist before the month is observed, because showMonth adds the lists
    // through the hosts' layout().
    payColumn(m_bonusHost, 0);
    payColumn(m_deductionHost, 0);

    auto *controls = new QWidget;
    auto *wrap = new AppWrapLayout(controls);
    wrap->addWidget(m_switcher);
    wrap->addWidget(m_addBonus);
    wrap->addWidget(m_addDeduction);
    m_section = new AppSection(QString(), controls);

    // A list's heading with its totals beside it.
    const auto headingRow = [](AppText *title, AppText *totals) {
        auto *host = new QWidget;
        auto *row = new QHBoxLayout(host);
        row->setContentsMargins(0, AppGaps::l, 0, 0);
        row->setSpacing(AppGaps::m);
        row->addWidget(title);
        row->addWidget(totals, 1, Qt::AlignLeading | Qt::AlignVCenter);
        return host;
    };
    QWidget *heading = headingRow(m_bonusHeading, m_bonusTotals);
    QWidget *deductionHeading = headingRow(m_deductionHeading, m_deductionTotals);

    QVBoxLayout *column = payColumn(this, AppGaps::m);
    column->addWidget(m_section);
    column->addWidget(heading);
    column->addWidget(m_bonusHost);
    column->addWidget(deductionHeading);
    column->addWidget(m_deductionHost);

    ProviderContainer &container = containerOf(this);
    // The arrow changes just the shared cursor; the label and lists follow when the observer below
    // calls showMonth. The container is looked up at the click and may be missing by then, in
    // which case the click does nothing.
    m_switcher->setOnPrevious([this] {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(payMonthProvider.notifier()).previous();
    });
    // m_month is read at the click, so the form opens for the month on display even after the user
    // has moved through several.
    connect(m_addBonus, &AppButton::clicked, this, [this] {
        fireAndForget(showAdjustmentForm(this, AdjustmentForm::Kind::bonus, m_month, m_staffId), "opening the bonus sheet");
    });
    connect(m_addDeduction, &AppButton::clicked, this, [this] {
        fireAndForget(showAdjustmentForm(this, AdjustmentForm::Kind::deduction, m_month, m_staffId),
                      "opening the deduction sheet");
    });
    // Observed after all child widgets are in place, as showMonth touches the switcher, the totals
    // and both hosts. The observation is tied to this block, unlike the totals one, which is
    // replaced with each month.
    observe(this, container, payMonthProvider, [this](const CalendarMonth &month) { showMonth(month); });
    retranslate();
}

void AdjustmentsBlock::showMonth(const CalendarMonth &month)
{
    m_month = month.firstDay();
    ProviderContainer &container = containerOf(this);
    // The next action is given just while a later month is allowed. With the cursor at the current
    // month an empty function replaces the handler left from the month before, so it must be set
    // again on each change.
    if (container.read(payMonthProvider.notifier()).canGoForward()) {
        m_switcher->setOnNext([this] {
            if (ProviderContainer *scope = findContainer(this))
                scope->read(payMonthProvider.notifier()).next();
        });
    } else {
        m_switcher->setOnNext({});
    }
    m_switcher->setLabel(AppFormatters::of(this).monthYear(m_month));

    // Everything of the month shown lives under one owner, so the last month's lists and totals
    // stop following their providers when another month is shown.
    delete m_monthOwner;
    m_monthOwner = new QObject(this);
    delete m_bonuses;
    delete m_deductions;
    // Clears the old month's sums at once. Otherwise they would stand beside the new month's lists
    // until its totals arrive.
    m_totals.reset();
    showTotals();

    const AppLocalizations &texts = AppLocalizations::of(this);
    auto emptyCard = [](const QString &text) {
        auto *card = new AppCard(payMutedText(text));
        card->setInset(16);
        return card;
    };
    // One key serves both lists and the totals, so they cannot show different months or members.
    // For March it holds 1 March, and the providers derive 31 March from it.
    const PayMonthKey key{m_month, m_staffId};
    m_bonuses = new PagedSliverList<Bonus>(PagedListStyle::grouped, emptyCard(texts.staffNoBonusesMonth()), m_bonusHost);
    // Set before bind, so that the builder is in place when the first page arrives. It looks the
    // texts up for each row and does not use the reference taken above, which may be outdated by
    // the time a later page is built.
    m_bonuses->setItemBuilder([this](const Bonus &bonus) -> QWidget * {
        const AppLocalizations &words = AppLocalizations::of(this);
        const AdjustmentLook look =
            bonusLook(words, VelmoraKitLocalizations::of(this), AppFormatters::of(this), bonus);
        // The item is captured by value: the removal outlives the click, and the list may rebuild
        // its rows and drop the original while the question is still open.
        return new AdjustmentTile(look, words.staffRemoveAdjustment(look.label),
                                  [this, bonus] { fireAndForget(removeBonus(bonus), "removing a bonus"); });
    });
    m_bonusHost->layout()->addWidget(m_bonuses);
    m_bonuses->bind(container, memberBonusesProvider(key));

    m_deductions = new PagedSliverList<Deduction>(PagedListStyle::grouped,
                                                  emptyCard(texts.staffNoDeductionsMonth()), m_deductionHost);
    m_deductions->setItemBuilder([this](const Deduction &deduction) -> QWidget * {
        const AppLocalizations &words = AppLocalizations::of(this);
        const AdjustmentLook look =
            deductionLook(words, VelmoraKitLocalizations::of(this), AppFormatters::of(this), deduction);
        return new AdjustmentTile(look, words.staffRemoveAdjustment(look.label), [this, deduction] {
            fireAndForget(removeDeduction(deduction), "removing a deduction");
        });
    });
    m_deductionHost->layout()->addWidget(m_deductions);
    m_deductions->bind(container, memberDeductionsProvider(key));

    // With m_monthOwner as the owner, deleting it at the next call ends this subscription. Were it
    // tied to the block itself, totals of a month left behind could still overwrite those on
    // display.
    observe(m_monthOwner.data(), container, adjustmentTotalsProvider(key),
            [this](const AsyncValue<AdjustmentTotals> &totals) {
                // While loading or after a failure the headings stand alone.
                if (totals.hasValue() && !totals.hasError())
                    m_totals = totals.value();
                else
                    m_totals.reset();
                showTotals();
            });
}

void AdjustmentsBlock::showTotals()
{
    if (!m_totals) {
        m_bonusTotals->setText(QString());
        m_deductionTotals->setText(QString());
        return;
    }
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // An empty list shows its count without a sum: 3 items totalling 150 give count and amount,
    // while 0 items give just the count text.
    auto line = [&formatters](const QString &count, int n, const Money &total) {
        return n > 0 ? formatters.details({count, formatters.money(total)}) : count;
    };
    m_bonusTotals->setText(line(texts.bonusesCount(m_totals->bonusCount, formatters.number(m_totals->bonusCount)),
                                m_totals->bonusCount, m_totals->bonusTotal));
    m_deductionTotals->setText(
        line(texts.deductionsCount(m_totals->deductionCount, formatters.number(m_totals->deductionCount)),
             m_totals->deductionCount, m_totals->deductionTotal));
}

// Sets the texts that do not depend on loaded items. The constructor calls it too, since it
// creates the labels and buttons empty.
void AdjustmentsBlock::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_section->setTitle(texts.staffAdjustments());
    m_section->setSubtitle(texts.staffAdjustmentsNote());
    m_switcher->setTooltips(texts.staffPayPreviousMonth(), texts.staffPayNextMonth());
    // Before a month has been shown the date is invalid and there is nothing to format.
    if (m_month.isValid())
        m_switcher->setLabel(AppFormatters::of(this).monthYear(m_month));
    m_addBonus->setLabel(texts.staffAddBonus());
    m_addDeduction->setLabel(texts.staffAddDeduction());
    m_bonusHeading->setText(texts.staffBonuses());
    m_deductionHeading->setText(texts.staffDeductions());
    showTotals();
}

void AdjustmentsBlock::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) {
        retranslate();
        // The rows' texts follow the language too.
        if (m_month.isValid())
            showMonth(CalendarMonth::of(m_month));
    }
}

namespace {

// The shared question for both kinds of adjustment. Parameters are taken by value because the
// coroutine suspends while the user decides, and its frame must hold them until then; `view` is a
// plain pointer and is not kept alive by it.
template <typename Item, typename Remove>
QCoro::Task<void> confirmAdjustmentRemoval(QWidget *view, QString title, QString label, Item item, Remove remove)
{
    const AppLocalizations &texts = AppLocalizations::of(view);
    const AppFormatters &formatters = AppFormatters::of(view);
    const ConfirmTexts question{
        .title = title,
        .message = texts.staffRemoveAdjustmentMessage(
            label, texts.staffAmountOnDay(formatters.money(item.amount), formatters.date(item.date))),
        .confirmLabel = texts.staffAdjustmentRemove(),
        .destructive = true};
    // Both callbacks look things up when called: the message uses the language in force once the
    // removal is done, and `busy` reflects the actions' state at that moment.
    ActionReport<Unit> report{
        .done = [view](const Unit &) { return AppLocalizations::of(view).staffAdjustmentRemoved(); },
        .busy = [view] { return containerOf(view).read(staffPayActionsProvider).busy; }};
    // `question` and `report` are locals of this coroutine, so they stay alive across the await
    // while the dialog and the removal use them.
    QCoro::Task<void> asking = confirmAndRun(view, std::move(remove), question, report);
    co_await std::move(asking);
}

} // namespace

QCoro::Task<void> AdjustmentsBlock::removeBonus(Bonus bonus)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const QString label = StaffLabels::bonusType(texts, VelmoraKitLocalizations::of(this), bonus.type, bonus.typeName);
    // The action is packed up here and run by confirmAndRun, not called directly. It finds the
    // container when it runs and carries its own copy of the bonus. The lists are not touched
    // here; they read again when the payroll revision changes.
    auto remove = [this, bonus] { return containerOf(this).read(staffPayActionsProvider.notifier()).deleteBonus(bonus); };
    QCoro::Task<void> asking = confirmAdjustmentRemoval(this, texts.staffRemoveBonusTitle(), label, bonus, remove);
    co_await std::move(asking);
}

// Mirrors removeBonus with the deduction's wording and action. The label is built as in
// deductionLook, so the question names the entry just as its tile does.
QCoro::Task<void> AdjustmentsBlock::removeDeduction(Deduction deduction)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const QString label =
        StaffLabels::deductionType(texts, VelmoraKitLocalizations::of(this), deduction.type, deduction.typeName);
    auto remove = [this, deduction] {
        return containerOf(this).read(staffPayActionsProvider.notifier()).deleteDeduction(deduction);
    };
    QCoro::Task<void> asking =
        confirmAdjustmentRemoval(this, texts.staffRemoveDeductionTitle(), label, deduction, remove);
    co_await std::move(asking);
}

// ---------------------------------------------------------------------------------------------

StaffPayTab::StaffPayTab(QString staffId, QWidget *parent) : QWidget(parent)
{
    auto *main = new QWidget(this);
    auto *side = new QWidget(this);
    // The three blocks look up their container and texts while being constructed, so each gets a
    // parent that is already under this tab. The id is copied to each, as none of them shares it
    // with the others.
    m_adjustments = new AdjustmentsBlock(staffId, main);
    m_compensation = new CompensationCard(staffId, side);
    m_history = new PayHistoryCard(staffId, side);
    auto *layout = new AppDetailLayout({m_adjustments}, {m_compensation, m_history}, paySideWidth);
    // In the wide layout the adjustments fill the main column with both pay cards beside them. In
    // a single column the pay cards come first, so the longer paged lists do not push them out of
    // sight.
    layout->setNarrowOrder({m_compensation, m_history, m_adjustments});
    payColumn(this, 0)->addWidget(layout);
}

} // namespace velmora
