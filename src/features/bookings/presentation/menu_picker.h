#pragma once

// The picker of a booking's catalog items: at most one package, one food menu and one drinks
// menu (food and drinks with their extras), and any number of services and equipment, counted or
// switched on, with hours for what is priced by the hour. It holds no selection of its own: it
// shows the catalog it is given against the selections it is given and reports every change as
// the complete new list. Free of the editor: the public booking flow shows the same picker.

#include "features/bookings/domain/booking_request.h"
#include "features/bookings/presentation/venue_catalog.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace velmora {

class AppChip;
class AppIconButton;
class AppQuantityStepper;
class AppSwitch;
class AppText;
class AppIconView;

// The list operations of the picker: each gives the complete new list.
namespace MenuSelections {
// The first selection of `itemId`, or none.
std::optional<ItemSelection> selectedOf(const QList<ItemSelection> &selected, const QString &itemId);
// `selected` without the selections of the ids, in order.
QList<ItemSelection> without(const QList<ItemSelection> &selected, const QSet<QString> &ids);
// Without `itemId`, then `selection` appended when there is one.
QList<ItemSelection> set(const QList<ItemSelection> &selected, const QString &itemId,
                         const std::optional<ItemSelection> &selection);
// Without every item of the kind's list, then a new selection of `itemId` appended when given.
// Selections of items the list does not hold are never touched.
QList<ItemSelection> choose(const QList<ItemSelection> &selected, const QList<CatalogItem> &kindItems,
                            const std::optional<QString> &itemId);
// The extra switched on (appended at the end of the extras) or off; quantity and cost stay.
QList<ItemSelection> switchExtra(const QList<ItemSelection> &selected, const QString &itemId, const QString &extra,
                                 bool on);
// A counted item's new quantity: 0 removes it.
QList<ItemSelection> setQuantity(const QList<ItemSelection> &selected, const QString &itemId, int quantity);
// A switched item on (quantity 1, 1 hour when priced per hour) or off.
QList<ItemSelection> switchItem(const QList<ItemSelection> &selected, const CatalogItem &item, bool on);
// A selected per-hour item's hours.
QList<ItemSelection> setHours(const QList<ItemSelection> &selected, const QString &itemId, int hours);
} // namespace MenuSelections

// What an item costs in the chosen space, as the quote charges it: the hall price of the space's
// halls (the dearest of them for a combined space), per the item's unit; the item's own price
// without a space or a hall price there.
Price itemPriceIn(const CatalogItem &item, const QStringList &hallIds);
// The same for one of its extras: the hall's price of the extra, per the extra's unit.
Price extraPriceIn(const CatalogItem &item, const CatalogExtra &extra, const QStringList &hallIds);

// Whether an item is counted with a quantity stepper: equipment, or priced per unit.
bool isCountedItem(const CatalogItem &item);
// The quantity the venue owns of an equipment item, when owned counts are shown; else none.
std::optional<int> ownedCountOf(const CatalogItem &item, bool showOwned);

// The limits of a counted item's quantity stepper.
struct MenuStepLimits {
    int minimum = 0;
    int maximum = 9999;
    int step = 1;

    friend bool operator==(const MenuStepLimits &, const MenuStepLimits &) = default;
};
// With q the current quantity (0 without a selection): the maximum is the larger of the free count
// and q when a free count is given (more than is free may stay but not grow), else the owned count
// when shown, else 9999; the step is 10 from 50 owned up, else 1.
MenuStepLimits menuStepLimits(int quantity, std::optional<int> freeCount, std::optional<int> owned);

class MenuPicker final : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        VenueCatalog catalog;
        QList<ItemSelection> selected;
        QHash<QString, int> freeCounts; // by item name; empty when not known
        bool showOwned = false;
        QStringList hallIds; // the halls of the chosen space; empty without one
    };

    explicit MenuPicker(QWidget *parent = nullptr);

    // Shows the inputs: a new catalog builds the groups again; a new selection or new free counts
    // update the views in place.
    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return m_inputs; }

    // The views, for tests: the chips of a single-choice kind (the "None" chip first), the extra
    // chips of its chosen item, and the controls of a counted item.
    QList<AppChip *> choiceChips(CatalogKind kind) const;
    QList<AppChip *> extraChips(CatalogKind kind) const;
    AppQuantityStepper *quantityStepper(const QString &itemId) const;
    AppQuantityStepper *hoursStepper(const QString &itemId) const;
    AppSwitch *itemSwitch(const QString &itemId) const;
    AppIconButton *removeButton(const QString &itemId) const;
    AppText *detailText(const QString &itemId) const;
    AppText *shortageText(const QString &itemId) const;
    AppText *emptyText() const { return m_empty; }

Q_SIGNALS:
    // The complete new list after a change.
    void changed(const QList<ItemSelection> &selections);

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Choice {
        CatalogKind kind = CatalogKind::food;
        QWidget *group = nullptr;
        AppText *title = nullptr;
        AppChip *none = nullptr;
        QList<AppChip *> chips;   // one per item of the kind, in order
        QWidget *extrasRow = nullptr;
        QList<AppChip *> extras;  // of the chosen item
        QString extrasOf;         // the item whose extras are shown
    };
    struct Counted {
        CatalogItem item;
        AppText *name = nullptr;
        AppText *detail = nullptr;
        AppText *shortage = nullptr;
        AppIconButton *remove = nullptr;
        AppQuantityStepper *quantity = nullptr;
        AppSwitch *toggle = nullptr;
        AppQuantityStepper *hours = nullptr;
    };

    void rebuild();
    void refresh();
    void retranslate();
    void refreshChoice(Choice &choice);
    void refreshCounted(Counted &counted);
    void emitChange(const QList<ItemSelection> &next);

    Inputs m_inputs;
    QVBoxLayout *m_column;
    AppText *m_empty;
    QList<QWidget *> m_groups;
    QList<AppText *> m_groupTitles;
    QList<CatalogKind> m_groupKinds;
    QList<Choice> m_choices;
    QHash<QString, Counted> m_counted;
};

} // namespace velmora
