/*
 * Reads contract JSON into models and defines the wire tables for status and action. The detail
 * object and the list row go through one template for their shared keys, then read their own. The
 * status table also serves the contract mapper's filter, so changing it affects requests as well
 * as answers.
 */
#include "features/contracts/data/contract_models.h"

#include "features/bookings/data/booking_models.h"
#include "network/json_read.h"
#include "network/wire_values.h"

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

// A version as the server sends it: a number, truncated, kept within an int.
int contractVersionOf(const QJsonObject &json)
{
    const qint64 version = JsonRead::integer(json, u"version");
    // Clamped before the cast, so a number outside int's range becomes the nearest limit instead
    // of wrapping: with a 32-bit int, 3000000000 gives 2147483647.
    return int(std::clamp<qint64>(version, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The keys a contract and a list row share, in the order they are read.
template <typename Model>
void readContractHead(const QJsonObject &json, Model &model)
{
    model.id = JsonRead::str(json, u"id");
    model.number = JsonRead::str(json, u"contract_number");
    model.version = contractVersionOf(json);
    model.status = JsonRead::wire(json, u"status", contractStatusWire());
    // Reads the `status` key a second time, now for the server's name, which is what remains to
    // show when the table does not know the status.
    model.statusName = JsonRead::unknownName(json, u"status", contractStatusWire());
    model.bookingId = JsonRead::str(json, u"booking_id");
    model.bookingReference = JsonRead::str(json, u"booking_reference");
    model.customerName = JsonRead::str(json, u"customer_name");
}

} // namespace

const WireEnum<ContractStatus> &contractStatusWire()
{
    // An entry's place in the name list is its number on the wire, so reordering entries changes
    // what answers and filters mean. The fifth name, "unknown", has no partner in the value list;
    // it goes with the fallback passed last.
    static const WireEnum<ContractStatus> table(
        QStringLiteral("ContractStatus"), QStringLiteral("ContractStatus"),
        {QStringLiteral("draft"), QStringLiteral("sent"), QStringLiteral("signed"), QStringLiteral("voided"),
         QStringLiteral("unknown")},
        {ContractStatus::draft, ContractStatus::sent, ContractStatus::signed_, ContractStatus::voided},
        ContractStatus::unknown);
    return table;
}

const WireEnum<ContractAction> &contractActionWire()
{
    static const WireEnum<ContractAction> table(
        QStringLiteral("ContractAction"), QStringLiteral("ContractAction"),
        {QStringLiteral("edit"), QStringLiteral("send"), QStringLiteral("sign"), QStringLiteral("voidContract")},
        {ContractAction::edit, ContractAction::send, ContractAction::sign, ContractAction::voidContract});
    return table;
}

ContractModel ContractModel::fromJson(const QJsonObject &json)
{
    ContractModel model;
    readContractHead(json, model);
    model.customerPhone = JsonRead::strOrNull(json, u"customer_phone");
    // Gets the whole contract object, because the couple's keys are not read from a nested one.
    model.couple = coupleFromJson(json);
    model.eventDate = WireValues::date(json, u"event_date");
    model.terms = JsonRead::str(json, u"terms");
    model.createdAt = JsonRead::dateTime(json, u"created_at");
    model.sentAt = JsonRead::dateTimeOrNull(json, u"sent_at");
    model.signedAt = JsonRead::dateTimeOrNull(json, u"signed_at");
    model.signedBy = JsonRead::strOrNull(json, u"signed_by");
    model.voidedAt = JsonRead::dateTimeOrNull(json, u"voided_at");
    model.voidReason = JsonRead::strOrNull(json, u"void_reason");
    // Collected into a set, so an action listed twice counts once and the server's order is not
    // kept.
    for (ContractAction action : JsonRead::wireList(json, u"allowed_actions", contractActionWire()))
        model.allowedActions.insert(action);
    return model;
}

ContractSummaryModel ContractSummaryModel::fromJson(const QJsonObject &json)
{
    ContractSummaryModel model;
    // None of the detail keys, such as the terms or the allowed actions, are read for a row, so a
    // row without them still parses.
    readContractHead(json, model);
    model.eventDate = WireValues::date(json, u"event_date");
    model.createdAt = JsonRead::dateTime(json, u"created_at");
    model.signedAt = JsonRead::dateTimeOrNull(json, u"signed_at");
    return model;
}

} // namespace velmora
