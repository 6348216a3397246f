#pragma once

// The reference lists as cached providers. Each list is read once and kept; a change of the
// interface language reads it again so that its names follow the language (time zones excepted:
// their names are not translated). A failed list stays failed until a view invalidates it (the
// retry of a form does).
//
//     observe(field, container, eventTypesProvider, [field](const AsyncValue<QList<Lookup>> &types) {…});
//     // retry: container.invalidate(eventTypesProvider);

#include "features/lookups/data/load_reference_data.h"
#include "platform/state/providers.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace velmora {

// Bound by the composition root; unbound until then ("LookupRepository").
extern const Provider<std::shared_ptr<LookupRepository>> lookupRepositoryProvider;
extern const Provider<LoadReferenceData> loadReferenceDataProvider;

extern const FutureProvider<QList<Lookup>> organizationTypesProvider;
extern const FutureProvider<QList<CountryOption>> countriesProvider;
extern const FutureProvider<QList<CurrencyOption>> currenciesProvider;
extern const FutureProvider<QList<Lookup>> eventTypesProvider;
extern const FutureProvider<QList<Lookup>> bookingSourcesProvider;
extern const FutureProvider<QList<Lookup>> paymentMethodsProvider;
extern const FutureProvider<QList<Lookup>> staffPositionsProvider;
extern const FutureProvider<QList<Lookup>> expenseCategoriesProvider;
extern const FutureProvider<QList<Lookup>> stockUnitsProvider;
extern const FutureProvider<QList<Lookup>> stockCategoriesProvider;
extern const FutureProvider<QList<FacilityType>> facilitiesProvider;
extern const FutureProvider<QStringList> timeZonesProvider;

} // namespace velmora
