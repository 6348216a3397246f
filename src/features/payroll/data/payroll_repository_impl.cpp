/*
 * Each operation builds or receives a data source request, awaits its wire model and maps that to
 * a domain value, with `guard` turning the outcome into a Result. The coroutines work on a copy of
 * the parts, whose shared pointers keep the data source and the context alive while a request is
 * pending. The currency is looked up after the answer has arrived. A write may therefore have
 * taken effect on the server even when the caller gets a failure.
 */
#include "features/payroll/data/payroll_repository_impl.h"

#include "network/guard.h"

namespace velmora {

using PayrollParts = PayrollRepositoryImpl::Parts;

namespace {

// Free coroutines holding what they use by value, so each outlives the repository object that
// started it. Every awaited task is a named local first.

QCoro::Task<Payslip> payslipMapped(PayrollParts parts, QCoro::Task<PayslipModel> request)
{
    // The request was created by the caller, but its exception is held in the task and rethrown by
    // this co_await. That places network and parse errors inside the guard around this coroutine.
    const PayslipModel model = co_await std::move(request);
    co_return parts.mapper.toDomain(model, parts.context->requireCurrency());
}

// The payment's time travels on the organization's clock: the zone is taken before the body is
// written.
QCoro::Task<Payslip> payslipPaymentRecorded(PayrollParts parts, QString id, PayslipPaymentInput input)
{
    // This wait comes before anything is posted: if the zones can't be had, the exception ends the
    // coroutine here and no payment is recorded.
    QCoro::Task<Zones> zoning = parts.context->zones();
    const Zones zones = co_await std::move(zoning);
    const QJsonObject body = parts.mapper.paymentToJson(input, zones.organization);
    // "payments" takes the action's place in the path, so recording a payment answers with the
    // whole slip, including its paid and outstanding amounts.
    QCoro::Task<PayslipModel> writing = parts.remote->act(std::move(id), QStringLiteral("payments"), body);
    const PayslipModel model = co_await std::move(writing);
    co_return parts.mapper.toDomain(model, parts.context->requireCurrency());
}

QCoro::Task<Paged<PayslipSummary>> payslipPageRead(PayrollParts parts, PayslipFilter filter, PageRequest page, bool own)
{
    QCoro::Task<RestPayrollRemoteDataSource::PayslipPage> reading =
        parts.remote->list(parts.mapper.filterToQuery(filter), page, own);
    const RestPayrollRemoteDataSource::PayslipPage answer = co_await std::move(reading);
    // Looked up once for the page, so every row is mapped in the same currency even if the context
    // changes later.
    const Currency currency = parts.context->requireCurrency();
    Paged<PayslipSummary> payslips;
    payslips.meta = answer.second;
    payslips.items.reserve(answer.first.size());
    for (const PayslipSummaryModel &model : answer.first)
        payslips.items.append(parts.mapper.summaryToDomain(model, currency));
    co_return payslips;
}

QCoro::Task<PayrollTotals> payslipTotalsRead(PayrollParts parts, PayslipFilter filter)
{
    // The filter goes through the same conversion as the list's, so totals and rows follow the
    // same conditions. The totals cover all matching slips the server sums up, not one page of
    // them.
    QCoro::Task<PayrollTotalsModel> reading = parts.remote->summary(parts.mapper.filterToQuery(filter));
    const PayrollTotalsModel totals = co_await std::move(reading);
    co_return parts.mapper.totalsToDomain(totals, parts.context->requireCurrency());
}

QCoro::Task<GeneratedPayslips> payslipsGenerated(PayrollParts parts, QDate month, std::optional<QString> venueId)
{
    // The day within the month doesn't matter: 15 March 2024 is sent as "2024-03".
    QJsonObject body{{QStringLiteral("month"), PayrollMapper::monthToWire(month)}};
    // Without a venue the key is left out and not sent as null. A venue id that is present but
    // empty would still be sent.
    if (venueId)
        body.insert(QStringLiteral("venue_id"), *venueId);
    QCoro::Task<GeneratedPayslipsModel> writing = parts.remote->generate(body);
    const GeneratedPayslipsModel model = co_await std::move(writing);
    co_return parts.mapper.generatedToDomain(model, parts.context->requireCurrency());
}

QCoro::Task<PayrollReport> payrollReportRead(PayrollParts parts, QDate from, QDate to, std::optional<QString> venueId)
{
    // ISO dates don't depend on the user's locale, so 1 March 2024 is always written "2024-03-01".
    // A missing venue is held as an invalid QVariant, which keeps the list's shape the same in
    // both cases.
    const ApiQuery query{{QStringLiteral("date_from"), from.toString(Qt::ISODate)},
                         {QStringLiteral("date_to"), to.toString(Qt::ISODate)},
                         {QStringLiteral("venue_id"), venueId ? QVariant(*venueId) : QVariant()}};
    QCoro::Task<PayrollReportModel> reading = parts.remote->report(query);
    const PayrollReportModel model = co_await std::move(reading);
    co_return parts.mapper.reportToDomain(model, parts.context->requireCurrency());
}

} // namespace

PayrollRepositoryImpl::PayrollRepositoryImpl(std::shared_ptr<const RestPayrollRemoteDataSource> remote,
                                             std::shared_ptr<OrganizationContext> context, PayrollMapper mapper)
    : m_parts{std::move(remote), std::move(context), mapper}
{
}

QCoro::Task<Result<Payslip>> PayrollRepositoryImpl::slip(QCoro::Task<PayslipModel> request) const
{
    // A task can only be moved, so the request is handed over and must not be used again. The copy
    // of the parts matters even though the mapping doesn't call the data source: the pending
    // request still uses that object.
    return guard(payslipMapped(m_parts, std::move(request)));
}

QCoro::Task<Result<Payslip>> PayrollRepositoryImpl::getPayslip(QString id)
{
    return slip(m_parts.remote->get(std::move(id)));
}

QCoro::Task<Result<Payslip>> PayrollRepositoryImpl::myPayslip(QString id)
{
    // The flag selects the signed-in member's own path; the mapping is the same as for any other
    // slip.
    return slip(m_parts.remote->get(std::move(id), true));
}

QCoro::Task<Result<Payslip>> PayrollRepositoryImpl::approve(QString id)
{
    return slip(m_parts.remote->act(std::move(id), QStringLiteral("approve")));
}

QCoro::Task<Result<Payslip>> PayrollRepositoryImpl::recordPayment(QString id, PayslipPaymentInput input)
{
    // Doesn't go through `slip`, because the body depends on the zones and so no request exists
    // yet to hand over.
    return guard(payslipPaymentRecorded(m_parts, std::move(id), std::move(input)));
}

QCoro::Task<Result<Payslip>> PayrollRepositoryImpl::voidPayment(QString id, QString paymentId, QString reason)
{
    // A reason of only spaces is sent as "" and the key stays, unlike in `cancel`.
    const QJsonObject body{{QStringLiteral("reason"), reason.trimmed()}};
    return slip(m_parts.remote->voidPayment(std::move(id), std::move(paymentId), body));
}

QCoro::Task<Result<Payslip>> PayrollRepositoryImpl::cancel(QString id, std::optional<QString> reason)
{
    QJsonObject body;
    // No reason and a blank one come out the same: both give an empty string here and leave the
    // body as {}, while " duplicate " is sent as "duplicate".
    const QString trimmed = reason.value_or(QString()).trimmed();
    if (!trimmed.isEmpty())
        body.insert(QStringLiteral("reason"), trimmed);
    return slip(m_parts.remote->act(std::move(id), QStringLiteral("cancel"), body));
}

QCoro::Task<Result<Payslip>> PayrollRepositoryImpl::updateNote(QString id, QString note)
{
    // The key is sent even when the note is empty, since leaving it out would not tell the server
    // to clear the note.
    const QJsonObject body{{QStringLiteral("note"), note.trimmed()}};
    return slip(m_parts.remote->update(std::move(id), body));
}

QCoro::Task<Result<Paged<PayslipSummary>>> PayrollRepositoryImpl::listPayslips(PayslipFilter filter, PageRequest page,
                                                                                bool own)
{
    return guard(payslipPageRead(m_parts, std::move(filter), page, own));
}

QCoro::Task<Result<PayrollTotals>> PayrollRepositoryImpl::payslipTotals(PayslipFilter filter)
{
    return guard(payslipTotalsRead(m_parts, std::move(filter)));
}

QCoro::Task<Result<GeneratedPayslips>> PayrollRepositoryImpl::generatePayslips(QDate month, std::optional<QString> venueId)
{
    return guard(payslipsGenerated(m_parts, month, std::move(venueId)));
}

QCoro::Task<Result<PayrollReport>> PayrollRepositoryImpl::report(QDate from, QDate to, std::optional<QString> venueId)
{
    // The range is passed on as given; its order and length are checked earlier, in
    // LoadPayrollReport.
    return guard(payrollReportRead(m_parts, from, to, std::move(venueId)));
}

} // namespace velmora
