#pragma once

// The cards of the finance report under its summary grid: the profit card, the by-month chart, the
// by-hall card, the occupancy card and the top-sellers card. Each is a white card (inset 16) around
// a titled section, showing its part of the report in the report's order (no card sorts). The
// by-hall card is the one that acts: tapping a hall or combined space opens it in the finance
// filter (its venue too when the organization has more than one), so the report shows that space.

#include "features/reports/domain/finance_report.h"
#include "kit/design_system/app_bar_chart.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tap_area.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace velmora {

class AppAmountRow;
class AppButton;
class AppFormatters;
class AppLocalizations;
class AppProgressBar;
class AppText;
class LoadMoreRow;

// The bar groups of the by-month chart: one per month, its booked, collected and expenses money in
// major units. Labels are the short month name upper-cased, followed by a space and the year
// modulo 100 when the first and the last month fall in different years ("NOV 25", "JAN 26").
QList<AppBarGroup> monthChartGroups(const QList<MonthFigures> &months, const AppFormatters &formatters);
// The chart's three series: Booked, Collected and Expenses in their fixed colours.
QList<AppChartSeries> monthChartSeries(const AppLocalizations &texts);

// A hall's occupancy in hundredths of a percent: 0 without days, else days booked times 10000 over
// the days, the fraction dropped.
qint64 occupancyRate(qint64 daysBooked, qint64 days);
// The rate as a whole percent (halves away from zero) followed by "%".
QString occupancyPercentText(const AppFormatters &formatters, qint64 rate);

// A white card with an inset of 16 around a section with a title and an optional subtitle; the body
// is built again from the card's data on a language change.
class FinanceReportCard : public AppCard {
    Q_OBJECT
public:
    AppSection *section() const { return m_section; }
    // The section's body (rebuilt on every change).
    QWidget *body() const { return m_body; }
    // The loading row under the rows made so far of a card whose rows come a page at a time; null
    // once every row is made (or on a card without such rows).
    LoadMoreRow *moreRow() const;
    // How many rows such a card makes at once: the page of the kit's paged lists.
    static constexpr qsizetype rowsPageSize = 30;

protected:
    explicit FinanceReportCard(QWidget *parent = nullptr);
    void changeEvent(QEvent *event) override;
    // Replaces the body by a new one built by `build` into its column.
    void rebuild();
    virtual void fill(QVBoxLayout *column, const AppLocalizations &texts, const AppFormatters &formatters) = 0;
    virtual QString title(const AppLocalizations &texts) const = 0;
    virtual QString subtitle(const AppLocalizations &) const { return {}; }
    // "Nothing in this period." in the secondary colour.
    static AppText *nothingText(const AppLocalizations &texts);
    // Adds `count` rows to `column` a page at a time, as the kit's paged lists show a list that
    // arrives whole: a page now (or as many as were made before the body was built again), then a
    // loading row that makes the next page once it comes on screen. `makeRow(i)` makes row i. A
    // report may list hundreds of halls, and a row is several widgets: those below the fold are
    // made only when the member scrolls to them.
    void addRowsInPages(QVBoxLayout *column, qsizetype count, std::function<QWidget *(qsizetype)> makeRow);

private:
    void appendRowsPage();

    AppSection *m_section;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_pagedColumn = nullptr;
    qsizetype m_pagedCount = 0;
    qsizetype m_pagedMade = 0;
    // The rows to make at once when the body is built again (a language change keeps what was seen).
    qsizetype m_pagedWanted = rowsPageSize;
    std::function<QWidget *(qsizetype)> m_makeRow;
    QPointer<LoadMoreRow> m_more;
};

// Revenue, costs, profit (emphasised: red below zero, green otherwise) and the margin when there is
// one; the "Profit by item" button ("/reports/items"); with two months or more, each month's profit.
class ProfitCard final : public FinanceReportCard {
    Q_OBJECT
public:
    explicit ProfitCard(const ProfitSummary &profit, QWidget *parent = nullptr);

    // The amount rows in order: Revenue, Costs, Profit, then Margin when shown.
    const QList<AppAmountRow *> &amountRows() const { return m_amounts; }
    const QList<AppAmountRow *> &monthRows() const { return m_months; }
    AppButton *itemsButton() const { return m_itemsButton; }

protected:
    void fill(QVBoxLayout *column, const AppLocalizations &texts, const AppFormatters &formatters) override;
    QString title(const AppLocalizations &texts) const override;
    QString subtitle(const AppLocalizations &texts) const override;

private:
    ProfitSummary m_profit;
    QList<AppAmountRow *> m_amounts;
    QList<AppAmountRow *> m_months;
    AppButton *m_itemsButton = nullptr;
};

