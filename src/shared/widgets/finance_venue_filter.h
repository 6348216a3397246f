#pragma once

// The venue chips of the pages that filter by venue, and the finance pages' filter of a venue and
// one of its spaces.

#include "shared/state/finance_space.h"
#include "features/venues/domain/venue.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/state/providers.h"
#include "kit/design_system/app_icon.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

class AppChip;
class AppChipRow;

// A row of filter chips: one for "all" (its text from the app strings, re-applied on a language
// change), then one per entry; the chip of the chosen id is selected ("all" when none). A tap
// reports the entry's id (also when it is already chosen), or none for "all".
//
// The chips are made as the row comes to show them (an organization may have hundreds of
// venues, of which a row shows a few): a batch at first, and the chosen entry's among them,
// then the next batch whenever the row nears the end of those made (`AppChipRow::wantsMore`).
class FilterChipRow : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString id;
        QString label;
        AppIcon icon;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    using AllLabel = QString (AppLocalizations::*)() const;
    using OnChosen = std::function<void(const std::optional<QString> &id)>;

    FilterChipRow(AllLabel allLabel, AppIcon allIcon, OnChosen onChosen, QWidget *parent = nullptr);

    void setEntries(const QList<Entry> &entries);
    const QList<Entry> &entries() const { return m_entries; }
    void setChosen(const std::optional<QString> &id);
    const std::optional<QString> &chosen() const { return m_chosen; }
    // The chips made so far: "all" first, then one per entry, in the entries' order.
    QList<AppChip *> chips() const;
    // How many chips a batch makes.
    static constexpr int chipBatch = 16;
    AppChipRow *row() const { return m_row; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshSelection();
    // Makes the chips of the entries up to `count` (those not made yet).
    void makeChips(qsizetype count);
    // Makes the chips up to the chosen entry's, when it has one.
    void makeChosenChip();

    AllLabel m_allLabel;
    AppIcon m_allIcon;
    OnChosen m_onChosen;
    QList<Entry> m_entries;
    bool m_built = false;
    std::optional<QString> m_chosen;
    AppChipRow *m_row;
};

// A row of chips: "All venues", then one chip per venue of the organization in order; the chip of
// `selected` is selected ("All venues" when none). Shows nothing with fewer than two venues (also
// while they load or after they failed). A tap calls `onSelected` with the venue's id (also when it
// is already selected), or with none for "All venues".
class VenueFilterChips final : public FilterChipRow {
    Q_OBJECT
public:
    VenueFilterChips(ProviderContainer &container, std::optional<QString> selected, OnChosen onSelected,
                     QWidget *parent = nullptr);

    void setSelected(const std::optional<QString> &venueId) { setChosen(venueId); }
    // Whether the chips are shown (two or more venues).
    bool isShowing() const;
    int venueCount() const { return int(entries().size()); }

private:
    void showVenues(const AsyncValue<QList<VenueSummary>> &venues);
};

// The chips of the finance filter's spaces: "All halls", then one chip per space (a meeting room
// for a hall, joined rooms for a combined space). A tap chooses the space (`financeSpaceProvider`).
class FinanceSpaceChips final : public FilterChipRow {
    Q_OBJECT
public:
    explicit FinanceSpaceChips(QWidget *parent = nullptr);

    void setSpaces(const QList<FinanceSpace> &spaces);
    int spaceCount() const { return int(entries().size()); }
};

// The finance pages' filter: the venue chips bound to the finance venue (`financeVenueProvider`)
// and, with `showSpaces`, once the filter offers two or more spaces, the space chips under them
// (8 apart when the venue chips show). Spaces that load or failed count as none.
class FinanceVenueFilter final : public QWidget {
    Q_OBJECT
public:
    FinanceVenueFilter(ProviderContainer &container, bool showSpaces = true, QWidget *parent = nullptr);

    VenueFilterChips *venueChips() const { return m_venues; }
    FinanceSpaceChips *spaceChips() const { return m_spaces; }
    // Whether the space chips are shown.
    bool showsSpaces() const { return !m_spaces->isHidden(); }

private:
    void refresh();

    VenueFilterChips *m_venues;
    QWidget *m_gap;
    FinanceSpaceChips *m_spaces;
};

} // namespace velmora
