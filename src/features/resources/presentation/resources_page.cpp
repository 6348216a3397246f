/*
 * Shows the selected venue's resources as a grid of tappable cards that fills up in steps. The
 * bound list arrives in `showResources`, which clears the grid and then puts in either the empty
 * card or the first batch through `appendCards`; the row under the grid calls `appendCards` again
 * for the rest. `m_shown` holds the list being displayed and `m_made` counts how many of its
 * entries already have a card. The venue's name comes by a separate subscription and only changes
 * the subtitle. A change of window size moves both the column count and the visibility of the
 * venue switcher.
 */
#include "features/resources/presentation/resources_page.h"

#include "shared/navigation/routes.h"
#include "shared/state/venue_scope.h"
#include "shared/widgets/venue_switcher.h"
#include "features/resources/presentation/resource_labels.h"
#include "features/resources/presentation/resource_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_items_layout.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"
#include "kit/design_system/app_tone.h"
#include "i18n/localization/app_formatters.h"
#include "kit/responsive/window_size.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"

#include <QEvent>

#include <algorithm>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int resourceCardGap = 12;

int resourceColumnsFor(WindowSize size)
{
    switch (size) {
    case WindowSize::expanded:
        return 3;
    case WindowSize::medium:
        return 2;
    case WindowSize::compact:
        break;
    }
    return 1;
}

// Cards in rows of equal width: 3 columns in an expanded window, 2 in a medium one, 1 in a
// compact one, 12 between cards both ways; each row as high as its tallest card.
class ResourceGridLayout final : public AppItemsLayout {
public:
    using AppItemsLayout::AppItemsLayout;

protected:
    // Walks the items once for both measuring and placing: with `apply` false it only adds up
    // heights, so the two passes cannot disagree about where rows break.
    int arrange(const QRect &rect, bool apply) const override
    {
        const int columns = parentWidget() ? resourceColumnsFor(WindowSizeContext::windowSize(parentWidget())) : 1;
        // The gaps are taken off before dividing: 1000 wide in 3 columns gives (1000 - 24) / 3 =
        // 325 per card. The clamp keeps a very narrow rect from giving a negative width.
        const int cardWidth = std::max(0, (rect.width() - (columns - 1) * resourceCardGap) / columns);
        int y = rect.y();
        int column = 0;
        int rowHeight = 0;
        QList<QLayoutItem *> row;
        // A row is placed only once it is complete, because its height is that of its tallest card
        // and is not known before the last one is measured.
        const auto placeRow = [&] {
            if (apply) {
                for (int i = 0; i < row.size(); ++i) {
                    const QRect cell(rect.x() + i * (cardWidth + resourceCardGap), y, cardWidth, rowHeight);
                    row[i]->setGeometry(placed(rect, cell));
                }
            }
            y += rowHeight + resourceCardGap;
            row.clear();
            rowHeight = 0;
            column = 0;
        };
        for (QLayoutItem *item : m_items) {
            // A hidden item takes no cell, so the cards after it move up without leaving a hole.
            if (item->isEmpty())
                continue;
            row.append(item);
            rowHeight = std::max(rowHeight, heightOf(item, cardWidth));
            if (++column == columns)
                placeRow();
        }
        if (!row.isEmpty())
            placeRow();
        // Each placed row adds a gap after itself, so the last one is taken off again: two rows of
        // 100 move y by 224 and the height is 212. With no row placed the height is 0, not minus
        // one gap.
        return y == rect.y() ? 0 : y - rect.y() - resourceCardGap;
    }
};

