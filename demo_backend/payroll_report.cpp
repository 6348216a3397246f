// The payroll report: GET /reports/payroll, added up on every request from the slips as the list
// shows them.

#include "demo_backend/demo_query.h"
#include "demo_backend/payroll_rules.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace velmora::demo {

namespace {

// Money of a group of slips in minor units, and how many slips it holds.
struct PayrollReportSum {
    // Whole minor units, so adding up many slips gathers no floating-point error; `written` turns
    // them back into major units at the very end.
    qint64 gross = 0;
    qint64 deductions = 0;
    qint64 net = 0;
    qint64 paid = 0;
    qint64 outstanding = 0;
    int slips = 0;

    // Takes a slip as `PayrollRules::answer` gives it, not as it is stored: the answer holds
    // `gross`, `net` and the rest in major units, worked out afresh for a draft. A key the slip
    // lacks would add zero without a sign of trouble.
    void add(const QJsonObject &slip, int decimals)
    {
        const double factor = std::pow(10.0, decimals);
        const auto minor = [&slip, factor](const char *key) {
            // Rounded, not cut: with two decimals 1.15 times 100 comes out just under 115 in a
            // double, and a plain cast would lose a minor unit.
            return qint64(std::llround(slip.value(QLatin1String(key)).toDouble() * factor));
        };
        gross += minor("gross");
        deductions += minor("deductions");
        net += minor("net");
        paid += minor("paid");
        outstanding += minor("outstanding");
        ++slips;
    }

    // The totals' keys written into `into`.
    QJsonObject written(int decimals, QJsonObject into = {}) const
    {
        into.insert(QStringLiteral("gross"), DemoLedger::majorUnits(gross, decimals));
        into.insert(QStringLiteral("deductions"), DemoLedger::majorUnits(deductions, decimals));
        into.insert(QStringLiteral("net"), DemoLedger::majorUnits(net, decimals));
        into.insert(QStringLiteral("paid"), DemoLedger::majorUnits(paid, decimals));
        into.insert(QStringLiteral("outstanding"), DemoLedger::majorUnits(outstanding, decimals));
        into.insert(QStringLiteral("slips"), slips);
        return into;
    }
};

// A group of the report (a venue or a position): what names it and what it adds up to.
struct PayrollReportGroup {
    QJsonObject names;
    PayrollReportSum sum;
};

// The groups with the largest net first; equal nets keep the order they were met in.
QJsonArray payrollReportRows(QList<PayrollReportGroup> groups, int decimals)
{
    std::stable_sort(groups.begin(), groups.end(),
                     [](const PayrollReportGroup &a, const PayrollReportGroup &b) { return a.sum.net > b.sum.net; });
    QJsonArray rows;
    for (const PayrollReportGroup &group : groups)
        rows.append(group.sum.written(decimals, group.names));
    return rows;
}

} // namespace

