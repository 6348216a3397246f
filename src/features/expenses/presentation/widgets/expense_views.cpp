/*
 * Draws one expense as a tappable row, and the expense totals as a card with an amount and a bar
 * per category. Both widgets build their lasting children in the constructor with empty text, then
 * fill in the words in a separate step that a language or locale change runs again. The row
 * settles which badges it has at construction, so its refill relabels the ones that exist. The
 * card keeps a copy of the last totals the provider delivered and remakes its rows from that copy.
 */
#include "features/expenses/presentation/widgets/expense_views.h"

#include "features/expenses/presentation/expense_labels.h"
#include "features/expenses/presentation/expense_state.h"
#include "features/media/presentation/widgets/receipt_photos.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/widgets/async_views.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {

AppIcon salaryIcon()
{
    return AppIcon::named(QStringLiteral("badge"));
}

// A category's share of the total spent, from their minor units; none of nothing.
double shareOf(const Money &part, const Money &total)
{
    // Dividing as double keeps the fraction: 2500 of 10000 gives 0.25, where whole-number division
    // would give 0. A zero total returns 0.0 before the division is reached.
    return total.amount() == 0 ? 0.0 : double(part.amount()) / double(total.amount());
}

} // namespace

// The expense is moved into `m_expense`, so everything after that reads the member, not the
// parameter. Members initialise in their declared order, so `m_expense` has to be declared before
// `m_receipts`, whose initialiser reads it.
ExpenseTile::ExpenseTile(Expense expense, QWidget *parent)
    : AppTapArea(parent), m_expense(std::move(expense)),
      m_icon(new AppIconView(isSalary() ? salaryIcon() : AppIcon::receipt(), 24, AppColors::color(AppColors::primary))),
      m_title(new AppText(QString(), AppTextStyle::titleSmall)), m_details(new AppText(QString(), AppTextStyle::bodySmall)),
      m_amount(new AppText(QString(), AppTextStyle::titleSmall)),
      m_receipts(new ReceiptPhotosButton(m_expense.details.receipts))
{
    m_details->setColor(AppColors::color(AppColors::mutedInk));

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xxs);
    column->addWidget(m_title);
    column->addWidget(m_details);
    // Which badges exist is decided here, once, from the expense given; retranslate() tests the
    // same pointers and skips those that were not made.
    if (isSalary()) {
        m_salary = new AppBadge(QString(), AppTone::brand, salaryIcon());
        column->addSpacing(AppGaps::xs);
        column->addWidget(m_salary, 0, Qt::AlignLeading);
    }
    // The wrapping row is made when it has at least one chip to hold, so an expense that is
    // neither planned nor tied to a booking gets no extra gap under its details.
    if (m_expense.isPlanned() || m_expense.bookingId) {
        auto *chips = new QWidget;
        auto *wrap = new AppWrapLayout(chips, AppGaps::m, AppGaps::xs);
        wrap->setContentsMargins(0, 0, 0, 0);
        if (m_expense.isPlanned()) {
            m_toPay = new AppBadge(QString(), AppTone::warning, AppIcon::named(QStringLiteral("hourglass_top")));
            wrap->addWidget(m_toPay);
        }
        if (m_expense.bookingId) {
            m_booking = new AppChip(QString(), false, AppIcon::named(QStringLiteral("event_note")));
            // A press on the chip goes out as its own signal, so a listener can tell opening the
            // booking from tapping the row.
            connect(m_booking, &AppChip::changed, this, [this] { Q_EMIT bookingTapped(); });
            wrap->addWidget(m_booking);
        }
        column->addSpacing(AppGaps::xs);
        column->addWidget(chips);
    }

    auto *end = new QWidget;
    auto *endColumn = new QVBoxLayout(end);
    endColumn->setContentsMargins(0, 0, 0, 0);
    endColumn->setSpacing(AppGaps::xs);
    m_amount->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
    endColumn->addWidget(m_amount, 0, Qt::AlignTrailing);
    endColumn->addWidget(m_receipts, 0, Qt::AlignTrailing);
    // Takes up the spare height, keeping the amount and the receipts button at the top when the
    // body is taller.
    endColumn->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppGaps::xl, AppGaps::l, AppGaps::xl, AppGaps::l);
    layout->addWidget(new AppCardRow(m_icon, body, end));
    setAccessibleName(m_expense.details.description);
    // Runs last because it writes to the labels and badges made above, which have no text until
    // then.
    retranslate();
}

