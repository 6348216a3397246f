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
#include <iterator>
#include <type_traits>
#include <utility>

namespace velmora {

namespace snapshot_lists_detail {

enum class Verdict { keep, drop, cannot };

// A field of an item as a test sees it. None: the copy cannot tell (a detail it lacks, a value it
// cannot place), which ends the answer. Undefined: the item has no such value.
using Reader = std::function<std::optional<QJsonValue>(const QJsonObject &item, const SnapshotView &view)>;
// A test with its value already read; it says whether one item stays.
using Predicate = std::function<Verdict(const QJsonObject &item)>;
// A check that a step which may find the copy lacking never does on a whole list: `name` keeps
// its answer per list.
struct Soundness {
    QString name;
    std::function<bool(const SnapshotList &list, const SnapshotView &view)> holds;
};

bool holdsOn(const Soundness &check, const SnapshotList &list, const SnapshotView &view)
{
    const auto kept = list.sound.constFind(check.name);
    if (kept != list.sound.constEnd())
        return *kept;
    const bool holds = check.holds(list, view);
    list.sound.insert(check.name, holds);
    return holds;
}

// A query key's test: prepared for the key's trimmed value, it gives the predicate, or none when
// the value cannot be applied.
struct Filter {
    using Prepare = std::function<std::optional<Predicate>(const QString &value, const SnapshotView &view)>;
    // A field the list's lookups index for this test (SnapshotList::byText or byLookup).
    struct Indexed {
        bool byLookup = false;
        QString field;
    };

    Filter() = default;
    template <typename Function>
        requires(!std::is_same_v<std::remove_cvref_t<Function>, Filter>)
    Filter(Function function) : prepare(std::move(function))
    {
    }

    Prepare prepare;
    // The predicate may find that the copy cannot tell (a detail it lacks, an instant it cannot
    // place); only working the answer out shows whether it does, unless `soundOn` tells.
    bool mayFail = false;
    // For a test that may find the copy lacking: whether it never does on a list, whatever the
    // value asked, under a name its answer is kept by (`SnapshotList::sound`).
    std::optional<Soundness> soundOn;
    // Set when the predicate is exactly "the field's text equals the value" or "the field's lookup
    // id is one of the value's": the list's lookups then give the items it keeps.
    std::optional<Indexed> indexed;
};

Filter mayFail(Filter filter, std::optional<Soundness> soundOn = std::nullopt)
{
    filter.mayFail = true;
    filter.soundOn = std::move(soundOn);
    return filter;
}
// The final order and selection of the kept items; none when the copy cannot work it out.
using Arrange = std::function<std::optional<QList<QJsonObject>>(QList<QJsonObject> items, const QueryItems &merged,
                                                                const SnapshotView &view)>;

// The item as it is sent; none when the copy cannot work it out.
using Price = std::function<std::optional<QJsonObject>(const QJsonObject &item, const QueryItems &merged,
                                                       const SnapshotView &view)>;
// The summary of every kept item (not only the page); none when the copy cannot work it out.
using Summary = std::function<std::optional<QJsonObject>(const QList<QJsonObject> &items, const SnapshotView &view)>;

struct Rule {
    // Rule(filters, defaults, arrange, paged); `arrangeMayFail`: the arrange step may find the
    // copy lacking.
    Rule(QHash<QString, Filter> filters = {}, QueryItems defaults = {}, Arrange arrange = {}, bool paged = true)
        : filters(std::move(filters)), defaults(std::move(defaults)), arrange(std::move(arrange)), paged(paged)
    {
    }
    Rule &pricedBy(Price step)
    {
        price = std::move(step);
        return *this;
    }
    Rule &summedBy(Summary step, std::optional<Soundness> soundOn = std::nullopt)
    {
        summary = std::move(step);
        summarySoundOn = std::move(soundOn);
        return *this;
    }
    Rule &arrangedMayFail()
    {
        arrangeMayFail = true;
        return *this;
    }

