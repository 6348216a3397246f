#pragma once

// The page of one hall: its photos, description, capacity and turnover time, its sessions and
// hourly pricing, its facilities and, while the marketplace is on, how it shows there. Members
// with the venues permission edit it (the hall form), change its photos and facilities in place,
// and delete it; everyone else reads it.
//
// The page stores nothing: every figure comes from `hallProvider(hallId)`, which the hall editor
// reloads after each write.

#include "features/halls/domain/hall.h"
#include "features/venues/domain/venue.h"
#include "platform/state/async_value.h"
#include "kit/design_system/app_page.h"

#include <QList>
#include <QPointer>

#include <optional>

namespace velmora {

class AppButton;
class AppCard;
class AppIconButton;
class AppSection;
class AppText;
class AsyncView;
class FacilityChips;
class GalleryEditor;
class VelmoraListingCard;

// One session of the pricing card: its name, its times with "+1 day" when it runs past midnight,
// and its price (under the times with large text).
class HallSessionLine final : public QWidget {
    Q_OBJECT
public:
    explicit HallSessionLine(const HallSession &session, QWidget *parent = nullptr);
    AppText *nameText() const { return m_name; }
    AppText *timesText() const { return m_times; }
    QWidget *nextDayBadge() const { return m_nextDay; }
    AppText *priceText() const { return m_price; }

private:
    AppText *m_name;
    AppText *m_times;
    QWidget *m_nextDay;
    AppText *m_price;
};

// The names of the combined spaces that go with a hall when it is deleted: those that list it and
// hold at most two different halls, in the given order.
QStringList combinedSpacesLeftWithOneHall(const QString &hallId, const QList<CombinedSpace> &spaces);

class HallDetailsPage final : public AppPage {
    Q_OBJECT
public:
    explicit HallDetailsPage(const QString &hallId, QWidget *parent = nullptr);

    const QString &hallId() const { return m_hallId; }
    const std::optional<Hall> &hall() const { return m_hall; }
    bool canEdit() const { return m_canEdit; }
    // The names the delete dialog gives now.
    const QStringList &namesLeavingWithHall() const { return m_leaving; }

    AsyncView *view() const { return m_view; }
    AppButton *editButton() const { return m_edit; }
    AppButton *deleteButton() const { return m_delete; }
    QWidget *capacityCard() const { return m_capacity; }
    QWidget *pricingCard() const { return m_pricing; }
    QList<HallSessionLine *> sessionLines() const { return m_lines; }
    // Null while the marketplace is off or the venue is not known.
    VelmoraListingCard *velmoraCard() const { return m_velmora; }
    AppSection *facilitiesSection() const { return m_facilitiesSection; }
    FacilityChips *facilityChips() const { return m_chips; }
    AppIconButton *editFacilitiesButton() const { return m_editFacilities; }
    GalleryEditor *gallery() const { return m_gallery; }
    AppSection *descriptionSection() const { return m_descriptionSection; }

    void editHall();
    void deleteHall();
    void editFacilities();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showHall(const Hall &hall);
    void refresh();
    void rebuildCards();
    QWidget *buildCapacityCard();
    QWidget *buildPricingCard();
    void placeIn(QWidget *holder, QWidget *content);

    QString m_hallId;
    std::optional<Hall> m_hall;
    bool m_canEdit = false;
    bool m_watchingVenue = false;
    bool m_watchingSpaces = false;
    std::optional<VenueSummary> m_venue;
    QList<CombinedSpace> m_spaces;
    QStringList m_leaving;

    AsyncView *m_view = nullptr;
    QWidget *m_body;
    AppButton *m_edit;
    AppButton *m_delete;
    QWidget *m_capacityHolder;
    QWidget *m_pricingHolder;
    QWidget *m_velmoraHolder;
    QWidget *m_capacity = nullptr;
    QWidget *m_pricing = nullptr;
    QList<HallSessionLine *> m_lines;
    VelmoraListingCard *m_velmora = nullptr;
    AppSection *m_facilitiesSection;
    FacilityChips *m_chips = nullptr;
    AppIconButton *m_editFacilities;
    AppSection *m_photosSection;
    GalleryEditor *m_gallery = nullptr;
    AppSection *m_descriptionSection;
    AppText *m_description;
};

} // namespace velmora