// "By month": the three-series bar chart of the months (180 high); without months only the title.
class MonthChartCard final : public FinanceReportCard {
    Q_OBJECT
public:
    explicit MonthChartCard(const QList<MonthFigures> &months, QWidget *parent = nullptr);

    // The chart, or null without months.
    AppBarChart *chart() const { return m_chart; }

protected:
    void fill(QVBoxLayout *column, const AppLocalizations &texts, const AppFormatters &formatters) override;
    QString title(const AppLocalizations &texts) const override;

private:
    QList<MonthFigures> m_months;
    AppBarChart *m_chart = nullptr;
};

// One row of the by-hall card: the icon in a pale 44 square, the title over the details, the amount
// at the end (red below zero). Tappable when it opens a space.
class ReportSpaceRow final : public AppTapArea {
    Q_OBJECT
public:
    ReportSpaceRow(const AppIcon &icon, const QString &title, const QString &details, const QString &amount,
                   bool negative, QWidget *parent = nullptr);

    AppText *titleText() const { return m_title; }
    AppText *detailsText() const { return m_details; }
    AppText *amountText() const { return m_amount; }
    const AppIcon &icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppIcon m_icon;
    AppText *m_title;
    AppText *m_details;
    AppText *m_amount;
};

// "By hall": a row per space (the venue's name before the space's when the spaces belong to two
// venues or more), then the expenses on no hall when there are any. Tapping a hall or combined
// space opens it in the finance filter; a space of a kind this client does not know does nothing.
class ByHallCard final : public FinanceReportCard {
    Q_OBJECT
public:
    explicit ByHallCard(const FinanceReport &report, QWidget *parent = nullptr);

    // One row per space, then the unassigned expenses' row when shown: those made so far (a page
    // at a time, see `moreRow()`).
    const QList<ReportSpaceRow *> &rows() const { return m_rows; }
    // Opens the space at `index` of the report's spaces (what a tap on its row does).
    void openSpace(qsizetype index);

protected:
    void fill(QVBoxLayout *column, const AppLocalizations &texts, const AppFormatters &formatters) override;
    QString title(const AppLocalizations &texts) const override;
    QString subtitle(const AppLocalizations &texts) const override;

private:
    ReportSpaceRow *makeRow(qsizetype index);

    FinanceReport m_report;
    qsizetype m_venueCount = 0;
    QList<ReportSpaceRow *> m_rows;
};

// "Occupancy by hall": per hall its name, "N of M days", the percent and a bar 8 high.
class OccupancyCard final : public FinanceReportCard {
    Q_OBJECT
public:
    struct Row {
        AppText *name = nullptr;
        AppText *days = nullptr;
        AppText *percent = nullptr;
        AppProgressBar *bar = nullptr;
    };

    explicit OccupancyCard(const QList<HallOccupancy> &halls, QWidget *parent = nullptr);

    // The rows made so far, in the halls' order (a page at a time, see `moreRow()`).
    const QList<Row> &rows() const { return m_rows; }
    // "Nothing in this period." when there are no halls, else null.
    AppText *emptyText() const { return m_empty; }

protected:
    void fill(QVBoxLayout *column, const AppLocalizations &texts, const AppFormatters &formatters) override;
    QString title(const AppLocalizations &texts) const override;
    QString subtitle(const AppLocalizations &texts) const override;

private:
    QWidget *makeRow(const HallOccupancy &hall);

    QList<HallOccupancy> m_halls;
    QList<Row> m_rows;
    AppText *m_empty = nullptr;
};

// "Top sellers": per item its rank, its name over the kind and the bookings, and its revenue.
class TopSellersCard final : public FinanceReportCard {
    Q_OBJECT
public:
    struct Row {
        AppText *rank = nullptr;
        AppText *name = nullptr;
        AppText *details = nullptr;
        AppText *revenue = nullptr;
    };

    explicit TopSellersCard(const QList<TopItem> &items, QWidget *parent = nullptr);

    const QList<Row> &rows() const { return m_rows; }
    AppText *emptyText() const { return m_empty; }

protected:
    void fill(QVBoxLayout *column, const AppLocalizations &texts, const AppFormatters &formatters) override;
    QString title(const AppLocalizations &texts) const override;
    QString subtitle(const AppLocalizations &texts) const override;

private:
    QList<TopItem> m_items;
    QList<Row> m_rows;
    AppText *m_empty = nullptr;
};

// The kind label of a sold item: the catalog's name of its kind, else the server's name of a kind
// this client does not know (trimmed), else "Unknown".
QString reportKindLabel(const QWidget *context, const std::optional<CatalogKind> &kind,
                        const std::optional<QString> &kindName);

} // namespace velmora
