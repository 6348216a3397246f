/*
 * Turns contract models into domain records, and filters and signatures into request data. The
 * full record and the list row share one template for their common fields, then each adds its own.
 * Days are worked out in the organization's zone, which the caller passes in, while instants are
 * only converted to the device's local time.
 */
#include "features/contracts/data/contract_mapper.h"

#include <QVariant>

namespace velmora {

namespace {

// Missing and empty text are treated alike: both give an invalid `QVariant`.
QVariant contractQueryText(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? QVariant(*text) : QVariant();
}

// The day depends on the zone: 22:30 UTC on the 1st is the 2nd in a zone three hours ahead,
// whatever zone the device is in.
std::optional<QDate> signingDayIn(const WireZone &zone, const std::optional<QDateTime> &signedAt)
{
    return signedAt ? std::optional<QDate>(zone.day(*signedAt)) : std::nullopt;
}

std::optional<QDateTime> localInstant(const std::optional<QDateTime> &instant)
{
    return instant ? std::optional<QDateTime>(instant->toLocalTime()) : std::nullopt;
}

// What a contract and a list row take alike from their models.
template <typename Record, typename Model>
void mapContractHead(const Model &model, const WireZone &zone, Record &record)
{
    record.id = model.id;
    record.number = model.number;
    record.version = model.version;
    record.status = model.status;
    // The server's name is kept only where the enum cannot tell the status; for a known status it
    // is dropped.
    record.statusName = model.status == ContractStatus::unknown ? model.statusName : std::nullopt;
    record.bookingReference = model.bookingReference;
    record.customerName = model.customerName;
    record.createdAt = model.createdAt.toLocalTime();
    record.signedOn = signingDayIn(zone, model.signedAt);
}

} // namespace

ApiQuery ContractMapper::filterToQuery(const ContractFilter &filter) const
{
    // Signed and draft, in whatever order the set gives them, become "0,2".
    const QString statuses = contractStatusWire().toWireSet(filter.statuses.values());
    return ApiQuery{
        {QStringLiteral("status"), statuses.isEmpty() ? QVariant() : QVariant(statuses)},
        {QStringLiteral("search"), contractQueryText(filter.search)},
        {QStringLiteral("venue_id"), contractQueryText(filter.venueId)},
    };
}

Contract ContractMapper::toDomain(const ContractModel &model, const WireZone &organizationZone) const
{
    Contract contract;
    mapContractHead(model, organizationZone, contract);
    contract.bookingId = model.bookingId;
    contract.customerPhone = model.customerPhone;
    contract.couple = model.couple;
    contract.terms = model.terms;
    // Taken from the model's instant in the organization's zone, so on a device in another zone it
    // can differ from the day that `createdAt` shows.
    contract.createdOn = organizationZone.day(model.createdAt);
    contract.sentAt = localInstant(model.sentAt);
    contract.signedBy = model.signedBy;
    contract.voidedAt = localInstant(model.voidedAt);
    contract.voidReason = model.voidReason;
    contract.allowedActions = model.allowedActions;
    return contract;
}

ContractSummary ContractMapper::summaryToDomain(const ContractSummaryModel &model,
                                                const WireZone &organizationZone) const
{
    ContractSummary summary;
    mapContractHead(model, organizationZone, summary);
    summary.eventDate = model.eventDate;
    return summary;
}

QJsonObject ContractMapper::signatureToJson(const WireZone &organizationZone, const QString &signedBy,
                                            QDate signedOn) const
{
    // Matches `signingDayIn` for the same zone: three hours ahead of UTC, the 2nd is sent as 21:00
    // UTC on the 1st and reads back as the 2nd.
    return QJsonObject{{QStringLiteral("signed_by"), signedBy},
                       {QStringLiteral("signed_at"), organizationZone.dayToWire(signedOn)}};
}

} // namespace velmora