void ExpenseTile::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const ExpenseDetails &details = m_expense.details;
    m_title->setText(BidiText::isolated(this, details.description));
    // The day, the category and the place, in that order. A venue id without a venue name gives an
    // empty part, dropped below; no venue id at all reads as the whole organization.
    QStringList parts{formatters.dateShort(details.spentOn), m_expense.reason.name,
                      details.venueId ? m_expense.venueName.value_or(QString()) : texts.expensesWholeOrganization()};
    if (m_expense.spaceName)
        parts.append(*m_expense.spaceName);
    // A missing vendor and an empty one both become an empty string, so the two tests below need
    // to check for just one case.
    const QString vendor =
        details.vendor && !details.vendor->isEmpty() ? BidiText::isolated(this, *details.vendor) : QString();
    // For a salary the vendor is named in the badge instead, so it is not repeated among the
    // details.
    if (!isSalary() && !vendor.isEmpty())
        parts.append(vendor);
    // Empty parts go before joining, so that they are not passed on as blank details.
    parts.removeAll(QString());
    m_details->setText(formatters.details(parts));
    if (m_salary)
        m_salary->setLabel(vendor.isEmpty() ? texts.expensesSalary() : texts.expensesSalaryTo(vendor));
    if (m_toPay)
        m_toPay->setLabel(ExpenseLabels::expenseStatus(texts, ExpenseStatus::planned));
    if (m_booking)
        m_booking->setLabel(m_expense.bookingReference && !m_expense.bookingReference->isEmpty()
                                ? *m_expense.bookingReference
                                : texts.expensesBooking());
    m_amount->setText(formatters.money(details.amount));
}

void ExpenseTile::paintEvent(QPaintEvent *event)
{
    AppTapArea::paintEvent(event);
    QPainter painter(this);
    paintTapMarks(painter, QRectF(rect()), AppRadii::card);
}

void ExpenseTile::changeEvent(QEvent *event)
{
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// ---------------------------------------------------------------------------------------------

ExpenseTotalsCard::ExpenseTotalsCard(QWidget *parent)
    : QWidget(parent), m_content(new QWidget), m_total(new AppStatTile(QString(), QString(), AppIcon::receipt())),
      m_rows(new QWidget)
{
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_total);
    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    column->addWidget(m_rows);
    // The async view wraps the content and the card wraps the async view, so the card's frame
    // stays around whatever the view shows.
    m_async = new AsyncView(m_content);
    auto *card = new AppCard(m_async);
    card->setInset(AppGaps::xl);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    rebuild();
}

void ExpenseTotalsCard::follow(ProviderContainer &container)
{
    m_async->bind(container, expenseTotalsProvider, [this](const ExpenseTotals &totals) { show(totals); });
}

void ExpenseTotalsCard::show(const ExpenseTotals &totals)
{
    // Kept so that a language change can redraw the card without waiting for the provider to
    // deliver again.
    m_totals = totals;
    rebuild();
}

void ExpenseTotalsCard::rebuild()
{
    // Deleting a widget also takes it out of its layout, so `m_rows` is empty for the new rows.
    // The lists and `m_toPay` point at these same widgets and must be reset with them, or they
    // would dangle.
    qDeleteAll(m_rowViews);
    m_rowViews.clear();
    m_categories.clear();
    m_toPay = nullptr;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_total->setLabel(texts.expensesTotalSpent());
    // Before the first totals arrive there is a label and nothing else to fill in.
    if (!m_totals)
        return;
    const ExpenseTotals &totals = *m_totals;
    m_total->setValue(formatters.money(totals.totalSpent));
    m_total->setCaption(totals.totalCount > 0
                            ? texts.expensesCountAverage(totals.totalCount, formatters.integer(totals.totalCount),
                                                         formatters.money(totals.averageExpense))
                            : QString());
    auto *rows = static_cast<QVBoxLayout *>(m_rows->layout());
    // The gap is a widget listed in `m_rowViews`, so the next rebuild deletes it with the rows;
    // plain layout spacing would stay behind and pile up.
    const auto add = [this, rows](QWidget *view, int gapBefore) {
        if (gapBefore > 0) {
            auto *gap = new QWidget;
            gap->setFixedHeight(gapBefore);
            m_rowViews << gap;
            rows->addWidget(gap);
        }
        m_rowViews << view;
        rows->addWidget(view);
    };
    if (totals.plannedTotal && totals.plannedCount > 0) {
        m_toPay = new AppAmountRow(
            texts.expensesPlanned(totals.plannedCount, formatters.integer(totals.plannedCount)),
            formatters.money(*totals.plannedTotal), false, AppTone::warning);
        add(m_toPay, AppGaps::l);
    }
    // The first category stands further from what is above it than the categories do from each
    // other.
    bool first = true;
    for (const ExpenseReasonTotal &category : totals.byReason) {
        CategoryRow row;
        row.amount = new AppAmountRow(BidiText::isolated(this, category.reason.name), formatters.money(category.amount));
        // The bar is measured against the total spent, not the largest category: 3000 of 12000
        // fills a quarter.
        row.bar = new AppProgressBar(shareOf(category.amount, totals.totalSpent));
        row.bar->setTone(AppTone::accent);
        row.bar->setBarHeight(8);
        row.bar->setSemantics(category.reason.name, formatters.money(category.amount));
        add(row.amount, first ? AppGaps::xl : AppGaps::l);
        add(row.bar, AppGaps::xs);
        m_categories << row;
        first = false;
    }
}

void ExpenseTotalsCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        rebuild();
}

} // namespace velmora
