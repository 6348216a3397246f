#include "network/offline/snapshot_sums.h"

#include "network/offline/snapshot_answers.h"
#include "network/offline/snapshot_lists.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velmora {

namespace snapshot_sums_detail {

// Lookup ids, as wire positions: the payment type refund, the instalment status overdue, the
// expense status planned, the pay slip status cancelled.
constexpr int refundType = 3;
constexpr int overdueStatus = 3;
constexpr int plannedStatus = 1;
constexpr int cancelledSlip = 4;

// Sums stay far below this, so adding them never overflows and a double shows them exactly.
constexpr qint64 countableLimit = 4'000'000'000'000'000LL;

constexpr qint64 powerOfTen(int exponent)
{
    qint64 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// The lookup's integer id; none when the value is not a lookup with one.
std::optional<int> lookupId(const QJsonValue &value)
{
    const QJsonValue id = value.toObject().value(QStringLiteral("id"));
    const double number = id.toDouble();
    if (!id.isDouble() || std::trunc(number) != number || std::abs(number) >= 2147483648.0)
        return std::nullopt;
    return int(number);
}

// The currency and its decimals every summary needs, even for an empty list.
struct Money {
    QString currency;
    int decimals = 0;

    static std::optional<Money> of(const SnapshotView &view)
    {
        if (!view.currency() || !view.currencyDecimals())
            return std::nullopt;
        return Money{*view.currency(), *view.currencyDecimals()};
    }

    std::optional<qint64> minor(const QJsonValue &amount) const { return snapshotMinorUnits(amount, decimals); }

    // A whole number with no decimals; otherwise the real number of major units.
    QJsonValue major(qint64 sum) const
    {
        if (decimals == 0)
            return QJsonValue(sum);
        return QJsonValue(double(sum) / double(powerOfTen(decimals)));
    }
};

// What is left on a due's instalment, in minor units, with whether it is overdue; none when the
// due has no instalment or its amount or paid part cannot be read. Each part is within what a sum
// counts, so what is left cannot overflow.
struct Owed {
    qint64 outstanding = 0;
    bool overdue = false;
};
std::optional<Owed> owedOf(const QJsonObject &due, const Money &money)
{
    const QJsonValue installment = due.value(QStringLiteral("installment"));
    if (!installment.isObject())
        return std::nullopt;
    const QJsonObject owed = installment.toObject();
    const std::optional<qint64> amount = money.minor(owed.value(QStringLiteral("amount")));
    const std::optional<qint64> paid = money.minor(owed.value(QStringLiteral("paid")));
    if (!amount || !paid)
        return std::nullopt;
    return Owed{*amount - *paid, lookupId(owed.value(QStringLiteral("status"))) == overdueStatus};
}

// Adds an amount to a sum; false when the amount cannot be read or the sum grows past counting.
bool addTo(qint64 &sum, std::optional<qint64> amount)
{
    if (!amount || std::abs(sum) >= countableLimit)
        return false;
    sum += *amount;
    return true;
}

std::optional<QString> mergedText(const QueryItems &merged, const QString &name)
{
    for (const auto &[key, value] : merged) {
        if (key == name)
            return value.trimmed();
    }
    return std::nullopt;
}

struct Served {
    QJsonValue price;
    QHash<QString, QJsonValue> extras;
};

// The item's hall prices in those halls: the dearest price (of equal ones the first), and each
// extra at its dearest price among them. None when no hall of them prices the item.
std::optional<Served> servedPrices(const QJsonObject &item, const QStringList &halls)
{
    QList<QJsonObject> entries;
    for (const QJsonValue &value : item.value(QStringLiteral("hall_prices")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QJsonValue hall = entry.value(QStringLiteral("hall_id"));
        if (value.isObject() && hall.isString() && halls.contains(hall.toString()))
            entries.append(entry);
    }
    if (entries.isEmpty())
        return std::nullopt;
    Served served;
    served.price = entries.first().value(QStringLiteral("price"));
    for (const QJsonObject &entry : entries) {
        const QJsonValue price = entry.value(QStringLiteral("price"));
        if (price.toDouble() > served.price.toDouble())
            served.price = price;
    }
    for (const QJsonValue &value : item.value(QStringLiteral("extras")).toArray()) {
        const QJsonValue name = value.toObject().value(QStringLiteral("name"));
        if (!name.isString() || served.extras.contains(name.toString()))
            continue;
        std::optional<QJsonValue> dearest;
        for (const QJsonObject &entry : entries) {
            for (const QJsonValue &extra : entry.value(QStringLiteral("extras")).toArray()) {
                const QJsonObject priced = extra.toObject();
                if (priced.value(QStringLiteral("name")) != name)
                    continue;
                const QJsonValue price = priced.value(QStringLiteral("price"));
                if (!dearest || price.toDouble() > dearest->toDouble())
                    dearest = price;
            }
        }
        if (dearest)
            served.extras.insert(name.toString(), *dearest);
    }
    return served;
}

} // namespace snapshot_sums_detail

using namespace snapshot_sums_detail;

std::optional<qint64> snapshotMinorUnits(const QJsonValue &amount, int decimals)
{
    if (!amount.isDouble() || decimals < 0 || decimals > 9)
        return std::nullopt;
    const double number = amount.toDouble();
    if (!std::isfinite(number))
        return std::nullopt;
    // The shortest text that reads back as the number, "-d.ddde±x": its digits and exponent give
    // the exact decimal the number was written as.
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, number, std::chars_format::scientific);
    if (written.ec != std::errc())
        return std::nullopt;
    const char *at = text;
    const bool negative = *at == '-';
    if (negative)
        ++at;
    qint64 digits = 0;
    int count = 0;
    for (; at < written.ptr && *at != 'e'; ++at) {
        if (*at == '.')
            continue;
        digits = digits * 10 + (*at - '0');
        ++count;
    }
    int exponent = 0;
    if (at < written.ptr && *at == 'e' && std::from_chars(at + 1 + (at[1] == '+'), written.ptr, exponent).ec != std::errc())
        return std::nullopt;
    // The value is digits × 10^(shift) minor units.
    const int shift = exponent - (count - 1) + decimals;
    qint64 minor = 0;
    if (shift >= 0) {
        if (shift > 18)
            return digits == 0 ? std::optional<qint64>(0) : std::nullopt;
        const qint64 scale = powerOfTen(shift);
        if (digits > countableLimit / scale)
            return std::nullopt;
        minor = digits * scale;
    } else if (-shift <= 18) {
        const qint64 scale = powerOfTen(-shift);
        minor = digits / scale + (2 * (digits % scale) >= scale ? 1 : 0);
    }
    // Past 18 dropped places the amount is below half a minor unit.
    if (minor > countableLimit)
        return std::nullopt;
    return negative ? -minor : minor;
}

namespace snapshot_sums {

std::optional<QJsonObject> payments(const QList<QJsonObject> &items, const SnapshotView &view)
{
    const std::optional<Money> money = Money::of(view);
    if (!money)
        return std::nullopt;
    qint64 collected = 0;
    qint64 refunded = 0;
    for (const QJsonObject &item : items) {
        qint64 &into = lookupId(item.value(QStringLiteral("type"))) == refundType ? refunded : collected;
        if (!addTo(into, money->minor(item.value(QStringLiteral("amount")))))
            return std::nullopt;
    }
    return QJsonObject{{QStringLiteral("total_collected"), money->major(collected)},
                       {QStringLiteral("total_refunded"), money->major(refunded)},
                       {QStringLiteral("net_collected"), money->major(collected - refunded)},
                       {QStringLiteral("total_count"), qint64(items.size())},
                       {QStringLiteral("currency_code"), money->currency}};
}

bool paymentsAlwaysSum(const QList<QJsonObject> &items, const SnapshotView &view)
{
    const std::optional<Money> money = Money::of(view);
    if (!money)
        return false;
    // No running sum of some of the amounts grows past the sum of all their sizes.
    qint64 sizes = 0;
    for (const QJsonObject &item : items) {
        const std::optional<qint64> amount = money->minor(item.value(QStringLiteral("amount")));
        if (!amount || !addTo(sizes, std::abs(*amount)))
            return false;
    }
    return sizes < countableLimit;
}

bool duesAlwaysSum(const QList<QJsonObject> &items, const SnapshotView &view)
{
    const std::optional<Money> money = Money::of(view);
    if (!money)
        return false;
    // No running sum of some of what is left grows past the sum of all their sizes.
    qint64 sizes = 0;
    for (const QJsonObject &item : items) {
        const std::optional<Owed> owed = owedOf(item, *money);
        if (!owed || std::abs(owed->outstanding) >= countableLimit || !addTo(sizes, std::abs(owed->outstanding)))
            return false;
    }
    return sizes < countableLimit;
}

std::optional<QJsonObject> dues(const QList<QJsonObject> &items, const SnapshotView &view)
{
    const std::optional<Money> money = Money::of(view);
    if (!money)
        return std::nullopt;
    qint64 due = 0;
    qint64 overdue = 0;
    for (const QJsonObject &item : items) {
        const std::optional<Owed> owed = owedOf(item, *money);
        if (!owed || !addTo(due, owed->outstanding) || (owed->overdue && !addTo(overdue, owed->outstanding)))
            return std::nullopt;
    }
    return QJsonObject{{QStringLiteral("total_due"), money->major(due)},
                       {QStringLiteral("total_overdue"), money->major(overdue)},
                       {QStringLiteral("total_count"), qint64(items.size())},
                       {QStringLiteral("currency_code"), money->currency}};
}

std::optional<QJsonObject> expenses(const QList<QJsonObject> &items, const SnapshotView &view)
{
    const std::optional<Money> money = Money::of(view);
    if (!money)
        return std::nullopt;
    struct Reason {
        int id = 0;
        QJsonValue lookup;
        qint64 total = 0;
    };
    QList<Reason> reasons;
    QHash<int, qsizetype> reasonAt;
    qint64 spent = 0;
    qint64 planned = 0;
    qint64 spentCount = 0;
    qint64 plannedCount = 0;
    for (const QJsonObject &item : items) {
        const std::optional<qint64> amount = money->minor(item.value(QStringLiteral("amount")));
        // An expense without a status is a paid one, as the expense reader takes it.
        if (lookupId(item.value(QStringLiteral("status"))) == plannedStatus) {
            if (!addTo(planned, amount))
                return std::nullopt;
            ++plannedCount;
            continue;
        }
        const QJsonValue lookup = item.value(QStringLiteral("reason"));
        const std::optional<int> reason = lookupId(lookup);
        if (!reason || !addTo(spent, amount))
            return std::nullopt;
        auto at = reasonAt.constFind(*reason);
        if (at == reasonAt.constEnd()) {
            at = reasonAt.insert(*reason, reasons.size());
            reasons.append({*reason, lookup, 0});
        }
        reasons[*at].total += *amount;
        ++spentCount;
    }
    std::stable_sort(reasons.begin(), reasons.end(), [](const Reason &a, const Reason &b) {
        return a.total != b.total ? a.total > b.total : a.id < b.id;
    });
    QJsonArray byReason;
    for (const Reason &reason : reasons)
        byReason.append(QJsonObject{{QStringLiteral("reason"), reason.lookup}, {QStringLiteral("total"), money->major(reason.total)}});
    // The mean to the nearest minor unit, halves up.
    const qint64 average = spentCount == 0 ? 0 : (2 * spent + spentCount) / (2 * spentCount);
    return QJsonObject{{QStringLiteral("total_spent"), money->major(spent)},
                       {QStringLiteral("total_count"), spentCount},
                       {QStringLiteral("average_expense"), money->major(average)},
                       {QStringLiteral("planned_total"), money->major(planned)},
                       {QStringLiteral("planned_count"), plannedCount},
                       {QStringLiteral("currency_code"), money->currency},
                       {QStringLiteral("by_reason"), byReason}};
}

std::optional<QJsonObject> payslips(const QList<QJsonObject> &items, const SnapshotView &view)
{
    const std::optional<Money> money = Money::of(view);
    if (!money)
        return std::nullopt;
    static const char *const figures[] = {"gross", "deductions", "net", "paid", "outstanding"};
    qint64 totals[std::size(figures)] = {};
    qint64 count = 0;
    for (const QJsonObject &item : items) {
        // A cancelled slip owes and pays nothing.
        if (lookupId(item.value(QStringLiteral("status"))) == cancelledSlip)
            continue;
        for (std::size_t i = 0; i < std::size(figures); ++i) {
            if (!addTo(totals[i], money->minor(item.value(QLatin1String(figures[i])))))
                return std::nullopt;
        }
        ++count;
    }
    QJsonObject summary;
    for (std::size_t i = 0; i < std::size(figures); ++i)
        summary.insert(QLatin1String(figures[i]), money->major(totals[i]));
    summary.insert(QStringLiteral("count"), count);
    summary.insert(QStringLiteral("currency_code"), money->currency);
    return summary;
}

bool servedIn(const QJsonObject &item, const QStringList &halls)
{
    return servedPrices(item, halls).has_value();
}

std::optional<QJsonObject> catalogPrice(const QJsonObject &item, const QueryItems &merged, const SnapshotView &view)
{
    const std::optional<QString> space = mergedText(merged, QStringLiteral("space_id"));
    if (!space)
        return item;
    const std::optional<Served> served = servedPrices(item, view.hallsOfSpace(*space));
    QJsonObject priced = item;
    priced.insert(QStringLiteral("price"), served ? served->price : QJsonValue(0));
    QJsonArray extras;
    for (const QJsonValue &value : item.value(QStringLiteral("extras")).toArray()) {
        if (!value.isObject()) {
            extras.append(value);
            continue;
        }
        QJsonObject extra = value.toObject();
        const QJsonValue name = extra.value(QStringLiteral("name"));
        extra.insert(QStringLiteral("price"),
                     served && name.isString() ? served->extras.value(name.toString(), QJsonValue(0)) : QJsonValue(0));
        extras.append(extra);
    }
    priced.insert(QStringLiteral("extras"), extras);
    return priced;
}

} // namespace snapshot_sums

} // namespace velmora
