#include "network/offline/snapshot_lists.h"

#include "network/offline/snapshot_answers.h"
#include "network/offline/snapshot_sums.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

namespace velmora {

namespace snapshot_lists_detail {

enum class Verdict { keep, drop, cannot };

// A field of an item as a test sees it. None: the copy cannot tell (a detail it lacks, a value it
// cannot place), which ends the answer. Undefined: the item has no such value.
using Reader = std::function<std::optional<QJsonValue>(const QJsonObject &item, const SnapshotView &view)>;
// A test with its value already read; it says whether one item stays.
using Predicate = std::function<Verdict(const QJsonObject &item)>;
// A query key's test, prepared for the key's trimmed value; none when the value cannot be applied.
using Filter = std::function<std::optional<Predicate>(const QString &value, const SnapshotView &view)>;
// The final order and selection of the kept items; none when the copy cannot work it out.
using Arrange = std::function<std::optional<QList<QJsonObject>>(QList<QJsonObject> items, const QueryItems &merged,
                                                                const SnapshotView &view)>;

// The item as it is sent; none when the copy cannot work it out.
using Price = std::function<std::optional<QJsonObject>(const QJsonObject &item, const QueryItems &merged,
                                                       const SnapshotView &view)>;
// The summary of every kept item (not only the page); none when the copy cannot work it out.
using Summary = std::function<std::optional<QJsonObject>(const QList<QJsonObject> &items, const SnapshotView &view)>;

struct Rule {
    Rule(QHash<QString, Filter> filters = {}, QueryItems defaults = {}, Arrange arrange = {}, bool paged = true)
        : filters(std::move(filters)), defaults(std::move(defaults)), arrange(std::move(arrange)), paged(paged)
    {
    }
    Rule &pricedBy(Price step)
    {
        price = std::move(step);
        return *this;
    }
    Rule &summedBy(Summary step)
    {
        summary = std::move(step);
        return *this;
    }

