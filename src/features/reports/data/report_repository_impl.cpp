/*
 * Answers the domain's two report questions by turning dates, ids and kinds into query entries,
 * awaiting the data source and mapping the wire models with the organization's currency. The
 * public methods only copy their dependencies and arguments into a free coroutine and hand it to
 * `guard`, which turns its plain outcome into a `Result`. Building the query, sending it, looking
 * up the currency and mapping therefore all happen inside the guarded coroutine.
 */
#include "features/reports/data/report_repository_impl.h"

#include "core/calendar_dates.h"
#include "features/catalog/data/catalog_models.h"
#include "network/guard.h"

namespace velmora {

namespace {

// An absent id becomes an invalid QVariant, the mark of an entry to leave out. A present but empty
// id stays a valid QVariant.
QVariant reportQueryText(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// A free coroutine holding what it uses by value, so it outlives the repository that started it.
QCoro::Task<FinanceReport> financeReportRead(ReportRepositoryImpl::Parts parts, QDate from, QDate to,
                                             std::optional<QString> venueId, std::optional<QString> spaceId)
{
    const ApiQuery query{
        {QStringLiteral("venue_id"), reportQueryText(venueId)},
        {QStringLiteral("space_id"), reportQueryText(spaceId)},
        {QStringLiteral("date_from"), CalendarDates::isoDate(from)},
        {QStringLiteral("date_to"), CalendarDates::isoDate(to)},
    };
    QCoro::Task<FinanceReportModel> reading = parts.remote->finance(query);
    const FinanceReportModel model = co_await std::move(reading);
    co_return parts.mapper.toDomain(model, parts.context->requireCurrency());
}

QCoro::Task<QList<ItemProfit>> itemProfitRead(ReportRepositoryImpl::Parts parts, QDate from, QSet<CatalogKind> kinds,
                                              QDate to, std::optional<QString> venueId)
{
    // An empty set gives an empty text, which becomes an invalid QVariant below, so the answer is
    // not narrowed by kind.
    const QString kindSet = kinds.isEmpty() ? QString() : catalogKindWire().toWireSet(kinds.values());
    const ApiQuery query{
        {QStringLiteral("venue_id"), reportQueryText(venueId)},
        {QStringLiteral("kind"), kindSet.isEmpty() ? QVariant() : QVariant(kindSet)},
        {QStringLiteral("date_from"), CalendarDates::isoDate(from)},
        {QStringLiteral("date_to"), CalendarDates::isoDate(to)},
    };
    QCoro::Task<QList<ItemProfitModel>> reading = parts.remote->itemProfit(query);
    const QList<ItemProfitModel> models = co_await std::move(reading);
    co_return parts.mapper.itemsToDomain(models, parts.context->requireCurrency());
}

} // namespace

ReportRepositoryImpl::ReportRepositoryImpl(std::shared_ptr<const ReportRemoteDataSource> remote,
                                           std::shared_ptr<OrganizationContext> context, ReportMapper mapper)
    : m_parts{std::move(remote), std::move(context), mapper}
{
}

QCoro::Task<Result<FinanceReport>> ReportRepositoryImpl::financeReport(QDate from, QDate to,
                                                                       std::optional<QString> venueId,
                                                                       std::optional<QString> spaceId)
{
    return guard(financeReportRead(m_parts, from, to, std::move(venueId), std::move(spaceId)));
}

// The kinds sit between the two dates here and in itemProfitRead, unlike financeReport, where the
// dates are adjacent.
QCoro::Task<Result<QList<ItemProfit>>> ReportRepositoryImpl::itemProfit(QDate from, QSet<CatalogKind> kinds, QDate to,
                                                                        std::optional<QString> venueId)
{
    return guard(itemProfitRead(m_parts, from, std::move(kinds), to, std::move(venueId)));
}

} // namespace velmora
