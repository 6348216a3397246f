/*
 * Lets the user type a cost and a supplier for each item of a booking. `m_items` is the current
 * list: `setInputs` replaces it, and each edit derives a new one through `withItemCost`, stores it
 * and emits it. `m_blocks` keeps the fields by item id for the editor's whole life, while
 * `m_shown` holds just the ids on view, so leaving the list hides a block and never deletes it.
 */
#include "features/bookings/presentation/item_costs_editor.h"

#include "features/catalog/presentation/catalog_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

// A cost on the selection wins as a whole, even when its unit cost is empty. A cost the user
// cleared therefore stays cleared and does not fall back to the catalog's.
ItemCostTexts itemCostTexts(const ItemSelection &selection, const std::optional<CatalogItem> &item)
{
    if (selection.cost)
        return {AppMoneyField::format(selection.cost->unitCost), selection.cost->supplier};
    if (!item)
        return {};
    return {AppMoneyField::format(item->details.cost), item->details.supplier};
}

QList<ItemSelection> withItemCost(const QList<ItemSelection> &items, const QString &itemId, const QString &costText,
                                  const QString &supplier, const Currency &currency)
{
    const LineCost cost{AppMoneyField::parse(costText, currency), supplier};
    QList<ItemSelection> next;
    for (const ItemSelection &selection : items) {
        // Every selection of the item gets the cost, so an item listed twice keeps one cost for
        // both; the order of the list stays.
        if (selection.itemId != itemId) {
            next << selection;
            continue;
        }
        next << ItemSelection{selection.itemId, selection.quantity, selection.hours, selection.extras, cost};
    }
    return next;
}

ItemCostsEditor::ItemCostsEditor(QWidget *parent)
    : QWidget(parent), m_column(new QVBoxLayout(this)), m_hint(new AppText(QString(), AppTextStyle::bodySmall))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(AppGaps::l);
    m_hint->setColor(QColor::fromRgba(AppColors::mutedInk));
    m_column->addWidget(m_hint);
    retranslate();
}

void ItemCostsEditor::setInputs(const QList<ItemSelection> &items, const QHash<QString, CatalogItem> &catalogById,
                                const Currency &currency)
{
    // Stored before the loop, because `blockFor` reads the catalog and the currency from the
    // members when it makes new fields.
    m_items = items;
    m_catalog = catalogById;
    m_currency = currency;
    QStringList shown;
    for (const ItemSelection &selection : items) {
        // One block serves all selections of an item: for a, b, a the blocks are a at position 1
        // and b at 2, the hint staying at 0.
        if (shown.contains(selection.itemId))
            continue;
        Block &block = blockFor(selection);
        block.cost->setCurrency(currency);
        // Placed again in the list's order, after the hint.
        m_column->removeWidget(block.view);
        m_column->insertWidget(int(shown.size()) + 1, block.view);
        block.view->show();
        shown << selection.itemId;
    }
    // Blocks of items no longer listed stay in the column, hidden, with their texts.
    for (auto it = m_blocks.cbegin(); it != m_blocks.cend(); ++it)
        if (!shown.contains(it.key()))
            it->view->hide();
    m_shown = shown;
    retranslate();
}

// Only the first call for an id takes texts from the selection or the catalog. The reference
// points into `m_blocks` and holds only until the next insertion, so callers use it at once.
ItemCostsEditor::Block &ItemCostsEditor::blockFor(const ItemSelection &selection)
{
    auto found = m_blocks.find(selection.itemId);
    if (found != m_blocks.end())
        return *found;
    Block block;
    block.view = new QWidget;
    auto *column = new QVBoxLayout(block.view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::m);
    block.name = new AppText(QString(), AppTextStyle::titleSmall);
    block.cost = new AppMoneyField(QString(), m_currency);
    block.supplier = new AppTextField(QString());
    column->addWidget(block.name);
    column->addWidget(new AppFieldRow({block.cost, block.supplier}, 420));
    const std::optional<CatalogItem> item =
        m_catalog.contains(selection.itemId) ? std::optional<CatalogItem>(m_catalog.value(selection.itemId)) : std::nullopt;
    const ItemCostTexts texts = itemCostTexts(selection, item);
    // The start texts are set before the signals are connected, so filling the fields is not
    // reported as an edit.
    block.cost->setText(texts.cost);
    block.supplier->setText(texts.supplier);
    const QString id = selection.itemId;
    connect(block.cost, &AppTextField::changed, this, [this, id] { edited(id); });
    connect(block.supplier, &AppTextField::changed, this, [this, id] { edited(id); });
    return *m_blocks.insert(id, block);
}

void ItemCostsEditor::edited(const QString &itemId)
{
    const Block block = m_blocks.value(itemId);
    // The list is stored before it is emitted, so the next edit builds on this one even if the
    // owner does not pass the list back.
    m_items = withItemCost(m_items, itemId, block.cost->text(), block.supplier->text(), m_currency);
    Q_EMIT changed(m_items);
}

// Also run by `setInputs`, since names and pricing units come from the catalog and may have
// changed with it. An item the catalog lacks gets an empty name and no unit, but keeps its fields.
void ItemCostsEditor::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_hint->setText(texts.itemCostsHint());
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
        const std::optional<CatalogItem> item =
            m_catalog.contains(it.key()) ? std::optional<CatalogItem>(m_catalog.value(it.key())) : std::nullopt;
        it->name->setText(item ? BidiText::isolated(this, item->name()) : QString());
        it->cost->setLabel(texts.catalogFieldCost());
        it->cost->setHelpText(item ? CatalogLabels::pricingUnit(texts, item->details.price.unit) : QString());
        it->supplier->setLabel(texts.catalogFieldSupplier());
    }
}

// Null for an id that never had a block; an item now off the list still gives its hidden field.
AppMoneyField *ItemCostsEditor::costField(const QString &itemId) const
{
    return m_blocks.value(itemId).cost;
}

AppTextField *ItemCostsEditor::supplierField(const QString &itemId) const
{
    return m_blocks.value(itemId).supplier;
}

AppText *ItemCostsEditor::nameText(const QString &itemId) const
{
    return m_blocks.value(itemId).name;
}

void ItemCostsEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
