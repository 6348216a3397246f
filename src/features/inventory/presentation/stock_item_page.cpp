/*
 * Builds the page of one stock item and the rows of its movement history. Two providers keyed by
 * the item id feed the page separately: one delivers the item to showItem, which stores it and has
 * the labels rewritten, the other delivers the movements that tileFor turns into tiles. The stored
 * item is the state the rest hangs on: until it arrives the three actions are disabled and their
 * handlers do nothing. Each class writes its texts in one method that reads only stored data, run
 * at the end of construction and again on a language change.
 */
#include "features/inventory/presentation/stock_item_page.h"

#include "shared/navigation/routes.h"
#include "shared/navigation/app_module.h"
#include "platform/routing/navigation.h"
#include "features/inventory/presentation/inventory_icons.h"
#include "features/inventory/presentation/inventory_labels.h"
#include "features/inventory/presentation/inventory_state.h"
#include "features/inventory/presentation/stock_forms.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace stock_item_page_detail {

// Shared by the back link and the step after a deletion, so both lead to the same list.
QString inventoryListPath()
{
    return AppModule(AppModule::inventory).path();
}

} // namespace stock_item_page_detail

using namespace stock_item_page_detail;

// ---------------------------------------------------------------------------------------------

MovementTile::MovementTile(StockMovement movement, QWidget *parent)
    : AppTapArea(parent), m_movement(std::move(movement)),
      m_icon(new AppIconView(movementTypeIcon(m_movement.type), 22, QColor())),
      m_title(new AppText(QString(), AppTextStyle::titleSmall)), m_details(new AppText(QString(), AppTextStyle::bodySmall)),
      m_change(new AppText(QString(), AppTextStyle::titleSmall)), m_balance(new AppText(QString(), AppTextStyle::bodySmall))
{
    // The icon above was built from m_movement, not from the parameter, which had already been
    // moved from. That holds because m_movement is declared before m_icon in the class; members
    // are initialized in declaration order.
    m_details->setColor(AppColors::color(AppColors::mutedInk));
    m_balance->setColor(AppColors::color(AppColors::mutedInk));
    // A signed quantity reads left to right in both languages.
    m_change->setTextDirection(Qt::LeftToRight);
    m_change->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
    m_balance->setAlignment(Qt::AlignTrailing | Qt::AlignTop);

    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(AppGaps::xxs);
    bodyLayout->addWidget(m_title);
    bodyLayout->addWidget(m_details);

    auto *trailing = new QWidget;
    auto *trailingLayout = new QVBoxLayout(trailing);
    trailingLayout->setContentsMargins(0, 0, 0, 0);
    trailingLayout->setSpacing(AppGaps::xxs);
    // With an alignment given, each label keeps its own width and sits at the trailing edge
    // instead of filling the column. The side follows the layout direction, so the signed change
    // stays at the row's end even though its text is fixed left to right.
    trailingLayout->addWidget(m_change, 0, Qt::AlignTrailing);
    trailingLayout->addWidget(m_balance, 0, Qt::AlignTrailing);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppGaps::xl, AppGaps::l, AppGaps::xl, AppGaps::l);
    layout->addWidget(new AppCardRow(m_icon, body, trailing));
    // Only a movement of an event leads anywhere.
    setTapEnabled(m_movement.eventId.has_value() && !m_movement.eventId->isEmpty());
    // The labels were created empty and the icon without a valid colour, so the row has nothing to
    // show until this first fill.
    refresh();
}

// Tests the number itself, not the formatted text: 5 gives "+" and the formatted 5, while 0 and
// negative changes are returned just as the formatter writes them.
QString MovementTile::changeText(const AppFormatters &formatters, double change)
{
    const QString number = formatters.number(change);
    return change > 0 ? QLatin1Char('+') + number : number;
}

// Rewrites the texts and colours from m_movement alone, so it can run any number of times, in the
// constructor and after a language change.
void MovementTile::refresh()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_icon->setColor(AppTones::foregroundOf(movementTypeTone(m_movement.type), this));
    m_title->setText(InventoryLabels::movementType(texts, m_movement.type, m_movement.unknownTypeName));
    // A missing note and an empty one become the same empty string, and below only a note with
    // text is wrapped for its reading direction.
    const QString note = m_movement.note.value_or(QString());
    // The time is shown in the zone of the device, which can move the date: 22:30 UTC reads as
    // 01:30 on the next day at UTC+3.
    m_details->setText(formatters.details({formatters.dateTime(m_movement.occurredAt.toLocalTime()),
                                           m_movement.eventReference.value_or(QString()),
                                           note.isEmpty() ? QString() : BidiText::isolated(this, note),
                                           m_movement.recordedByName.value_or(QString())}));
    m_change->setText(changeText(formatters, m_movement.change));
    // Only an increase gets the success tone; a decrease and a change of zero both use the plain
    // ink colour.
    m_change->setColor(m_movement.change > 0 ? AppTones::foregroundOf(AppTone::success, this)
                                             : AppColors::color(AppColors::ink));
    // The balance comes with the movement and is not added up from the rows, so a row is right
    // without the ones before it being loaded.
    m_balance->setText(texts.inventoryBalance(formatters.number(m_movement.balanceAfter)));
    // Read back from the title, so it has to follow the setText above to be in the current
    // language.
    setAccessibleName(m_title->text());
}

