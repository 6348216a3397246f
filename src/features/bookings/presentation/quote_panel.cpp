/*
 * Shows a priced quote and updates it in place as new inputs arrive. Data flows one way: the
 * editor hands its inputs to the panel, whose `refresh` chooses between hint, failure and quote
 * and passes the lines and totals to the breakdown, which gives each row one line. Inputs, lines
 * and totals are stored, so a language change can rerun the same refresh without new data. Amounts
 * are formatted as they come; the only change made to one is the sign of the discount.
 */
#include "features/bookings/presentation/quote_panel.h"

#include "features/bookings/presentation/booking_labels.h"
#include "features/catalog/presentation/catalog_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_spinner.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int quoteAmountGap = 12;
constexpr int quoteCardInset = 16;
constexpr int quoteActionsGap = 16;
constexpr int quoteActionSpacing = 8;
constexpr int quoteDepositGap = 12;
constexpr int quoteDimDuration = 120;
constexpr double quoteDimmed = 0.5;


// Qt sends `LanguageChange` when a translation is installed and `LocaleChange` when a widget's
// locale changes. Either can outdate the texts and formatted amounts, so both lead to a refresh.
bool isLanguageEvent(const QEvent *event)
{
    return event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange;
}

} // namespace

// The texts start without a parent and get one when the nested column and the amount join the row
// layout installed on this widget, so Qt deletes them with the row. They stay blank until the
// closing `refresh`.
QuoteLineRow::QuoteLineRow(const QuoteLine &line, QWidget *parent)
    : QWidget(parent), m_line(line), m_title(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_detail(new AppText(QString(), AppTextStyle::bodySmall)), m_amount(new AppText(QString(), AppTextStyle::bodyMedium))
{
    m_detail->setColor(QColor::fromRgba(AppColors::mutedInk));
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xxs);
    column->addWidget(m_title);
    column->addWidget(m_detail);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(quoteAmountGap);
    row->addLayout(column, 1);
    row->addWidget(m_amount, 0, Qt::AlignTop);
    refresh();
}

void QuoteLineRow::setLine(const QuoteLine &line)
{
    // The panel hands over the whole quote on each refresh, even when only the loading flag
    // changed, so an equal line must cost nothing here.
    if (line == m_line)
        return;
    m_line = line;
    refresh();
}

void QuoteLineRow::refresh()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    QString title = m_line.kind == QuoteLineKind::outsideVendors ? texts.quoteOutsideVendors() : m_line.description;
    if (m_line.kind == QuoteLineKind::extra)
        title.prepend(QStringLiteral("+ "));
    m_title->setText(title);
    // The `has_value` part also guards the dereference of `unit` below: quantity 3 without a unit
    // hides the detail instead of showing it without a suffix.
    const bool detailed = m_line.quantity != 1 && m_line.unit.has_value();
    m_detail->setVisible(detailed);
    if (detailed)
        m_detail->setText(formatters.number(m_line.quantity) + QStringLiteral(" × ") + formatters.money(m_line.unitPrice)
                          + QLatin1Char(' ') + CatalogLabels::pricingUnitSuffix(texts, *m_line.unit));
    m_amount->setText(formatters.money(m_line.amount));
}

void QuoteLineRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isLanguageEvent(event))
        refresh();
}

// Member order matters: `m_deposit` is declared before `m_depositCard`, so the row exists when the
// card around it is built.
QuoteBreakdown::QuoteBreakdown(const QList<QuoteLine> &lines, const QuoteTotals &totals, bool showDeposit,
                               QWidget *parent)
    : QWidget(parent), m_totals(totals), m_showDeposit(showDeposit), m_lineColumn(new QVBoxLayout),
      m_subtotal(new AppAmountRow(QString(), QString())), m_discount(new AppAmountRow(QString(), QString())),
      m_tax(new AppAmountRow(QString(), QString())), m_total(new AppAmountRow(QString(), QString(), true)),
      m_deposit(new AppAmountRow(QString(), QString(), true)), m_depositCard(new AppCard(m_deposit))
{
    m_lineColumn->setContentsMargins(0, 0, 0, 0);
    m_lineColumn->setSpacing(AppGaps::m);
    m_depositCard->setElevated(false);
    m_depositCard->setInset(12);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::m);
    column->addLayout(m_lineColumn);
    column->addWidget(new AppDivider);
    column->addWidget(m_subtotal);
    column->addWidget(m_discount);
    column->addWidget(m_tax);
    column->addWidget(m_total);
    // The spacer adds to the layout's own spacing, so only the difference is added and the two
    // together make `quoteDepositGap`, 12.
    column->addSpacing(quoteDepositGap - column->spacing());
    column->addWidget(m_depositCard);
    // `m_totals` already equals `totals` here, so `setQuote` builds the rows but skips the totals;
    // without the explicit `refreshTotals` their labels and amounts would stay blank.
    setQuote(lines, totals);
    refreshTotals();
}

