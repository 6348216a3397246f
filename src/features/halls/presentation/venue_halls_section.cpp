#include "features/halls/presentation/venue_halls_section.h"

#include "shared/navigation/routes.h"
#include "shared/state/marketplace.h"
#include "shared/state/venue_scope.h"
#include "features/accounts/providers/auth_providers.h"
#include "platform/routing/navigation.h"
#include "features/halls/presentation/combined_space_form.h"
#include "features/halls/presentation/hall_card.h"
#include "features/halls/presentation/hall_form.h"
#include "features/halls/presentation/hall_labels.h"
#include "features/halls/presentation/hall_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {
namespace halls_section_detail {

constexpr int cellWidth = 320;

// The page the section stands on, or the section itself outside a page.
QWidget *pageOf(QWidget *section)
{
    for (QWidget *w = section; w; w = w->parentWidget()) {
        if (qobject_cast<AppPage *>(w))
            return w;
    }
    return section;
}

// Opens the hall form for a new hall and, once one is saved while its page is still shown, goes
// to the new hall's page. The save reloads the venue, and the venue's page may build its halls
// tab anew: the page, not the section, decides whether the member is still there.
QCoro::Task<void> addHallThenOpen(QPointer<VenueHallsSection> section, QString venueId)
{
    const QPointer<QWidget> page = pageOf(section);
    QCoro::Task<std::optional<Hall>> form = showHallForm(section, venueId);
    const std::optional<Hall> created = co_await std::move(form);
    if (!created || !page || !page->isVisible())
        co_return;
    goToLocation(page, Routes::hall(venueId, created->id));
}


} // namespace halls_section_detail

using namespace halls_section_detail;

// ---- HallGridLayout ---------------------------------------------------------------------------

HallGridLayout::~HallGridLayout()
{
    while (QLayoutItem *item = HallGridLayout::takeAt(0))
        delete item;
}

int HallGridLayout::columnsFor(int width)
{
    return PagedListView::columnsFor(PagedListStyle::tiles, cellWidth, width);
}

void HallGridLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *HallGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

void HallGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize HallGridLayout::sizeHint() const
{
    return QSize(cellWidth, heightForWidth(cellWidth));
}

int HallGridLayout::arrange(const QRect &rect, bool apply) const
{
    const int gap = AppGaps::xl;
    const int columns = columnsFor(rect.width());
    const int cell = std::max(0, (rect.width() - gap * (columns - 1)) / columns);
    const bool rightToLeft = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int y = rect.y();
    for (qsizetype first = 0; first < m_items.size(); first += columns) {
        const qsizetype end = std::min<qsizetype>(first + columns, m_items.size());
        int rowHeight = 0;
        for (qsizetype i = first; i < end; ++i) {
            QLayoutItem *item = m_items[i];
            rowHeight = std::max(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(cell) : item->sizeHint().height());
        }
        if (apply) {
            for (qsizetype i = first; i < end; ++i) {
                const QRect box(rect.x() + int(i - first) * (cell + gap), y, cell, rowHeight);
                m_items[i]->setGeometry(QStyle::visualRect(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, rect, box));
            }
        }
        y += rowHeight + (end < m_items.size() ? gap : 0);
    }
    return y - rect.y();
}

// ---- CombinedSpaceTile ------------------------------------------------------------------------

CombinedSpaceTile::CombinedSpaceTile(CombinedSpace space, const QString &subtitle, bool tappable, QWidget *parent)
    : AppTapArea(parent), m_space(std::move(space)), m_name(new AppText(m_space.details.name, AppTextStyle::titleSmall)),
      m_subtitle(new AppText(subtitle, AppTextStyle::bodySmall)),
      m_inactive(new AppBadge(AppLocalizations::of(this).hallInactive(), AppTone::warning))
{
    setTapEnabled(tappable);
    setAccessibleName(m_space.details.name);
    m_subtitle->setColor(AppColors::color(AppColors::mutedInk));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(AppGaps::xxs);
    texts->addWidget(m_name);
    texts->addWidget(m_subtitle);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(AppGaps::l);
    row->addLayout(texts, 1);
    row->addWidget(m_inactive, 0, Qt::AlignVCenter);
    m_inactive->setVisible(!m_space.details.isActive);
}

void CombinedSpaceTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTapMarks(painter, rect(), AppRadii::small);
}

// ---- VenueHallsSection ------------------------------------------------------------------------