// The base paints first and the tap marks go over it. The painter is opened after the base call
// because a widget can have only one active painter at a time. The labels are child widgets and
// are drawn later, above the marks.
void MovementTile::paintEvent(QPaintEvent *event)
{
    AppTapArea::paintEvent(event);
    QPainter painter(this);
    paintTapMarks(painter, QRectF(rect()), AppRadii::card);
}

void MovementTile::changeEvent(QEvent *event)
{
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

// ---------------------------------------------------------------------------------------------

StockItemPage::StockItemPage(QString itemId, QWidget *parent)
    : AppPage(QString(), parent), m_itemId(std::move(itemId)),
      m_record(new AppButton(QString(), AppButtonVariant::primary)),
      m_edit(new AppButton(QString(), AppButtonVariant::outline)),
      m_delete(new AppButton(QString(), AppButtonVariant::ghost)), m_card(new AppCard),
      m_onHandLabel(new AppText(QString(), AppTextStyle::labelMedium)),
      m_onHand(new AppText(QString(), AppTextStyle::headlineMedium)),
      m_reorder(new AppText(QString(), AppTextStyle::bodySmall)), m_low(new AppBadge(QString(), AppTone::error)),
      m_notes(new AppText(QString(), AppTextStyle::bodyMedium)), m_heading(new AppText(QString(), AppTextStyle::titleMedium)),
      m_noMovements(new AppText(QString(), AppTextStyle::bodyMedium))
{
    ProviderContainer &container = containerOf(this);
    // The forms this page opens share its write controller, which lives while the page does.
    keepAliveWhile(this, container, inventoryActionsProvider);

    m_record->setLeadingIcon(AppIcon::add());
    m_edit->setLeadingIcon(InventoryIcons::edit());
    m_delete->setLeadingIcon(AppIcon::deleteOutline());
    m_delete->setVariant(AppButtonVariant::destructive);
    setActions({m_record, m_edit, m_delete});
    // The actions need a loaded item; showItem enables them when the first one arrives.
    for (AppButton *action : {m_record, m_edit, m_delete})
        action->setEnabled(false);

    m_onHandLabel->setColor(AppColors::color(AppColors::mutedInk));
    m_reorder->setColor(AppColors::color(AppColors::mutedInk));
    m_heading->setHeading(true);
    m_noMovements->setColor(AppColors::color(AppColors::mutedInk));

    auto *figures = new QWidget;
    auto *figuresLayout = new QVBoxLayout(figures);
    figuresLayout->setContentsMargins(0, 0, 0, 0);
    figuresLayout->setSpacing(AppGaps::xs);
    figuresLayout->addWidget(m_onHandLabel);
    figuresLayout->addWidget(m_onHand);
    figuresLayout->addWidget(m_reorder);
    auto *cardRow = new QWidget;
    auto *cardLayout = new QHBoxLayout(cardRow);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the figures the spare width and leaves the badge at its own size. While
    // the badge is hidden the layout skips it and the figures take the whole row.
    cardLayout->addWidget(figures, 1);
    cardLayout->addWidget(m_low, 0, Qt::AlignTop);
    m_card->setChild(cardRow);
    m_card->setInset(AppGaps::xl);
    m_card->setElevated(true);

    // The card wraps m_noMovements, but the page keeps its pointer to the label so that
    // retranslate can still change the text inside.
    auto *emptyCard = new AppCard(m_noMovements);
    emptyCard->setInset(AppGaps::xl);
    emptyCard->setElevated(true);
    m_movements = new PagedSliverList<StockMovement>(PagedListStyle::grouped, emptyCard);
    // Set before bind, so that rows have a builder however early the first movements arrive.
    m_movements->setItemBuilder([this](const StockMovement &movement) { return tileFor(movement); });
    m_movements->bind(container, movementListProvider(m_itemId));

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(AppGaps::xl);
    contentLayout->addWidget(m_card);
    contentLayout->addWidget(m_notes);
    contentLayout->addSpacing(AppGaps::m);
    contentLayout->addWidget(m_heading);
    contentLayout->addWidget(m_movements);
    m_view = new AsyncView(content);
    // Bound after the buttons, card and labels exist, because showItem writes to them as soon as
    // an item is delivered. It may be called again with a newer item.
    m_view->bind(container, stockItemProvider(m_itemId), [this](const StockItem &item) { showItem(item); });
    addContent(m_view);

    // The form gets its own copy of the item as it is at the click. It runs on after this handler
    // returns, and an item delivered meanwhile replaces m_item without touching the open form.
    connect(m_record, &AppButton::clicked, this, [this] {
        if (m_item)
            fireAndForget(showMovementForm(this, *m_item), "the movement form");
    });
    connect(m_edit, &AppButton::clicked, this, [this] {
        if (m_item)
            fireAndForget(showStockItemForm(this, *m_item), "the stock item form");
    });
    connect(m_delete, &AppButton::clicked, this, &StockItemPage::askToDelete);
    // Without an item this fills only the fixed labels and hides the badge and notes; if one has
    // already been delivered, running again just writes the same texts.
    retranslate();
}

// Connects a tap only for a movement with a non-empty event id, the same test by which
// MovementTile enables tapping; change both together. The id is captured by value because the
// movement reference need not outlive this call.
QWidget *StockItemPage::tileFor(const StockMovement &movement)
{
    auto *tile = new MovementTile(movement);
    if (movement.eventId && !movement.eventId->isEmpty()) {
        connect(tile, &MovementTile::tapped, this,
                [this, id = *movement.eventId] { goToLocation(this, Routes::event(id)); });
    }
    return tile;
}

// Stores the item before calling retranslate, which reads m_item and not the argument.
void StockItemPage::showItem(const StockItem &item)
{
    m_item = item;
    for (AppButton *action : {m_record, m_edit, m_delete})
        action->setEnabled(true);
    retranslate();
}

void StockItemPage::askToDelete()
{
    // The method is public, so it can be called before an item has loaded, when the button is
    // still disabled.
    if (!m_item)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    // A copy, so that the question, the deletion and the closing message concern the same item
    // even if a newer one is delivered while the question is open.
    const StockItem item = *m_item;
    auto action = [this, item] { return containerOf(this).read(inventoryActionsProvider.notifier()).deleteItem(item); };
    // The item's page goes away with the item: the message stands on the window, over the list.
    auto deleted = [this, name = item.name()](const Unit &) {
        // The window and the message are both obtained through the page, so they are taken before
        // the navigation that leaves it. After goToLocation only these two locals are used.
        QWidget *window = this->window();
        const QString message = AppLocalizations::of(this).inventoryItemDeleted(name);
        goToLocation(this, inventoryListPath());
        showAppSnackBar(window, message);
    };
    const ConfirmTexts question{.title = texts.inventoryDeleteTitle(),
                                .message = texts.inventoryDeleteMessage(item.name()),
                                .confirmLabel = texts.commonDelete(),
                                .destructive = true};
    fireAndForget(confirmAndRun(this, std::move(action), question, {.onSuccess = std::move(deleted)}),
                  "deleting a stock item");
}

// Writes the labels that need no item first, then those of the stored item. showItem relies on it
// too, so a new item and a new language go through the same code.
void StockItemPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // Set again each time because the back label is itself a translated text.
    setBack(texts.moduleInventory(), [this] { goToLocation(this, inventoryListPath()); });
    m_record->setLabel(texts.inventoryRecordMovement());
    m_edit->setLabel(kit.edit());
    m_delete->setLabel(texts.commonDelete());
    m_onHandLabel->setText(texts.inventoryOnHand());
    m_heading->setText(texts.inventoryMovements());
    m_noMovements->setText(texts.inventoryNoMovements());
    m_low->setLabel(texts.inventoryLow());
    // Until an item is there, the title, quantity and reorder texts stay empty as constructed,
    // while the badge and notes need hiding explicitly.
    if (!m_item) {
        m_low->hide();
        m_notes->hide();
        return;
    }
    const StockItem &item = *m_item;
    setTitle(item.name());
    setSubtitle(formatters.details({item.category.name, item.venueName}));
    m_onHand->setText(InventoryLabels::quantity(texts, formatters, item.onHand, item.unit));
    // The colour is set in both cases, since an item that was low may be delivered again with
    // enough stock. It follows the same flag as the badge below.
    m_onHand->setColor(item.isLow ? AppTones::foregroundOf(AppTone::error, this) : AppColors::color(AppColors::ink));
    m_reorder->setText(texts.inventoryReorderAt(formatters.number(item.details.reorderLevel)));
    m_low->setVisible(item.isLow);
    // Trimmed before the test, so notes of nothing but spaces count as none and the label is
    // hidden rather than left as a blank gap.
    const QString notes = item.details.notes.value_or(QString()).trimmed();
    m_notes->setText(notes.isEmpty() ? QString() : BidiText::isolated(this, notes));
    m_notes->setVisible(!notes.isEmpty());
}

void StockItemPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
