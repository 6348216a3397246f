/*
 * Builds the report tab: a report loaded for the chosen span becomes a range line, a totals grid,
 * a months chart and two shares cards. PayrollReportView passes each report from
 * payrollReportProvider to PayrollReportBody::setReport, which stores a copy and builds all its
 * widgets afresh from it. The chosen span lives in payrollReportSpanProvider: a tab writes it
 * there, and an observer sets the selected tab from it. The free functions turn figures into
 * routes, chart groups and share texts and keep no state. A resize only rearranges the shares
 * cards, while a change of language builds the body again from the stored copy.
 */
#include "features/payroll/presentation/widgets/payroll_report.h"

#include "features/payroll/presentation/payroll_report_state.h"
#include "features/payroll/presentation/payroll_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/widgets/async_views.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"

#include <QBoxLayout>
#include <QEvent>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {

constexpr int reportSectionGap = 24;
constexpr int reportRangeGap = 12;
constexpr int reportCardInset = 16;
constexpr int shareRowGap = 12;
constexpr int shareBarHeight = 8;

// Net pay lighter than what was paid: two teals of the brand's primary.
QList<AppChartSeries> payrollChartSeries(const AppLocalizations &texts)
{
    // The order matters: payrollMonthGroups gives each month's values as net, then paid, and a
    // value belongs to the series at its own position.
    return {{texts.payrollNetPay(), AppColors::withOpacity(AppColors::primary, 0.45)},
            {texts.payrollPaid(), AppColors::color(AppColors::primary)}};
}

// Divides the stored minor units by ten to the power of the currency's decimals: 12345 with two
// decimals gives 123.45, and with none stays 12345. The result is a double for drawing the chart;
// sums belong in Money.
double payrollMajor(const Money &amount)
{
    return double(amount.amount()) / std::pow(10.0, amount.currency().decimals);
}

AppCard *payrollWhiteCard(QWidget *child)
{
    auto *card = new AppCard(child);
    card->setInset(reportCardInset);
    return card;
}

} // namespace

// A partly paid slip is listed under both paid and outstanding, as it has money on each side. A
// new figure needs its own case here, or its link carries no statuses.
QList<PayslipStatus> payrollFigureStatuses(PayrollFigure figure)
{
    switch (figure) {
    case PayrollFigure::gross:
    case PayrollFigure::net:
        return {PayslipStatus::draft, PayslipStatus::approved, PayslipStatus::partiallyPaid, PayslipStatus::paid};
    case PayrollFigure::paid: return {PayslipStatus::partiallyPaid, PayslipStatus::paid};
    case PayrollFigure::outstanding: return {PayslipStatus::draft, PayslipStatus::approved, PayslipStatus::partiallyPaid};
    }
    return {};
}

// The days come from the report itself and not from the chosen span, so the slips opened are those
// of the period the figures were added up for.
QString payrollFigureRoute(PayrollFigure figure, const PayrollReport &report)
{
    QStringList names;
    for (PayslipStatus status : payrollFigureStatuses(figure))
        names.append(payslipStatusQueryName(status));
    return Routes::payslipsIn(report.from, report.to, names);
}

QList<AppBarGroup> payrollMonthGroups(const PayrollReport &report, const AppFormatters &formatters)
{
    QList<AppBarGroup> groups;
    // first() and last() below need a list that is not empty.
    if (report.months.isEmpty())
        return groups;
    // Comparing only the two ends is enough as long as the months come in order of time. Six
    // months that run from 2025 into 2026 get 25 or 26 after each name; six months within one year
    // get the name alone.
    const bool oneYear = report.months.first().month.year() == report.months.last().month.year();
    for (const PayrollReportMonth &month : report.months) {
        QString label = formatters.monthShort(month.month);
        if (!oneYear)
            label += QLatin1Char(' ') + formatters.integer(month.month.year() % 100);
        groups.append({label, {payrollMajor(month.totals.net), payrollMajor(month.totals.paid)}});
    }
    return groups;
}

// The division is done in floating point to keep the decimal: 333 tenths become 33.3, where whole
// numbers would give 33.
QString payrollShareText(qint64 tenths, const AppFormatters &formatters, const AppLocalizations &texts)
{
    return texts.payrollShareOfNet(formatters.percent(double(tenths) / 10.0));
}

