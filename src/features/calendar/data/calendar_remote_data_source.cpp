/*
 * Sends the calendar's requests through the shared ApiClient and turns the answers to reads and
 * block writes into models, leaving zones and domain types to its callers. Reads cover a venue and
 * a range of days; blocking and unblocking share one path, which unblocking extends with the
 * block's id.
 */
#include "features/calendar/data/calendar_remote_data_source.h"

#include "core/calendar_dates.h"

namespace velmora {

namespace {

const QString blockedTimesPath = QStringLiteral("/settings/blocked-times");

} // namespace

RestCalendarRemoteDataSource::RestCalendarRemoteDataSource(std::shared_ptr<const ApiClient> api)
    : m_api(std::move(api))
{
}

QCoro::Task<QList<CalendarEntryModel>> RestCalendarRemoteDataSource::entries(QString venueId, QDate from,
                                                                              QDate to) const
{
    const ApiQuery query{{QStringLiteral("venue_id"), venueId},
                         {QStringLiteral("date_from"), CalendarDates::isoDate(from)},
                         {QStringLiteral("date_to"), CalendarDates::isoDate(to)}};
    const ApiResponse response = co_await m_api->get(QStringLiteral("/calendar"), query);
    QList<CalendarEntryModel> entries;
    for (const QJsonObject &object : response.items(QStringLiteral("entries"))) {
        // An entry of an unknown kind is dropped while the rest stay in the answer's order, so the
        // result can be shorter than "entries".
        if (std::optional<CalendarEntryModel> entry = calendarEntryFromJson(object))
            entries.append(std::move(*entry));
    }
    co_return entries;
}

QCoro::Task<BlockedTimeModel> RestCalendarRemoteDataSource::block(QJsonObject body) const
{
    const ApiResponse response = co_await m_api->post(blockedTimesPath, body);
    co_return BlockedTimeModel::fromJson(response.one("blocked_time"));
}

QCoro::Task<void> RestCalendarRemoteDataSource::unblock(QString id) const
{
    co_await m_api->del(blockedTimesPath + QLatin1Char('/') + pathSegment(id));
}

} // namespace velmora