VenueHallsSection::VenueHallsSection(const QString &venueId, QWidget *parent)
    : QWidget(parent), m_venueId(venueId), m_hallsView(nullptr), m_hallsSection(nullptr),
      m_newHall(new AppButton(QString(), AppButtonVariant::primary)), m_hallsBody(new QWidget),
      m_empty(new AppEmptyCard(AppIcon::meetingRoom(), QString(), QString())), m_grid(new QWidget),
      m_gridLayout(new HallGridLayout(m_grid)), m_cardStep(new QTimer(this)), m_combinedSection(nullptr),
      m_newCombined(new AppButton(QString(), AppButtonVariant::secondary)), m_combinedView(nullptr),
      m_combinedBody(new QWidget), m_combinedEmpty(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_combinedCard(nullptr)
{
    m_newHall->setButtonSize(AppButtonSize::small);
    m_newHall->setLeadingIcon(AppIcon::add());
    m_cardStep->setSingleShot(true);
    m_cardStep->setInterval(0);
    connect(m_cardStep, &QTimer::timeout, this, &VenueHallsSection::buildCardsStep);
    m_newCombined->setButtonSize(AppButtonSize::small);
    m_newCombined->setLeadingIcon(AppIcon::add());
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    QSizePolicy gridPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    gridPolicy.setHeightForWidth(true);
    m_grid->setSizePolicy(gridPolicy);

    auto *hallsColumn = new QVBoxLayout(m_hallsBody);
    hallsColumn->setContentsMargins(0, 0, 0, 0);
    hallsColumn->addWidget(m_empty);
    hallsColumn->addWidget(m_grid);
    m_hallsSection = new AppSection(QString(), m_hallsBody);
    m_hallsSection->setTrailing(m_newHall);

    m_combinedEmpty->setColor(AppColors::color(AppColors::mutedInk));
    auto *combinedCard = new QWidget;
    new QVBoxLayout(combinedCard);
    combinedCard->layout()->setContentsMargins(0, 0, 0, 0);
    combinedCard->layout()->setSpacing(0);
    auto *listCard = new AppCard(combinedCard);
    listCard->setInset(QMargins(0, 4, 0, 4));
    m_combinedCard = listCard;
    auto *combinedColumn = new QVBoxLayout(m_combinedBody);
    combinedColumn->setContentsMargins(0, 0, 0, 0);
    combinedColumn->addWidget(m_combinedEmpty);
    combinedColumn->addWidget(m_combinedCard);
    m_combinedView = new AsyncView(m_combinedBody);
    m_combinedSection = new AppSection(QString(), m_combinedView);
    m_combinedSection->setTrailing(m_newCombined);

    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(AppGaps::xl * 2);
    contentColumn->addWidget(m_hallsSection);
    contentColumn->addWidget(m_combinedSection);
    contentColumn->addStretch(1);
    m_hallsView = new AsyncView(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hallsView);

    connect(m_newHall, &AppButton::clicked, this, &VenueHallsSection::openNewHall);
    connect(m_newCombined, &AppButton::clicked, this, [this] {
        if (canEdit() && m_halls.size() >= 2)
            showCombinedSpaceForm(this, m_halls, m_venueId);
    });
    retranslate();
    bindOnce();
}

VenueHallsSection::~VenueHallsSection() = default;

void VenueHallsSection::bindOnce()
{
    if (m_bound)
        return;
    ProviderContainer *container = findContainer(this);
    if (!container)
        return;
    m_bound = true;
    m_hallsView->bind(*container, hallsProvider(m_venueId), [this](const QList<Hall> &halls) { showHalls(halls); });
    m_combinedView->bind(*container, combinedSpacesProvider(m_venueId),
                         [this](const QList<CombinedSpace> &spaces) { showSpaces(spaces); });
    // Only the cards follow the venue's listing, which is read only while the marketplace is on.
    if (container->read(marketplaceEnabledProvider)) {
        observe(this, *container, venueOptionsProvider,
                [this](const AsyncValue<QList<VenueSummary>> &options) { refreshListing(options); });
    }
    observe(this, *container, sessionProvider, [this](const std::optional<AuthSession> &) { refreshEditing(); });
}

void VenueHallsSection::refreshListing(const AsyncValue<QList<VenueSummary>> &options)
{
    std::optional<VelmoraListing> listing;
    if (options.hasValue()) {
        for (const VenueSummary &venue : options.value()) {
            if (venue.id == m_venueId) {
                listing = venue.listing();
                break;
            }
        }
    }
    if (listing != m_venueListing) {
        m_venueListing = listing;
        rebuildCards();
    }
}

void VenueHallsSection::setCanEdit(bool canEdit)
{
    m_canEdit = canEdit;
    refreshEditing();
}

// The halls and spaces shown again when what the member may do with them changed since (the
// tiles open the form only for a member who may edit): a session that comes again the same,
// or the page saying what the session said, leaves the cards and tiles as they are.
void VenueHallsSection::refreshEditing()
{
    if (m_shownEditable == canEdit())
        return;
    showHalls(m_halls);
    showSpaces(m_spaces);
}

bool VenueHallsSection::canEdit() const
{
    if (m_canEdit)
        return *m_canEdit;
    ProviderContainer *container = findContainer(this);
    if (!container)
        return false;
    const std::optional<AuthSession> session = container->read(sessionProvider);
    return session && session->can(PermissionKey::venues);
}

int VenueHallsSection::columns() const
{
    return HallGridLayout::columnsFor(m_grid->width());
}

void VenueHallsSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    bindOnce();
}

