#include "features/contracts/data/contract_mapper.h"

#include <QVariant>

namespace velmora {

namespace {

QVariant contractQueryText(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? QVariant(*text) : QVariant();
}

std::optional<QDate> signingDayIn(const WireZone &zone, const std::optional<QDateTime> &signedAt)
{
    return signedAt ? std::optional<QDate>(zone.day(*signedAt)) : std::nullopt;
}

std::optional<QDateTime> localInstant(const std::optional<QDateTime> &instant)
{
    return instant ? std::optional<QDateTime>(instant->toLocalTime()) : std::nullopt;
}

} // namespace

ApiQuery ContractMapper::filterToQuery(const ContractFilter &filter) const
{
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
    contract.id = model.id;
    contract.number = model.number;
    contract.version = model.version;
    contract.status = model.status;
    contract.statusName = model.status == ContractStatus::unknown ? model.statusName : std::nullopt;
    contract.bookingId = model.bookingId;
    contract.bookingReference = model.bookingReference;
    contract.customerName = model.customerName;
    contract.customerPhone = model.customerPhone;
    contract.couple = model.couple;
    contract.terms = model.terms;
    contract.createdAt = model.createdAt.toLocalTime();
    contract.sentAt = localInstant(model.sentAt);
    contract.signedOn = signingDayIn(organizationZone, model.signedAt);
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
    summary.id = model.id;
    summary.number = model.number;
    summary.version = model.version;
    summary.status = model.status;
    summary.statusName = model.status == ContractStatus::unknown ? model.statusName : std::nullopt;
    summary.bookingReference = model.bookingReference;
    summary.customerName = model.customerName;
    summary.eventDate = model.eventDate;
    summary.createdAt = model.createdAt.toLocalTime();
    summary.signedOn = signingDayIn(organizationZone, model.signedAt);
    return summary;
}

QJsonObject ContractMapper::signatureToJson(const WireZone &organizationZone, const QString &signedBy,
                                            QDate signedOn) const
{
    return QJsonObject{{QStringLiteral("signed_by"), signedBy},
                       {QStringLiteral("signed_at"), organizationZone.dayToWire(signedOn)}};
}

} // namespace velmora