    QHash<QString, Filter> filters;
    QueryItems defaults;
    Arrange arrange;
    bool paged = true;
    Price price;
    Summary summary;
};

const QString idField = QStringLiteral("id");

Reader field(const QString &name)
{
    return [name](const QJsonObject &item, const SnapshotView &) { return std::optional<QJsonValue>(item.value(name)); };
}

// The field `name` of the booking (lists "/bookings") the item's `link` names; undefined when the
// copy holds no such booking.
Reader ofBooking(const QString &link, const QString &name)
{
    return [link, name](const QJsonObject &item, const SnapshotView &view) {
        const QJsonObject *booking = view.booking(item.value(link).toString());
        return std::optional<QJsonValue>(booking ? booking->value(name) : QJsonValue(QJsonValue::Undefined));
    };
}

// The field `name` of the detail member (prefix, the item's `link`, member); the copy cannot
// answer without that detail.
Reader ofDetail(const QString &prefix, const QString &link, const QString &member, const QString &name)
{
    return [prefix, link, member, name](const QJsonObject &item, const SnapshotView &view) -> std::optional<QJsonValue> {
        const QJsonValue id = item.value(link);
        if (!id.isString())
            return std::nullopt;
        const std::optional<QJsonObject> detail = view.detailMember(prefix, id.toString(), member);
        if (!detail)
            return std::nullopt;
        return detail->value(name);
    };
}

// The day of an instant field in the organization's zone, as text.
Reader organizationDayOf(const QString &name)
{
    return [name](const QJsonObject &item, const SnapshotView &view) -> std::optional<QJsonValue> {
        const std::optional<std::optional<QString>> day = view.organizationDay(item.value(name));
        if (!day)
            return std::nullopt;
        return *day ? QJsonValue(**day) : QJsonValue(QJsonValue::Undefined);
    };
}

// The member `name` of the item's object field `outer`.
Reader within(const QString &outer, const QString &name)
{
    return [outer, name](const QJsonObject &item, const SnapshotView &) {
        return std::optional<QJsonValue>(item.value(outer).toObject().value(name));
    };
}

Filter compareText(Reader reader, std::function<bool(const QString &text, const QString &value)> accepts)
{
    return [reader = std::move(reader), accepts = std::move(accepts)](const QString &value, const SnapshotView &view) {
        return std::optional<Predicate>([reader, accepts, value, &view](const QJsonObject &item) {
            const std::optional<QJsonValue> read = reader(item, view);
            if (!read)
                return Verdict::cannot;
            const std::optional<QString> text = snapshotFieldText(*read);
            return text && accepts(*text, value) ? Verdict::keep : Verdict::drop;
        });
    };
}

Filter equals(Reader reader)
{
    return compareText(std::move(reader), [](const QString &text, const QString &value) { return text == value; });
}
Filter from(Reader reader)
{
    return compareText(std::move(reader), [](const QString &text, const QString &value) { return text >= value; });
}
Filter to(Reader reader)
{
    return compareText(std::move(reader), [](const QString &text, const QString &value) { return text <= value; });
}

// The integers of a comma-separated value ("0, 4"); empty parts are skipped; none when a part is
// not an integer.
std::optional<QSet<int>> integersOf(const QString &value)
{
    QSet<int> numbers;
    for (QStringView part : QStringView(value).split(QLatin1Char(','))) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        bool ok = false;
        const int number = part.toInt(&ok);
        if (!ok)
            return std::nullopt;
        numbers.insert(number);
    }
    return numbers;
}

// The item's lookup field has an integer id among the value's. `missing` stands in for an item
// without the field (or with null).
Filter anyOf(Reader reader, std::optional<int> missing = std::nullopt)
{
    return [reader = std::move(reader), missing](const QString &value, const SnapshotView &view) -> std::optional<Predicate> {
        const std::optional<QSet<int>> wanted = integersOf(value);
        if (!wanted)
            return std::nullopt;
        return Predicate([reader, missing, wanted = *wanted, &view](const QJsonObject &item) {
            const std::optional<QJsonValue> read = reader(item, view);
            if (!read)
                return Verdict::cannot;
            if ((read->isNull() || read->isUndefined()) && missing)
                return wanted.contains(*missing) ? Verdict::keep : Verdict::drop;
            const QJsonValue id = read->toObject().value(idField);
            const double number = id.toDouble();
            const bool integral = id.isDouble() && std::trunc(number) == number && std::abs(number) < 2147483648.0;
            return integral && wanted.contains(int(number)) ? Verdict::keep : Verdict::drop;
        });
    };
}

std::optional<bool> flagOf(const QString &value)
{
    if (value == QLatin1String("true"))
        return true;
    if (value == QLatin1String("false"))
        return false;
    return std::nullopt;
}

Filter flag(const QString &name)
{
    return [name](const QString &value, const SnapshotView &) -> std::optional<Predicate> {
        const std::optional<bool> wanted = flagOf(value);
        if (!wanted)
            return std::nullopt;
        return Predicate([name, wanted = *wanted](const QJsonObject &item) {
            const QJsonValue field = item.value(name);
            return field.isBool() && field.toBool() == wanted ? Verdict::keep : Verdict::drop;
        });
    };
}

Filter accept()
{
    return [](const QString &, const SnapshotView &) {
        return std::optional<Predicate>([](const QJsonObject &) { return Verdict::keep; });
    };
}

// Accepted, but only for one of `values`: the copy knows no other.
Filter acceptOnly(QStringList values)
{
    return [values = std::move(values)](const QString &value, const SnapshotView &) -> std::optional<Predicate> {
        if (!values.contains(value))
            return std::nullopt;
        return Predicate([](const QJsonObject &) { return Verdict::keep; });
    };
}

QString digitsOf(QStringView text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

// The value, in lower case, is part of the named fields joined by spaces (a missing field counts as
// empty text); or, with a phone, the value holds at least three digits and the phone's digits
// contain them.
Filter search(QStringList names, Reader phone = {})
{
    return [names = std::move(names), phone = std::move(phone)](const QString &value, const SnapshotView &view) {
        const QString wanted = value.toLower();
        const QString wantedDigits = phone ? digitsOf(value) : QString();
        return std::optional<Predicate>([names, phone, wanted, wantedDigits, &view](const QJsonObject &item) {
            QString text;
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (i > 0)
                    text += QLatin1Char(' ');
                text += snapshotFieldText(item.value(names.at(i))).value_or(QString());
            }
            if (text.toLower().contains(wanted))
                return Verdict::keep;
            if (wantedDigits.size() < 3)
                return Verdict::drop;
            const std::optional<QJsonValue> number = phone(item, view);
            if (!number)
                return Verdict::cannot;
            return number->isString() && digitsOf(number->toString()).contains(wantedDigits) ? Verdict::keep
                                                                                                : Verdict::drop;
        });
    };
}

// A staff member's "venue_ids" holds the venue, or is absent or empty (they work at every venue).
bool worksAt(const QJsonObject &member, const QString &venueId)
{
    const QJsonValue venues = member.value(QStringLiteral("venue_ids"));
    if (venues.isUndefined() || venues.isNull())
        return true;
    const QJsonArray ids = venues.toArray();
    return ids.isEmpty() || ids.contains(QJsonValue(venueId));
}

Filter staffVenue()
{
    return [](const QString &value, const SnapshotView &) {
        return std::optional<Predicate>(
            [value](const QJsonObject &item) { return worksAt(item, value) ? Verdict::keep : Verdict::drop; });
    };
}

Filter hasAccount()
{
    return [](const QString &value, const SnapshotView &view) -> std::optional<Predicate> {
        const std::optional<bool> wanted = flagOf(value);
        if (!view.maySeeStaffAccounts() || !wanted)
            return std::nullopt;
        return Predicate([wanted = *wanted](const QJsonObject &item) {
            const QJsonValue account = item.value(QStringLiteral("account"));
            const bool has = !account.isUndefined() && !account.isNull();
            return has == wanted ? Verdict::keep : Verdict::drop;
        });
    };
}

// "me" stands for the signed-in member's own staff id (empty text when they have none).
Filter assignee()
{
    return [](const QString &value, const SnapshotView &view) {
        const QString wanted = value == QLatin1String("me") ? view.ownStaffId().value_or(QString()) : value;
        return equals(field(QStringLiteral("assignee_id")))(wanted, view);
    };
}

// The time-off's staff member works at the venue; the copy cannot answer for one it does not hold.
Filter timeOffVenue()
{
    return [](const QString &value, const SnapshotView &view) {
        return std::optional<Predicate>([value, &view](const QJsonObject &item) {
            const QJsonObject *member = view.staffMember(item.value(QStringLiteral("staff_id")).toString());
            if (!member)
                return Verdict::cannot;
            return worksAt(*member, value) ? Verdict::keep : Verdict::drop;
        });
    };
}

// The catalog item is priced in a hall the space stands for (a hall, or a combined space's halls).
Filter servedInSpace()
{
    return [](const QString &value, const SnapshotView &view) {
        return std::optional<Predicate>([halls = view.hallsOfSpace(value)](const QJsonObject &item) {
            return snapshot_sums::servedIn(item, halls) ? Verdict::keep : Verdict::drop;
        });
    };
}

// The value of `name` in the merged query, when it is there.
std::optional<QString> mergedValue(const QueryItems &merged, const QString &name)
{
    for (const auto &[key, value] : merged) {
        if (key == name)
            return value.trimmed();
    }
    return std::nullopt;
}

// With sort_by "1": soonest hold expiry first, bookings without one after all that have one.
std::optional<QList<QJsonObject>> arrangeBookings(QList<QJsonObject> items, const QueryItems &merged, const SnapshotView &)
{
    if (mergedValue(merged, QStringLiteral("sort_by")) != QLatin1String("1"))
        return items;
    const QString expiry = QStringLiteral("hold_expires_at");
    std::stable_sort(items.begin(), items.end(), [&expiry](const QJsonObject &a, const QJsonObject &b) {
        const QJsonValue first = a.value(expiry);
        const QJsonValue second = b.value(expiry);
        if (!first.isString() || !second.isString())
            return first.isString() && !second.isString();
        return first.toString() < second.toString();
    });
    return items;
}

// Past events (only the stages done and cancelled asked) come latest first, by the start on their
// venue's clock; any other choice keeps the list's order.
std::optional<QList<QJsonObject>> arrangeEvents(QList<QJsonObject> items, const QueryItems &merged,
                                                const SnapshotView &view)
{
    const std::optional<QSet<int>> stages = integersOf(mergedValue(merged, QStringLiteral("stage")).value_or(QString()));
    if (!stages || stages->isEmpty() || !(*stages - QSet<int>{2, 3}).isEmpty())
        return items;
    QList<std::pair<std::optional<qint64>, QJsonObject>> keyed;
    keyed.reserve(items.size());
    for (QJsonObject &item : items) {
        const std::optional<WireZone> zone = view.venueZone(item.value(QStringLiteral("venue_id")).toString());
        if (!zone)
            return std::nullopt;
        std::optional<qint64> start;
        if (const std::optional<QDateTime> instant = parseInstant(item.value(QStringLiteral("starts_at")).toString())) {
            const WallClock wall = zone->wall(*instant);
            start = wall.date().toJulianDay() * 86400 + wall.time().msecsSinceStartOfDay() / 1000;
        }
        keyed.append({start, std::move(item)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        if (!a.first || !b.first)
            return a.first.has_value() && !b.first.has_value();
        return *a.first > *b.first;
    });
    QList<QJsonObject> out;
    out.reserve(keyed.size());
    for (auto &entry : keyed)
        out.append(std::move(entry.second));
    return out;
}

// date_from keeps the slips whose period reaches it: by their end, or by their start when only
// slips starting in the range are asked.
std::optional<QList<QJsonObject>> arrangePayslips(QList<QJsonObject> items, const QueryItems &merged, const SnapshotView &)
{
    const std::optional<QString> from = mergedValue(merged, QStringLiteral("date_from"));
    if (!from)
        return items;
    const bool byStart = mergedValue(merged, QStringLiteral("starts_in_range")) == QLatin1String("true");
    const QString name = byStart ? QStringLiteral("period_start") : QStringLiteral("period_end");
    QList<QJsonObject> kept;
    for (QJsonObject &item : items) {
        const std::optional<QString> text = snapshotFieldText(item.value(name));
        if (text && *text >= *from)
            kept.append(std::move(item));
    }
    return kept;
}

QHash<QString, Rule> makeRules()
{
    const auto f = [](const char *name) { return field(QString::fromLatin1(name)); };
    const auto names = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *name : list)
            out << QString::fromLatin1(name);
        return out;
    };
    const Filter venue = equals(f("venue_id"));
    const Reader bookingVenue = ofBooking(QStringLiteral("booking_id"), QStringLiteral("venue_id"));
    const Reader bookingSpace =
        ofDetail(QStringLiteral("/bookings"), QStringLiteral("booking_id"), QStringLiteral("booking"), QStringLiteral("space_id"));