void QuoteBreakdown::setQuote(const QList<QuoteLine> &lines, const QuoteTotals &totals)
{
    // Rows stay where they are and take their new line; only a changed count adds or removes rows.
    m_lines = lines;
    // Surplus rows go from the end; deleting a widget also takes it out of its layout. From 5
    // lines to 2, three rows are deleted and the first two take the new lines; from 2 to 5, three
    // rows are added.
    while (m_rows.size() > lines.size())
        delete m_rows.takeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i < m_rows.size()) {
            m_rows[i]->setLine(lines[i]);
        } else {
            auto *row = new QuoteLineRow(lines[i]);
            m_lineColumn->addWidget(row);
            m_rows << row;
        }
    }
    if (totals != m_totals) {
        m_totals = totals;
        refreshTotals();
    }
}

void QuoteBreakdown::setShowDeposit(bool show)
{
    m_showDeposit = show;
    refreshTotals();
}

void QuoteBreakdown::refreshTotals()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_subtotal->setLabel(texts.quoteSubtotal());
    m_subtotal->setAmount(formatters.money(m_totals.subtotal));
    m_discount->setVisible(!m_totals.discountAmount.isZero());
    m_discount->setLabel(texts.quoteDiscount(formatters.percent(m_totals.discount)));
    // The stored discount is a positive reduction when it is above zero; the minus is put on for
    // display only and `m_totals` keeps its value.
    m_discount->setAmount(formatters.money(-m_totals.discountAmount));
    m_tax->setLabel(texts.quoteVat(formatters.percent(m_totals.tax)));
    m_tax->setAmount(formatters.money(m_totals.taxAmount));
    m_total->setLabel(texts.quoteTotal());
    m_total->setAmount(formatters.money(m_totals.total));
    m_depositCard->setVisible(m_showDeposit);
    m_depositCard->setColor(AppTones::backgroundOf(AppTone::warning, this));
    m_deposit->setLabel(texts.quoteDepositToConfirm(formatters.percent(m_totals.deposit)));
    m_deposit->setAmount(formatters.money(m_totals.depositAmount));
}

// Each row handles these events itself, so only the totals are redone here.
void QuoteBreakdown::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isLanguageEvent(event))
        refreshTotals();
}

// The breakdown must exist before the opacity effect that it parents, and the effect before the
// animation that drives its `opacity` property; the declaration order of the members ensures both.
QuotePanel::QuotePanel(QWidget *parent)
    : QWidget(parent), m_title(new AppText(QString(), AppTextStyle::titleMedium)), m_spinner(new AppSpinner(18, 2)),
      m_hint(new AppText(QString(), AppTextStyle::bodyMedium)), m_failure(new AppErrorBanner),
      m_conflicts(new AppErrorBanner), m_breakdown(new QuoteBreakdown({}, {}, true)),
      m_dim(new QGraphicsOpacityEffect(m_breakdown)), m_dimming(new QPropertyAnimation(m_dim, "opacity", this)),
      m_actionBox(new QWidget), m_actionColumn(new QVBoxLayout(m_actionBox))
{
    m_hint->setColor(QColor::fromRgba(AppColors::mutedInk));
    // A new `QGraphicsOpacityEffect` starts at 0.7, so full opacity has to be set to agree with
    // the initial `m_dimTarget` of 1.0.
    m_dim->setOpacity(1.0);
    m_breakdown->setGraphicsEffect(m_dim);
    // The gap is a margin inside the box, so it disappears together with the box when there are no
    // actions.
    m_actionColumn->setContentsMargins(0, quoteActionsGap, 0, 0);
    m_actionColumn->setSpacing(quoteActionSpacing);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_title, 1);
    header->addWidget(m_spinner, 0, Qt::AlignVCenter);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::l);
    column->addLayout(header);
    column->addWidget(m_hint);
    column->addWidget(m_failure);
    column->addWidget(m_conflicts);
    column->addWidget(m_breakdown);
    column->addWidget(m_actionBox);
    column->setSpacing(AppGaps::l);

    // Flat: the dimming of the breakdown is a graphics effect, which draws nothing inside the
    // card's shadow effect.
    auto *card = new AppCard(content);
    card->setElevated(false);
    card->setInset(quoteCardInset);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    layout->addStretch(1);
    m_actionBox->hide();
    // The default inputs are marked incomplete, so a new panel starts with the hint.
    refresh();
}

