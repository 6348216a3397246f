#pragma once

#include "features/reports/data/report_models.h"

namespace velmora {

// The finance report's wire model to its record; no state. Money from major units in the
// currency (half away from zero), percentages as rates, each list in the answer's order: nothing
// is sorted, filtered or summed. The profit block only when the answer has one, the unassigned
// expenses only when it has a number there (zero included).
class ReportMapper {
public:
    FinanceReport toDomain(const FinanceReportModel &model, const Currency &currency) const;
    // The item-profit items in the answer's order: money from major units in the currency, the
    // margin as a rate when the answer has one; the item's id stays behind.
    QList<ItemProfit> itemsToDomain(const QList<ItemProfitModel> &models, const Currency &currency) const;
};

} // namespace velmora
