#pragma once

// The item profit page ("/reports/items"): what each catalog item sold, cost and earned in the
// period the reports share, for the finance venue (no hall filter) and one kind or every kind, in
// the server's order. Back to "/reports".

#include "features/reports/domain/finance_report.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_surfaces.h"

#include <QList>

#include <optional>

class QVBoxLayout;

namespace velmora {

class AppChip;
class AppTabBar;
class AppText;
class AsyncView;
class FinanceVenueFilter;
class ProviderContainer;

// The white card of the items: one row per item (its name isolated for either direction, the kind,
// bookings and units sold, the revenue and cost; the profit at the end with the margin under it),
// or "Nothing in this period." without items.
class ItemProfitList final : public AppCard {
    Q_OBJECT
public:
    struct Row {
        AppText *name = nullptr;
        AppText *details = nullptr;
        AppText *money = nullptr;
        AppText *profit = nullptr;
        // Null when the item has no margin.
        AppText *margin = nullptr;
    };

    explicit ItemProfitList(QWidget *parent = nullptr);

    void setItems(const QList<ItemProfit> &items);
    const QList<Row> &rows() const { return m_rows; }
    AppText *emptyText() const { return m_empty; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    QList<ItemProfit> m_items;
    QList<Row> m_rows;
    AppText *m_empty = nullptr;
    QWidget *m_body = nullptr;
};

class ItemProfitPage final : public AppPage {
    Q_OBJECT
public:
    explicit ItemProfitPage(QWidget *parent = nullptr);

    FinanceVenueFilter *venueFilter() const { return m_filter; }
    AppTabBar *periodTabs() const { return m_tabs; }
    // "All", then Food, Drinks, Services, Packages, Equipment.
    const QList<AppChip *> &kindChips() const { return m_kindChips; }
    AsyncView *itemsView() const { return m_async; }
    ItemProfitList *items() const { return m_list; }
    ReportPeriod period() const { return m_period; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showPeriod(ReportPeriod period);
    void showKinds(const QSet<CatalogKind> &kinds);
    void chooseKind(std::optional<CatalogKind> kind);

    FinanceVenueFilter *m_filter;
    AppTabBar *m_tabs;
    QList<AppChip *> m_kindChips;
    QWidget *m_listHost;
    AsyncView *m_async = nullptr;
    ItemProfitList *m_list = nullptr;
    ReportPeriod m_period = ReportPeriod::lastThreeMonths;
};

} // namespace velmora
