#pragma once

// The contracts page: the five status tabs, the search, and the contracts as cards, a page at a
// time. A card opens the contract's page.

#include "features/contracts/domain/contract.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/widgets/paged_sliver_list.h"

namespace velmora {

class AppEmptyCard;
class AppSearchField;
class AppTabBar;
class AppText;
class AppTextBlock;
class ContractStatusBadge;

// One row of the list: the status square, the customer with the status badge, the details line
// (number, version from 2, booking, event day) and the signing or drafting day. The heading row
// and the details line are drawn in one text block.
class ContractCard final : public AppCard {
    Q_OBJECT
public:
    explicit ContractCard(ContractSummary summary, QWidget *parent = nullptr);

    const ContractSummary &summary() const { return m_summary; }
    AppText *nameText() const { return m_name; }
    ContractStatusBadge *statusBadge() const { return m_badge; }
    // The heading row (the customer and the badge), then the details line.
    AppTextBlock *lines() const { return m_lines; }
    QString detailsText() const;
    AppText *dayText() const { return m_day; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    ContractSummary m_summary;
    AppText *m_name;
    ContractStatusBadge *m_badge;
    AppTextBlock *m_lines;
    int m_detailsRun = -1;
    AppText *m_day;
};

class ContractsPage final : public AppPage {
    Q_OBJECT
public:
    explicit ContractsPage(QWidget *parent = nullptr);

    AppTabBar *tabBar() const { return m_tabs; }
    AppSearchField *searchField() const { return m_search; }
    PagedSliverList<ContractSummary> *list() const { return m_list; }
    AppEmptyCard *emptyCard() const { return m_empty; }
    QList<ContractCard *> cards() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *cardFor(const ContractSummary &summary);
    void refreshEmpty();
    void retranslate();

    AppTabBar *m_tabs;
    AppSearchField *m_search;
    AppEmptyCard *m_empty;
    PagedSliverList<ContractSummary> *m_list;
    QString m_searchText;
    int m_tab = 0;
};

} // namespace velmora
