/*
 * Fetches the reference lists over the API client and turns their JSON into models. Nothing is
 * caught here: a failed request or a malformed entry leaves the coroutine as an exception, and the
 * caller turns it into a result. One bad entry therefore fails its whole list.
 */
#include "features/lookups/data/lookup_remote_data_source.h"

#include "network/data_exception.h"
#include "network/json_read.h"

#include <QJsonArray>

namespace velmora {

namespace {
// A signed 64-bit integer reaches about 9.22 × 10^18, so one unit at 18 decimals (10^18) fits and
// at 19 does not.
constexpr qint64 maxDecimalPlaces = 18;
} // namespace

RestLookupRemoteDataSource::RestLookupRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api)) {}

// The path is taken by value because a reference could dangle while the coroutine is suspended.
QCoro::Task<QList<Lookup>> RestLookupRemoteDataSource::lookups(QString path, bool isPublic) const
{
    const ApiResponse response =
        co_await m_api->get(path, {}, isPublic ? RequestAccess::anonymous : RequestAccess::member);
    QList<Lookup> result;
    for (const QJsonObject &item : response.list())
        result.append(JsonRead::lookupItem(item, u"data"));
    co_return result;
}

QCoro::Task<QList<CurrencyOptionModel>> RestLookupRemoteDataSource::currencies() const
{
    const ApiResponse response = co_await m_api->get(QStringLiteral("/currencies"), {}, RequestAccess::anonymous);
    QList<CurrencyOptionModel> result;
    for (const QJsonObject &item : response.list()) {
        CurrencyOptionModel model;
        model.id = JsonRead::str(item, u"id");
        model.name = JsonRead::str(item, u"name");
        model.symbol = JsonRead::str(item, u"symbol");
        // Money keeps minor units in 64 bits, so no currency can have more than 18 decimals; a
        // larger or negative count would make every amount in it wrong.
        const qint64 decimals = JsonRead::integer(item, u"decimal_places");
        // Checked before narrowing to int, where a huge count could wrap into a believable one:
        // 4294967298 would become 2.
        if (decimals < 0 || decimals > maxDecimalPlaces)
            JsonRead::fail(u"decimal_places", QStringLiteral("a whole number from 0 to 18"),
                           JsonRead::value(item, u"decimal_places"));
        model.decimalPlaces = int(decimals);
        result.append(std::move(model));
    }
    co_return result;
}

QCoro::Task<QStringList> RestLookupRemoteDataSource::timeZones() const
{
    const ApiResponse response = co_await m_api->get(QStringLiteral("/timezones"), {}, RequestAccess::anonymous);
    // Qt reads a non-array as an empty array, so without this check a malformed answer would pass
    // for a list with no zones.
    if (!response.data().isArray())
        throw ContractException(QStringLiteral("Expected \"data\" to be a list of zones."));
    QStringList zones;
    for (const QJsonValue &item : response.data().toArray()) {
        // In the same way toString() would turn a number into an empty zone name.
        if (!item.isString())
            throw ContractException(QStringLiteral("Expected \"data\" to be a list of zones."));
        zones.append(item.toString());
    }
    co_return zones;
}

} // namespace velmora
