/*
 * Puts the reference-data endpoints behind results instead of exceptions. Most lists are plain id
 * and name pairs and go through list(), which picks the access and adds the guard; countries and
 * facilities are then converted to their own types. Currencies and time zones have their own
 * readers in the data source, so they call the guard themselves.
 */
#include "features/lookups/data/lookup_repository.h"

#include "network/guard.h"

namespace velmora {

namespace {

// T has to be an aggregate that starts with the id and then the name. Both are strings, so
// swapping the fields would still compile and mix them up.
template <typename T>
QList<T> asOptions(const QList<Lookup> &lookups)
{
    QList<T> result;
    result.reserve(lookups.size());
    for (const Lookup &lookup : lookups)
        result.append(T{lookup.id, lookup.name});
    return result;
}

} // namespace

LookupRepositoryImpl::LookupRepositoryImpl(std::shared_ptr<const RestLookupRemoteDataSource> remote)
    : m_remote(std::move(remote))
{
}

// Not a coroutine itself: it hands on the guard's task. An exception in lookups() is kept in that
// coroutine's task and comes out when the task is awaited, which is why the guard takes the task
// and not a finished list.
QCoro::Task<Result<QList<Lookup>>> LookupRepositoryImpl::list(QString path, bool isPublic)
{
    return guard(m_remote->lookups(std::move(path), isPublic));
}

QCoro::Task<Result<QList<Lookup>>> LookupRepositoryImpl::organizationTypes()
{
    return list(QStringLiteral("/organization-types"), true);
}

// Awaits, unlike the plain lists, because the element type changes; a failure has no list to
// convert and is passed on.
QCoro::Task<Result<QList<CountryOption>>> LookupRepositoryImpl::countries()
{
    Result<QList<Lookup>> lookups = co_await list(QStringLiteral("/countries"), true);
    co_return lookups.map([](const QList<Lookup> &items) { return asOptions<CountryOption>(items); });
}

QCoro::Task<Result<QList<CurrencyOption>>> LookupRepositoryImpl::currencies()
{
    Result<QList<CurrencyOptionModel>> models = co_await guard(m_remote->currencies());
    co_return models.map([](const QList<CurrencyOptionModel> &items) {
        QList<CurrencyOption> options;
        options.reserve(items.size());
        // The server's id becomes the currency's code, and the name stays outside Currency: an
        // entry with decimal_places 3 gives a Currency with 3 decimals and its name beside it.
        for (const CurrencyOptionModel &model : items)
            options.append(CurrencyOption{Currency{model.id, model.symbol, model.decimalPlaces}, model.name});
        return options;
    });
}

QCoro::Task<Result<QList<Lookup>>> LookupRepositoryImpl::eventTypes()
{
    return list(QStringLiteral("/operations/event-types"), true);
}

QCoro::Task<Result<QList<Lookup>>> LookupRepositoryImpl::bookingSources()
{
    return list(QStringLiteral("/operations/booking-sources"), true);
}

QCoro::Task<Result<QList<Lookup>>> LookupRepositoryImpl::paymentMethods()
{
    return list(QStringLiteral("/financial/payment-methods"), true);
}

QCoro::Task<Result<QList<Lookup>>> LookupRepositoryImpl::staffPositions()
{
    return list(QStringLiteral("/operations/staff-positions"), true);
}

// The server calls these expense reasons; only the path differs from the method's name.
QCoro::Task<Result<QList<Lookup>>> LookupRepositoryImpl::expenseCategories()
{
    return list(QStringLiteral("/financial/expense-reasons"), true);
}

// The false here and in stockCategories() asks for member access; the other lists are requested
// anonymously.
QCoro::Task<Result<QList<Lookup>>> LookupRepositoryImpl::stockUnits()
{
    return list(QStringLiteral("/inventory/stock-units"), false);
}

QCoro::Task<Result<QList<Lookup>>> LookupRepositoryImpl::stockCategories()
{
    return list(QStringLiteral("/inventory/stock-categories"), false);
}

// Converted in the same way as countries().
QCoro::Task<Result<QList<FacilityType>>> LookupRepositoryImpl::facilities()
{
    Result<QList<Lookup>> lookups = co_await list(QStringLiteral("/operations/facilities"), true);
    co_return lookups.map([](const QList<Lookup> &items) { return asOptions<FacilityType>(items); });
}

QCoro::Task<Result<QStringList>> LookupRepositoryImpl::timeZones()
{
    return guard(m_remote->timeZones());
}

} // namespace velmora