    QHash<QString, Rule> rules;
    rules.insert(QStringLiteral("/venues"), Rule{{{QStringLiteral("search"), search(names({"name", "city", "address"}))}}});
    rules.insert(QStringLiteral("/halls"), Rule{{{QStringLiteral("venue_id"), venue}}, {}, {}, false});
    rules.insert(QStringLiteral("/combined-spaces"), Rule{{{QStringLiteral("venue_id"), venue}}, {}, {}, false});
    rules.insert(QStringLiteral("/resources"), Rule{{{QStringLiteral("venue_id"), venue}}, {}, {}, false});
    rules.insert(QStringLiteral("/catalog-items"),
                 Rule{{{QStringLiteral("venue_id"), venue},
                       {QStringLiteral("kind"), anyOf(f("kind"))},
                       {QStringLiteral("is_active"), flag(QStringLiteral("is_active"))},
                       {QStringLiteral("search"), search(names({"name"}))},
                       {QStringLiteral("space_id"), servedInSpace()}}}
                     .pricedBy(snapshot_sums::catalogPrice));
    const Filter personSearch = search(names({"first_name", "last_name", "email"}), f("phone"));
    rules.insert(QStringLiteral("/customers"), Rule{{{QStringLiteral("search"), personSearch}}});
    rules.insert(QStringLiteral("/bookings"),
                 Rule{{{QStringLiteral("status"), anyOf(f("status"))},
                       {QStringLiteral("venue_id"), venue},
                       {QStringLiteral("customer_id"), equals(f("customer_id"))},
                       {QStringLiteral("space_id"),
                        equals(ofDetail(QStringLiteral("/bookings"), idField, QStringLiteral("booking"),
                                        QStringLiteral("space_id")))},
                       {QStringLiteral("date_from"), from(f("event_date"))},
                       {QStringLiteral("date_to"), to(f("event_date"))},
                       {QStringLiteral("search"),
                        search(names({"reference", "customer_name", "title"}),
                               [](const QJsonObject &item, const SnapshotView &view) {
                                   const QJsonObject *customer =
                                       view.customer(item.value(QStringLiteral("customer_id")).toString());
                                   return std::optional<QJsonValue>(customer ? customer->value(QStringLiteral("phone"))
                                                                             : QJsonValue(QJsonValue::Undefined));
                               })},
                       {QStringLiteral("sort_by"), acceptOnly({QStringLiteral("0"), QStringLiteral("1")})}},
                      {},
                      arrangeBookings});
    rules.insert(QStringLiteral("/booking-requests"),
                 Rule{{{QStringLiteral("status"), anyOf(f("status"))},
                       {QStringLiteral("venue_id"), venue},
                       {QStringLiteral("channel"), anyOf(f("channel"))}}});
    rules.insert(QStringLiteral("/booking-links"),
                 Rule{{{QStringLiteral("kind"), anyOf(f("kind"))},
                       {QStringLiteral("status"), anyOf(f("status"))},
                       {QStringLiteral("venue_id"), venue}}});
    rules.insert(QStringLiteral("/payments"),
                 Rule{{{QStringLiteral("venue_id"), equals(bookingVenue)},
                       {QStringLiteral("space_id"), equals(bookingSpace)},
                       {QStringLiteral("booking_id"), equals(f("booking_id"))},
                       {QStringLiteral("customer_id"),
                        equals(ofBooking(QStringLiteral("booking_id"), QStringLiteral("customer_id")))},
                       {QStringLiteral("date_from"), from(organizationDayOf(QStringLiteral("paid_at")))},
                       {QStringLiteral("date_to"), to(organizationDayOf(QStringLiteral("paid_at")))},
                       {QStringLiteral("type"), anyOf(f("type"))},
                       {QStringLiteral("payment_method"), anyOf(f("payment_method"))},
                       {QStringLiteral("search"),
                        search(names({"receipt_number", "reference", "booking_reference", "customer_name"}))}}}
                     .summedBy(snapshot_sums::payments));
    const Reader dueDate = within(QStringLiteral("installment"), QStringLiteral("due_date"));
    rules.insert(QStringLiteral("/payments/dues"),
                 Rule{{{QStringLiteral("venue_id"), equals(bookingVenue)},
                       {QStringLiteral("space_id"), equals(bookingSpace)},
                       {QStringLiteral("status"), anyOf(within(QStringLiteral("installment"), QStringLiteral("status")))},
                       {QStringLiteral("date_from"), from(dueDate)},
                       {QStringLiteral("date_to"), to(dueDate)}}}
                     .summedBy(snapshot_sums::dues));
    rules.insert(QStringLiteral("/invoices"),
                 Rule{{{QStringLiteral("venue_id"),
                        equals(ofDetail(QStringLiteral("/invoices"), idField, QStringLiteral("invoice"),
                                        QStringLiteral("venue_id")))},
                       {QStringLiteral("booking_id"), equals(f("booking_id"))},
                       {QStringLiteral("status"), anyOf(f("status"))},
                       {QStringLiteral("search"), search(names({"invoice_number", "booking_reference", "customer_name"}))}}});
    rules.insert(QStringLiteral("/contracts"),
                 Rule{{{QStringLiteral("venue_id"), equals(bookingVenue)},
                       {QStringLiteral("booking_id"), equals(f("booking_id"))},
                       {QStringLiteral("status"), anyOf(f("status"))},
                       {QStringLiteral("search"), search(names({"contract_number", "booking_reference", "customer_name"}))}}});
    // An expense without a status (or with null) is a paid one, position 0, as the expense reader
    // takes it.
    rules.insert(QStringLiteral("/expenses"),
                 Rule{{{QStringLiteral("venue_id"), venue},
                       {QStringLiteral("space_id"), equals(f("space_id"))},
                       {QStringLiteral("reason"), anyOf(f("reason"))},
                       {QStringLiteral("status"), anyOf(f("status"), 0)},
                       {QStringLiteral("booking_id"), equals(f("booking_id"))},
                       {QStringLiteral("date_from"), from(organizationDayOf(QStringLiteral("spent_at")))},
                       {QStringLiteral("date_to"), to(organizationDayOf(QStringLiteral("spent_at")))},
                       {QStringLiteral("search"), search(names({"description", "vendor", "reference"}))}}}
                     .summedBy(snapshot_sums::expenses));
    // Without a stage asked: upcoming, live and done (positions 0 to 2), never cancelled.
    rules.insert(QStringLiteral("/events"),
                 Rule{{{QStringLiteral("stage"), anyOf(f("stage"))},
                       {QStringLiteral("venue_id"), venue},
                       {QStringLiteral("date_from"), from(f("event_date"))},
                       {QStringLiteral("date_to"), to(f("event_date"))},
                       {QStringLiteral("search"), search(names({"reference", "title", "customer_name"}))}},
                      {{QStringLiteral("stage"), QStringLiteral("0,1,2")}},
                      arrangeEvents});
    rules.insert(QStringLiteral("/tasks"),
                 Rule{{{QStringLiteral("assignee_id"), assignee()},
                       {QStringLiteral("event_id"), equals(f("event_id"))},
                       {QStringLiteral("venue_id"), venue},
                       {QStringLiteral("status"), anyOf(f("status"))},
                       {QStringLiteral("search"), search(names({"title", "notes"}))}}});
    rules.insert(QStringLiteral("/inventory/items"),
                 Rule{{{QStringLiteral("venue_id"), venue},
                       {QStringLiteral("category"), anyOf(f("category"))},
                       {QStringLiteral("is_low"), flag(QStringLiteral("is_low"))},
                       {QStringLiteral("search"), search(names({"name"}))}}});
    rules.insert(QStringLiteral("/staff"),
                 Rule{{{QStringLiteral("venue_id"), staffVenue()},
                       {QStringLiteral("is_active"), flag(QStringLiteral("is_active"))},
                       {QStringLiteral("position"), anyOf(f("position"))},
                       {QStringLiteral("has_account"), hasAccount()},
                       {QStringLiteral("on_leave"), flag(QStringLiteral("on_leave_today"))},
                       {QStringLiteral("search"), personSearch}}});
    rules.insert(QStringLiteral("/notifications"), Rule{{{QStringLiteral("is_read"), flag(QStringLiteral("is_read"))}}});
    const Rule timeOff{{{QStringLiteral("staff_id"), equals(f("staff_id"))},
                        {QStringLiteral("type"), anyOf(f("type"))},
                        {QStringLiteral("date_from"), from(f("end_date"))},
                        {QStringLiteral("date_to"), to(f("start_date"))},
                        {QStringLiteral("venue_id"), timeOffVenue()}}};
    rules.insert(QStringLiteral("/time-off"), timeOff);
    rules.insert(QStringLiteral("/me/time-off"), timeOff);
    Rule payslips{{{QStringLiteral("staff_id"), equals(f("staff_id"))},
                         {QStringLiteral("venue_id"), venue},
                         {QStringLiteral("status"), anyOf(f("status"))},
                         {QStringLiteral("starts_in_range"), accept()},
                         {QStringLiteral("date_from"), accept()},
                         {QStringLiteral("date_to"), to(f("period_start"))},
                         {QStringLiteral("search"), search(names({"staff_name", "number"}))}},
                        {},
                        arrangePayslips};
    payslips.summedBy(snapshot_sums::payslips);
    rules.insert(QStringLiteral("/payslips"), payslips);
    rules.insert(QStringLiteral("/me/payslips"), payslips);
    return rules;
}