    QHash<QString, Filter> filters;
    QueryItems defaults;
    Arrange arrange;
    bool paged = true;
    Price price;
    Summary summary;
    // Whether the summary never finds the copy lacking on a list, whatever the items kept.
    std::optional<Soundness> summarySoundOn;
    bool arrangeMayFail = false;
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

// Every item's instant field `name` can be placed on the organization's days (or has none), so a
// range of days never finds the copy lacking on the list.
Soundness everyDayPlaced(const QString &name)
{
    return {QStringLiteral("day of ") + name, [name](const SnapshotList &list, const SnapshotView &view) {
                return std::all_of(list.objects.cbegin(), list.objects.cend(), [&](const QJsonObject &item) {
                    return view.organizationDay(item.value(name)).has_value();
                });
            }};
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

// The integer id of a lookup field as the lookup filters read it; none when it has none.
std::optional<int> lookupIdOf(const QJsonValue &field)
{
    const QJsonValue id = field.toObject().value(idField);
    const double number = id.toDouble();
    if (id.isDouble() && std::trunc(number) == number && std::abs(number) < 2147483648.0)
        return int(number);
    return std::nullopt;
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
            const std::optional<int> id = lookupIdOf(*read);
            return id && wanted.contains(*id) ? Verdict::keep : Verdict::drop;
        });
    };
}

// The item's field `name`, written as text, equals the value.
Filter equalsField(const char *name)
{
    const QString fieldName = QString::fromLatin1(name);
    Filter filter = equals(field(fieldName));
    filter.indexed = Filter::Indexed{false, fieldName};
    return filter;
}

// The item's lookup field `name` has an integer id among the value's.
Filter anyOfField(const char *name)
{
    const QString fieldName = QString::fromLatin1(name);
    Filter filter = anyOf(field(fieldName));
    filter.indexed = Filter::Indexed{true, fieldName};
    return filter;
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
        return equals(field(QStringLiteral("assignee_id"))).prepare(wanted, view);
    };
}