AppText *mutedLine(AppTextStyle style = AppTextStyle::bodyMedium)
{
    auto *text = new AppText(QString(), style);
    text->setColor(AppColors::color(AppColors::mutedInk));
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------------

ResourceCard::ResourceCard(const Resource &resource, QWidget *parent)
    : AppCard(nullptr, parent), m_resource(resource), m_block(new AppTextBlock(8)),
      m_bar(new AppProgressBar(peakShare(resource)))
{
    setTappable(true);
    setAccessibleName(resource.name);
    // The name, the lines and the bar in one text block. The name is a run of its own unless the
    // repair badge stands beside it, at the end of its first line.
    if (resource.outOfService > 0) {
        auto *head = new QWidget;
        auto *headLayout = new QHBoxLayout(head);
        headLayout->setContentsMargins(0, 0, 0, 0);
        headLayout->setSpacing(AppGaps::m);
        m_name = new AppText(resource.name, AppTextStyle::titleMedium);
        m_name->setMaxLines(2);
        headLayout->addWidget(m_name, 1);
        m_badge = new AppBadge(QString(), AppTone::warning, AppIcon::warningAmber());
        headLayout->addWidget(m_badge, 0, Qt::AlignTop);
        m_block->addWidget(head);
    } else {
        m_nameRun = m_block->addRun(AppTextStyle::titleMedium, resource.name);
        m_block->setMaxLines(m_nameRun, 2);
    }
    // The runs are added without text, in the order they appear on the card; `retranslate` fills
    // them by the indexes kept here.
    m_countRun = m_block->addRun(AppTextStyle::bodyMedium);
    const bool full = isFullyBooked(resource);
    if (full)
        m_bar->setTone(AppTone::warning);
    m_block->addWidget(m_bar);
    m_peakRun = m_block->addRun(AppTextStyle::bodySmall);
    m_block->setColor(m_peakRun, full ? AppTones::foregroundOf(AppTone::warning, this) : AppColors::color(AppColors::mutedInk));
    if (resource.inUseNow > 0) {
        m_inUseRun = m_block->addRun(AppTextStyle::bodySmall);
        m_block->setColor(m_inUseRun, AppTones::foregroundOf(AppTone::accent, this));
    }
    setChild(m_block);
    // Has to come last: it writes into the runs, the bar and the badge made above.
    retranslate();
}

QString ResourceCard::nameText() const
{
    return m_name ? m_name->text() : m_block->text(m_nameRun);
}

const AppTextRun *ResourceCard::countText() const
{
    return &m_block->run(m_countRun);
}

const AppTextRun *ResourceCard::peakText() const
{
    return &m_block->run(m_peakRun);
}

// An index of -1 means the constructor added no such run, as the resource had no unit in use.
const AppTextRun *ResourceCard::inUseText() const
{
    return m_inUseRun >= 0 ? &m_block->run(m_inUseRun) : nullptr;
}

void ResourceCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const Resource &r = m_resource;
    if (m_badge)
        m_badge->setLabel(texts.resourcesInRepair(formatters.number(r.outOfService)));
    m_block->setText(m_countRun,
                     texts.resourcesInServiceCount(formatters.number(r.inService()), formatters.number(r.quantityOwned)));
    m_block->setText(m_peakRun, r.peakDate ? texts.resourcesPeak(formatters.number(r.peakReserved), formatters.dateShort(*r.peakDate))
                                           : texts.resourcesNotBookedAhead());
    // The bar is described by the two lines just set, so this must follow them or it would
    // announce the previous language.
    m_bar->setSemantics(m_block->text(m_countRun), m_block->text(m_peakRun));
    if (m_inUseRun >= 0)
        m_block->setText(m_inUseRun, texts.resourcesOutAtEvent(formatters.number(r.inUseNow)));
}

void ResourceCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// ---------------------------------------------------------------------------------------------

