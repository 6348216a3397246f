/*
 * Builds the lookup providers as a chain: a list provider watches loadReferenceDataProvider, which
 * in turn watches lookupRepositoryProvider, so a change lower down reaches the lists above. The
 * body of a list awaits one operation of the use case and passes its Result through valueOrRaise,
 * which leaves the provider with either the plain value or a failure.
 */
#include "features/lookups/presentation/lookup_providers.h"

#include "kit/language/locale_controller.h"

namespace velmora {

const Provider<std::shared_ptr<LookupRepository>> lookupRepositoryProvider{Unbound{"LookupRepository"}};

// Watches the repository instead of reading it once, so the use case is made again if the
// repository changes.
const Provider<LoadReferenceData> loadReferenceDataProvider{
    [](Ref ref) { return LoadReferenceData(ref.watch(lookupRepositoryProvider)); },
    {.name = "loadReferenceDataProvider"}};

// Each list watches the interface locale: the server names the entries in the request's language.
#define VELMORA_LOOKUP_LIST(provider, Type, operation)                                                  \
    const FutureProvider<Type> provider{                                                                \
        [](Ref ref) -> QCoro::Task<Type> {                                                              \
            ref.watch(localeProvider);                                                                  \
            const LoadReferenceData load = ref.watch(loadReferenceDataProvider);                        \
            Result<Type> result = co_await load.operation();                                            \
            co_return valueOrRaise(std::move(result));                                                  \
        },                                                                                              \
        {.name = #provider}};

// The third argument names the LoadReferenceData method to await, and the first also becomes the
// provider's name as text. A type with a comma, such as QMap<A, B>, would be split into two macro
// arguments and needs an alias.
VELMORA_LOOKUP_LIST(organizationTypesProvider, QList<Lookup>, organizationTypes)
VELMORA_LOOKUP_LIST(countriesProvider, QList<CountryOption>, countries)
VELMORA_LOOKUP_LIST(currenciesProvider, QList<CurrencyOption>, currencies)
VELMORA_LOOKUP_LIST(eventTypesProvider, QList<Lookup>, eventTypes)
VELMORA_LOOKUP_LIST(bookingSourcesProvider, QList<Lookup>, bookingSources)
VELMORA_LOOKUP_LIST(paymentMethodsProvider, QList<Lookup>, paymentMethods)
VELMORA_LOOKUP_LIST(staffPositionsProvider, QList<Lookup>, staffPositions)
VELMORA_LOOKUP_LIST(expenseCategoriesProvider, QList<Lookup>, expenseCategories)
VELMORA_LOOKUP_LIST(stockUnitsProvider, QList<Lookup>, stockUnits)
VELMORA_LOOKUP_LIST(stockCategoriesProvider, QList<Lookup>, stockCategories)
VELMORA_LOOKUP_LIST(facilitiesProvider, QList<FacilityType>, facilities)

#undef VELMORA_LOOKUP_LIST

// Zone names are the same in every language: a language change keeps the list.
const FutureProvider<QStringList> timeZonesProvider{
    [](Ref ref) -> QCoro::Task<QStringList> {
        // A local copy lives in the coroutine frame, so the use case is still there when the
        // awaited call resumes.
        const LoadReferenceData load = ref.watch(loadReferenceDataProvider);
        Result<QStringList> result = co_await load.timeZones();
        co_return valueOrRaise(std::move(result));
    },
    {.name = "timeZonesProvider"}};

} // namespace velmora
