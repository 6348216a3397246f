/*
 * Sends the venue and opening-hours requests through the shared API client and turns the answers
 * into models. A call builds its path and query, awaits the client and hands the JSON under the
 * expected key to the model's fromJson. Nothing is caught here, so a failed request or a body of
 * the wrong shape leaves the coroutine as an exception. The zone load goes through the paging
 * helper, which returns a Result; its failure is raised again so that this call fails like the
 * others.
 */
#include "features/venues/data/venue_remote_data_source.h"

#include "core/paging.h"
#include "network/data_exception.h"
#include "network/json_read.h"

namespace velmora {

namespace {

// The id is encoded as one segment, so a slash inside it cannot add a path level: "a/b" gives
// "/venues/a%2Fb".
QString venuePath(const QString &id)
{
    return QStringLiteral("/venues/") + pathSegment(id);
}

const QString openingHoursPath = QStringLiteral("/settings/opening-hours");

} // namespace

RestVenueRemoteDataSource::RestVenueRemoteDataSource(std::shared_ptr<const ApiClient> api) : m_api(std::move(api)) {}

// Parameters are taken by value so that the coroutine's frame owns them across a suspension. The
// frame holds only a pointer to this object, so the awaiting side keeps the data source alive, as
// the repository's listPage does through its copy of Parts.
QCoro::Task<VenuePage> RestVenueRemoteDataSource::list(PageRequest request, std::optional<QString> search) const
{
    // Built first: GCC 12 miscompiles a braced list inside a co_await expression.
    const ApiQuery query{{QStringLiteral("search"), search ? QVariant(*search) : QVariant()},
                         {QStringLiteral("page"), request.page},
                         {QStringLiteral("per_page"), request.perPage}};
    const ApiResponse response = co_await m_api->get(QStringLiteral("/venues"), query);
    VenuePage page;
    for (const QJsonObject &item : response.items(QStringLiteral("venues")))
        page.venues.append(VenueModel::fromJson(item));
    page.meta = response.pageMeta();
    co_return page;
}

QCoro::Task<VenueModel> RestVenueRemoteDataSource::get(QString id) const
{
    const ApiResponse response = co_await m_api->get(venuePath(id));
    co_return VenueModel::fromJson(response.one(u"venue"));
}

QCoro::Task<VenueModel> RestVenueRemoteDataSource::create(QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(QStringLiteral("/venues"), body);
    co_return VenueModel::fromJson(response.one(u"venue"));
}

QCoro::Task<VenueModel> RestVenueRemoteDataSource::update(QString id, QJsonObject body) const
{
    const ApiResponse response = co_await m_api->patch(venuePath(id), body);
    co_return VenueModel::fromJson(response.one(u"venue"));
}

QCoro::Task<void> RestVenueRemoteDataSource::remove(QString id) const
{
    co_await m_api->del(venuePath(id));
}

QCoro::Task<QList<OpeningHourModel>> RestVenueRemoteDataSource::openingHours(QString venueId) const
{
    const ApiQuery query{{QStringLiteral("venue_id"), venueId}};
    const ApiResponse response = co_await m_api->get(openingHoursPath, query);
    QList<OpeningHourModel> rows;
    for (const QJsonObject &item : response.items(QStringLiteral("opening_hours"))) {
        if (std::optional<OpeningHourModel> row = OpeningHourModel::fromJson(item))
            rows.append(*row);
    }
    co_return rows;
}

QCoro::Task<OpeningHourModel> RestVenueRemoteDataSource::updateOpeningHour(QString venueId, int wireDay,
                                                                           QJsonObject body) const
{
    const ApiQuery query{{QStringLiteral("venue_id"), venueId}};
    // The day is part of the path and the venue part of the query: Sunday is patched under
    // "/settings/opening-hours/0".
    const ApiResponse response =
        co_await m_api->patch(openingHoursPath + QLatin1Char('/') + QString::number(wireDay), body, query);
    const std::optional<OpeningHourModel> row = OpeningHourModel::fromJson(response.one(u"opening_hour"));
    // A list can leave out a row of an unknown day, but here the one row is the whole answer, so
    // there is nothing to return without it.
    if (!row)
        throw ContractException(QStringLiteral("Unknown day of the week."));
    co_return *row;
}

namespace {
using ZoneEntry = std::pair<QString, std::optional<QString>>;

// One page of the venues' zones, as the read of every page takes it; a failed request throws.
QCoro::Task<Result<Paged<ZoneEntry>>> zonesPage(std::shared_ptr<const ApiClient> api, PageRequest request)
{
    const ApiQuery query{{QStringLiteral("page"), request.page}, {QStringLiteral("per_page"), request.perPage}};
    const ApiResponse response = co_await api->get(QStringLiteral("/venues"), query);
    Paged<ZoneEntry> page;
    for (const QJsonObject &item : response.items(QStringLiteral("venues"))) {
        const std::optional<QString> zone = JsonRead::strOrNull(item, u"timezone");
        // Only these two keys are read because VenueModel::fromJson requires a timezone text, and
        // one venue with a null zone would fail the whole page. An empty zone counts as none, and
        // the venue is still entered.
        page.items.append({JsonRead::str(item, u"id"), zone && !zone->isEmpty() ? zone : std::nullopt});
    }
    page.meta = response.pageMeta();
    co_return Ok{std::move(page)};
}
} // namespace

QCoro::Task<VenueZoneNames> RestVenueRemoteDataSource::zones()
{
    // Named first: GCC 12 mishandles a lambda made inside a co_await expression.
    PageFetch<ZoneEntry> fetch = [api = m_api](PageRequest request) { return zonesPage(api, request); };
    Result<QList<ZoneEntry>> read = co_await allPages<ZoneEntry>(std::move(fetch), PageCap::first(zoneMaxPages));
    // raise() throws, so the value below is read only after a successful load.
    if (read.isErr())
        read.failure()->raise();
    VenueZoneNames zones;
    for (const ZoneEntry &entry : read.value())
        zones.insert(entry.first, entry.second);
    co_return zones;
}

} // namespace velmora