// The child widgets start without a parent and get this row as theirs when the layout takes them.
// The amount row is made in the body, since its text needs the formatters.
PayrollShareRow::PayrollShareRow(const QString &label, const PayrollTotals &totals, const Money &overallNet,
                                 QWidget *parent)
    : QWidget(parent), m_amount(nullptr), m_details(new AppText(QString(), AppTextStyle::bodySmall)),
      m_bar(new AppProgressBar(payrollShareFraction(totals.net, overallNet)))
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_amount = new AppAmountRow(label, formatters.money(totals.net));
    QStringList details{texts.payrollSlipCount(totals.slips, formatters.integer(totals.slips)), texts.payrollReportPaid(formatters.money(totals.paid))};
    // A row that is paid in full, or has a negative rest, leaves out the part about what is still
    // to pay.
    if (totals.outstanding.amount() > 0)
        details.append(texts.payrollReportToPay(formatters.money(totals.outstanding)));
    m_details->setText(formatters.details(details));
    m_details->setColor(AppColors::color(AppColors::mutedInk));
    m_bar->setBarHeight(shareBarHeight);
    m_bar->setColor(AppColors::color(AppColors::secondary));
    // The spoken share is worked out from the same two amounts as the bar's length, so both
    // describe the same share.
    m_bar->setSemantics(label, payrollShareText(payrollShareTenths(totals.net, overallNet), formatters, texts));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_amount);
    column->addWidget(m_details);
    column->addSpacing(AppGaps::xs);
    column->addWidget(m_bar);
}

// The base card starts without a child, because the section can be made only once its rows are
// there; setChild hands it over at the end. The shares are measured against the overall net passed
// in, not against the sum of the entries.
PayrollShareCard::PayrollShareCard(const QString &title, const QList<Entry> &entries, const Money &overallNet,
                                   QWidget *parent)
    : AppCard(nullptr, parent)
{
    setInset(reportCardInset);
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(shareRowGap);
    if (entries.isEmpty()) {
        m_empty = new AppText(AppLocalizations::of(this).payrollNothingInPeriod(), AppTextStyle::bodyMedium);
        m_empty->setColor(AppColors::color(AppColors::mutedInk));
        column->addWidget(m_empty);
    }
    for (const Entry &entry : entries) {
        auto *row = new PayrollShareRow(entry.label, entry.totals, overallNet);
        m_rows.append(row);
        column->addWidget(row);
    }
    m_section = new AppSection(title, rows);
    setChild(m_section);
}

PayrollReportBody::PayrollReportBody(QWidget *parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

// The report is copied because rebuild needs it again after a change of language, when no new
// report arrives.
void PayrollReportBody::setReport(const PayrollReport &report)
{
    m_report = report;
    rebuild();
}

// False until a report has been set, since the shares layout does not exist before then.
bool PayrollReportBody::sharesSideBySide() const
{
    return m_shares && m_shares->direction() != QBoxLayout::TopToBottom;
}

// Takes everything down and builds it again, so pointers got earlier from the accessors, such as
// grid() or chart(), are invalid after each call.
void PayrollReportBody::rebuild()
{
    // Taking an item out of the layout does not delete its widget, so both are deleted here. The
    // gaps are items without a widget, hence the check.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        delete item;
    }
    // These pointed into the widgets just deleted. Without the reset, m_chart would keep pointing
    // at a deleted chart when the new report has no months, and arrangeShares could reach a
    // deleted layout.
    m_range = nullptr;
    m_grid = nullptr;
    m_monthsCard = nullptr;
    m_chart = nullptr;
    m_venues = nullptr;
    m_jobs = nullptr;
    m_shares = nullptr;
    // A change of language can come before the first report; there is nothing to build then.
    if (!m_report)
        return;
    const PayrollReport &report = *m_report;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);

    // The days the server answered for, which may differ from those asked.
    m_range = new AppText(formatters.date(report.from) + QStringLiteral(" – ") + formatters.date(report.to),
                          AppTextStyle::bodyMedium);
    m_range->setColor(AppColors::color(AppColors::mutedInk));
    m_column->addWidget(m_range);
    m_column->addSpacing(reportRangeGap);

    // The lambda holds its own copy of the report, so the grid's links do not depend on m_report,
    // which a later setReport overwrites.
    m_grid = new PayrollTotalsGrid(report.totals, [report](PayrollFigure figure) -> std::optional<QString> {
        return payrollFigureRoute(figure, report);
    });
    m_column->addWidget(m_grid);
    m_column->addSpacing(reportSectionGap);

    auto *months = new QWidget;
    auto *monthsColumn = new QVBoxLayout(months);
    monthsColumn->setContentsMargins(0, 0, 0, 0);
    // Without months the card still appears with its title, but holds no chart.
    if (!report.months.isEmpty()) {
        // Value labels as money in the currency of the first month's net.
        const Currency currency = report.months.first().totals.net.currency();
        // The label function turns major units back into money, the reverse of payrollMajor. It
        // keeps the formatters by reference, so they must outlive the chart.
        m_chart = new AppBarChart(payrollChartSeries(texts), payrollMonthGroups(report, formatters),
                                  [currency, &formatters](double value) {
                                      return formatters.money(Money::fromMajor(value, currency));
                                  });
        monthsColumn->addWidget(m_chart);
    }
    m_monthsCard = payrollWhiteCard(new AppSection(texts.payrollByMonth(), months));
    m_column->addWidget(m_monthsCard);
    m_column->addSpacing(reportSectionGap);

    QList<PayrollShareCard::Entry> venues;
    // An entry without a venue name stands for pay charged to the whole organization.
    for (const PayrollReportVenue &venue : report.venues)
        venues.append({venue.venueName.value_or(texts.payrollWholeOrganization()), venue.totals});
    QList<PayrollShareCard::Entry> jobs;
    for (const PayrollReportPosition &position : report.positions)
        jobs.append({position.position.name, position.totals});
    m_venues = new PayrollShareCard(texts.payrollByVenue(), venues, report.totals.net);
    m_jobs = new PayrollShareCard(texts.payrollByJob(), jobs, report.totals.net);
    auto *shares = new QWidget;
    m_shares = new QBoxLayout(QBoxLayout::TopToBottom, shares);
    m_shares->setContentsMargins(0, 0, 0, 0);
    m_shares->setSpacing(reportSectionGap);
    // Equal stretch shares the width evenly when the cards stand side by side, and the top
    // alignment keeps a short card from growing to the height of a longer one.
    m_shares->addWidget(m_venues, 1, Qt::AlignTop);
    m_shares->addWidget(m_jobs, 1, Qt::AlignTop);
    m_column->addWidget(shares);
    // The new layout starts stacked, and a rebuild need not bring a resize, so the direction is
    // set here for the current width.
    arrangeShares();
}