void QuotePanel::setInputs(const Inputs &inputs)
{
    m_inputs = inputs;
    refresh();
}

void QuotePanel::setFieldKeys(const QStringList &keys)
{
    // The keys decide the wording of a failure that may already be on screen, hence the refresh.
    m_fieldKeys = keys;
    refresh();
}

void QuotePanel::setActions(const QList<QWidget *> &actions)
{
    // Runs before the list is cleared, while the old actions are still known. The `QPointer` is
    // null for an action destroyed elsewhere, which prevents a second delete. Going from A, B to
    // B, C deletes A, moves B to the end of the column and adds C after it.
    for (const QPointer<QWidget> &old : std::as_const(m_actions))
        if (old && !actions.contains(old.data()))
            delete old.data();
    m_actions.clear();
    for (QWidget *action : actions) {
        m_actionColumn->addWidget(action);
        m_actions << action;
    }
    m_actionBox->setVisible(!actions.isEmpty());
}

double QuotePanel::breakdownOpacity() const
{
    // Read from the effect, not from `m_dimTarget`, so during the animation this is a value in
    // between.
    return m_dim->opacity();
}

void QuotePanel::refresh()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_title->setText(texts.quotePrice());
    m_spinner->setVisible(m_inputs.loading);
    m_hint->setText(texts.quoteHint());

    // At most one of the three is true, in this order of precedence: an incomplete draft hides
    // failure and quote alike, and a failure is shown only when there is no quote. With none true,
    // the body is empty.
    const bool hint = m_inputs.incomplete;
    const bool failure = !hint && m_inputs.failure && !m_inputs.quote;
    const bool quote = !hint && !failure && m_inputs.quote.has_value();
    m_hint->setVisible(hint);

    m_failure->setVisible(failure);
    if (failure) {
        const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
        bool concernsField = false;
        // One matching key is enough; once it is found, the `||` skips the remaining lookups.
        for (const QString &key : std::as_const(m_fieldKeys))
            concernsField = concernsField || FailureText::fieldError(kit, m_inputs.failure, key).has_value();
        m_failure->setMessage(concernsField ? texts.quoteCheckFields()
                                            : FailureText::failureMessage(kit, m_inputs.failure));
    }

    const bool conflicts = quote && !m_inputs.quote->isAvailable();
    m_conflicts->setVisible(conflicts);
    if (conflicts) {
        QStringList lines{texts.quoteNotAvailable()};
        for (const SlotConflict &conflict : m_inputs.quote->conflicts)
            lines << QStringLiteral("• ") + BookingLabels::conflictText(texts, conflict);
        // The text view breaks lines at the Unicode line separator.
        m_conflicts->setMessage(lines.join(QChar(QChar::LineSeparator)));
    }

    m_breakdown->setVisible(quote);
    if (quote)
        m_breakdown->setQuote(m_inputs.quote->lines, m_inputs.quote->totals);
    const double opacity = quote && m_inputs.loading ? quoteDimmed : 1.0;
    // Compares with the target, not the current opacity, so a refresh in the middle of a fade does
    // not restart it.
    if (qFuzzyCompare(opacity, m_dimTarget))
        return;
    m_dimTarget = opacity;
    // A fade still running would overwrite an opacity set directly below.
    m_dimming->stop();
    if (AppMotion::enabled() && quote && isVisible()) {
        m_dimming->setDuration(quoteDimDuration);
        // Starting at the current opacity avoids a jump: if the answer arrives when the fade has
        // reached 0.7, the breakdown goes from 0.7 back to 1.0.
        m_dimming->setStartValue(m_dim->opacity());
        m_dimming->setEndValue(opacity);
        m_dimming->start();
    } else {
        m_dim->setOpacity(opacity);
    }
}

void QuotePanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isLanguageEvent(event))
        refresh();
}

} // namespace velmora
