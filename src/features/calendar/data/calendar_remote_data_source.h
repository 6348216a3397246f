#pragma once

#include "features/calendar/data/calendar_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QList>

#include <memory>

namespace velmora {

// The calendar endpoints, every request signed in. Any value of the wrong shape fails the whole
// answer with the readers' ContractException.
class RestCalendarRemoteDataSource {
public:
    explicit RestCalendarRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/calendar" with "venue_id", "date_from" and "date_to" (YYYY-MM-DD, both included): the
    // objects under "entries", those of an unknown "entry_type" left out.
    QCoro::Task<QList<CalendarEntryModel>> entries(QString venueId, QDate from, QDate to) const;
    // POST "/settings/blocked-times": the "blocked_time" object.
    QCoro::Task<BlockedTimeModel> block(QJsonObject body) const;
    // DELETE "/settings/blocked-times/{id}", the id as one encoded segment; the answer is not read.
    QCoro::Task<void> unblock(QString id) const;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
