/*
 * Shows a booking's client prices beside its own costs, line by line, followed by profit, margin
 * and the expenses that belong to the booking. `rebuild` throws away the widgets it made before
 * and makes them anew from `m_booking` and `m_expenses`; a new booking, a changed expense list and
 * a language change all lead there. `watchExpenses` follows the expenses of the current booking
 * and must run after `m_booking` is set, because it takes the id from it. `m_views` lists the
 * widgets each rebuild has to delete.
 */
#include "features/bookings/presentation/booking_costs_card.h"

#include "features/catalog/presentation/catalog_labels.h"
#include "features/expenses/presentation/expense_labels.h"
#include "features/expenses/presentation/expense_state.h"
#include "features/expenses/presentation/widgets/expense_sheets.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

std::pair<Money, QString> costOf(const Booking &booking, const QuoteLine &line)
{
    // Lines without a cost of their own still show a zero amount, in the currency of the costs
    // when the booking has them and otherwise in the line's own.
    const Money zero(0, booking.costs ? booking.costs->costsTotal.currency() : line.amount.currency());
    switch (line.kind) {
    case QuoteLineKind::space:
    case QuoteLineKind::extra:
        return {zero, QString()};
    // A quote line carries no reference to its addition, so the two are paired by text: the title
    // must equal the line's description exactly. Without a match the cost is zero and the supplier
    // empty.
    case QuoteLineKind::customAddition:
        for (const CustomAddition &addition : booking.customAdditions)
            if (addition.title == line.description)
                return {addition.costTotal.value_or(zero), addition.cost ? addition.cost->supplier : QString()};
        return {zero, QString()};
    default:
        break;
    }
    // The remaining kinds are paired with the booked items in the same way, by name. The supplier
    // comes from the selection's cost, while the amount is the item's total.
    for (const BookedItem &item : booking.items)
        if (item.name == line.description)
            return {item.costTotal.value_or(zero),
                    item.selection.cost ? item.selection.cost->supplier : QString()};
    return {zero, QString()};
}

namespace {

constexpr int costsAmountColumn = 112;

enum class CostsRowStyle { header, strong, plain };

// Builds one row without a parent; the caller adds `view` to a layout, and the texts live and die
// with it. The row keeps pointers to them so they can be read later.
BookingCostsCard::Row costsColumnsRow(const QString &label, const QString &detail, const QString &clientPrice,
                                      const QString &ownCost, CostsRowStyle style)
{
    const AppTextStyle textStyle = style == CostsRowStyle::header   ? AppTextStyle::labelSmall
                                   : style == CostsRowStyle::strong ? AppTextStyle::titleSmall
                                                                    : AppTextStyle::bodyMedium;
    BookingCostsCard::Row row;
    row.view = new QWidget;
    auto *line = new QHBoxLayout(row.view);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(AppGaps::l);
    auto *left = new QVBoxLayout;
    left->setSpacing(AppGaps::xxs);
    row.label = new AppText(label, textStyle);
    row.label->setVisible(!label.isEmpty());
    row.detail = new AppText(detail, AppTextStyle::bodySmall);
    row.detail->setColor(QColor::fromRgba(AppColors::mutedInk));
    row.detail->setVisible(!detail.isEmpty());
    left->addWidget(row.label);
    left->addWidget(row.detail);
    line->addLayout(left, 1);
    row.clientPrice = new AppText(clientPrice, textStyle);
    row.ownCost = new AppText(ownCost, textStyle);
    // Each row has its own layout, so the amounts line up from row to row only because both
    // columns have the same fixed width and the text on the left takes all the remaining space.
    for (AppText *amount : {row.clientPrice, row.ownCost}) {
        amount->setFixedWidth(costsAmountColumn);
        amount->setAlignment(Qt::AlignTrailing);
        if (style == CostsRowStyle::header)
            amount->setColor(QColor::fromRgba(AppColors::mutedInk));
        line->addWidget(amount, 0, Qt::AlignTop);
    }
    if (style == CostsRowStyle::header)
        row.label->setColor(QColor::fromRgba(AppColors::mutedInk));
    return row;
}

} // namespace

BookingCostsCard::BookingCostsCard(const Booking &booking, ProviderContainer *expenses, QWidget *parent)
    : QWidget(parent), m_booking(booking), m_body(new QWidget), m_container(expenses)
{
    // The body's layout and the section must exist before `watchExpenses` is called, as a list
    // that is already known leads straight into `rebuild`, which uses both.
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(AppGaps::m);
    m_section = new AppSection(QString(), m_body);
    auto *card = new AppCard(m_section);
    card->setInset(16);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    // A list of expenses already known builds the card as it arrives; else it is built here.
    watchExpenses();
    if (!m_built)
        rebuild();
}

