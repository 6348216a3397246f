#pragma once

// The own cost and the supplier of each booked item, typed for this booking only. The fields of
// an item are made the first time it shows and kept, with what they hold, while the editor lives
// (also while the item is off the list): a new list from the menu never rewrites them, and an
// item that comes back finds its texts.

#include "core/money.h"
#include "features/bookings/domain/booking_request.h"
#include "features/catalog/domain/catalog.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace velmora {

class AppMoneyField;
class AppText;
class AppTextField;

// The texts an item's fields start with: the selection's own cost when it has one, else the
// catalog item's cost and supplier (empty when the item is unknown or has none).
struct ItemCostTexts {
    QString cost;
    QString supplier;

    friend bool operator==(const ItemCostTexts &, const ItemCostTexts &) = default;
};
ItemCostTexts itemCostTexts(const ItemSelection &selection, const std::optional<CatalogItem> &item);

// `items` with every selection of `itemId` given the cost read from the texts (a cost that is no
// number gives a line cost without a unit cost); quantity, hours and extras stay.
QList<ItemSelection> withItemCost(const QList<ItemSelection> &items, const QString &itemId, const QString &costText,
                                  const QString &supplier, const Currency &currency);

class ItemCostsEditor final : public QWidget {
    Q_OBJECT
public:
    explicit ItemCostsEditor(QWidget *parent = nullptr);

    // Shows the items in order; fields already made keep their texts.
    void setInputs(const QList<ItemSelection> &items, const QHash<QString, CatalogItem> &catalogById,
                   const Currency &currency);

    AppMoneyField *costField(const QString &itemId) const;
    AppTextField *supplierField(const QString &itemId) const;
    AppText *nameText(const QString &itemId) const;
    // The ids shown, in order.
    QStringList shownIds() const { return m_shown; }

Q_SIGNALS:
    // The whole new list after an edit.
    void changed(const QList<ItemSelection> &items);

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Block {
        QWidget *view = nullptr;
        AppText *name = nullptr;
        AppMoneyField *cost = nullptr;
        AppTextField *supplier = nullptr;
    };
    Block &blockFor(const ItemSelection &selection);
    void edited(const QString &itemId);
    void retranslate();

    QList<ItemSelection> m_items;
    QHash<QString, CatalogItem> m_catalog;
    Currency m_currency;
    QVBoxLayout *m_column;
    AppText *m_hint;
    QHash<QString, Block> m_blocks;
    QStringList m_shown;
};

} // namespace velmora
