/*
 * Offers the venue's catalog as a menu and turns each press into a new list of selections. The
 * functions in `MenuSelections` compute that list without touching the one they are given, and
 * `emitChange` sends it out; the picker does not keep it. The owner has to pass it back through
 * `setInputs`, which redraws from `m_inputs`. A new catalog goes through `rebuild`, which makes
 * the widgets, and anything else through `refresh`, which only updates them.
 */
#include "features/bookings/presentation/menu_picker.h"

#include "features/catalog/presentation/catalog_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_quantity_stepper.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

namespace MenuSelections {

namespace {

// A new selection: quantity 1, no hours, no extras, no cost.
ItemSelection freshSelection(const QString &itemId)
{
    ItemSelection selection;
    selection.itemId = itemId;
    return selection;
}

} // namespace

// The first match counts if an item is listed more than once.
std::optional<ItemSelection> selectedOf(const QList<ItemSelection> &selected, const QString &itemId)
{
    for (const ItemSelection &selection : selected)
        if (selection.itemId == itemId)
            return selection;
    return std::nullopt;
}

QList<ItemSelection> without(const QList<ItemSelection> &selected, const QSet<QString> &ids)
{
    QList<ItemSelection> kept;
    for (const ItemSelection &selection : selected)
        if (!ids.contains(selection.itemId))
            kept << selection;
    return kept;
}

// The base of the other changes: it drops every selection of the item, then adds the new one at
// the end, or nothing for none. Setting a in a, b, c gives b, c, a.
QList<ItemSelection> set(const QList<ItemSelection> &selected, const QString &itemId,
                         const std::optional<ItemSelection> &selection)
{
    QList<ItemSelection> next = without(selected, {itemId});
    if (selection)
        next << *selection;
    return next;
}

// Clears all items of the kind before adding the chosen one, which keeps the kind to a single
// choice. Selections of other kinds stay. The new one starts afresh, with nothing carried over
// from the item it replaces; without an id the kind ends up empty.
QList<ItemSelection> choose(const QList<ItemSelection> &selected, const QList<CatalogItem> &kindItems,
                            const std::optional<QString> &itemId)
{
    QSet<QString> ids;
    for (const CatalogItem &item : kindItems)
        ids.insert(item.id);
    QList<ItemSelection> next = without(selected, ids);
    if (itemId)
        next << freshSelection(*itemId);
    return next;
}

QList<ItemSelection> switchExtra(const QList<ItemSelection> &selected, const QString &itemId, const QString &extra,
                                 bool on)
{
    ItemSelection selection = selectedOf(selected, itemId).value_or(freshSelection(itemId));
    // Removed first in both cases, so an extra switched on twice is still listed once.
    selection.extras.removeAll(extra);
    if (on)
        selection.extras << extra;
    return set(selected, itemId, selection);
}

// Zero or less takes the item off the list. A positive number selects an item not yet selected,
// and keeps the extras, hours and cost of one that is.
QList<ItemSelection> setQuantity(const QList<ItemSelection> &selected, const QString &itemId, int quantity)
{
    if (quantity <= 0)
        return set(selected, itemId, std::nullopt);
    ItemSelection selection = selectedOf(selected, itemId).value_or(freshSelection(itemId));
    selection.quantity = quantity;
    return set(selected, itemId, selection);
}

QList<ItemSelection> switchItem(const QList<ItemSelection> &selected, const CatalogItem &item, bool on)
{
    if (!on)
        return set(selected, item.id, std::nullopt);
    ItemSelection selection = freshSelection(item.id);
    // An hourly item starts with one hour, the lowest value its stepper offers; other items have
    // no hours at all.
    if (item.details.price.unit == PricingUnit::perHour)
        selection.hours = 1;
    return set(selected, item.id, selection);
}

// Unlike `setQuantity`, this never selects: the list comes back unchanged when the item is not on
// it.
QList<ItemSelection> setHours(const QList<ItemSelection> &selected, const QString &itemId, int hours)
{
    std::optional<ItemSelection> selection = selectedOf(selected, itemId);
    if (!selection)
        return selected;
    selection->hours = hours;
    return set(selected, itemId, selection);
}

} // namespace MenuSelections