// The rebuild here is unconditional: the watch rebuilds only for a difference in expenses, while
// the new booking may differ in its lines or totals alone.
void BookingCostsCard::setBooking(const Booking &booking)
{
    m_booking = booking;
    watchExpenses();
    rebuild();
}

namespace {

// Whether the expense rows built show exactly `expenses` (none built for no list or an empty one).
bool costsCardShowsExpenses(const QList<BookingCostsCard::ExpenseRow> &rows, const std::optional<QList<Expense>> &expenses)
{
    // No list and an empty list both count as zero rows. An empty first list therefore causes no
    // rebuild from the watch, and the constructor still does the first build itself.
    const qsizetype count = expenses ? expenses->size() : 0;
    if (rows.size() != count)
        return false;
    // Compares by position, so the same expenses in another order also count as a difference and
    // the rows are built again.
    for (qsizetype i = 0; i < count; ++i) {
        if (!(rows.at(i).expense == expenses->at(i)))
            return false;
    }
    return true;
}

} // namespace

void BookingCostsCard::watchExpenses()
{
    // The id stays empty without a container or without cost figures, which means nothing is
    // watched. A non-empty id thus guarantees the container dereferenced below.
    const QString id = m_container && m_booking.costs ? m_booking.id : QString();
    if (id == m_watchedId)
        return;
    delete m_expensesWatch;
    m_expensesWatch = nullptr;
    // The old list is dropped with the old watch, so one booking's expenses are not shown under
    // another while the new list loads.
    m_expenses.reset();
    m_watchedId = id;
    if (!id.isEmpty()) {
        m_expensesWatch = new QObject(this);
        observe(m_expensesWatch, *m_container, bookingExpensesProvider(id), [this](const AsyncValue<QList<Expense>> &expenses) {
            // The latest list stays through a reload and after a failed one; the card is built
            // again only when the rows it shows differ from it.
            if (const QList<Expense> *list = expenses.valueOrNull()) {
                m_expenses = *list;
                if (!costsCardShowsExpenses(m_expenseRows, m_expenses))
                    rebuild();
            }
        });
    }
}

void BookingCostsCard::addExpenses(QVBoxLayout *body)
{
    if (!m_expenses || m_expenses->isEmpty())
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    auto *gap = new QWidget;
    gap->setFixedHeight(16 - AppGaps::m);
    m_views << gap;
    body->addWidget(gap);
    m_expensesTitle = new AppText(texts.bookingCostsAsExpenses(), AppTextStyle::titleSmall);
    m_views << m_expensesTitle;
    body->addWidget(m_expensesTitle);
    for (const Expense &expense : std::as_const(*m_expenses)) {
        ExpenseRow row;
        // The row keeps the expense it was built from, which `costsCardShowsExpenses` later
        // compares with a newly arrived list.
        row.expense = expense;
        auto *view = new QWidget;
        auto *line = new QHBoxLayout(view);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(AppGaps::l);
        auto *text = new QVBoxLayout;
        text->setSpacing(AppGaps::xxs);
        row.description = new AppText(BidiText::isolated(this, expense.details.description), AppTextStyle::bodyMedium);
        row.details = new AppText(formatters.details({formatters.money(expense.details.amount),
                                                      ExpenseLabels::expenseStatus(texts, expense.status)}),
                                  AppTextStyle::bodySmall);
        row.details->setColor(QColor::fromRgba(AppColors::mutedInk));
        text->addWidget(row.description);
        text->addWidget(row.details);
        line->addLayout(text, 1);
        if (expense.isPlanned()) {
            row.markPaid = new AppButton(texts.expenseMarkPaid(), AppButtonVariant::secondary, AppButtonSize::medium);
            // The expense is captured by value because `m_expenses` can be replaced by an equal
            // list without a rebuild, which would leave a reference into the old list dangling
            // behind a button still on show.
            connect(row.markPaid, &AppButton::clicked, this, [this, expense] {
                fireAndForget(showMarkPaidSheet(this, expense), "the mark-paid sheet");
            });
            line->addWidget(row.markPaid, 0, Qt::AlignTop);
        }
        m_views << view;
        body->addWidget(view);
        m_expenseRows << row;
    }
}

