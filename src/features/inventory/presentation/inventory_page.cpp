/*
 * Shows the selected venue's stock as a searchable list with tabs and builds the row for each
 * item. The page hands its providers and callbacks to a `ListPageControl`, which gets tiles, tab
 * labels, the search hint and the empty card from them. The page itself follows the selected venue
 * for its subtitle and its add button. Translated texts are written by `retranslate` and
 * `StockTile::refresh`, which run at the end of construction and again on a language change.
 */
#include "features/inventory/presentation/inventory_page.h"

#include "shared/navigation/routes.h"
#include "shared/state/venue_scope.h"
#include "shared/widgets/venue_switcher.h"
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
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"
#include "i18n/localization/app_formatters.h"
#include "kit/responsive/window_size.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace inventory_page_detail {

QColor stockQuantityColor(const QWidget *view, bool low)
{
    return low ? AppTones::foregroundOf(AppTone::error, view) : AppColors::color(AppColors::ink);
}

} // namespace inventory_page_detail

using namespace inventory_page_detail;

// ---------------------------------------------------------------------------------------------

namespace {
// The details line's run in a stock tile's text block (after the name's row).
constexpr int stockDetailsRun = 0;
} // namespace

// Creates the widgets with empty texts, lays them out and leaves to `refresh` whatever depends on
// the language or the low flag. The tile keeps its own copy of the item and has no setter for it,
// so a changed item needs a new tile.
StockTile::StockTile(StockItem item, QWidget *parent)
    : AppTapArea(parent), m_item(std::move(item)), m_icon(new AppIconView(InventoryIcons::stock(), 24, QColor())),
      m_name(new AppText(QString(), AppTextStyle::titleSmall)),
      m_low(new AppBadge(QString(), AppTone::error)), m_body(new AppTextBlock(AppGaps::xxs)),
      m_onHand(new AppText(QString(), AppTextStyle::titleSmall))
{
    m_name->setText(m_item.name());
    m_name->setMaxLines(2);
    m_onHand->setAlignment(Qt::AlignTrailing | Qt::AlignTop);

    auto *titleRow = new QWidget;
    auto *titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(AppGaps::m);
    titleLayout->addWidget(m_name, 0, Qt::AlignVCenter);
    titleLayout->addWidget(m_low, 0, Qt::AlignVCenter);
    // Takes up the spare width, so the badge stays beside the name instead of drifting to the far
    // end.
    titleLayout->addStretch(1);

    // The name's row (with the badge beside the name) and the details line in one text block.
    m_body->addWidget(titleRow);
    // This has to stay the first run added, since `stockDetailsRun` addresses it as index 0.
    m_body->addRun(AppTextStyle::bodySmall);
    m_body->setColor(stockDetailsRun, AppColors::color(AppColors::mutedInk));

    auto *row = new AppCardRow(m_icon, m_body, m_onHand);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppGaps::xl, AppGaps::l, AppGaps::xl, AppGaps::l);
    layout->addWidget(row);
    setAccessibleName(m_item.name());
    refresh();
}

// The run still belongs to the text block: a caller must not delete it or keep the pointer beyond
// the tile's life.
const AppTextRun *StockTile::detailsText() const
{
    return &m_body->run(stockDetailsRun);
}

// Only overwrites what the widgets show, so it can run any number of times, but it needs all of
// them to exist. The icon, the badge and both colours hang on `isLow` alone; the quantities are
// not compared here.
void StockTile::refresh()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_icon->setIcon(m_item.isLow ? InventoryIcons::lowStock() : InventoryIcons::stock());
    m_icon->setColor(m_item.isLow ? AppTones::foregroundOf(AppTone::error, this)
                                  : AppTones::foregroundOf(AppTone::brand, this));
    m_low->setLabel(texts.inventoryLow());
    m_low->setVisible(m_item.isLow);
    m_body->setText(stockDetailsRun, formatters.details(
        {m_item.category.name, texts.inventoryReorderAt(formatters.number(m_item.details.reorderLevel))}));
    m_onHand->setText(InventoryLabels::quantity(texts, formatters, m_item.onHand, m_item.unit));
    m_onHand->setColor(stockQuantityColor(this, m_item.isLow));
}