namespace {

// The result points into `item` and holds only as long as it does. Null when none of the halls has
// a price of its own; of two equal prices the first stays.
const HallPrice *dearestHallPrice(const CatalogItem &item, const QStringList &hallIds)
{
    const HallPrice *dearest = nullptr;
    for (const HallPrice &price : item.details.hallPrices) {
        if (hallIds.contains(price.hallId) && (!dearest || price.money > dearest->money))
            dearest = &price;
    }
    return dearest;
}

} // namespace

// A booking over several halls pays the highest of their prices: with 100 in one and 150 in the
// other the price is 150. A hall replaces just the amount, the unit remains the item's.
Price itemPriceIn(const CatalogItem &item, const QStringList &hallIds)
{
    if (const HallPrice *hall = dearestHallPrice(item, hallIds))
        return Price{hall->money, item.details.price.unit};
    return item.details.price;
}

// The hall is picked by the item's price, not the extra's, so both prices come from the same hall.
// If that hall has no amount for the extra, the extra's own price holds.
Price extraPriceIn(const CatalogItem &item, const CatalogExtra &extra, const QStringList &hallIds)
{
    if (const HallPrice *hall = dearestHallPrice(item, hallIds)) {
        if (const std::optional<Money> money = hall->extras.value(extra.name))
            return Price{*money, extra.price.unit};
    }
    return extra.price;
}

// Equipment is counted whatever its pricing unit, other kinds only when priced per unit. The
// answer decides between a quantity stepper and a switch in `rebuild`.
bool isCountedItem(const CatalogItem &item)
{
    return item.kind() == CatalogKind::equipment || item.details.price.unit == PricingUnit::perUnit;
}

// None also removes the owned count from the stepper's limits, as `refreshCounted` passes this
// result on to `menuStepLimits`.
std::optional<int> ownedCountOf(const CatalogItem &item, bool showOwned)
{
    if (!showOwned)
        return std::nullopt;
    if (const auto *equipment = std::get_if<EquipmentSpecifics>(&item.details.specifics))
        return equipment->quantity;
    return std::nullopt;
}

MenuStepLimits menuStepLimits(int quantity, std::optional<int> freeCount, std::optional<int> owned)
{
    MenuStepLimits limits;
    // The free count goes before the owned one, but never below what is already selected: with 3
    // free and 5 selected the maximum is 5, so showing the stepper does not cut the selection.
    if (freeCount)
        limits.maximum = std::max(*freeCount, quantity);
    else if (owned)
        limits.maximum = *owned;
    // From 50 owned pieces the stepper moves by tens: 49 gives a step of 1, 50 a step of 10. An
    // unknown count gives 1.
    limits.step = owned && *owned >= 50 ? 10 : 1;
    return limits;
}

namespace {

constexpr int menuMaxHours = 24;

// These kinds are shown as chips with one choice at most; the rest get a row per item.
bool isSingleChoiceKind(CatalogKind kind)
{
    return kind == CatalogKind::food || kind == CatalogKind::drinks || kind == CatalogKind::packages;
}

} // namespace

MenuPicker::MenuPicker(QWidget *parent)
    : QWidget(parent), m_column(new QVBoxLayout(this)), m_empty(new AppText(QString(), AppTextStyle::bodyMedium))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(AppGaps::xxl);
    m_empty->setColor(QColor::fromRgba(AppColors::mutedInk));
    m_column->addWidget(m_empty);
    rebuild();
}

void MenuPicker::setInputs(Inputs inputs)
{
    // Compared before the old inputs are overwritten. A new selection, other halls or other free
    // counts keep the widgets, so a stepper survives the change that its own press caused.
    const bool newCatalog = inputs.catalog != m_inputs.catalog || inputs.showOwned != m_inputs.showOwned;
    m_inputs = std::move(inputs);
    if (newCatalog)
        rebuild();
    else
        refresh();
}

