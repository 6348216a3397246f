#pragma once

// One resource: its figures, its repairs (with the action that brings units back) and the
// bookings that hold it; the page's action opens the "Take out of service" sheet.

#include "features/resources/domain/resource.h"
#include "features/resources/presentation/resources_page.h"
#include "kit/design_system/app_page.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace velmora {

class AppBadge;
class AppButton;
class AppCard;
class AppSection;
class AppStatTile;
class AppText;
class AsyncView;
class DateTile;

// One repair: the units and the reason, the dates and who recorded it, and "Back in service" while
// the units are out (the "Back" badge once they returned).
class MaintenanceRow final : public QWidget {
    Q_OBJECT
public:
    MaintenanceRow(const Resource &resource, const MaintenanceRecord &record, QWidget *parent = nullptr);

    const MaintenanceRecord &record() const { return m_record; }
    AppText *unitsText() const { return m_units; }
    AppText *detailsText() const { return m_details; }
    // Null for a returned record.
    AppButton *backButton() const { return m_back; }
    // Null for an open record.
    AppBadge *returnedBadge() const { return m_returned; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void bringBack();

    Resource m_resource;
    MaintenanceRecord m_record;
    AppText *m_units;
    AppText *m_details;
    AppButton *m_back = nullptr;
    AppBadge *m_returned = nullptr;
};

// One booking's hold: its day in a tile, the title, the reference and times, the units and the
// state's badge.
class ReservationRow final : public QWidget {
    Q_OBJECT
public:
    explicit ReservationRow(const Reservation &reservation, QWidget *parent = nullptr);

    const Reservation &reservation() const { return m_reservation; }
    DateTile *dateTile() const { return m_tile; }
    AppText *titleText() const { return m_title; }
    AppText *detailsText() const { return m_details; }
    AppText *quantityText() const { return m_quantity; }
    AppBadge *stateBadge() const { return m_badge; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Reservation m_reservation;
    DateTile *m_tile;
    AppText *m_title;
    AppText *m_details;
    AppText *m_quantity;
    AppBadge *m_badge;
};

class ResourceDetailsPage final : public AppPage {
    Q_OBJECT
public:
    ResourceDetailsPage(QString resourceId, ResourceNavigation navigate, QWidget *parent = nullptr);

    const QString &resourceId() const { return m_id; }
    AsyncView *detailsView() const { return m_async; }
    AppButton *takeOutButton() const { return m_takeOut; }
    AppStatTile *ownedTile() const { return m_owned; }
    AppStatTile *outOfServiceTile() const { return m_outOfService; }
    AppStatTile *mostBookedTile() const { return m_mostBooked; }
    AppSection *repairsSection() const { return m_repairs; }
    AppSection *bookingsSection() const { return m_bookings; }
    QList<MaintenanceRow *> maintenanceRows() const;
    QList<ReservationRow *> reservationRows() const;
    // The muted line of an empty section; null when the section has rows.
    AppText *noRepairsText() const { return m_noRepairs; }
    AppText *noBookingsText() const { return m_noBookings; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showDetails(const ResourceDetails &details);
    void takeOut();
    void retranslate();

    QString m_id;
    ResourceNavigation m_navigate;
    std::optional<ResourceDetails> m_details;
    AsyncView *m_async;
    AppButton *m_takeOut;
    AppStatTile *m_owned;
    AppStatTile *m_outOfService;
    AppStatTile *m_mostBooked;
    AppSection *m_repairs;
    AppCard *m_repairsCard;
    AppSection *m_bookings;
    AppCard *m_bookingsCard;
    AppText *m_noRepairs = nullptr;
    AppText *m_noBookings = nullptr;
};

} // namespace velmora
