/*
 * Shows the profit of catalog items as a card of rows under a venue filter, period tabs and kind
 * chips. The page keeps the chosen kind and period in providers: a chip tap only writes the kinds
 * provider, and the observers registered in the constructor then update the chips or replace the
 * list view. The list view is bound to the item provider of one period and passes its results to
 * the card, which rebuilds its rows from a stored copy of the items. Language and locale changes
 * relabel the page and rebuild the card separately.
 */
#include "features/reports/presentation/item_profit_page.h"

#include "features/catalog/presentation/catalog_labels.h"
#include "features/reports/presentation/report_state.h"
#include "features/reports/presentation/widgets/finance_report_cards.h"
#include "features/reports/presentation/widgets/report_period_tabs.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/widgets/async_views.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/app_module.h"
#include "shared/navigation/routes.h"
#include "shared/widgets/finance_venue_filter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int itemProfitInset = 16;

// The kinds the chips offer after "All", in this order.
const QList<CatalogKind> &itemProfitChipKinds()
{
    // The position in this list ties a kind to its chip: kind `i` belongs to chip `i + 1`, because
    // chip 0 stands for every kind. Creation, selection and labelling all rely on that offset.
    static const QList<CatalogKind> kinds{CatalogKind::food, CatalogKind::drinks, CatalogKind::services,
                                          CatalogKind::packages, CatalogKind::equipment};
    return kinds;
}

AppText *itemProfitMuted(const QString &text, AppTextStyle style = AppTextStyle::bodySmall)
{
    auto *view = new AppText(text, style);
    view->setColor(AppColors::color(AppColors::mutedInk));
    return view;
}

} // namespace

ItemProfitList::ItemProfitList(QWidget *parent) : AppCard(nullptr, parent)
{
    setInset(itemProfitInset);
    // Builds the empty state at once, so the card has a body and emptyText() is set before the
    // first setItems().
    rebuild();
}

// Replaces the whole content; label pointers taken earlier from rows() or emptyText() must not be
// used afterwards.
void ItemProfitList::setItems(const QList<ItemProfit> &items)
{
    m_items = items;
    rebuild();
}

void ItemProfitList::rebuild()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // The recorded labels belong to the old body, which is about to be replaced, so the pointers
    // are dropped before new ones are collected.
    m_rows.clear();
    m_empty = nullptr;
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_items.isEmpty()) {
        m_empty = itemProfitMuted(texts.reportsNothingInPeriod(), AppTextStyle::bodyMedium);
        column->addWidget(m_empty);
    }
    for (const ItemProfit &item : std::as_const(m_items)) {
        Row row;
        // The name keeps its own direction inside a row of either language.
        row.name = new AppText(BidiText::isolated(this, item.name), AppTextStyle::titleSmall);
        // The count is passed twice: as an int for the text to choose its wording, and as the
        // formatted full 64-bit number to display.
        row.details = itemProfitMuted(
            formatters.details({reportKindLabel(this, item.kind, item.kindName),
                                texts.reportsBookingsCount(int(item.bookings), formatters.integer(item.bookings)),
                                texts.itemProfitSold(formatters.integer(item.quantity))}));
        row.money = itemProfitMuted(formatters.details(
            {texts.itemProfitRevenue(formatters.money(item.revenue)), texts.itemProfitCost(formatters.money(item.cost))}));
        row.profit = new AppText(formatters.money(item.profit), AppTextStyle::titleSmall);
        row.profit->setAlignment(Qt::AlignTrailing);
        // Tests for presence, not for a value above zero: a margin of 0 still gets its label,
        // while an absent one leaves `row.margin` null.
        if (item.margin) {
            row.margin = itemProfitMuted(formatters.percent(*item.margin));
            row.margin->setAlignment(Qt::AlignTrailing);
        }

        auto *line = new QWidget;
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 8, 0, 8);
        layout->setSpacing(12);
        auto *text = new QWidget;
        auto *lines = new QVBoxLayout(text);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        lines->addWidget(row.name);
        lines->addWidget(row.details);
        lines->addWidget(row.money);
        auto *end = new QWidget;
        auto *endLines = new QVBoxLayout(end);
        endLines->setContentsMargins(0, 0, 0, 0);
        endLines->setSpacing(2);
        endLines->addWidget(row.profit, 0, Qt::AlignTrailing);
        if (row.margin)
            endLines->addWidget(row.margin, 0, Qt::AlignTrailing);
        // The text side has three lines and this side one or two; the stretch takes up the
        // difference, so the profit stays level with the name.
        endLines->addStretch();
        layout->addWidget(text, 1);
        layout->addWidget(end, 0);
        m_rows.append(row);
        column->addWidget(line);
    }
    // The old body goes with setChild.
    setChild(m_body);
}

// Texts and formatted amounts are fixed when a label is made, so a new language or locale needs a
// full rebuild from `m_items`.
void ItemProfitList::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        rebuild();
}

