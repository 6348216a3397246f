#pragma once

// The two sheets that change stock: the stock item sheet (a new item, or the details of one) and
// the movement sheet (bought, waste or a count correction on one item). Both write through
// `InventoryActions` and show its busy flag and failure through a `FormBinder` (keys of
// `StockItemFields` and `MovementFields`); each clears a failure left by an earlier write when it
// opens, so it never starts with another form's banner.
//
//     fireAndForget(showStockItemForm(this), "adding a stock item");
//     fireAndForget(showMovementForm(this, item), "recording a movement");
//
// A sheet belongs to the page it was opened from: it sees that page's provider scope and ends
// with none when the page goes away.

#include "features/inventory/domain/inventory.h"
#include "platform/state/providers.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>

#include <optional>

namespace velmora {

class AppChip;
class AppDateField;
class AppTabBar;
class AppText;
class AppTextField;
class AppTimeField;
class AsyncDropdownField;
class FormBinder;
struct VenueSummary;

// The stock item sheet: "Kept at …", name, category and unit, reorder level, notes.
class StockItemForm final : public AppFormSheet {
    Q_OBJECT
public:
    explicit StockItemForm(std::optional<StockItem> item, QWidget *parent = nullptr);

    const std::optional<StockItem> &item() const { return m_item; }
    AppText *keptAtText() const { return m_keptAt; }
    AppTextField *nameField() const { return m_name; }
    AsyncDropdownField *categoryField() const { return m_category; }
    AsyncDropdownField *unitField() const { return m_unit; }
    AppNumberField *reorderField() const { return m_reorder; }
    AppTextField *notesField() const { return m_notes; }

    // The details the sheet would save now (the reorder level not-a-number when it is not one).
    StockItemDetails details() const;

protected:
    // Follows the write controller, the reference lists and the selected venue.
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showKeptAt();
    void showCategories();
    void showUnits();
    void showLookups(AsyncDropdownField *field, const FutureProvider<QList<Lookup>> &options,
                     std::optional<QString> &held, const QString &key, void (StockItemForm::*again)());
    void save();

    std::optional<StockItem> m_item;
    std::optional<QString> m_categoryId;
    std::optional<QString> m_unitId;
    std::optional<QString> m_selectedVenueId;
    QString m_selectedVenueName;

    AppText *m_keptAt;
    AppTextField *m_name;
    AsyncDropdownField *m_category;
    AsyncDropdownField *m_unit;
    AppNumberField *m_reorder;
    AppTextField *m_notes;
    FormBinder *m_fields;
};

// The movement sheet of one item: the kind (Bought, Waste, Count correction), for a count whether
// fewer or more were found, the quantity, the date (the last 365 days up to today) and time, and
// the note (a reason for waste and corrections).
class MovementForm final : public AppFormSheet {
    Q_OBJECT
public:
    MovementForm(StockItem item, MovementType initialType, QWidget *parent = nullptr);

    // The kinds the sheet offers, in tab order.
    static QList<MovementType> offeredTypes();

    MovementType type() const { return m_type; }
    bool foundMore() const { return m_foundMore; }
    const QDateTime &at() const { return m_at; }

    AppText *onHandText() const { return m_onHand; }
    AppTabBar *typeTabs() const { return m_tabs; }
    AppChip *fewerChip() const { return m_fewer; }
    AppChip *moreChip() const { return m_more; }
    QWidget *foundRow() const { return m_foundRow; }
    AppNumberField *quantityField() const { return m_quantity; }
    AppDateField *dateField() const { return m_date; }
    AppTimeField *timeField() const { return m_time; }
    AppTextField *noteField() const { return m_note; }

    // The movement the sheet would record now.
    MovementInput input() const;

protected:
    // As the stock item form; it also starts the date and time from the clock's now.
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void refreshTypeTexts();
    void chooseType(MovementType type);
    void chooseFoundMore(bool more);
    void setAt(const QDateTime &at);
    void save();

    StockItem m_item;
    MovementType m_type;
    bool m_foundMore = false;
    QDateTime m_at;

    AppText *m_onHand;
    AppTabBar *m_tabs;
    QWidget *m_foundRow;
    AppChip *m_fewer;
    AppChip *m_more;
    AppNumberField *m_quantity;
    AppDateField *m_date;
    AppTimeField *m_time;
    AppTextField *m_note;
    FormBinder *m_fields;
};

// The stock item sheet over the page of `context` (a new item without `item`), and the movement
// sheet for `item` starting on `initialType`: the saved item (or the item after the movement),
// none when the sheet was closed without a write.
QCoro::Task<std::optional<StockItem>> showStockItemForm(QWidget *context, std::optional<StockItem> item = std::nullopt);
QCoro::Task<std::optional<StockItem>> showMovementForm(QWidget *context, StockItem item,
                                                       MovementType initialType = MovementType::purchase);

} // namespace velmora