// Checks the range, lays out its months, then walks the stored slips once and adds each one that
// counts to four sums: the whole, its month, its venue and its position. All four take the same
// answered slip, so the months, the venues and the positions each add up to the summary.
DemoReply PayrollRules::report(const DemoRequest &request)
{
    ensureSeeded(request);
    const DemoQuery query(request, DemoQuery::Days::strict);
    if (query.refusal())
        return *query.refusal();
    const QDate from = query.from();
    const QDate to = query.to();
    if (!from.isValid())
        return invalid(request, QStringLiteral("date_from"), u"Choose the first day.", u"اختر اليوم الأول.");
    // A span of 365 days still passes: 2025-01-01 to 2026-01-01 is accepted and 2026-01-02 is
    // refused. The limit also keeps the month list below to 13 entries at most.
    if (!to.isValid() || to < from || from.daysTo(to) > 365)
        return invalid(request, QStringLiteral("date_to"), u"Choose a last day within a year of the first.",
                       u"اختر يومًا أخيرًا خلال سنة من اليوم الأول.");
    const std::optional<QString> venueId = request.queryValue(QStringLiteral("venue_id"));
    const int decimals = decimalsOf(request);

    // Every month of the range, with nothing in it until a slip starts there.
    QList<QDate> monthStarts;
    // Begins at the first day of `from`'s month even when `from` is later, so 2025-01-15 to
    // 2025-03-03 gives January, February and March.
    for (QDate month(from.year(), from.month(), 1); month <= to; month = month.addMonths(1))
        monthStarts.append(month);
    QList<PayrollReportSum> months(monthStarts.size());
    PayrollReportSum overall;
    QList<PayrollReportGroup> venues;
    QHash<QString, qsizetype> venueAt;
    QList<PayrollReportGroup> positions;
    QHash<QString, qsizetype> positionAt;

    // The slips that start within the range, as the list counts them: a cancelled slip owes
    // nothing and is left out.
    for (const QJsonObject &stored : slips(request).all()) {
        // The tests on stored fields come before `answer`, which reads the ledger and works out a
        // draft's lines again.
        if (venueId && !venueId->isEmpty() && stored.value(QStringLiteral("venue_id")).toString() != *venueId)
            continue;
        const QDate start = QDate::fromString(stored.value(QStringLiteral("period_start")).toString().left(10), Qt::ISODate);
        if (!start.isValid() || start < from || start > to)
            continue;
        const QJsonObject slip = answer(stored, request);
        if (slip.value(QStringLiteral("status")).toObject().value(QStringLiteral("id")).toInt() == cancelled)
            continue;
        overall.add(slip, decimals);
        // The lookup finds a month for any slip that gets here: its start lies between `from` and
        // `to`, and each month that range touches is in `monthStarts`. `months` runs in step with
        // that list.
        months[monthStarts.indexOf(QDate(start.year(), start.month(), 1))].add(slip, decimals);

        const QJsonValue venue = slip.value(QStringLiteral("venue_id"));
        // Slips without a venue share one group under the empty key, shown with a null id and
        // name.
        const QString venueKey = venue.isString() ? venue.toString() : QString();
        if (!venueAt.contains(venueKey)) {
            venueAt.insert(venueKey, venues.size());
            venues.append({QJsonObject{{QStringLiteral("venue_id"), venue.isString() ? venue : QJsonValue()},
                                       {QStringLiteral("venue_name"), venue.isString()
                                                                          ? slip.value(QStringLiteral("venue_name"))
                                                                          : QJsonValue()}},
                           {}});
        }
        venues[venueAt.value(venueKey)].sum.add(slip, decimals);

        const QJsonObject position = slip.value(QStringLiteral("position")).toObject();
        // The position comes from the staff record as it is now, since the slip stores none; a
        // member who changes position takes earlier slips along to the new group.
        const QString positionKey = position.value(QStringLiteral("id")).toVariant().toString();
        if (!positionAt.contains(positionKey)) {
            positionAt.insert(positionKey, positions.size());
            positions.append({QJsonObject{{QStringLiteral("position"), position}}, {}});
        }
        positions[positionAt.value(positionKey)].sum.add(slip, decimals);
    }

    QJsonArray monthRows;
    // Months stay in calendar order and empty ones are listed with zeros, unlike the venues and
    // positions, which are sorted by net.
    for (qsizetype i = 0; i < monthStarts.size(); ++i)
        monthRows.append(months.at(i).written(
            decimals, QJsonObject{{QStringLiteral("month"), monthStarts.at(i).toString(QStringLiteral("yyyy-MM"))}}));
    const QJsonObject report{
        {QStringLiteral("date_from"), from.toString(Qt::ISODate)},
        {QStringLiteral("date_to"), to.toString(Qt::ISODate)},
        {QStringLiteral("summary"), overall.written(decimals)},
        {QStringLiteral("months"), monthRows},
        {QStringLiteral("venues"), payrollReportRows(venues, decimals)},
        {QStringLiteral("positions"), payrollReportRows(positions, decimals)},
    };
    return DemoReply::ok(QJsonObject{{QStringLiteral("report"), report}});
}

} // namespace velmora::demo
