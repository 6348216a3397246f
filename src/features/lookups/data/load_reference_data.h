/*
 * Gives forms a single object to ask for reference lists, and passes each request straight to the
 * shared repository. It keeps no answers, so caching, failures and access are whatever the
 * repository makes of them.
 */
#pragma once

#include "features/lookups/data/lookup_repository.h"

#include <memory>

namespace velmora {

// Reads the reference lists that forms offer: one operation per list, each forwarding to the
// repository.
class LoadReferenceData {
public:
    // The repository must not be null: the operations below use it without a check.
    explicit LoadReferenceData(std::shared_ptr<LookupRepository> repository) : m_repository(std::move(repository)) {}

    // The task returned is the repository's own and holds no share in it, so some owner should
    // stay alive until the task ends.
    QCoro::Task<Result<QList<Lookup>>> organizationTypes() const { return m_repository->organizationTypes(); }
    QCoro::Task<Result<QList<CountryOption>>> countries() const { return m_repository->countries(); }
    QCoro::Task<Result<QList<CurrencyOption>>> currencies() const { return m_repository->currencies(); }
    QCoro::Task<Result<QList<Lookup>>> eventTypes() const { return m_repository->eventTypes(); }
    QCoro::Task<Result<QList<Lookup>>> bookingSources() const { return m_repository->bookingSources(); }
    QCoro::Task<Result<QList<Lookup>>> paymentMethods() const { return m_repository->paymentMethods(); }
    QCoro::Task<Result<QList<Lookup>>> staffPositions() const { return m_repository->staffPositions(); }
    QCoro::Task<Result<QList<Lookup>>> expenseCategories() const { return m_repository->expenseCategories(); }
    QCoro::Task<Result<QList<Lookup>>> stockUnits() const { return m_repository->stockUnits(); }
    QCoro::Task<Result<QList<Lookup>>> stockCategories() const { return m_repository->stockCategories(); }
    QCoro::Task<Result<QList<FacilityType>>> facilities() const { return m_repository->facilities(); }
    QCoro::Task<Result<QStringList>> timeZones() const { return m_repository->timeZones(); }

    // A reference to the member: copy the pointer to keep the repository beyond this object.
    const std::shared_ptr<LookupRepository> &repository() const { return m_repository; }

private:
    std::shared_ptr<LookupRepository> m_repository;
};

} // namespace velmora
