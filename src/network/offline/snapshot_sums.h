#pragma once

// The sums some list answers carry beside their page (payments, dues, expenses, pay slips) and
// the catalog's prices in one space, worked out from the offline copy as the server works them
// out: money is added in whole minor units of the organization's currency, so totals over many
// rows are exact, and written back in major units with the currency's decimals.

#include "network/http_types.h"

#include <QJsonObject>
#include <QList>

#include <optional>

namespace velmora {

class SnapshotView;

namespace snapshot_sums {

// Each summary runs over every item the filters kept, before paging. None when the copy lacks the
// organization's currency or its decimals, or an item has a value that cannot be summed.
std::optional<QJsonObject> payments(const QList<QJsonObject> &items, const SnapshotView &view);
std::optional<QJsonObject> dues(const QList<QJsonObject> &items, const SnapshotView &view);
std::optional<QJsonObject> expenses(const QList<QJsonObject> &items, const SnapshotView &view);
std::optional<QJsonObject> payslips(const QList<QJsonObject> &items, const SnapshotView &view);
// Whether `payments` sums every selection of `items`, in any order: the currency is known, every
// amount can be read, and all of them together stay within what a sum counts.
bool paymentsAlwaysSum(const QList<QJsonObject> &items, const SnapshotView &view);
// The same for `dues`: every instalment's amount and paid can be read, and all that is left on
// them together stays within what a sum counts.
bool duesAlwaysSum(const QList<QJsonObject> &items, const SnapshotView &view);

// The item is priced in one of the halls (its "hall_prices").
bool servedIn(const QJsonObject &item, const QStringList &halls);
// The catalog item as the list sends it for the merged query: with a space_id, priced in that
// space (the dearest of its halls' prices; each extra at its dearest price there, 0 where no hall
// of the space prices it); without one, unchanged.
std::optional<QJsonObject> catalogPrice(const QJsonObject &item, const QueryItems &merged, const SnapshotView &view);

} // namespace snapshot_sums

} // namespace velmora
