#pragma once

#include "core/clock.h"
#include "core/money.h"
#include "network/wire_zone.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

// Venue id → IANA zone name; absent for a venue without a zone.
using VenueZoneNames = QHash<QString, std::optional<QString>>;

// Reads the zone of every venue of the signed-in organization (the venues feature implements it
// over its venue list). A failed read throws its DataException, unguarded: it reaches the caller
// of OrganizationContext::zones, whose repository guard turns it into a failure.
class VenueZoneLoader {
public:
    virtual ~VenueZoneLoader() = default;
    virtual QCoro::Task<VenueZoneNames> zones() = 0;
};

// The signed-in organization's currency and zone, and the zones of its venues, which mappers need
// to read money and times. One per program, shared; everything runs on the UI thread.
//
// The venue zones are loaded once, on first need, by a single load that concurrent callers share.
// `clear` (sign-out, a session without an organization) wins over a load in flight: its answer is
// dropped when it arrives.
class OrganizationContext {
public:
    OrganizationContext();
    OrganizationContext(const OrganizationContext &) = delete;
    OrganizationContext &operator=(const OrganizationContext &) = delete;

    // Set once at start by the composition root.
    void setVenueZoneLoader(std::shared_ptr<VenueZoneLoader> loader);

    // The organization's currency; absent while nobody is signed in.
    std::optional<Currency> currency() const;
    void setCurrency(std::optional<Currency> currency);
    // The currency, or ContractException "No organization currency: not signed in." (a repository
    // asked for money before sign-in: a programming error that the guard still reports).
    Currency requireCurrency() const;

    // The organization's zone; the device zone while nobody is signed in.
    WireZone zone() const;
    void setZone(WireZone zone);
    // Sets the zone from an IANA name (`WireZone::named`: empty or unknown gives the device zone).
    void setTimeZone(const std::optional<QString> &name);

    // The venue zones known so far, whether every venue's zone has been loaded, whether a load is
    // in flight, and the generation that `clear` bumps.
    QHash<QString, WireZone> venueZones() const;
    bool loaded() const;
    bool isLoading() const;
    int generation() const;

    // Makes sure the venue zones are loaded, then gives a snapshot of the organization zone and
    // the venue zones. A load runs when a loader is set and either the zones were never loaded or
    // one of `venueIds` (absent and empty ids aside) has no zone yet; a load in flight is joined,
    // not repeated. Without a loader the snapshot comes at once. A failed load throws its error to
    // every caller that shared it and leaves `loaded` false, so the next call loads again.
    QCoro::Task<Zones> zones(QList<std::optional<QString>> venueIds = {});
    // The snapshot as it is, without loading.
    Zones currentZones() const;

    // Records and returns one venue's zone: `WireZone::named(zoneName)`, or the organization zone
    // when the name is absent.
    WireZone venueZone(const QString &venueId, const std::optional<QString> &zoneName);
    // Records every venue's zone (as `venueZone`) and marks the zones loaded.
    void everyVenueZone(const VenueZoneNames &zones);

    // Forgets the currency, the zone (back to the device zone), the venue zones, the loaded mark
    // and the pending load, and bumps the generation.
    void clear();

    // The calendar day of an instant in the organization's zone (the business day starts at 00:00).
    QDate businessDay(const QDateTime &instant) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The program's clock once the composition root binds it: now is the device's; today is the
// business day of now in the organization's zone, and the wall clock is the organization's.
class OrganizationClock final : public Clock {
public:
    OrganizationClock(std::shared_ptr<const Clock> device, std::shared_ptr<const OrganizationContext> context)
        : m_device(std::move(device)), m_context(std::move(context))
    {
    }
    QDateTime now() const override { return m_device->now(); }
    QDate today() const override { return m_context->businessDay(m_device->now()); }
    WallClock wallNow() const override { return m_context->zone().wall(m_device->now()); }

private:
    std::shared_ptr<const Clock> m_device;
    std::shared_ptr<const OrganizationContext> m_context;
};

} // namespace velmora
