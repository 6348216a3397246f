#include "network/organization_context.h"

#include "core/result.h"
#include "network/data_exception.h"
#include "platform/async/shared_future.h"

namespace velmora {

struct OrganizationContext::State {
    std::optional<Currency> currency;
    WireZone zone;
    QHash<QString, WireZone> venueZones;
    bool loaded = false;
    int generation = 0;
    // The one venue-zone load in flight: callers that arrive while it runs await it instead of
    // starting their own, and share its error, if any.
    SingleFlight<Unit> load;
    std::shared_ptr<VenueZoneLoader> loader;

    Zones snapshot() const { return Zones{zone, venueZones}; }

    WireZone record(const QString &venueId, const std::optional<QString> &zoneName)
    {
        WireZone venue = zoneName ? WireZone::named(zoneName) : zone;
        venueZones.insert(venueId, venue);
        return venue;
    }

    bool needsLoad(const QList<std::optional<QString>> &venueIds) const
    {
        if (!loader)
            return false;
        if (!loaded)
            return true;
        for (const std::optional<QString> &id : venueIds) {
            if (id && !id->isEmpty() && !venueZones.contains(*id))
                return true;
        }
        return false;
    }
};

namespace {

// The load and the wait live in free coroutines that own the state: the context may go away
// while a load is in flight without anything dangling.
QCoro::Task<Unit> runLoad(std::shared_ptr<OrganizationContext::State> state)
{
    const int generation = state->generation;
    const std::shared_ptr<VenueZoneLoader> loader = state->loader;
    const VenueZoneNames names = co_await loader->zones();
    // An answer that arrives after `clear` belongs to a session that is gone.
    if (state->generation == generation) {
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            state->record(it.key(), it.value());
        state->loaded = true;
    }
    co_return Unit{};
}

QCoro::Task<Zones> loadZones(std::shared_ptr<OrganizationContext::State> state,
                             QList<std::optional<QString>> venueIds)
{
    if (!state->needsLoad(venueIds))
        co_return state->snapshot();
    const SharedFuture<Unit> load = state->load.run([state] { return runLoad(state); });
    co_await load; // a failed load throws here, to every caller that shared it
    co_return state->snapshot();
}

} // namespace

OrganizationContext::OrganizationContext() : m_state(std::make_shared<State>()) {}

void OrganizationContext::setVenueZoneLoader(std::shared_ptr<VenueZoneLoader> loader)
{
    m_state->loader = std::move(loader);
}

std::optional<Currency> OrganizationContext::currency() const
{
    return m_state->currency;
}

void OrganizationContext::setCurrency(std::optional<Currency> currency)
{
    m_state->currency = std::move(currency);
}

Currency OrganizationContext::requireCurrency() const
{
    if (!m_state->currency)
        throw ContractException(QStringLiteral("No organization currency: not signed in."));
    return *m_state->currency;
}

WireZone OrganizationContext::zone() const
{
    return m_state->zone;
}

void OrganizationContext::setZone(WireZone zone)
{
    m_state->zone = std::move(zone);
}

void OrganizationContext::setTimeZone(const std::optional<QString> &name)
{
    m_state->zone = WireZone::named(name);
}

QHash<QString, WireZone> OrganizationContext::venueZones() const
{
    return m_state->venueZones;
}

bool OrganizationContext::loaded() const
{
    return m_state->loaded;
}

bool OrganizationContext::isLoading() const
{
    return m_state->load.isRunning();
}

int OrganizationContext::generation() const
{
    return m_state->generation;
}

QCoro::Task<Zones> OrganizationContext::zones(QList<std::optional<QString>> venueIds)
{
    return loadZones(m_state, std::move(venueIds));
}

Zones OrganizationContext::currentZones() const
{
    return m_state->snapshot();
}

WireZone OrganizationContext::venueZone(const QString &venueId, const std::optional<QString> &zoneName)
{
    return m_state->record(venueId, zoneName);
}

void OrganizationContext::everyVenueZone(const VenueZoneNames &zones)
{
    for (auto it = zones.cbegin(); it != zones.cend(); ++it)
        m_state->record(it.key(), it.value());
    m_state->loaded = true;
}

void OrganizationContext::clear()
{
    State &state = *m_state;
    state.currency.reset();
    state.zone = WireZone::device();
    state.venueZones.clear();
    state.loaded = false;
    state.load = {}; // a load in flight still ends for its callers; the next call starts anew
    state.generation += 1;
}

QDate OrganizationContext::businessDay(const QDateTime &instant) const
{
    return m_state->zone.day(instant);
}

} // namespace velmora
