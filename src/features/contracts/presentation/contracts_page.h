#pragma once

// The contracts page: the five status tabs, the search, and the contracts as cards, a page at a
// time. A card opens the contract's page.

#include "features/contracts/domain/contract.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/widgets/list_page.h"

namespace velmora {

class AppText;
enum class ContractTab;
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

    AppTabBar *tabBar() const { return m_control->tabBar(); }
    AppSearchField *searchField() const { return m_control->searchField(); }
    PagedSliverList<ContractSummary> *list() const { return m_control->listOf<ContractSummary>(); }
    AppEmptyCard *emptyCard() const { return m_control->emptyCard(); }
    QList<ContractCard *> cards() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *cardFor(const ContractSummary &summary);
    QString contractTabLabel(ContractTab tab) const;
    void retranslate();

    ListPageControl *m_control;
};

} // namespace velmora
