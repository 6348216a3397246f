#pragma once

// The report tab of the payroll page: the span (three, six or twelve months up to the payroll
// month) and what the slips of those months add up to: the days covered, the totals grid whose
// figures open the matching slips on the payroll page, the months chart of net pay and paid, and
// the shares of net pay by venue and by job.

#include "features/payroll/domain/payroll_report.h"
#include "features/payroll/presentation/widgets/payslip_views.h"
#include "kit/design_system/app_bar_chart.h"
#include "kit/design_system/app_surfaces.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QVBoxLayout;

namespace velmora {

class AppAmountRow;
class AppFormatters;
class AppLocalizations;
class AppProgressBar;
class AppTabBar;
class AppText;
class AsyncView;
class ProviderContainer;

// The statuses a figure's link selects: gross and net every status but cancelled, paid the partly
// paid and paid slips, to pay the draft, approved and partly paid ones.
QList<PayslipStatus> payrollFigureStatuses(PayrollFigure figure);
// Where a figure of `report` leads: the payroll page's slips starting within the report's days,
// with the figure's statuses.
QString payrollFigureRoute(PayrollFigure figure, const PayrollReport &report);
// One group per month, in the report's order: the net and paid amounts in major units, labelled
// with the month's short name in capitals, followed by the year's last two digits when the months
// span more than one year.
QList<AppBarGroup> payrollMonthGroups(const PayrollReport &report, const AppFormatters &formatters);
// "33.3% of net pay": the share in tenths of a percent, with one decimal unless whole.
QString payrollShareText(qint64 tenths, const AppFormatters &formatters, const AppLocalizations &texts);

// One row of a shares card: the label and net, the details line (slip count, paid, and to pay when
// above zero) and, 4 below, a bar 8 high of the row's share of the overall net.
class PayrollShareRow final : public QWidget {
    Q_OBJECT
public:
    PayrollShareRow(const QString &label, const PayrollTotals &totals, const Money &overallNet, QWidget *parent = nullptr);

    AppAmountRow *amountRow() const { return m_amount; }
    AppText *detailsText() const { return m_details; }
    AppProgressBar *bar() const { return m_bar; }

private:
    AppAmountRow *m_amount;
    AppText *m_details;
    AppProgressBar *m_bar;
};

// A white card (inset 16) with a titled section: one share row per entry, 12 apart, or "Nothing in
// this period." without any.
class PayrollShareCard final : public AppCard {
    Q_OBJECT
public:
    struct Entry {
        QString label;
        PayrollTotals totals;
    };
    PayrollShareCard(const QString &title, const QList<Entry> &entries, const Money &overallNet, QWidget *parent = nullptr);

    AppSection *section() const { return m_section; }
    const QList<PayrollShareRow *> &rows() const { return m_rows; }
    // Null with rows.
    AppText *emptyText() const { return m_empty; }

private:
    AppSection *m_section;
    QList<PayrollShareRow *> m_rows;
    AppText *m_empty = nullptr;
};

// One loaded report, made again whenever it changes or the language does.
class PayrollReportBody final : public QWidget {
    Q_OBJECT
public:
    explicit PayrollReportBody(QWidget *parent = nullptr);

    void setReport(const PayrollReport &report);
    const std::optional<PayrollReport> &report() const { return m_report; }

    AppText *rangeText() const { return m_range; }
    PayrollTotalsGrid *grid() const { return m_grid; }
    AppCard *monthsCard() const { return m_monthsCard; }
    // Null without months.
    AppBarChart *chart() const { return m_chart; }
    PayrollShareCard *venueCard() const { return m_venues; }
    PayrollShareCard *jobCard() const { return m_jobs; }
    // Whether the two shares cards stand side by side now (from 900 wide).
    bool sharesSideBySide() const;

    static constexpr int sideBySideWidth = 900;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void arrangeShares();

    QVBoxLayout *m_column;
    std::optional<PayrollReport> m_report;
    AppText *m_range = nullptr;
    PayrollTotalsGrid *m_grid = nullptr;
    AppCard *m_monthsCard = nullptr;
    AppBarChart *m_chart = nullptr;
    PayrollShareCard *m_venues = nullptr;
    PayrollShareCard *m_jobs = nullptr;
    QBoxLayout *m_shares = nullptr;
};

// The report tab's view: the span tabs (3, 6 and 12 months, starting at six each time the view is
// made), 16 below the report through the kit's asynchronous view (loading, the failure with a
// retry, or the body).
class PayrollReportView final : public QWidget {
    Q_OBJECT
public:
    explicit PayrollReportView(ProviderContainer &container, QWidget *parent = nullptr);

    AppTabBar *spanTabs() const { return m_tabs; }
    AsyncView *asyncView() const { return m_async; }
    PayrollReportBody *body() const { return m_body; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    AppTabBar *m_tabs;
    PayrollReportBody *m_body;
    AsyncView *m_async;
};

} // namespace velmora