void BookingCostsCard::rebuild()
{
    m_built = true;
    // Deleting the outer widgets also deletes the texts and buttons inside them and takes them out
    // of the body's layout. The pointers kept to those children are cleared right after, before
    // anything can read them.
    qDeleteAll(m_views);
    m_views.clear();
    m_rows.clear();
    m_profit = nullptr;
    m_margin = nullptr;
    m_expensesTitle = nullptr;
    m_expenseRows.clear();
    // No cost figures: nothing shown, no space taken.
    setVisible(m_booking.costs.has_value());
    // Leaves with the row lists empty and the profit and margin null, and without emitting
    // `rebuilt`.
    if (!m_booking.costs)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const BookingCosts &costs = *m_booking.costs;
    const Money zero(0, costs.costsTotal.currency());
    m_section->setTitle(texts.bookingCostsSection());
    m_section->setSubtitle(texts.bookingCostsSubtitle());

    auto *body = static_cast<QVBoxLayout *>(m_body->layout());
    // Each row goes into two lists: `m_rows` for reading its texts, `m_views` for deletion at the
    // next rebuild. A widget added to the body without joining `m_views` would stay behind and
    // appear twice.
    const auto add = [this, body](const Row &row) {
        m_rows << row;
        m_views << row.view;
        body->addWidget(row.view);
    };
    add(costsColumnsRow(QString(), QString(), texts.bookingCostsClientPrice(), texts.catalogFieldCost(),
                        CostsRowStyle::header));
    for (const QuoteLine &line : std::as_const(m_booking.lines)) {
        const auto [ownCost, supplier] = costOf(m_booking, line);
        QString label = line.kind == QuoteLineKind::outsideVendors ? texts.quoteOutsideVendors() : line.description;
        if (line.kind == QuoteLineKind::extra)
            label.prepend(QStringLiteral("+ "));
        QStringList detail;
        // The calculation is spelled out only when it says more than the amount: 3 units at 50
        // give "3 × 50" and the unit's suffix, while a quantity of 1 or a line without a unit
        // gives nothing.
        if (line.quantity != 1 && line.unit)
            detail << formatters.number(line.quantity) + QStringLiteral(" × ") + formatters.money(line.unitPrice)
                          + QLatin1Char(' ') + CatalogLabels::pricingUnitSuffix(texts, *line.unit);
        if (!supplier.isEmpty())
            detail << BidiText::isolated(this, supplier);
        add(costsColumnsRow(BidiText::isolated(this, label), formatters.details(detail), formatters.money(line.amount),
                            formatters.money(ownCost), CostsRowStyle::plain));
    }
    auto *divider = new AppDivider;
    m_views << divider;
    body->addWidget(divider);
    // Both totals come from the booking as they stand; they are not summed from the rows above.
    add(costsColumnsRow(texts.quoteSubtotal(), QString(), formatters.money(m_booking.totals.subtotal),
                        formatters.money(costs.costsTotal), CostsRowStyle::strong));
    // The discount lowers the client's side only, so it is shown negated there with a zero beside
    // it: a discount of 200 reads as -200 and 0.
    if (!m_booking.totals.discountAmount.isZero())
        add(costsColumnsRow(texts.quoteDiscount(formatters.percent(m_booking.totals.discount)), QString(),
                            formatters.money(-m_booking.totals.discountAmount), formatters.money(zero),
                            CostsRowStyle::plain));
    auto *gap = new QWidget;
    gap->setFixedHeight(4);
    m_views << gap;
    body->addWidget(gap);
    // Only a loss takes the error tone; a profit of exactly zero is shown in the success tone.
    m_profit = new AppAmountRow(texts.bookingCostsProfit(), formatters.money(costs.profit), true,
                                costs.profit.amount() < 0 ? AppTone::error : AppTone::success);
    m_views << m_profit;
    body->addWidget(m_profit);
    if (costs.margin) {
        m_margin = new AppAmountRow(texts.bookingCostsMargin(), formatters.percent(*costs.margin));
        m_views << m_margin;
        body->addWidget(m_margin);
    }
    addExpenses(body);
    // Emitted last, so a listener finds the new rows complete. Row pointers taken before this
    // rebuild are no longer valid.
    Q_EMIT rebuilt();
}

void BookingCostsCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The texts are set only while the rows are being built, so a new language needs a full
    // rebuild.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        rebuild();
}

} // namespace velmora
