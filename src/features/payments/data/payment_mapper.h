#pragma once

// Payments wire models to records, and the dues and ledger queries. Stateless. Money in the
// organization's currency; a payment's paid day in the organization's zone; a receipt's event in
// the zone of its venue (the organization's when that venue's zone is unknown).

#include "features/bookings/data/booking_mapper.h"
#include "features/payments/data/payment_models.h"
#include "features/payments/domain/payment_records.h"
#include "network/api_client.h"
#include "network/wire_zone.h"

namespace velmora {

class PaymentMapper {
public:
    // "venue_id", "space_id", "date_to" (YYYY-MM-DD) and "status": "3" for overdue, "0,1" for
    // due and partly paid. Keys without a value are left out.
    static ApiQuery duesQuery(const DuesFilter &filter);
    // "venue_id", "space_id", "booking_id", "date_from", "date_to" and "type" (the payment types'
    // positions sorted and joined with ","; left out when the set is empty).
    static ApiQuery ledgerQuery(const LedgerFilter &filter);

    static DueItem dueToDomain(const DueItemModel &model, const Currency &currency);
    static PaymentRecord recordToDomain(const PaymentRecordModel &model, const Currency &currency,
                                        const WireZone &organizationZone);
    static LedgerTotals totalsToDomain(const LedgerTotalsModel &model, const Currency &currency);
    static Receipt receiptToDomain(const ReceiptModel &model, const Currency &currency, const Zones &zones);
};

} // namespace velmora
