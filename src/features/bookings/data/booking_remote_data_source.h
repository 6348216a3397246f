#pragma once

#include "core/paging.h"
#include "features/bookings/data/booking_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <optional>
#include <utility>

namespace velmora {

// The booking endpoints, every request signed in. A booking id goes into a path as one
// percent-encoded segment; an empty id is refused with a ContractException before any request.
// Any value of the wrong type fails the whole answer with the readers' ContractException.
class RestBookingRemoteDataSource {
public:
    using SummaryPage = std::pair<QList<BookingSummaryModel>, PageMeta>;

    explicit RestBookingRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // POST "/quotes": the "quote" object.
    QCoro::Task<QuoteModel> quote(QJsonObject body) const;
    // POST "/bookings" with the create body: the "booking" object.
    QCoro::Task<BookingModel> create(QJsonObject body) const;
    // PATCH "/bookings/{id}" with the update body.
    QCoro::Task<BookingModel> update(QString id, QJsonObject body) const;
    // GET "/bookings/{id}".
    QCoro::Task<BookingModel> get(QString id) const;
    // GET "/bookings" with the list query, "page" and "per_page": the rows under "bookings" and
    // the page meta (required).
    QCoro::Task<SummaryPage> list(ApiQuery query, PageRequest page) const;
    // GET "/bookable-spaces" with "venue_id" and "booking_id" (left out when none): the spaces
    // under "spaces", those of a kind this client does not know left out.
    QCoro::Task<QList<BookableSpaceModel>> bookableSpaces(QString venueId, std::optional<QString> bookingId) const;
    // POST "/bookings/{id}/{action}" with a JSON object body ("extend-hold", "commit", "cancel",
    // "deposit", "payments", "refunds"): the "booking" object.
    QCoro::Task<BookingModel> act(QString id, QString action, QJsonObject body) const;
    // GET "/bookings/{id}/cancellation-preview": the "preview" object, as it came.
    QCoro::Task<QJsonObject> cancellationPreview(QString id) const;
    // PATCH "/bookings/{id}/payment-plan" with the plan body.
    QCoro::Task<BookingModel> replacePlan(QString id, QJsonObject body) const;

    // The body of a cancellation: {"reason": the trimmed reason}.
    static QJsonObject cancelBody(const QString &reason);

    // The message of a request for a booking without an id.
    static const QString emptyBookingId;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
