#include "network/organization_context.h"

#include "network/data_exception.h"

#include <coroutine>
#include <exception>
#include <vector>

namespace velmora {

namespace {

// The one venue-zone load in flight. Callers that arrive while it runs wait for it here instead of
// starting their own; when it ends they resume in order and share its error, if any.
struct PendingLoad {
    bool done = false;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;

    void finish(std::exception_ptr failure)
    {
        done = true;
        error = std::move(failure);
        std::vector<std::coroutine_handle<>> resuming;
        resuming.swap(waiters);
        for (std::coroutine_handle<> waiter : resuming)
            waiter.resume();
    }
};

struct JoinLoad {
    std::shared_ptr<PendingLoad> load;
    bool await_ready() const noexcept { return load->done; }
    void await_suspend(std::coroutine_handle<> waiter) { load->waiters.push_back(waiter); }
    void await_resume() const
    {
        if (load->error)
            std::rethrow_exception(load->error);
    }
};

} // namespace

struct OrganizationContext::State {
    std::optional<Currency> currency;
    WireZone zone;
    QHash<QString, WireZone> venueZones;
    bool loaded = false;
    int generation = 0;
    std::shared_ptr<PendingLoad> pending;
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

// The load and the wait live in a free coroutine that owns the state: the context may go away
// while a load is in flight without anything dangling.
QCoro::Task<Zones> loadZones(std::shared_ptr<OrganizationContext::State> state,
                             QList<std::optional<QString>> venueIds)
{
    if (!state->needsLoad(venueIds))
        co_return state->snapshot();

    if (std::shared_ptr<PendingLoad> pending = state->pending) {
        co_await JoinLoad{pending};
        co_return state->snapshot();
    }

    auto pending = std::make_shared<PendingLoad>();
    state->pending = pending;
    const int generation = state->generation;
    const std::shared_ptr<VenueZoneLoader> loader = state->loader;

    std::exception_ptr error;
    VenueZoneNames names;
    try {
        names = co_await loader->zones();
    } catch (...) {
        error = std::current_exception();
    }

    // An answer that arrives after `clear` belongs to a session that is gone.
    if (!error && state->generation == generation) {
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            state->record(it.key(), it.value());
        state->loaded = true;
    }
    if (state->pending == pending)
        state->pending.reset();
    pending->finish(error);

    if (error)
        std::rethrow_exception(error);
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
    return m_state->pending != nullptr;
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
    state.pending.reset();
    state.generation += 1;
}

QDate OrganizationContext::businessDay(const QDateTime &instant) const
{
    return m_state->zone.day(instant);
}

} // namespace velmora