void MenuPicker::rebuild()
{
    // Deleting a group deletes its widgets and takes it out of the column. The lists cleared below
    // point at those widgets, so none of them may outlive this loop.
    for (QWidget *group : std::as_const(m_groups))
        delete group;
    m_groups.clear();
    m_groupTitles.clear();
    m_groupKinds.clear();
    m_choices.clear();
    m_counted.clear();

    for (CatalogKind kind : venueCatalogKinds()) {
        // A kind without items gets no heading; when that is so for all kinds, the text about the
        // empty catalog shows instead.
        const QList<CatalogItem> items = m_inputs.catalog.value(kind);
        if (items.isEmpty())
            continue;
        auto *group = new QWidget;
        auto *groupColumn = new QVBoxLayout(group);
        groupColumn->setContentsMargins(0, 0, 0, 0);
        groupColumn->setSpacing(AppGaps::m);
        auto *header = new QHBoxLayout;
        header->setSpacing(AppGaps::m);
        header->addWidget(new AppIconView(catalogKindIcon(kind), 18, QColor::fromRgba(AppColors::primary)));
        auto *title = new AppText(QString(), AppTextStyle::titleSmall);
        header->addWidget(title, 1);
        groupColumn->addLayout(header);
        m_groupTitles << title;
        m_groupKinds << kind;

        if (isSingleChoiceKind(kind)) {
            Choice choice;
            choice.kind = kind;
            choice.group = group;
            auto *chipsHost = new QWidget;
            auto *chips = new AppWrapLayout(chipsHost, 8, 8);
            choice.none = new AppChip(QString());
            chips->addWidget(choice.none);
            // The slots read `m_inputs.selected` at the press and do not capture it, so each press
            // starts from the list last given to `setInputs`.
            connect(choice.none, &AppChip::changed, this, [this, kind] {
                emitChange(MenuSelections::choose(m_inputs.selected, m_inputs.catalog.value(kind), std::nullopt));
            });
            // One chip per item in catalog order; `refreshChoice` pairs chips and items by index.
            for (const CatalogItem &item : items) {
                auto *chip = new AppChip(QString());
                chips->addWidget(chip);
                choice.chips << chip;
                connect(chip, &AppChip::changed, this, [this, kind, id = item.id] {
                    emitChange(MenuSelections::choose(m_inputs.selected, m_inputs.catalog.value(kind), id));
                });
            }
            groupColumn->addWidget(chipsHost);
            // Stays empty here, because the extras depend on the chosen item; `refreshChoice`
            // fills the row.
            choice.extrasRow = new QWidget;
            new AppWrapLayout(choice.extrasRow, 8, 8);
            groupColumn->addWidget(choice.extrasRow);
            m_choices << choice;
        } else {
            for (const CatalogItem &item : items) {
                Counted counted;
                // A copy is enough, as a changed catalog rebuilds every row.
                counted.item = item;
                auto *row = new QWidget;
                auto *line = new QHBoxLayout(row);
                line->setContentsMargins(0, 0, 0, 0);
                line->setSpacing(AppGaps::m);
                auto *texts = new QVBoxLayout;
                texts->setSpacing(AppGaps::xxs);
                counted.name = new AppText(item.name(), AppTextStyle::bodyMedium);
                counted.detail = new AppText(QString(), AppTextStyle::bodySmall);
                counted.detail->setColor(QColor::fromRgba(AppColors::mutedInk));
                counted.shortage = new AppText(QString(), AppTextStyle::bodySmall);
                counted.shortage->setColor(QColor::fromRgba(AppColors::error));
                texts->addWidget(counted.name);
                texts->addWidget(counted.detail);
                texts->addWidget(counted.shortage);
                line->addLayout(texts, 1);
                counted.remove = new AppIconButton(AppIcon::named(QStringLiteral("close")), QString(), 20);
                line->addWidget(counted.remove);
                const QString id = item.id;
                connect(counted.remove, &AppIconButton::clicked, this,
                        [this, id] { emitChange(MenuSelections::set(m_inputs.selected, id, std::nullopt)); });
                if (isCountedItem(item)) {
                    // A wide range to start with; `refreshCounted` sets the real one before this
                    // function returns, through `retranslate`.
                    counted.quantity = new AppQuantityStepper(0, 0, 9999);
                    line->addWidget(counted.quantity);
                    connect(counted.quantity, &AppQuantityStepper::changed, this,
                            [this, id](int value) { emitChange(MenuSelections::setQuantity(m_inputs.selected, id, value)); });
                } else {
                    counted.toggle = new AppSwitch;
                    counted.toggle->setAccessibleName(item.name());
                    line->addWidget(counted.toggle);
                    connect(counted.toggle, &AppSwitch::toggled, this, [this, item](bool on) {
                        emitChange(MenuSelections::switchItem(m_inputs.selected, item, on));
                    });
                    // Only a switched item gets an hours stepper. Equipment priced per hour counts
                    // pieces and has none.
                    if (item.details.price.unit == PricingUnit::perHour) {
                        counted.hours = new AppQuantityStepper(1, 1, menuMaxHours);
                        line->addWidget(counted.hours);
                        connect(counted.hours, &AppQuantityStepper::changed, this,
                                [this, id](int value) { emitChange(MenuSelections::setHours(m_inputs.selected, id, value)); });
                    }
                }
                groupColumn->addWidget(row);
                m_counted.insert(id, counted);
            }
        }
        m_column->addWidget(group);
        m_groups << group;
    }
    m_empty->setVisible(m_groups.isEmpty());
    retranslate();
}

