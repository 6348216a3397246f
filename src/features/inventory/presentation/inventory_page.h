#pragma once

// The inventory page ("/inventory"): the stock of the selected venue with the All stock / Low
// tabs and a search, one row per item; a row opens the item's page. "/inventory?low=1" opens on
// Low.

#include "features/inventory/domain/inventory.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_tap_area.h"
#include "kit/widgets/list_page.h"

#include <optional>

namespace velmora {

class AppBadge;
class AppButton;
class AppIconView;
class AppText;
class AppTextBlock;
class AppTextRun;
class VenueSwitcher;
struct VenueSummary;

// One stock item as a row: the stock icon (the low-stock one in the error colour when low), the
// name with a "Low" badge when low, the category and reorder level, and what is on hand at the end.
class StockTile final : public AppTapArea {
    Q_OBJECT
public:
    explicit StockTile(StockItem item, QWidget *parent = nullptr);

    const StockItem &item() const { return m_item; }
    AppText *nameText() const { return m_name; }
    AppBadge *lowBadge() const { return m_low; }
    // The name's row and the details line stand in one text block.
    AppTextBlock *body() const { return m_body; }
    const AppTextRun *detailsText() const;
    AppText *onHandText() const { return m_onHand; }
    AppIconView *iconView() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    StockItem m_item;
    AppIconView *m_icon;
    AppText *m_name;
    AppBadge *m_low;
    AppTextBlock *m_body;
    AppText *m_onHand;
};

class InventoryPage final : public AppPage {
    Q_OBJECT
public:
    explicit InventoryPage(QWidget *parent = nullptr);

    VenueSwitcher *venueSwitcher() const { return m_switcher; }
    AppButton *addButton() const { return m_add; }
    AppTabBar *tabs() const { return m_control->tabBar(); }
    AppSearchField *searchField() const { return m_control->searchField(); }
    AppEmptyCard *emptyCard() const { return m_control->emptyCard(); }
    PagedSliverList<StockItem> *list() const { return m_control->listOf<StockItem>(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    ListEmpty empty();
    void showVenue(const AsyncValue<std::optional<VenueSummary>> &venue);
    QWidget *tileFor(const StockItem &item);

    VenueSwitcher *m_switcher;
    AppButton *m_add;
    ListPageControl *m_control;
    QString m_venueName;
};

} // namespace velmora
