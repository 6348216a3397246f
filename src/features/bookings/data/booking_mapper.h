#pragma once

// Booking wire models to domain records, and the request bodies and list query back. Stateless:
// every step is a pure function of its arguments. Money is read in the organization's currency;
// the day and times of a booking or row are read in the zone of its venue, the paid day of a
// payment in the organization's zone.

#include "features/bookings/data/booking_models.h"
#include "network/api_client.h"

#include <QJsonObject>

namespace velmora {

class BookingMapper {
public:
    // The booking body, keys in the order the backend documents (see docs/bookings.md):
    // "venue_id", the space, the day, the slot (a session id, or "starts_at"/"ends_at" as UTC
    // instants of the wall-clock window in `zone`), "guests", "items", "outside_vendors",
    // "custom_additions", "discount_pct", "discount_reason", "customer_id", "event_type", "title",
    // "source", "notes", the couple (with `withCouple`), "salesperson_staff_id", "commit" (with
    // `commit`). A cleared optional text is sent as "" on update and left out otherwise; the
    // customer and the event type are never sent empty. Throws ContractException for a space of
    // unknown kind.
    static QJsonObject requestToJson(const BookingRequest &request, const WireZone &zone, bool commit = false,
                                     bool update = false, bool withCouple = true);
    // {"amount", "payment_method" (left out when none), "paid_at" (midnight of the day in `zone`),
    // "reference" and "note" (trimmed, null when blank)}.
    static QJsonObject depositToJson(const DepositInput &input, const WireZone &zone);
    // {"installments": [{"due_date", "amount"}, …]} in the rows' order.
    static QJsonObject planToJson(const QList<PlanItem> &rows);
    // "status" (sorted positions joined by ","), "search" (trimmed), "customer_id", "venue_id",
    // "space_id", "date_from", "date_to"; absent values are left out. The order is not sent.
    static ApiQuery filterToQuery(const BookingFilter &filter);
    // A text trimmed; none when absent or blank.
    static std::optional<QString> blankToNull(const std::optional<QString> &text);

    static QList<QuoteLine> linesToDomain(const QuoteModel &model, const Currency &currency);
    static QuoteTotals totalsToDomain(const QuoteModel &model, const Currency &currency);
    static Quote quoteToDomain(const QuoteModel &model, const Currency &currency, const WireZone &zone);

    static Booking toDomain(const BookingModel &model, const Currency &currency, const Zones &zones);
    static BookingSummary summaryToDomain(const BookingSummaryModel &model, const Currency &currency,
                                          const Zones &zones);
    static Payment paymentToDomain(const PaymentModel &model, const Currency &currency, const WireZone &zone);
    static BookableSpace spaceToDomain(const BookableSpaceModel &model, const Currency &currency);
    // "paid", "refund_pct", "refund_due" and "days_before_event" (a number, not kept).
    static CancellationPreview previewToDomain(const QJsonObject &preview, const Currency &currency);
};

} // namespace velmora
