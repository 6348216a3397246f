#pragma once

// The halls tab of a venue's page: the venue's halls as a grid of cards leading to their pages,
// and its combined spaces as a list opening the combined-space form. Members who may edit venues
// add halls ("New hall", then the new hall's page) and add or edit combined spaces.
//
//     auto *halls = new VenueHallsSection(venueId, tabs);
//     halls->setCanEdit(canEditVenue);   // the venue page's one permission flag
//
// The section finds its provider scope once it is placed (in its constructor when it has a parent
// inside a scope, else when first shown). A failed halls load replaces the whole tab with the
// failure and its retry; a failed combined-spaces load shows only in that part.

#include "features/halls/domain/hall.h"
#include "features/venues/domain/venue.h"
#include "platform/state/async_value.h"
#include "kit/design_system/app_tap_area.h"

#include <QHash>
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QTimer;

namespace velmora {

class AppButton;
class AppEmptyCard;
class AppSection;
class AppText;
class AsyncView;
class HallCard;
class LoadMoreRow;
class ProviderContainer;

// Cards in rows: as many columns as 320-wide cells fit (1 to 4), 16 apart both ways, each row as
// tall as its tallest card.
class HallGridLayout final : public QLayout {
public:
    using QLayout::QLayout;
    ~HallGridLayout() override;

    // Columns for a width: the width ÷ 320, rounded down, held between 1 and 4.
    static int columnsFor(int width);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override { return {0, 0}; }

private:
    int arrange(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> m_items;
};

// One combined space of the list: its name, its halls and guests, "Inactive" when it is.
// Tappable (`tapped`) only for members who may edit.
class CombinedSpaceTile final : public AppTapArea {
    Q_OBJECT
public:
    CombinedSpaceTile(CombinedSpace space, const QString &subtitle, bool tappable, QWidget *parent = nullptr);
    const CombinedSpace &space() const { return m_space; }
    AppText *nameText() const { return m_name; }
    AppText *subtitleText() const { return m_subtitle; }
    QWidget *inactiveBadge() const { return m_inactive; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CombinedSpace m_space;
    AppText *m_name;
    AppText *m_subtitle;
    QWidget *m_inactive;
};

class VenueHallsSection : public QWidget {
    Q_OBJECT
public:
    explicit VenueHallsSection(const QString &venueId, QWidget *parent = nullptr);
    ~VenueHallsSection() override;

    const QString &venueId() const { return m_venueId; }
    // Whether the member may add halls and add or edit combined spaces. Until the page says so
    // the section decides by the session: the venues permission.
    void setCanEdit(bool canEdit);
    bool canEdit() const;

    AsyncView *hallsView() const { return m_hallsView; }
    AppSection *hallsSection() const { return m_hallsSection; }
    AppButton *newHallButton() const { return m_newHall; }
    AppEmptyCard *emptyCard() const { return m_empty; }
    QWidget *grid() const { return m_grid; }
    int columns() const;
    // The cards made so far: the first `hallsPageSize` halls, a page more each time the row under
    // the grid (`moreHallsRow`, none once every hall has its card) comes on screen. Of a page
    // asked while the section is on screen, the cards a window can show come at once and the rest
    // a few a step of the event loop (`buildingCards` until the last).
    QList<HallCard *> cards() const { return m_cards; }
    bool buildingCards() const { return m_cards.size() < m_cardsEnd; }
    static constexpr int hallsPageSize = 30;
    LoadMoreRow *moreHallsRow() const { return m_moreHalls; }
    AppSection *combinedSection() const { return m_combinedSection; }
    AsyncView *combinedView() const { return m_combinedView; }
    AppButton *newCombinedButton() const { return m_newCombined; }
    AppText *combinedEmptyText() const { return m_combinedEmpty; }
    // The tiles made so far, paged as the cards are: the first `combinedPageSize` spaces, a page
    // more each time the row under the list (`moreCombinedRow`, none once every space has its
    // tile) comes on screen. A reload keeps as many tiles as were shown.
    QList<CombinedSpaceTile *> combinedTiles() const { return m_tiles; }
    static constexpr int combinedPageSize = 30;
    LoadMoreRow *moreCombinedRow() const { return m_moreCombined; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void bindOnce();
    void showHalls(const QList<Hall> &halls);
    void showSpaces(const QList<CombinedSpace> &spaces);
    void appendTiles(qsizetype count);
    void rebuildCards();
    void appendCards();
    void buildCards(qsizetype end, int budgetMs);
    void buildCardsStep();
    void finishCards();
    qsizetype cardsOnAScreen() const;
    void refreshListing(const AsyncValue<QList<VenueSummary>> &options);
    void retranslate();
    void refreshCombinedHeader();
    void refreshEditing();
    void openNewHall();

    QString m_venueId;
    std::optional<bool> m_canEdit;
    std::optional<bool> m_shownEditable; // what the cards and tiles shown were made for
    bool m_bound = false;
    QList<Hall> m_halls;
    QList<CombinedSpace> m_spaces;
    std::optional<VelmoraListing> m_venueListing;

    AsyncView *m_hallsView;
    AppSection *m_hallsSection;
    AppButton *m_newHall;
    QWidget *m_hallsBody;
    AppEmptyCard *m_empty;
    QWidget *m_grid;
    HallGridLayout *m_gridLayout;
    QList<HallCard *> m_cards;
    qsizetype m_cardsEnd = 0; // the end of the page being made
    QTimer *m_cardStep;
    LoadMoreRow *m_moreHalls = nullptr;
    AppSection *m_combinedSection;
    AppButton *m_newCombined;
    AsyncView *m_combinedView;
    QWidget *m_combinedBody;
    AppText *m_combinedEmpty;
    QWidget *m_combinedCard;
    QList<CombinedSpaceTile *> m_tiles;
    LoadMoreRow *m_moreCombined = nullptr;
    // The halls' names by id, for the tiles' subtitles; made again with every list shown.
    QHash<QString, QString> m_hallNames;
};

} // namespace velmora
