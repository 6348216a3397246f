/*
 * Builds rows of filter chips and ties two of them to the finance pages' chosen venue and space.
 * In the finance filter a tap changes no row directly: it goes through `m_onChosen` to a
 * provider's notifier, and the provider's observer hands the new id back through `setChosen`,
 * which updates the selection. Entries arrive separately, from the observers of venues and spaces,
 * so a row can hold a chosen id before it has an entry for it. The entry counts then decide which
 * rows, and the gap between them, are visible.
 */
#include "shared/widgets/finance_venue_filter.h"

#include "shared/state/venue_scope.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_chip_row.h"
#include "kit/design_system/app_icon.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

// ---- FilterChipRow ---------------------------------------------------------------------------

FilterChipRow::FilterChipRow(AllLabel allLabel, AppIcon allIcon, OnChosen onChosen, QWidget *parent)
    : QWidget(parent), m_allLabel(allLabel), m_allIcon(std::move(allIcon)), m_onChosen(std::move(onChosen)),
      m_row(new AppChipRow)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_row);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The item count includes the "all" chip, hence the minus one: 17 items mean 16 entry chips,
    // and the next total asked for is 32.
    connect(m_row, &AppChipRow::wantsMore, this, [this] { makeChips(m_row->items().size() - 1 + chipBatch); });
}

void FilterChipRow::setEntries(const QList<Entry> &entries)
{
    // `m_entries` starts out empty, so an empty first call would look unchanged; `m_built` lets it
    // through, and the "all" chip is made even without entries.
    if (m_built && entries == m_entries)
        return;
    m_built = true;
    m_entries = entries;
    auto *all = new AppChip((AppLocalizations::of(this).*m_allLabel)(), false, m_allIcon);
    connect(all, &AppChip::changed, this, [this] {
        if (m_onChosen)
            m_onChosen(std::nullopt);
    });
    m_row->setItems({all});
    makeChips(chipBatch);
    makeChosenChip();
    refreshSelection();
    updateGeometry();
}

// Chips stand in entry order without gaps, so a chosen entry at index 40 needs 41 chips, those
// before it included. No choice, or an id without an entry, makes nothing.
void FilterChipRow::makeChosenChip()
{
    const auto at = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                 [this](const Entry &entry) { return m_chosen == entry.id; });
    if (at != m_entries.cend())
        makeChips(at - m_entries.cbegin() + 1);
}

// `count` is a total, not a number to add. With 40 entries and 32 chips made, a request for 48 is
// cut to 40 and makes indexes 32 to 39.
void FilterChipRow::makeChips(qsizetype count)
{
    const qsizetype made = m_row->items().size() - 1;
    const qsizetype until = std::min(count, qsizetype(m_entries.size()));
    if (until <= made)
        return;
    QList<QWidget *> items;
    for (qsizetype i = made; i < until; ++i) {
        const Entry &entry = m_entries.at(i);
        auto *chip = new AppChip(entry.label, false, entry.icon);
        chip->setSelected(m_chosen == entry.id);
        // The handler keeps its own copy of the id, because `entry` refers into `m_entries`, which
        // a later `setEntries` replaces.
        connect(chip, &AppChip::changed, this, [this, id = entry.id] {
            if (m_onChosen)
                m_onChosen(id);
        });
        items.append(chip);
    }
    m_row->appendItems(items);
}

void FilterChipRow::setChosen(const std::optional<QString> &id)
{
    m_chosen = id;
    makeChosenChip();
    refreshSelection();
}

QList<AppChip *> FilterChipRow::chips() const
{
    QList<AppChip *> chips;
    for (QWidget *item : m_row->items())
        chips.append(static_cast<AppChip *>(item));
    return chips;
}

// Chip i belongs to entry i - 1, as "all" takes index 0. A chosen id that no entry has leaves
// every chip unselected, "all" included.
void FilterChipRow::refreshSelection()
{
    const QList<AppChip *> shown = chips();
    for (int i = 0; i < shown.size(); ++i)
        shown[i]->setSelected(i == 0 ? !m_chosen.has_value() : m_chosen == m_entries.value(i - 1).id);
}

void FilterChipRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only "all" takes its text from the app strings. The row is still empty when the event comes
    // before the first `setEntries`.
    if (event->type() == QEvent::LanguageChange && !m_row->items().isEmpty())
        chips().first()->setLabel((AppLocalizations::of(this).*m_allLabel)());
}

// ---- VenueFilterChips ------------------------------------------------------------------------

VenueFilterChips::VenueFilterChips(ProviderContainer &container, std::optional<QString> selected,
                                   OnChosen onSelected, QWidget *parent)
    : FilterChipRow(&AppLocalizations::allVenues, AppIcon::business(), std::move(onSelected), parent)
{
    row()->hide();
    setChosen(selected);
    observe(this, container, venueOptionsProvider, &VenueFilterChips::showVenues);
}

bool VenueFilterChips::isShowing() const
{
    // `isHidden` looks at the row's own hidden state, so the answer does not depend on the page
    // being on screen.
    return !row()->isHidden();
}

void VenueFilterChips::showVenues(const AsyncValue<QList<VenueSummary>> &venues)
{
    QList<Entry> entries;
    if (!venues.isLoading() && !venues.hasError()) {
        for (const VenueSummary &venue : venues.value())
            entries.append({venue.id, venue.name, AppIcon::venue()});
    }
    // An empty list, while venues load or after a failure, leaves `m_chosen` alone, so the
    // selection returns with the venues.
    setEntries(entries);
    row()->setVisible(entries.size() >= 2);
    updateGeometry();
}

// ---- FinanceSpaceChips -----------------------------------------------------------------------

FinanceSpaceChips::FinanceSpaceChips(QWidget *parent)
    : FilterChipRow(&AppLocalizations::allHalls, AppIcon::venue(),
                    [this](const std::optional<QString> &spaceId) {
                        containerOf(this).read(financeSpaceProvider.notifier()).select(spaceId);
                    },
                    parent)
{
}

void FinanceSpaceChips::setSpaces(const QList<FinanceSpace> &spaces)
{
    QList<Entry> entries;
    for (const FinanceSpace &space : spaces)
        entries.append({space.id, space.name,
                        space.kind == SpaceKind::combined ? AppIcon::joinedRooms() : AppIcon::meetingRoom()});
    setEntries(entries);
}

// ---- FinanceVenueFilter ----------------------------------------------------------------------

FinanceVenueFilter::FinanceVenueFilter(ProviderContainer &container, bool showSpaces, QWidget *parent)
    : QWidget(parent), m_gap(new QWidget), m_spaces(new FinanceSpaceChips)
{
    m_venues = new VenueFilterChips(container, container.read(financeVenueProvider),
                                    [this](const std::optional<QString> &venueId) {
                                        containerOf(this).read(financeVenueProvider.notifier()).select(venueId);
                                    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_venues);
    column->addWidget(m_gap);
    column->addWidget(m_spaces);
    m_gap->setFixedHeight(8);
    m_gap->hide();
    m_spaces->hide();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    observe(this, container, financeVenueProvider,
            [this](const std::optional<QString> &venueId) { m_venues->setSelected(venueId); });
    // The venue options change whether the venue chips show, and so the gap.
    observe(this, container, venueOptionsProvider, [this](const AsyncValue<QList<VenueSummary>> &) { refresh(); });
    // Without `showSpaces` nothing here fills the space chips, so their count stays 0 and
    // `refresh` keeps them hidden.
    if (showSpaces) {
        observe(this, container, financeSpacesProvider, [this](const AsyncValue<QList<FinanceSpace>> &spaces) {
            const bool ready = !spaces.isLoading() && !spaces.hasError();
            m_spaces->setSpaces(ready ? spaces.value() : QList<FinanceSpace>());
            refresh();
        });
        observe(this, container, financeSpaceProvider,
                [this](const std::optional<QString> &spaceId) { m_spaces->setChosen(spaceId); });
    }
}

// Reads the entry counts, so both rows must have their new entries before it runs. One venue and
// three spaces show the space chips without the gap.
void FinanceVenueFilter::refresh()
{
    const bool spaces = m_spaces->spaceCount() >= 2;
    m_spaces->setVisible(spaces);
    m_gap->setVisible(spaces && m_venues->venueCount() >= 2);
    updateGeometry();
}

} // namespace velmora