void MenuPicker::refresh()
{
    for (Choice &choice : m_choices)
        refreshChoice(choice);
    for (Counted &counted : m_counted)
        refreshCounted(counted);
}

void MenuPicker::refreshChoice(Choice &choice)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const QList<CatalogItem> items = m_inputs.catalog.value(choice.kind);
    std::optional<CatalogItem> chosen;
    // If several items of the kind are selected, the first in catalog order is shown as chosen, so
    // one chip at most is lit.
    for (const CatalogItem &item : items)
        if (!chosen && MenuSelections::selectedOf(m_inputs.selected, item.id))
            chosen = item;
    choice.none->setLabel(texts.menuNone());
    choice.none->setSelected(!chosen);
    for (qsizetype i = 0; i < items.size() && i < choice.chips.size(); ++i) {
        QStringList parts{items[i].name(), priceText(texts, formatters, itemPriceIn(items[i], m_inputs.hallIds))};
        // An item no longer offered stays in the menu with a note, so a booking that has it still
        // shows it.
        if (!items[i].details.isActive)
            parts << texts.menuNoLongerOffered();
        choice.chips[i]->setLabel(formatters.details(parts));
        choice.chips[i]->setSelected(chosen && chosen->id == items[i].id);
    }

    const QList<CatalogExtra> extras = chosen ? extrasOf(chosen->details.specifics) : QList<CatalogExtra>();
    // From here on this name hides the function called just above, so the extras have to be read
    // first.
    const QString extrasOf = extras.isEmpty() ? QString() : chosen->id;
    // The extra chips are made again only when they belong to another item or their number
    // differs. Switching one extra keeps them all, including the chip being pressed. Going from an
    // item with two extras to one with none empties the id, deletes both chips and hides the row.
    if (extrasOf != choice.extrasOf || choice.extras.size() != extras.size()) {
        qDeleteAll(choice.extras);
        choice.extras.clear();
        choice.extrasOf = extrasOf;
        for (const CatalogExtra &extra : extras) {
            auto *chip = new AppChip(QString(), false, AppIcon::named(QStringLiteral("add")));
            choice.extrasRow->layout()->addWidget(chip);
            choice.extras << chip;
            // The id and name are captured by value, since the chip outlives this call.
            connect(chip, &AppChip::changed, this, [this, id = extrasOf, name = extra.name](bool on) {
                emitChange(MenuSelections::switchExtra(m_inputs.selected, id, name, on));
            });
        }
    }
    choice.extrasRow->setVisible(!choice.extras.isEmpty());
    const std::optional<ItemSelection> selection =
        chosen ? MenuSelections::selectedOf(m_inputs.selected, chosen->id) : std::nullopt;
    for (qsizetype i = 0; i < extras.size(); ++i) {
        choice.extras[i]->setLabel(formatters.details(
            {extras[i].name, priceText(texts, formatters, extraPriceIn(*chosen, extras[i], m_inputs.hallIds))}));
        choice.extras[i]->setSelected(selection && selection->extras.contains(extras[i].name));
    }
}