// The time-off's staff member works at the venue; the copy cannot answer for one it does not hold.
Filter timeOffVenue()
{
    return mayFail([](const QString &value, const SnapshotView &view) {
        return std::optional<Predicate>([value, &view](const QJsonObject &item) {
            const QJsonObject *member = view.staffMember(item.value(QStringLiteral("staff_id")).toString());
            if (!member)
                return Verdict::cannot;
            return worksAt(*member, value) ? Verdict::keep : Verdict::drop;
        });
    });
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
    const Filter venue = equalsField("venue_id");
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
                       {QStringLiteral("kind"), anyOfField("kind")},
                       {QStringLiteral("is_active"), flag(QStringLiteral("is_active"))},
                       {QStringLiteral("search"), search(names({"name"}))},
                       {QStringLiteral("space_id"), servedInSpace()}}}
                     .pricedBy(snapshot_sums::catalogPrice));
    const Filter personSearch = search(names({"first_name", "last_name", "email"}), f("phone"));
    rules.insert(QStringLiteral("/customers"), Rule{{{QStringLiteral("search"), personSearch}}});
    rules.insert(QStringLiteral("/bookings"),
                 Rule{{{QStringLiteral("status"), anyOfField("status")},
                       {QStringLiteral("venue_id"), venue},
                       {QStringLiteral("customer_id"), equalsField("customer_id")},
                       {QStringLiteral("space_id"),
                        mayFail(equals(ofDetail(QStringLiteral("/bookings"), idField, QStringLiteral("booking"),
                                                QStringLiteral("space_id"))))},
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
                 Rule{{{QStringLiteral("status"), anyOfField("status")},
                       {QStringLiteral("venue_id"), venue},
                       {QStringLiteral("channel"), anyOfField("channel")}}});
    rules.insert(QStringLiteral("/booking-links"),
                 Rule{{{QStringLiteral("kind"), anyOfField("kind")},
                       {QStringLiteral("status"), anyOfField("status")},
                       {QStringLiteral("venue_id"), venue}}});
    rules.insert(QStringLiteral("/payments"),
                 Rule{{{QStringLiteral("venue_id"), equals(bookingVenue)},
                       {QStringLiteral("space_id"), mayFail(equals(bookingSpace))},
                       {QStringLiteral("booking_id"), equalsField("booking_id")},
                       {QStringLiteral("customer_id"),
                        equals(ofBooking(QStringLiteral("booking_id"), QStringLiteral("customer_id")))},
                       {QStringLiteral("date_from"),
                        mayFail(from(organizationDayOf(QStringLiteral("paid_at"))), everyDayPlaced(QStringLiteral("paid_at")))},
                       {QStringLiteral("date_to"),
                        mayFail(to(organizationDayOf(QStringLiteral("paid_at"))), everyDayPlaced(QStringLiteral("paid_at")))},
                       {QStringLiteral("type"), anyOfField("type")},
                       {QStringLiteral("payment_method"), anyOfField("payment_method")},
                       {QStringLiteral("search"),
                        search(names({"receipt_number", "reference", "booking_reference", "customer_name"}))}}}
                     .summedBy(snapshot_sums::payments,
                               Soundness{QStringLiteral("payments summed"),
                                         [](const SnapshotList &list, const SnapshotView &view) {
                                             return snapshot_sums::paymentsAlwaysSum(list.objects, view);
                                         }}));
    const Reader dueDate = within(QStringLiteral("installment"), QStringLiteral("due_date"));
    rules.insert(QStringLiteral("/payments/dues"),
                 Rule{{{QStringLiteral("venue_id"), equals(bookingVenue)},
                       {QStringLiteral("space_id"), mayFail(equals(bookingSpace))},
                       {QStringLiteral("status"), anyOf(within(QStringLiteral("installment"), QStringLiteral("status")))},
                       {QStringLiteral("date_from"), from(dueDate)},
                       {QStringLiteral("date_to"), to(dueDate)}}}
                     .summedBy(snapshot_sums::dues,
                               Soundness{QStringLiteral("dues summed"),
                                         [](const SnapshotList &list, const SnapshotView &view) {
                                             return snapshot_sums::duesAlwaysSum(list.objects, view);
                                         }}));
    rules.insert(QStringLiteral("/invoices"),
                 Rule{{{QStringLiteral("venue_id"),
                        mayFail(equals(ofDetail(QStringLiteral("/invoices"), idField, QStringLiteral("invoice"),
                                                QStringLiteral("venue_id"))))},
                       {QStringLiteral("booking_id"), equalsField("booking_id")},
                       {QStringLiteral("status"), anyOfField("status")},
                       {QStringLiteral("search"), search(names({"invoice_number", "booking_reference", "customer_name"}))}}});
    rules.insert(QStringLiteral("/contracts"),
                 Rule{{{QStringLiteral("venue_id"), equals(bookingVenue)},
                       {QStringLiteral("booking_id"), equalsField("booking_id")},
                       {QStringLiteral("status"), anyOfField("status")},
                       {QStringLiteral("search"), search(names({"contract_number", "booking_reference", "customer_name"}))}}});
    // An expense without a status (or with null) is a paid one, position 0, as the expense reader
    // takes it.
    rules.insert(QStringLiteral("/expenses"),
                 Rule{{{QStringLiteral("venue_id"), venue},
                       {QStringLiteral("space_id"), equalsField("space_id")},
                       {QStringLiteral("reason"), anyOfField("reason")},
                       {QStringLiteral("status"), anyOf(f("status"), 0)},
                       {QStringLiteral("booking_id"), equalsField("booking_id")},
                       {QStringLiteral("date_from"), mayFail(from(organizationDayOf(QStringLiteral("spent_at"))))},
                       {QStringLiteral("date_to"), mayFail(to(organizationDayOf(QStringLiteral("spent_at"))))},
                       {QStringLiteral("search"), search(names({"description", "vendor", "reference"}))}}}
                     .summedBy(snapshot_sums::expenses));
    // Without a stage asked: upcoming, live and done (positions 0 to 2), never cancelled.
    rules.insert(QStringLiteral("/events"),
                 Rule{{{QStringLiteral("stage"), anyOfField("stage")},
                       {QStringLiteral("venue_id"), venue},
                       {QStringLiteral("date_from"), from(f("event_date"))},
                       {QStringLiteral("date_to"), to(f("event_date"))},
                       {QStringLiteral("search"), search(names({"reference", "title", "customer_name"}))}},
                      {{QStringLiteral("stage"), QStringLiteral("0,1,2")}},
                      arrangeEvents}
                     .arrangedMayFail());
    rules.insert(QStringLiteral("/tasks"),
                 Rule{{{QStringLiteral("assignee_id"), assignee()},
                       {QStringLiteral("event_id"), equalsField("event_id")},
                       {QStringLiteral("venue_id"), venue},
                       {QStringLiteral("status"), anyOfField("status")},
                       {QStringLiteral("search"), search(names({"title", "notes"}))}}});
    rules.insert(QStringLiteral("/inventory/items"),
                 Rule{{{QStringLiteral("venue_id"), venue},
                       {QStringLiteral("category"), anyOfField("category")},
                       {QStringLiteral("is_low"), flag(QStringLiteral("is_low"))},
                       {QStringLiteral("search"), search(names({"name"}))}}});
    rules.insert(QStringLiteral("/staff"),
                 Rule{{{QStringLiteral("venue_id"), staffVenue()},
                       {QStringLiteral("is_active"), flag(QStringLiteral("is_active"))},
                       {QStringLiteral("position"), anyOfField("position")},
                       {QStringLiteral("has_account"), hasAccount()},
                       {QStringLiteral("on_leave"), flag(QStringLiteral("on_leave_today"))},
                       {QStringLiteral("search"), personSearch}}});
    rules.insert(QStringLiteral("/notifications"), Rule{{{QStringLiteral("is_read"), flag(QStringLiteral("is_read"))}}});
    const Rule timeOff{{{QStringLiteral("staff_id"), equalsField("staff_id")},
                        {QStringLiteral("type"), anyOfField("type")},
                        {QStringLiteral("date_from"), from(f("end_date"))},
                        {QStringLiteral("date_to"), to(f("start_date"))},
                        {QStringLiteral("venue_id"), timeOffVenue()}}};
    rules.insert(QStringLiteral("/time-off"), timeOff);
    rules.insert(QStringLiteral("/me/time-off"), timeOff);
    Rule payslips{{{QStringLiteral("staff_id"), equalsField("staff_id")},
                         {QStringLiteral("venue_id"), venue},
                         {QStringLiteral("status"), anyOfField("status")},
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

void SnapshotLists::index(const QString &path, SnapshotList &list)
{
    list.objects.reserve(list.items.size());
    for (const QJsonValue &value : std::as_const(list.items)) {
        if (value.isObject())
            list.objects.append(value.toObject());
    }
    const auto found = rules().constFind(path);
    if (found == rules().constEnd())
        return;
    for (const Filter &filter : found->filters) {
        if (!filter.indexed)
            continue;
        const QString &name = filter.indexed->field;
        if (filter.indexed->byLookup) {
            QHash<int, QList<qsizetype>> &into = list.byLookup[name];
            for (qsizetype i = 0; i < list.objects.size(); ++i) {
                if (const std::optional<int> id = lookupIdOf(list.objects.at(i).value(name)))
                    into[*id].append(i);
            }
        } else {
            QHash<QString, QList<qsizetype>> &into = list.byText[name];
            for (qsizetype i = 0; i < list.objects.size(); ++i) {
                if (const std::optional<QString> text = snapshotFieldText(list.objects.at(i).value(name)))
                    into[*text].append(i);
            }
        }
    }
}

namespace snapshot_lists_detail {

// A list's rule applied to one query, up to the tests: what both answering and telling whether
// the copy answers need.
struct Prepared {
    const Rule *rule = nullptr;
    // The rule's defaults, then the request's values over them, without paging and blank values.
    QueryItems merged;
    // The list is given whole: a list without a key asked with no filter.
    bool whole = false;
    // The tests, in the merged order, with the filter each came from.
    QList<std::pair<const Filter *, Predicate>> tests;
    int perPage = SnapshotLists::defaultPerPage;
    int page = 1;
};

// None when the copy cannot answer the query whatever the items: a name the rule does not know, a
// value a test cannot apply, a key of the wrong kind, paging out of range.
std::optional<Prepared> prepare(const QString &path, const SnapshotList &list, const QueryItems &query,
                                const SnapshotView &view)
{
    static const Rule defaultRule;
    const auto found = rules().constFind(path);
    Prepared prepared;
    prepared.rule = found == rules().constEnd() ? &defaultRule : &*found;
    const Rule &rule = *prepared.rule;

    QueryItems &merged = prepared.merged;
    merged = rule.defaults;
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
    if (!list.key.isNull() && !list.key.isString())
        return std::nullopt;
    if (list.key.isNull() && merged.isEmpty()) {
        prepared.whole = true;
        return prepared;
    }

    prepared.tests.reserve(merged.size());
    for (const auto &[name, value] : merged) {
        const Filter &filter = *rule.filters.constFind(name);
        std::optional<Predicate> test = filter.prepare(value.trimmed(), view);
        if (!test)
            return std::nullopt;
        prepared.tests.append({&filter, std::move(*test)});
    }
    if (!list.key.isNull() && rule.paged) {
        prepared.perPage = integerOf(query, QStringLiteral("per_page"), SnapshotLists::defaultPerPage);
        prepared.page = integerOf(query, QStringLiteral("page"), 1);
        if (prepared.perPage < 1 || prepared.perPage > SnapshotLists::maxPerPage || prepared.page < 1)
            return std::nullopt;
    }
    return prepared;
}

// The positions in `list.objects` an indexed test keeps, ascending; none when the list holds no
// lookup for it.
std::optional<QList<qsizetype>> indexedKeep(const Filter &filter, const QString &value, const SnapshotList &list)
{
    if (filter.indexed->byLookup) {
        const auto index = list.byLookup.constFind(filter.indexed->field);
        const std::optional<QSet<int>> wanted = integersOf(value);
        if (index == list.byLookup.constEnd() || !wanted)
            return std::nullopt;
        QList<qsizetype> kept;
        for (const int id : *wanted)
            kept += index->value(id);
        std::sort(kept.begin(), kept.end());
        return kept;
    }
    const auto index = list.byText.constFind(filter.indexed->field);
    if (index == list.byText.constEnd())
        return std::nullopt;
    return index->value(value);
}

// The items every test keeps, in the list's order; none when a test finds the copy cannot tell.
std::optional<QList<QJsonObject>> keptItems(const Prepared &prepared, const SnapshotList &list)
{
    // The indexed tests give their items at once. A test that may find the copy lacking must see
    // every item it saw before (an item another test drops after it still counts), so with one of
    // those among the tests every item is tested in turn.
    const bool anyMayFail = std::any_of(prepared.tests.begin(), prepared.tests.end(),
                                        [](const auto &test) { return test.first->mayFail; });
    std::optional<QList<qsizetype>> candidates;
    QList<const Predicate *> remaining;
    for (qsizetype t = 0; t < prepared.tests.size(); ++t) {
        const auto &[filter, predicate] = prepared.tests.at(t);
        std::optional<QList<qsizetype>> kept;
        if (filter->indexed && !anyMayFail)
            kept = indexedKeep(*filter, prepared.merged.at(t).second.trimmed(), list);
        if (!kept) {
            remaining.append(&predicate);
            continue;
        }
        if (!candidates) {
            candidates = std::move(kept);
            continue;
        }
        QList<qsizetype> both;
        std::set_intersection(candidates->begin(), candidates->end(), kept->begin(), kept->end(), std::back_inserter(both));
        candidates = std::move(both);
    }

    QList<QJsonObject> kept;
    const auto consider = [&](const QJsonObject &item) {
        for (const Predicate *test : std::as_const(remaining)) {
            const Verdict verdict = (*test)(item);
            if (verdict != Verdict::keep)
                return verdict;
        }
        kept.append(item);
        return Verdict::keep;
    };
    if (candidates) {
        kept.reserve(candidates->size());
        for (const qsizetype at : std::as_const(*candidates)) {
            if (consider(list.objects.at(at)) == Verdict::cannot)
                return std::nullopt;
        }
    } else {
        kept.reserve(list.objects.size());
        for (const QJsonObject &item : list.objects) {
            if (consider(item) == Verdict::cannot)
                return std::nullopt;
        }
    }
    return kept;
}

} // namespace snapshot_lists_detail

std::optional<bool> SnapshotLists::gives(const QString &path, const SnapshotList &list, const QueryItems &query,
                                         const SnapshotView &view) const
{
    const std::optional<Prepared> prepared = prepare(path, list, query, view);
    if (!prepared)
        return false;
    if (prepared->whole)
        return true;
    const Rule &rule = *prepared->rule;
    // A step that may find the copy lacking settles nothing unless it never does on this list.
    const auto unsound = [&list, &view](bool mayFail, const std::optional<Soundness> &soundOn) {
        return mayFail && !(soundOn && holdsOn(*soundOn, list, view));
    };
    const bool summarised = !list.key.isNull() && rule.summary;
    const bool mayFail = rule.price || rule.arrangeMayFail || unsound(summarised, rule.summarySoundOn)
        || std::any_of(prepared->tests.begin(), prepared->tests.end(),
                       [&unsound](const auto &test) { return unsound(test.first->mayFail, test.first->soundOn); });
    if (mayFail)
        return std::nullopt;
    return true;
}

std::optional<QJsonObject> SnapshotLists::answer(const QString &path, const SnapshotList &list, const QueryItems &query,
                                                 const SnapshotView &view) const
{
    const std::optional<Prepared> prepared = prepare(path, list, query, view);
    if (!prepared)
        return std::nullopt;
    if (prepared->whole)
        return snapshotEnvelope(list.items, QJsonValue::Null);
    const Rule &rule = *prepared->rule;
    const QueryItems &merged = prepared->merged;
    const QJsonValue &key = list.key;

    std::optional<QList<QJsonObject>> keptOrNone = keptItems(*prepared, list);
    if (!keptOrNone)
        return std::nullopt;
    QList<QJsonObject> kept = std::move(*keptOrNone);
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

    const int perPage = prepared->perPage;
    const int page = prepared->page;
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