void VenueHallsSection::showHalls(const QList<Hall> &halls)
{
    const bool changed = halls != m_halls;
    m_halls = halls;
    const bool editable = canEdit();
    m_shownEditable = editable;
    m_newHall->setVisible(editable);
    m_empty->setVisible(m_halls.isEmpty());
    m_grid->setVisible(!m_halls.isEmpty());
    if (changed || (m_cards.isEmpty() && !m_halls.isEmpty()))
        rebuildCards();
    retranslate();
    refreshCombinedHeader();
    if (changed)
        showSpaces(m_spaces); // the tiles name the halls
}

void VenueHallsSection::rebuildCards()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        return;
    m_cardStep->stop();
    for (HallCard *card : std::as_const(m_cards))
        delete card;
    m_cards.clear();
    m_cardsEnd = 0;
    appendCards();
}

static_assert(VenueHallsSection::hallsPageSize == PagedList<Hall>::pageSize);
static_assert(VenueHallsSection::combinedPageSize == PagedList<CombinedSpace>::pageSize);

// How many cards a window can show at once: its height in rows of the grid's narrowest cards (a
// picture of 16:9 over a name), and one more row, times the grid's columns. The rows of a page
// past these are out of sight when the page comes, wherever the grid stands in the page.
qsizetype VenueHallsSection::cardsOnAScreen() const
{
    const QWidget *screen = window();
    const int width = m_grid->width() > 0 ? m_grid->width() : screen->width();
    const int columns = HallGridLayout::columnsFor(width);
    const int narrowestPicture = cellWidth * 9 / 16;
    return qsizetype(columns) * (screen->height() / narrowestPicture + 1);
}

void VenueHallsSection::appendCards()
{
    if (!findContainer(this))
        return;
    // A page of cards at a time, as the paged lists show theirs: the cards shown stay, the next
    // page's are made when the row under the grid comes on screen. On screen, the cards a window
    // can show come with the page's first frame and the rest a few a step after it, so a venue
    // of many halls opens as fast as one of a few.
    m_cardStep->stop();
    m_cardsEnd = std::min(m_halls.size(), m_cards.size() + hallsPageSize);
    if (m_moreHalls) {
        m_moreHalls->hide();
        m_moreHalls->deleteLater(); // it may be the row whose call this is
        m_moreHalls = nullptr;
    }
    if (isVisible()) {
        buildCards(std::min(m_cardsEnd, m_cards.size() + cardsOnAScreen()), -1);
        if (buildingCards()) {
            m_cardStep->start();
            return;
        }
    } else {
        buildCards(m_cardsEnd, -1);
    }
    finishCards();
}

// Makes the cards up to `end`, or as many as `budgetMs` allows (at least one) when not negative.
void VenueHallsSection::buildCards(qsizetype end, int budgetMs)
{
    // A page still being made when fewer halls came ends with the last of them; one whose
    // section left its providers' scope ends where it is.
    m_cardsEnd = std::min(m_cardsEnd, m_halls.size());
    ProviderContainer *container = findContainer(this);
    if (!container) {
        m_cardsEnd = std::min(m_cardsEnd, m_cards.size());
        return;
    }
    QElapsedTimer spent;
    spent.start();
    const qsizetype first = m_cards.size();
    end = std::min(end, m_cardsEnd);
    for (qsizetype i = first; i < end; ++i) {
        if (budgetMs >= 0 && i > first && spent.elapsed() >= budgetMs)
            break;
        const Hall &hall = m_halls.at(i);
        auto *card = new HallCard(*container, hall, m_venueListing);
        m_gridLayout->addWidget(card);
        m_cards.append(card);
        connect(card, &HallCard::tapped, this,
                [this, id = hall.id] { goToLocation(this, Routes::hall(m_venueId, id)); });
    }
}