ResourcesPage::ResourcesPage(ResourceNavigation navigate, QWidget *parent)
    : AppPage(QString(), parent), m_navigate(std::move(navigate)), m_intro(mutedLine()), m_grid(new QWidget),
      m_async(nullptr), m_switcher(nullptr)
{
    ProviderContainer &container = containerOf(this);
    m_switcher = new VenueSwitcher(container);
    setActions({m_switcher});
    addContent(m_intro, 0);
    auto *grid = new ResourceGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_grid);
    m_async = new AsyncView(m_body);
    addContent(m_async, 16);
    // From here each list that loads reaches `showResources`, which needs the grid's layout, so
    // the layout is installed first.
    m_async->bind(container, resourcesProvider, [this](const QList<Resource> &resources) { showResources(resources); });
    observe(this, container, selectedVenueProvider, [this](const AsyncValue<std::optional<VenueSummary>> &selected) {
        // The name shown so far is passed in along with the new value, so the label can be worked
        // out from both.
        m_venueName = selectedVenueLabel(selected, m_venueName);
        showVenueName();
    });
    WindowSizeWatcher::watch(this, [this](WindowSize) {
        placeSwitcher();
        // The column count depends on the window's size class and not only on the grid's own rect,
        // so the layout has to be told to measure again.
        if (m_grid->layout())
            m_grid->layout()->invalidate();
    });
    placeSwitcher();
    retranslate();
}

QList<ResourceCard *> ResourcesPage::cards() const
{
    return m_grid->findChildren<ResourceCard *>(QString(), Qt::FindDirectChildrenOnly);
}

void ResourcesPage::showResources(const QList<Resource> &resources)
{
    // A reload that brings an equal list keeps the cards and the batches already opened.
    // `m_hasList` is needed for the first result: an empty one equals the initial `m_shown` and
    // would otherwise never get its empty card.
    if (m_hasList && resources == m_shown)
        return;
    m_hasList = true;
    m_shown = resources;
    QLayout *grid = m_grid->layout();
    while (QLayoutItem *item = grid->takeAt(0)) {
        // `takeAt` hands over the layout item but not its widget, so both are disposed of. The
        // widget goes by `deleteLater`, which lets a handler of that card still running finish
        // first.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (m_more) {
        m_more->deleteLater();
        m_more = nullptr;
    }
    if (resources.isEmpty()) {
        const AppLocalizations &texts = AppLocalizations::of(this);
        m_empty = new AppEmptyCard(AppIcon::inbox(), texts.resourcesEmptyTitle(), texts.resourcesEmptyMessage());
        grid->addWidget(m_empty);
        return;
    }
    m_empty = nullptr;
    // The count restarts with the new list, because `appendCards` continues from it.
    m_made = 0;
    appendCards();
}

void ResourcesPage::appendCards()
{
    // A page of cards at a time, as the paged lists show theirs: the next page's cards are made
    // when the row under the grid comes on screen; the cards shown stay.
    const qsizetype end = std::min(m_shown.size(), m_made + qsizetype(PagedList<Resource>::pageSize));
    // Continues at the first resource without a card. If a page were 20, a list of 45 would come
    // as 20, 20 and 5.
    for (; m_made < end; ++m_made) {
        const Resource &resource = m_shown.at(m_made);
        auto *card = new ResourceCard(resource, m_grid);
        m_grid->layout()->addWidget(card);
        // The id is captured by value: `resource` refers into `m_shown`, which a later list
        // replaces while the handler lives on.
        connect(card, &AppCard::tapped, this, [this, id = resource.id] {
            if (m_navigate)
                m_navigate(Routes::resource(id));
        });
    }
    if (m_more) {
        // Deletion waits for the event loop, so the old row is hidden now to keep it from showing
        // beside its successor.
        m_more->hide();
        m_more->deleteLater(); // it may be the row whose call this is
        m_more = nullptr;
    }
    if (m_made < m_shown.size()) {
        m_more = new LoadMoreRow([this] { appendCards(); });
        m_body->layout()->addWidget(m_more);
    }
}

void ResourcesPage::showVenueName()
{
    setSubtitle(m_venueName);
}

void ResourcesPage::placeSwitcher()
{
    m_switcher->setVisible(WindowSizeContext::windowSize(this) != WindowSize::expanded);
}

void ResourcesPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.moduleResources());
    m_intro->setText(texts.resourcesIntro());
    // Only the empty card is updated from here; each resource card handles the language change in
    // its own `changeEvent`.
    if (m_empty) {
        m_empty->view()->setTitle(texts.resourcesEmptyTitle());
        m_empty->view()->setMessage(texts.resourcesEmptyMessage());
    }
    showVenueName();
}

void ResourcesPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
