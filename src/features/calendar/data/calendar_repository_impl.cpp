/*
 * Joins the REST data source to the domain: ids, days and requests go out, wire models come back,
 * and the mapper turns them into entries in one zone per call. That zone must be known first, so
 * reading and blocking both ask the organization context before they reach the calendar endpoints.
 * The work runs under guard, which hands callers a Result.
 */
#include "features/calendar/data/calendar_repository_impl.h"

#include "network/guard.h"

#include <QJsonArray>

namespace velmora {

using CalendarParts = CalendarRepositoryImpl::Parts;

namespace {

// An empty id means no venue is named, and the zone lookups below then get nullopt instead of an
// empty string.
std::optional<QString> calendarVenueOf(const QString &venueId)
{
    return venueId.isEmpty() ? std::nullopt : std::optional<QString>(venueId);
}

QCoro::Task<QList<CalendarEntry>> readCalendar(CalendarParts parts, QString venueId, QDate from, QDate to)
{
    // Taken before venueId is moved into the request below, after which the string could no longer
    // be relied on.
    const std::optional<QString> venue = calendarVenueOf(venueId);
    const QList<std::optional<QString>> venueIds{venue};
    const Zones zones = co_await parts.context->zones(venueIds);
    const WireZone zone = zones.venue(venue);
    const QList<CalendarEntryModel> models = co_await parts.remote->entries(std::move(venueId), from, to);
    QList<CalendarEntry> entries;
    entries.reserve(models.size());
    for (const CalendarEntryModel &model : models)
        entries.append(parts.mapper.entryToDomain(model, zone));
    co_return entries;
}

QCoro::Task<BlockEntry> writeBlock(CalendarParts parts, BlockTimeRequest request, WireZone zone)
{
    const QJsonObject body = parts.mapper.blockToJson(request, zone);
    const BlockedTimeModel model = co_await parts.remote->block(body);
    co_return parts.mapper.blockToDomain(model, zone);
}

// The bookings a refused block would overlap, read in `zone`. Without the list the failure has no
// details; a list with an object of the wrong shape is a broken answer, so it gives none either
// rather than losing the refusal itself.
ConflictDetails affectedIn(const WireZone &zone)
{
    // The zone is captured by copy, since the reader runs after affectedIn has returned.
    return [zone](const QJsonObject &details) -> QVariant {
        const QJsonValue affected = details.value(QStringLiteral("affected_bookings"));
        if (!affected.isArray())
            return {};
        QList<QJsonObject> objects;
        for (const QJsonValue &item : affected.toArray()) {
            if (item.isObject())
                objects.append(item.toObject());
        }
        try {
            // An empty array still gives a value, an empty list, unlike the invalid QVariant
            // returned when there is no array.
            return QVariant::fromValue(affectedBookingsFromJson(objects, zone));
        } catch (const ContractException &) {
            return {};
        }
    };
}

QCoro::Task<Result<BlockEntry>> guardedBlock(CalendarParts parts, BlockTimeRequest request)
{
    const QList<std::optional<QString>> venueIds{calendarVenueOf(request.venueId)};
    // Guarded on its own because the conflict reader needs the zone before the write starts; a
    // failure here ends the call with no block sent.
    Result<Zones> zones = co_await guard(parts.context->zones(venueIds));
    if (!zones.isOk())
        co_return Err{zones.failure()};
    const WireZone zone = zones.value().venue(venueIds.first());
    const ConflictDetails details = affectedIn(zone);
    co_return co_await guard(writeBlock(parts, std::move(request), zone), details);
}

} // namespace

CalendarRepositoryImpl::CalendarRepositoryImpl(std::shared_ptr<const RestCalendarRemoteDataSource> remote,
                                               std::shared_ptr<OrganizationContext> context, CalendarMapper mapper)
    : m_parts{std::move(remote), std::move(context), mapper}
{
}

QCoro::Task<Result<QList<CalendarEntry>>> CalendarRepositoryImpl::entries(QString venueId, QDate from, QDate to)
{
    return guard(readCalendar(m_parts, std::move(venueId), from, to));
}

QCoro::Task<Result<BlockEntry>> CalendarRepositoryImpl::blockTime(BlockTimeRequest request)
{
    return guardedBlock(m_parts, std::move(request));
}

QCoro::Task<Result<Unit>> CalendarRepositoryImpl::removeBlock(QString id)
{
    return guard(m_parts.remote->unblock(std::move(id)));
}

} // namespace velmora