void VenueHallsSection::buildCardsStep()
{
    // As long a step as a paged list gives the rows of a next page.
    buildCards(m_cardsEnd, PagedListView::appendBudgetMs);
    if (buildingCards())
        m_cardStep->start();
    else
        finishCards();
}

// The page is whole: the row under the grid asks for the next one, if any.
void VenueHallsSection::finishCards()
{
    if (m_cards.size() < m_halls.size()) {
        m_moreHalls = new LoadMoreRow([this] { appendCards(); });
        static_cast<QVBoxLayout *>(m_hallsBody->layout())->insertWidget(m_hallsBody->layout()->indexOf(m_grid) + 1,
                                                                         m_moreHalls);
    }
}

void VenueHallsSection::showSpaces(const QList<CombinedSpace> &spaces)
{
    m_spaces = spaces;
    // A reload (a space saved or removed, the halls renamed) keeps the pages the member has seen.
    const qsizetype shown = std::max<qsizetype>(combinedPageSize, m_tiles.size());
    for (CombinedSpaceTile *tile : std::as_const(m_tiles))
        delete tile;
    m_tiles.clear();
    QLayout *list = static_cast<AppCard *>(m_combinedCard)->child()->layout();
    while (QLayoutItem *item = list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_hallNames.clear();
    m_hallNames.reserve(m_halls.size());
    for (const Hall &hall : std::as_const(m_halls))
        m_hallNames.insert(hall.id, hall.details.name);
    appendTiles(shown);
    m_combinedEmpty->setVisible(m_spaces.isEmpty());
    m_combinedCard->setVisible(!m_spaces.isEmpty());
    refreshCombinedHeader();
}

void VenueHallsSection::appendTiles(qsizetype count)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    QLayout *list = static_cast<AppCard *>(m_combinedCard)->child()->layout();
    const bool editable = canEdit();
    const qsizetype end = std::min(m_spaces.size(), m_tiles.size() + count);
    for (qsizetype i = m_tiles.size(); i < end; ++i) {
        const CombinedSpace &space = m_spaces.at(i);
        QStringList hallNames;
        for (const QString &id : space.details.hallIds)
            hallNames.append(m_hallNames.value(id, id));
        const QString subtitle = formatters.details(
            {BidiText::joined(formatters.direction(), hallNames, QStringLiteral(" + ")) /* alike in both languages */,
             HallLabels::guestRange(texts, this, space.details.guestRange)});
        if (!m_tiles.isEmpty())
            list->addWidget(new AppDivider);
        auto *tile = new CombinedSpaceTile(space, subtitle, editable);
        list->addWidget(tile);
        m_tiles.append(tile);
        if (editable) {
            connect(tile, &CombinedSpaceTile::tapped, this, [this, space] {
                if (canEdit())
                    showCombinedSpaceForm(this, m_halls, m_venueId, space);
            });
        }
    }
    if (m_moreCombined) {
        m_moreCombined->hide();
        m_moreCombined->deleteLater(); // it may be the row whose call this is
        m_moreCombined = nullptr;
    }
    if (m_tiles.size() < m_spaces.size()) {
        m_moreCombined = new LoadMoreRow([this] { appendTiles(combinedPageSize); });
        auto *column = static_cast<QVBoxLayout *>(m_combinedBody->layout());
        column->insertWidget(column->indexOf(m_combinedCard) + 1, m_moreCombined);
    }
}

void VenueHallsSection::refreshCombinedHeader()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const bool enoughHalls = m_halls.size() >= 2;
    m_newCombined->setVisible(canEdit() && enoughHalls);
    m_combinedEmpty->setText(enoughHalls ? texts.combinedSpacesEmpty() : texts.combinedSpacesNeedTwoHalls());
}

void VenueHallsSection::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_hallsSection->setTitle(texts.hallsSectionTitle());
    m_hallsSection->setSubtitle(texts.hallsCount(m_halls.size(), formatters.integer(m_halls.size())));
    m_newHall->setLabel(texts.hallNew());
    m_empty->view()->setTitle(texts.hallsEmptyTitle());
    m_empty->view()->setMessage(texts.hallsEmptyText());
    m_combinedSection->setTitle(texts.combinedSpacesTitle());
    m_combinedSection->setSubtitle(texts.combinedSpacesSubtitle());
    m_newCombined->setLabel(texts.combinedSpaceNew());
}

void VenueHallsSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) {
        retranslate();
        refreshCombinedHeader();
        showSpaces(m_spaces);
    }
}

void VenueHallsSection::openNewHall()
{
    if (canEdit())
        fireAndForget(addHallThenOpen(QPointer<VenueHallsSection>(this), m_venueId), "adding a hall");
}

} // namespace velmora
