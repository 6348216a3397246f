#pragma once

#include "features/contracts/data/contract_models.h"
#include "network/api_client.h"
#include "network/wire_zone.h"

#include <QJsonObject>

namespace velmora {

// Wire ↔ domain for contracts. Holds nothing.
class ContractMapper {
public:
    // "status": the statuses' positions sorted and joined by "," (absent when none); "search" and
    // "venue_id" (absent when none).
    ApiQuery filterToQuery(const ContractFilter &filter) const;
    // The record; `signed_at` becomes its day in the organization's zone, the other instants stay
    // instants (shown in the device's local time).
    Contract toDomain(const ContractModel &model, const WireZone &organizationZone) const;
    ContractSummary summaryToDomain(const ContractSummaryModel &model, const WireZone &organizationZone) const;
    // {"signed_by": the name, "signed_at": the UTC instant at which the day begins in the
    // organization's zone}.
    QJsonObject signatureToJson(const WireZone &organizationZone, const QString &signedBy, QDate signedOn) const;
};

} // namespace velmora
