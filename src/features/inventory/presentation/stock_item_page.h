#pragma once

// The page of one stock item ("/inventory/:itemId"): what is on hand against the reorder level,
// the notes, and the item's movements newest first with the balance after each; actions to record
// a movement, edit the item and delete it.

#include "features/inventory/domain/inventory.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_tap_area.h"
#include "kit/widgets/paged_sliver_list.h"

#include <optional>

namespace velmora {

class AppBadge;
class AppButton;
class AppCard;
class AppFormatters;
class AppIconView;
class AppText;
class AsyncView;

// One movement as a row: the kind's icon in its tone, the kind, when it happened with the event,
// note and recorder, and at the end the signed change over "Balance …". A movement of an event
// opens that event.
class MovementTile final : public AppTapArea {
    Q_OBJECT
public:
    explicit MovementTile(StockMovement movement, QWidget *parent = nullptr);

    const StockMovement &movement() const { return m_movement; }
    AppIconView *iconView() const { return m_icon; }
    AppText *titleText() const { return m_title; }
    AppText *detailsText() const { return m_details; }
    AppText *changeText() const { return m_change; }
    AppText *balanceText() const { return m_balance; }

    // The change as shown: "+" before a positive one, the formatter's own minus for a negative one.
    static QString changeText(const AppFormatters &formatters, double change);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    StockMovement m_movement;
    AppIconView *m_icon;
    AppText *m_title;
    AppText *m_details;
    AppText *m_change;
    AppText *m_balance;
};

class StockItemPage final : public AppPage {
    Q_OBJECT
public:
    explicit StockItemPage(QString itemId, QWidget *parent = nullptr);

    const QString &itemId() const { return m_itemId; }
    // The item shown, once loaded.
    const std::optional<StockItem> &item() const { return m_item; }

    AsyncView *itemView() const { return m_view; }
    AppButton *recordButton() const { return m_record; }
    AppButton *editButton() const { return m_edit; }
    AppButton *deleteButton() const { return m_delete; }
    AppText *onHandText() const { return m_onHand; }
    AppText *reorderText() const { return m_reorder; }
    AppBadge *lowBadge() const { return m_low; }
    AppText *notesText() const { return m_notes; }
    PagedSliverList<StockMovement> *movements() const { return m_movements; }

    // Asks to delete the item, and deletes it when the member confirms.
    void askToDelete();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showItem(const StockItem &item);
    void retranslate();
    QWidget *tileFor(const StockMovement &movement);

    QString m_itemId;
    std::optional<StockItem> m_item;
    AsyncView *m_view;
    AppButton *m_record;
    AppButton *m_edit;
    AppButton *m_delete;
    AppCard *m_card;
    AppText *m_onHandLabel;
    AppText *m_onHand;
    AppText *m_reorder;
    AppBadge *m_low;
    AppText *m_notes;
    AppText *m_heading;
    AppText *m_noMovements;
    PagedSliverList<StockMovement> *m_movements;
};

} // namespace velmora
