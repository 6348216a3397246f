#pragma once

#include "features/reports/data/report_mapper.h"
#include "features/reports/data/report_remote_data_source.h"
#include "network/organization_context.h"

#include <memory>

namespace velmora {

// The report repository over a data source: every request inside the network guard; money in the
// organization's currency, taken once the answer came (without one the read fails: "No
// organization currency: not signed in.").
class ReportRepositoryImpl final : public ReportRepository {
public:
    ReportRepositoryImpl(std::shared_ptr<const ReportRemoteDataSource> remote,
                         std::shared_ptr<OrganizationContext> context, ReportMapper mapper = {});

    // The query, in this order: "venue_id", "space_id" (left out when absent), "date_from",
    // "date_to" (YYYY-MM-DD).
    QCoro::Task<Result<FinanceReport>> financeReport(QDate from, QDate to, std::optional<QString> venueId,
                                                     std::optional<QString> spaceId) override;
    // The query, in this order: "venue_id" (left out when absent), "kind" (the kinds' positions
    // sorted and joined by ",", left out for every kind), "date_from", "date_to".
    QCoro::Task<Result<QList<ItemProfit>>> itemProfit(QDate from, QSet<CatalogKind> kinds, QDate to,
                                                      std::optional<QString> venueId) override;

    struct Parts {
        std::shared_ptr<const ReportRemoteDataSource> remote;
        std::shared_ptr<OrganizationContext> context;
        ReportMapper mapper;
    };

private:
    Parts m_parts;
};

} // namespace velmora