ItemProfitPage::ItemProfitPage(QWidget *parent)
    : AppPage(QString(), parent), m_filter(new FinanceVenueFilter(containerOf(this), false)), m_tabs(nullptr),
      m_listHost(new QWidget)
{
    ProviderContainer &container = containerOf(this);
    // The tabs need the period that is current now, so it is read before they are made; that is
    // why `m_tabs` starts as null in the initializer list.
    m_period = container.read(reportPeriodProvider);
    m_tabs = reportPeriodTabs(this, m_period);

    auto *chips = new QWidget;
    auto *wrap = new AppWrapLayout(chips, 8, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    // The chips are made without labels, which retranslate() fills in. This first one clears the
    // kind choice.
    m_kindChips.append(new AppChip(QString()));
    connect(m_kindChips.last(), &AppTapArea::tapped, this, [this] { chooseKind(std::nullopt); });
    for (CatalogKind kind : itemProfitChipKinds()) {
        m_kindChips.append(new AppChip(QString(), false, catalogKindIcon(kind)));
        connect(m_kindChips.last(), &AppTapArea::tapped, this, [this, kind] { chooseKind(kind); });
    }
    for (AppChip *chip : std::as_const(m_kindChips))
        wrap->addWidget(chip);

    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_filter);
    column->addSpacing(16);
    column->addWidget(m_tabs, 0, Qt::AlignLeading);
    column->addSpacing(12);
    column->addWidget(chips);
    setHeader(header);

    auto *hostLayout = new QVBoxLayout(m_listHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    addContent(m_listHost, 24);

    setBack(QString(), [this] { goToLocation(this, Routes::module(AppModule::reports)); });
    // The observers come after the chips, the tabs and the host's layout, since showKinds() and
    // showPeriod() use them without a null check.
    observe(this, container, itemProfitKindsProvider, [this](const QSet<CatalogKind> &kinds) { showKinds(kinds); });
    observe(this, container, reportPeriodProvider, [this](const ReportPeriod &period) { showPeriod(period); });
    retranslate();
}

// Chips choose every kind or one kind: a chosen kind chip tapped again keeps that kind.
void ItemProfitPage::chooseKind(std::optional<CatalogKind> kind)
{
    // Without a provider container in reach there is nothing to write to, and the tap is dropped.
    ProviderContainer *scope = findContainer(this);
    if (!scope)
        return;
    // The empty set stands for every kind. The chips are not touched here: their selection follows
    // from the provider through showKinds().
    scope->read(itemProfitKindsProvider.notifier()).set(kind ? QSet<CatalogKind>{*kind} : QSet<CatalogKind>{});
}

void ItemProfitPage::showKinds(const QSet<CatalogKind> &kinds)
{
    m_kindChips.first()->setSelected(kinds.isEmpty());
    for (qsizetype i = 0; i < itemProfitChipKinds().size(); ++i) {
        const CatalogKind kind = itemProfitChipKinds().at(i);
        // A set of several kinds selects no chip: with food and drinks the set is not empty, so
        // "All" is off, and its size is 2, so both kind chips are off too.
        m_kindChips.at(i + 1)->setSelected(kinds.size() == 1 && kinds.contains(kind));
    }
}

// Each period's list is its own provider: the view of the one shown is made anew, and the one left
// is released once nothing shows it.
void ItemProfitPage::showPeriod(ReportPeriod period)
{
    // The constructor has already set `m_period`, so comparing periods alone would skip the first
    // build; `m_async` is null until then.
    if (m_async && period == m_period)
        return;
    m_period = period;
    m_tabs->setSelectedIndex(int(everyReportPeriod().indexOf(period)));
    // On the first call this deletes null, which does nothing. Later it removes the old view from
    // the host's layout before the new one is added, so the two are not shown together.
    delete m_async;
    m_list = new ItemProfitList;
    m_async = new AsyncView(m_list);
    m_listHost->layout()->addWidget(m_async);
    // The callback captures this list, not `this` and `m_list`, so results for this period go to
    // the list made for it even after `m_list` points to another.
    ItemProfitList *list = m_list;
    m_async->bind(containerOf(this), itemProfitProvider(period),
                  [list](const QList<ItemProfit> &items) { list->setItems(items); });
}

// The last step of construction as well as the answer to a language change. The item card is left
// out because it handles the same events itself.
void ItemProfitPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.reportsProfitByItem());
    setSubtitle(texts.itemProfitSubtitle());
    setBack(texts.moduleReports(), [this] { goToLocation(this, Routes::module(AppModule::reports)); });
    relabelReportPeriodTabs(m_tabs, this);
    m_kindChips.first()->setLabel(texts.itemProfitAllKinds());
    for (qsizetype i = 0; i < itemProfitChipKinds().size(); ++i)
        m_kindChips.at(i + 1)->setLabel(CatalogLabels::catalogKind(texts, itemProfitChipKinds().at(i)));
}

void ItemProfitPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
