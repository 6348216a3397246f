#pragma once

#include "features/bookings/data/booking_models.h"
#include "features/public_booking/data/public_booking_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <memory>

namespace velmora {

// The "/book/" endpoints a booking link's visitor uses. Every call goes without the member's
// authorization, whoever is signed in on this computer: no token is sent or refreshed, and a 401
// never ends the member's session. The code, the hall id and the token each go into the path as
// one percent-encoded segment; an empty one is refused with a ContractException before any request.
class RestPublicBookingRemoteDataSource {
public:
    explicit RestPublicBookingRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/book/{code}": "data.booking_link".
    QCoro::Task<PublicBookingLinkModel> link(QString code) const;
    // GET "/book/{code}/halls/{hall}/items": "data.catalog_items".
    QCoro::Task<QList<PublicItemModel>> items(QString code, QString hallId) const;
    // GET "/book/{code}/halls/{hall}/calendar" with "month" ("YYYY-MM"): "data.calendar.days".
    QCoro::Task<QList<CalendarDayModel>> calendar(QString code, QString hallId, QString month) const;
    // POST "/book/{code}/quote": "data.quote".
    QCoro::Task<QuoteModel> quote(QString code, QJsonObject body) const;
    // POST "/book/{code}/requests": "data.booking_request".
    QCoro::Task<SentRequestModel> send(QString code, QJsonObject body) const;
    // GET "/book/requests/{token}": "data.booking_request".
    QCoro::Task<SentRequestModel> status(QString token) const;

    // The messages of a request without a code, a hall or a token.
    static const QString emptyCode;
    static const QString emptyHallId;
    static const QString emptyToken;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