// At 900 wide the cards stand side by side, at 899 they are stacked. Resizes before the first
// report find no layout and change nothing.
void PayrollReportBody::arrangeShares()
{
    if (!m_shares)
        return;
    const QBoxLayout::Direction direction =
        width() >= sideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_shares->direction() != direction)
        m_shares->setDirection(direction);
}

void PayrollReportBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeShares();
}

// The texts, amounts and dates were written into the widgets as finished strings, so a new
// language or locale needs a full rebuild.
void PayrollReportBody::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        rebuild();
}

PayrollReportView::PayrollReportView(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_tabs(nullptr), m_body(new PayrollReportBody), m_async(new AsyncView(m_body))
{
    const PayrollReportSpan span = container.read(payrollReportSpanProvider);
    m_tabs = AppTabBar::of<PayrollReportSpan>(
        everyPayrollReportSpan, span,
        [this](const PayrollReportSpan &value) {
            const int months = payrollReportMonths(value);
            return AppLocalizations::of(this).payrollReportSpan(months, AppFormatters::of(this).integer(months));
        },
        {},
        [this](const PayrollReportSpan &value) {
            // The container is looked up when a tab is chosen; if the view is in none at that
            // moment, the choice is not stored.
            if (ProviderContainer *scope = findContainer(this))
                scope->read(payrollReportSpanProvider.notifier()).set(value);
        });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xl);
    column->addWidget(m_tabs, 0, Qt::AlignLeading);
    column->addWidget(m_async);
    PayrollReportBody *body = m_body;
    m_async->bind(container, payrollReportProvider, [body](const PayrollReport &report) { body->setReport(report); });
    // Follows the provider so that a span set from elsewhere moves the tabs too. The index is the
    // span's place in everyPayrollReportSpan, the list the tabs were made from.
    observe(this, container, payrollReportSpanProvider, [this](const PayrollReportSpan &value) {
        m_tabs->setSelectedIndex(int(everyPayrollReportSpan.indexOf(value)));
    });
}

// Renews only the tab labels; the body handles the same event itself. The tabs are made in the
// order of everyPayrollReportSpan, so the index read before setTabs still means the same span when
// it is put back afterwards.
void PayrollReportView::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    QList<AppTabBar::Tab> tabs;
    for (PayrollReportSpan span : everyPayrollReportSpan) {
        const int months = payrollReportMonths(span);
        tabs.append({texts.payrollReportSpan(months, formatters.integer(months)), AppIcon()});
    }
    const int selected = m_tabs->selectedIndex();
    m_tabs->setTabs(tabs);
    m_tabs->setSelectedIndex(selected);
}

void PayrollReportView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
