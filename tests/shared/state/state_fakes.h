/*
 * Backs provider tests with repositories that keep their data in public members, so a test
 * arranges the answer, triggers a read and then inspects what was asked. A StateWorld owns the
 * fakes through shared pointers and turns them into overrides for a ProviderContainer, so test and
 * container work on the same objects. The session arrives by another path: a test sets
 * sessionForTest through its notifier, and the bound session provider watches it. List answers are
 * suspended for a step of the event loop, so a test has to let the loop run, as settledValue does,
 * before it reads a result.
 */
#pragma once

// What the shared-state tests stand on: venue and hall repositories in miniature (answers in a
// later step of the event loop, every request counted), a session the test changes, and the
// container with them bound.

#include "shared/state/venue_scope.h"
#include "features/accounts/providers/auth_providers.h"
#include "core/storage.h"
#include "features/halls/providers/hall_providers.h"
#include "features/venues/providers/venue_providers.h"
#include "platform/async/event_loop.h"
#include "kit/di/kit_providers.h"

#include <QMap>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace velmora::test {

// Without a name the id doubles as one: venue("ven-a") carries "ven-a" in both fields.
inline VenueSummary venue(const QString &id, const QString &name = {})
{
    VenueSummary summary;
    summary.id = id;
    summary.name = name.isEmpty() ? id : name;
    return summary;
}

// Keeps the order of the ids, which later decides the paging and which venue comes first.
inline QList<VenueSummary> venues(const QStringList &ids)
{
    QList<VenueSummary> list;
    for (const QString &id : ids)
        list.append(venue(id));
    return list;
}

class FakeVenues final : public VenueRepository, public std::enable_shared_from_this<FakeVenues> {
public:
    QList<VenueSummary> all;
    QList<PageRequest> requests;
    // Null means success. It is read after the suspension, so setting it while a request is
    // waiting still makes that request fail.
    FailurePtr failure;

    QCoro::Task<Result<Paged<VenueSummary>>> listVenues(PageRequest request, std::optional<QString>) override
    {
        // The coroutine frame holds only a plain `this`; this copy keeps the fake alive until the
        // answer is given. It requires that a shared_ptr owns the fake, otherwise shared_from_this
        // throws.
        const auto self = shared_from_this();
        // Recorded before the suspension, so a request counts as soon as it is made, even if it
        // fails later.
        requests.append(request);
        co_await afterCurrentStep();
        if (failure)
            co_return Err{failure};
        Paged<VenueSummary> page;
        // Pages count from 1: page 2 with 100 a page starts at index 100, and with 150 venues the
        // loop ends at 150, giving 50 items. A page past the end comes back empty, not as a
        // failure.
        const int first = (request.page - 1) * request.perPage;
        for (int i = first; i < std::min(int(all.size()), first + request.perPage); ++i)
            page.items.append(all[i]);
        const int total = int(all.size());
        // The page count rounds up: 150 venues at 100 a page give (150 + 99) / 100 = 2, and 2000
        // give 20. An empty list would give 0 and is raised to one page.
        page.meta = {request.page, total, std::max(1, (total + request.perPage - 1) / request.perPage)};
        co_return Ok{std::move(page)};
    }
    // Single-venue reads and the writes answer "not found" at once: they neither suspend, nor
    // change `all`, nor appear in `requests`.
    QCoro::Task<Result<Venue>> getVenue(QString) override { co_return Err{NotFoundFailure::make()}; }
    QCoro::Task<Result<Venue>> createVenue(VenueProfile) override { co_return Err{NotFoundFailure::make()}; }
    QCoro::Task<VenueWrite> updateVenue(QString, VenueProfile, std::optional<VenueProfile>) override
    {
        co_return VenueWrite{Err{NotFoundFailure::make()}, false};
    }
    QCoro::Task<Result<Unit>> deleteVenue(QString) override { co_return Err{NotFoundFailure::make()}; }
    QCoro::Task<VenueWrite> setGallery(QString, QStringList) override
    {
        co_return VenueWrite{Err{NotFoundFailure::make()}, false};
    }
};

// The id doubles as the name, so a failed comparison on either one points to the same hall.
inline Hall hall(const QString &id, const QString &venueId, bool active = true)
{
    Hall result;
    result.id = id;
    result.venueId = venueId;
    result.details.name = id;
    result.details.isActive = active;
    return result;
}

inline CombinedSpace combined(const QString &id, const QString &venueId, bool active = true)
{
    CombinedSpace result;
    result.id = id;
    result.venueId = venueId;
    result.details.name = id;
    result.details.isActive = active;
    return result;
}