void StockTile::paintEvent(QPaintEvent *event)
{
    // The base class paints before the painter below is opened, because Qt does not allow two
    // active painters on one widget; the tap marks then lie on top.
    AppTapArea::paintEvent(event);
    QPainter painter(this);
    paintTapMarks(painter, QRectF(rect()), AppRadii::card);
}

void StockTile::changeEvent(QEvent *event)
{
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

// ---------------------------------------------------------------------------------------------

InventoryPage::InventoryPage(QWidget *parent)
    : AppPage(QString(), parent), m_switcher(new VenueSwitcher(containerOf(this))), m_add(new AppButton)
{
    ProviderContainer &container = containerOf(this);
    m_add->setLeadingIcon(AppIcon::add());
    // Stays disabled until `showVenue` hears of a venue, since a new item takes its venue from the
    // selection.
    m_add->setEnabled(false);
    setActions({m_switcher, m_add});
    // The saved item is not used here: the list reloads through the operations revision that a
    // successful write bumps.
    connect(m_add, &AppButton::clicked, this, [this] { fireAndForget(showStockItemForm(this), "the stock item form"); });

    // The callbacks look up the texts when they are called and hold no reference to them, so they
    // answer in the language of that moment. The tab values are those of `stockLowOnlyProvider`:
    // false for all stock, true for low only.
    m_control = ListPageControl::build<StockItem>(this, stockListProvider, PagedListStyle::grouped)
                    .items([this](const StockItem &item) { return tileFor(item); })
                    .tabs(stockLowOnlyProvider, QList<bool>{false, true},
                          [this](bool lowOnly) {
                              const AppLocalizations &texts = AppLocalizations::of(this);
                              return lowOnly ? AppTabBar::Tab{texts.inventoryLow(), InventoryIcons::lowStock()}
                                             : AppTabBar::Tab{texts.inventoryAllStock(), InventoryIcons::stock()};
                          })
                    .search(stockSearchProvider, [this] { return AppLocalizations::of(this).inventorySearchHint(); })
                    .empty([this] { return empty(); })
                    .create();

    observe(this, container, selectedVenueProvider, &InventoryPage::showVenue);
    // The switcher stands in the actions only while the shell's sidebar does not offer it.
    const auto placeSwitcher = [this](WindowSize size) { m_switcher->setVisible(size != WindowSize::expanded); };
    // The watcher gets the callback for later size changes; the outer call applies the current
    // size, so the switcher is placed without waiting for a resize.
    placeSwitcher(WindowSizeWatcher::watch(this, placeSwitcher)->current());
    retranslate();
}

QWidget *InventoryPage::tileFor(const StockItem &item)
{
    auto *tile = new StockTile(item);
    // The id is captured by value because `item` is a reference that need not outlive this call.
    connect(tile, &StockTile::tapped, this, [this, id = item.id] { goToLocation(this, Routes::stockItem(id)); });
    return tile;
}

void InventoryPage::showVenue(const AsyncValue<std::optional<VenueSummary>> &venue)
{
    // Adding needs an actual venue: a value not yet loaded, a failure without a value and an
    // organization with no venue each disable the button.
    const bool known = venue.hasValue() && venue.value().has_value();
    // The label shown before goes in and the result is kept for the next call, which lets the
    // helper carry it over while the venue is loading.
    m_venueName = selectedVenueLabel(venue, m_venueName);
    setSubtitle(m_venueName);
    m_add->setEnabled(known);
}

ListEmpty InventoryPage::empty()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // Chosen by the tab at the moment of the call; the search text plays no part here.
    if (containerOf(this).read(stockLowOnlyProvider))
        return {AppIcon::checkCircleOutline(), texts.inventoryNothingLowTitle(), texts.inventoryNothingLowMessage()};
    return {InventoryIcons::stock(), texts.inventoryEmptyTitle(), texts.inventoryEmptyMessage()};
}

void InventoryPage::retranslate()
{
    // Only the title and the button are set here. The texts of the tabs, the search and the empty
    // card come from the callbacks given to `m_control`, and each tile refreshes itself.
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.moduleInventory());
    m_add->setLabel(texts.inventoryAddItem());
}

void InventoryPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