void MenuPicker::refreshCounted(Counted &counted)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const CatalogItem &item = counted.item;
    const std::optional<ItemSelection> selection = MenuSelections::selectedOf(m_inputs.selected, item.id);
    const std::optional<int> owned = ownedCountOf(item, m_inputs.showOwned);
    // Free counts are looked up by the item's name, not its id. An entry means there is a shortage
    // to tell: its presence alone shows the red line, even with a count of 0.
    const std::optional<int> free =
        m_inputs.freeCounts.contains(item.name()) ? std::optional<int>(m_inputs.freeCounts.value(item.name())) : std::nullopt;

    QStringList parts{priceText(texts, formatters, itemPriceIn(item, m_inputs.hallIds))};
    if (owned)
        parts << texts.menuOwned(formatters.number(*owned));
    if (!item.details.isActive)
        parts << texts.menuNoLongerOffered();
    counted.name->setText(item.name());
    counted.detail->setText(formatters.details(parts));
    counted.shortage->setVisible(free.has_value());
    counted.shortage->setText(free ? texts.menuOnlyFree(formatters.number(*free)) : QString());

    const bool perHour = item.details.price.unit == PricingUnit::perHour;
    counted.remove->setToolTip(kit.remove());
    counted.remove->setAccessibleName(kit.remove());
    // A selected hourly item shows its hours in place of the switch, and the hours cannot go below
    // 1, so this button is the way to take it off.
    counted.remove->setVisible(perHour && selection.has_value());
    if (counted.quantity) {
        const int quantity = selection ? selection->quantity : 0;
        const MenuStepLimits limits = menuStepLimits(quantity, free, owned);
        counted.quantity->setStep(limits.step);
        // The range goes before the value, as the new quantity may lie outside the old range.
        counted.quantity->setRange(limits.minimum, limits.maximum);
        counted.quantity->setValue(quantity);
        counted.quantity->setTooltips(kit.pickerDecrease(), kit.pickerIncrease());
        // The formatters are looked up at each call, so numbers follow the current language.
        counted.quantity->setFormat([this](int value) { return AppFormatters::of(this).number(value); });
    }
    if (counted.toggle) {
        // Switch and hours take turns: off shows the switch, on shows the hours. An item not
        // priced per hour keeps its switch in both states.
        const bool showsHours = perHour && selection.has_value();
        counted.toggle->setVisible(!showsHours);
        counted.toggle->setValue(selection.has_value());
        if (counted.hours) {
            counted.hours->setVisible(showsHours);
            // A selection that came without hours shows 1; the list itself is not changed by that.
            counted.hours->setValue(selection ? selection->hours.value_or(1) : 1);
            counted.hours->setTooltips(kit.pickerDecrease(), kit.pickerIncrease());
            counted.hours->setFormat(
                [this](int value) { return AppLocalizations::of(this).hoursCount(value, AppFormatters::of(this).number(value)); });
        }
    }
}

void MenuPicker::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_empty->setText(texts.menuCatalogEmpty());
    // Titles and kinds are filled side by side in `rebuild`, so the same index belongs to the same
    // group.
    for (qsizetype i = 0; i < m_groupTitles.size(); ++i)
        m_groupTitles[i]->setText(CatalogLabels::catalogKind(texts, m_groupKinds[i]));
    // Every label holding a name, price or count is written there, so a change of language has to
    // end in a full refresh.
    refresh();
}

// `m_inputs` stays as it was. Until the owner calls `setInputs` with the new list, the next press
// starts from the old one.
void MenuPicker::emitChange(const QList<ItemSelection> &next)
{
    Q_EMIT changed(next);
}

// The chip for no choice comes first, so the item at catalog index 0 has chip 1. Empty for a kind
// that is not shown as chips or has no items.
QList<AppChip *> MenuPicker::choiceChips(CatalogKind kind) const
{
    for (const Choice &choice : m_choices)
        if (choice.kind == kind)
            return QList<AppChip *>{choice.none} + choice.chips;
    return {};
}

// Empty while nothing is chosen. The pointers last only until another item is chosen or the
// catalog changes.
QList<AppChip *> MenuPicker::extraChips(CatalogKind kind) const
{
    for (const Choice &choice : m_choices)
        if (choice.kind == kind)
            return choice.extras;
    return {};
}

// Null for an unknown id, for an item shown as a chip and for one with a switch. The other lookups
// by id likewise give null where the item has no such widget.
AppQuantityStepper *MenuPicker::quantityStepper(const QString &itemId) const
{
    return m_counted.value(itemId).quantity;
}

AppQuantityStepper *MenuPicker::hoursStepper(const QString &itemId) const
{
    return m_counted.value(itemId).hours;
}

AppSwitch *MenuPicker::itemSwitch(const QString &itemId) const
{
    return m_counted.value(itemId).toggle;
}

AppIconButton *MenuPicker::removeButton(const QString &itemId) const
{
    return m_counted.value(itemId).remove;
}

AppText *MenuPicker::detailText(const QString &itemId) const
{
    return m_counted.value(itemId).detail;
}

AppText *MenuPicker::shortageText(const QString &itemId) const
{
    return m_counted.value(itemId).shortage;
}

void MenuPicker::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