class FakeHalls final : public HallRepository, public std::enable_shared_from_this<FakeHalls> {
public:
    // Keyed by venue id. A venue without an entry gets an empty list, because value() falls back
    // to a default-made one.
    QMap<QString, QList<Hall>> halls;
    QMap<QString, QList<CombinedSpace>> spaces;
    // Both list methods write to this one log, as "halls ven-1" or "combined ven-1", so a test can
    // check their order as well as their number.
    QStringList calls;
    // Fails listHalls only; listCombinedSpaces still succeeds, which lets a test fail one half of
    // a load.
    FailurePtr hallFailure;

    QCoro::Task<Result<QList<Hall>>> listHalls(QString venueId) override
    {
        const auto self = shared_from_this();
        calls.append(QStringLiteral("halls ") + venueId);
        co_await afterCurrentStep();
        if (hallFailure)
            co_return Err{hallFailure};
        co_return Ok{halls.value(venueId)};
    }
    QCoro::Task<Result<QList<CombinedSpace>>> listCombinedSpaces(QString venueId) override
    {
        const auto self = shared_from_this();
        calls.append(QStringLiteral("combined ") + venueId);
        co_await afterCurrentStep();
        co_return Ok{spaces.value(venueId)};
    }
    QCoro::Task<Result<Hall>> getHall(QString) override { co_return Err{NotFoundFailure::make()}; }
    QCoro::Task<Result<Hall>> createHall(QString, HallDetails) override { co_return Err{NotFoundFailure::make()}; }
    QCoro::Task<Result<Hall>> updateHall(QString, HallDetails) override { co_return Err{NotFoundFailure::make()}; }
    QCoro::Task<Result<Unit>> deleteHall(QString) override { co_return Err{NotFoundFailure::make()}; }
    QCoro::Task<Result<Hall>> setGallery(QString, QStringList) override { co_return Err{NotFoundFailure::make()}; }
    QCoro::Task<Result<CombinedSpace>> createCombinedSpace(QString, CombinedSpaceDetails) override
    {
        co_return Err{NotFoundFailure::make()};
    }
    QCoro::Task<Result<CombinedSpace>> updateCombinedSpace(QString, CombinedSpaceDetails) override
    {
        co_return Err{NotFoundFailure::make()};
    }
    QCoro::Task<Result<Unit>> deleteCombinedSpace(QString) override { co_return Err{NotFoundFailure::make()}; }
};

// The value of an asynchronous provider once it has settled (kept alive by `subscriptions`); a
// provider that never settles ends the test run.
template <typename P>
auto settledValue(ProviderContainer &container, const P &provider, std::vector<ProviderSubscription> &subscriptions)
{
    // Subscribed before the first poll, so the provider has a listener for the whole wait and
    // afterwards, for as long as the caller keeps the vector.
    subscriptions.push_back(container.listen(provider, [](const auto &) {}));
    // qWaitFor runs the event loop between polls, which is what lets a suspended answer arrive. A
    // failure ends the wait too, since it is no longer loading.
    if (!QTest::qWaitFor([&] { return !container.read(provider).isLoading(); }, 5000))
        qFatal("%s never settled", qPrintable(provider.name()));
    return container.read(provider).value();
}

// A member of an organization (none: platform staff).
inline AuthSession sessionOf(const QString &userId, const std::optional<QString> &organizationId)
{
    AuthSession session;
    session.user.id = userId;
    session.user.firstName = QStringLiteral("Sara");
    // The role is set together with the organization; without one, both stay as a default-made
    // AuthSession has them.
    if (organizationId) {
        Organization organization;
        organization.id = *organizationId;
        organization.name = QStringLiteral("Al Noor Event Halls");
        organization.currency = Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
        session.organization = organization;
        session.role = UserRole::owner;
    }
    return session;
}

// The signed-in session as the test sets it (none: signed out).
inline const StateProvider<std::optional<AuthSession>> sessionForTest{
    std::optional<AuthSession>(sessionOf(QStringLiteral("usr-sara"), QStringLiteral("org-alnoor")))};

// The bound parts of the shared state: fake venues and halls, preferences in memory, the session
// of `sessionForTest`.
struct StateWorld {
    // Each new StateWorld makes its own fakes, while a copy of one shares them with the original.
    std::shared_ptr<FakeVenues> venues = std::make_shared<FakeVenues>();
    std::shared_ptr<FakeHalls> halls = std::make_shared<FakeHalls>();
    std::shared_ptr<InMemoryPreferences> preferences = std::make_shared<InMemoryPreferences>();

    // Each call binds the same fakes again, so two containers built from one world see the same
    // preferences, as after a restart. The extra overrides follow the four standard ones.
    std::vector<Override> overrides(std::vector<Override> more = {}) const
    {
        std::vector<Override> all{
            venueRepositoryProvider.overrideWithValue(venues),
            hallRepositoryProvider.overrideWithValue(halls),
            preferencesProvider.overrideWithValue(preferences),
            sessionProvider.overrideWith([](Ref ref) { return ref.watch(sessionForTest); }),
        };
        for (Override &override : more)
            all.push_back(std::move(override));
        return all;
    }
};

} // namespace velmora::test