const QHash<QString, Rule> &rules()
{
    static const QHash<QString, Rule> table = makeRules();
    return table;
}

// The request's value of `name` as an integer; `fallback` when absent or not an integer.
int integerOf(const QueryItems &query, const QString &name, int fallback)
{
    for (const auto &[key, value] : query) {
        if (key != name)
            continue;
        bool ok = false;
        const int number = value.trimmed().toInt(&ok);
        return ok ? number : fallback;
    }
    return fallback;
}

} // namespace snapshot_lists_detail

using namespace snapshot_lists_detail;

QJsonObject snapshotEnvelope(const QJsonValue &data, const QJsonValue &meta)
{
    return QJsonObject{{QStringLiteral("success"), true},
                       {QStringLiteral("data"), data},
                       {QStringLiteral("message"), QJsonValue::Null},
                       {QStringLiteral("meta"), meta}};
}

std::optional<QString> snapshotFieldText(const QJsonValue &field)
{
    switch (field.type()) {
    case QJsonValue::String:
        return field.toString();
    case QJsonValue::Bool:
        return field.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = field.toDouble();
        if (std::trunc(number) == number && std::abs(number) < 9.0e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QJsonObject> SnapshotLists::answer(const QString &path, const QJsonArray &items, const QJsonValue &key,
                                                 const QueryItems &query, const SnapshotView &view) const
{
    static const Rule defaultRule;
    const auto found = rules().constFind(path);
    const Rule &rule = found == rules().constEnd() ? defaultRule : *found;

    // The rule's defaults, then the request's values over them; paging and blank values are no
    // filters.
    QueryItems merged = rule.defaults;
    for (const auto &[name, value] : query) {
        const auto same = std::find_if(merged.begin(), merged.end(), [&](const auto &entry) { return entry.first == name; });
        if (same != merged.end())
            same->second = value;
        else
            merged.append({name, value});
    }
    merged.removeIf([](const auto &entry) {
        return entry.first == QLatin1String("page") || entry.first == QLatin1String("per_page")
            || entry.second.trimmed().isEmpty();
    });
    for (const auto &entry : merged) {
        if (!rule.filters.contains(entry.first))
            return std::nullopt;
    }
    if (!key.isNull() && !key.isString())
        return std::nullopt;
    if (key.isNull() && merged.isEmpty())
        return snapshotEnvelope(items, QJsonValue::Null);

    QList<Predicate> tests;
    tests.reserve(merged.size());
    for (const auto &[name, value] : merged) {
        std::optional<Predicate> test = rule.filters.value(name)(value.trimmed(), view);
        if (!test)
            return std::nullopt;
        tests.append(std::move(*test));
    }
    QList<QJsonObject> kept;
    kept.reserve(items.size());
    for (const QJsonValue &value : items) {
        if (!value.isObject())
            continue;
        const QJsonObject item = value.toObject();
        bool keep = true;
        for (const Predicate &test : tests) {
            const Verdict verdict = test(item);
            if (verdict == Verdict::cannot)
                return std::nullopt;
            if (verdict == Verdict::drop) {
                keep = false;
                break;
            }
        }
        if (keep)
            kept.append(item);
    }
    if (rule.arrange) {
        std::optional<QList<QJsonObject>> arranged = rule.arrange(std::move(kept), merged, view);
        if (!arranged)
            return std::nullopt;
        kept = std::move(*arranged);
    }
    if (rule.price) {
        for (QJsonObject &item : kept) {
            std::optional<QJsonObject> priced = rule.price(item, merged, view);
            if (!priced)
                return std::nullopt;
            item = std::move(*priced);
        }
    }

    const auto arrayOf = [&kept](qsizetype from, qsizetype count) {
        QJsonArray out;
        for (qsizetype i = from; i < from + count && i < kept.size(); ++i)
            out.append(kept.at(i));
        return out;
    };
    if (key.isNull())
        return snapshotEnvelope(arrayOf(0, kept.size()), QJsonValue::Null);
    std::optional<QJsonObject> summary;
    if (rule.summary) {
        summary = rule.summary(kept, view);
        if (!summary)
            return std::nullopt;
    }
    const auto dataOf = [&](QJsonArray page) {
        QJsonObject data{{key.toString(), std::move(page)}};
        if (summary)
            data.insert(QStringLiteral("summary"), *summary);
        return data;
    };
    if (!rule.paged)
        return snapshotEnvelope(dataOf(arrayOf(0, kept.size())), QJsonValue::Null);

    const int perPage = integerOf(query, QStringLiteral("per_page"), defaultPerPage);
    const int page = integerOf(query, QStringLiteral("page"), 1);
    if (perPage < 1 || perPage > maxPerPage || page < 1)
        return std::nullopt;
    const qsizetype total = kept.size();
    const qsizetype totalPages = total == 0 ? 1 : (total + perPage - 1) / perPage;
    const qsizetype start = qsizetype(perPage) * (page - 1);
    const QJsonObject meta{{QStringLiteral("page"), page},
                           {QStringLiteral("per_page"), perPage},
                           {QStringLiteral("total"), total},
                           {QStringLiteral("total_pages"), totalPages}};
    return snapshotEnvelope(dataOf(arrayOf(start, perPage)), meta);
}

} // namespace velmora
