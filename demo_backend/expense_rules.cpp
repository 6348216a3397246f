/*
 * Answers the expense requests of an organization: the filtered list with its totals, and the
 * create, update and delete of one expense. A stored expense keeps lookup ids as text, the amount
 * in whole minor units and the day as an instant; `answer` turns that record into the reply, with
 * names in the request's language and amounts in major units. Writes go through `applyDetails` or
 * `applyPayment`, which check the body and change a copy of the record, and the copy reaches the
 * store only when neither refuses. The public handlers call `ensureSeeded`, directly or through
 * `expensesOf`, before they touch the collection. Days are judged in the organization's time zone,
 * so filters and the "not in the future" checks agree on where a day ends.
 */
#include "demo_backend/expense_rules.h"

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_http.h"
#include "demo_backend/demo_ledger.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/demo_query.h"
#include "demo_backend/demo_store.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <random>

namespace velmora::demo {

namespace {

// The limits apply to the trimmed text and count UTF-16 units, as `QString::size` does, so a
// character outside the basic plane counts as two. The refusal messages spell out the same numbers
// and must change with them.
constexpr int expenseDescriptionLimit = 200;
constexpr int expenseVendorLimit = 120;
constexpr int expenseReferenceLimit = 80;
constexpr int expenseReceiptLimit = 10;

// The stored amount, in whole minor units: 12.50 in a currency of two decimals is kept as 1250.
// Sums are therefore made on integers, and only replies carry major units.
const QString amountMinorKey = QStringLiteral("amount_minor");

// Null, missing and whitespace-only values all count as "nothing entered". A number or a boolean
// is not blank, so it goes on to the caller's own check and can be refused there.
bool isBlankExpenseValue(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined() || (value.isString() && value.toString().trimmed().isEmpty());
}

// A lookup id as a request carries it (a number or a text) as the text the records keep.
QString expenseLookupId(const QJsonValue &value)
{
    // 3 and " 3 " both become "3", so ids compare equal however a client sent them. A number with
    // a fraction, a boolean or null gives an empty text, which the callers read as no id.
    if (value.isDouble() && value.toDouble() == std::floor(value.toDouble()))
        return QString::number(qint64(value.toDouble()));
    return value.isString() ? value.toString().trimmed() : QString();
}

// The entry of a reference list ("expense_reasons", "payment_methods") with the id; empty when none.
QJsonObject expenseReferenceEntry(const QString &list, const QString &id)
{
    // The entry's own id goes through the same conversion, so a list may hold its ids as numbers
    // or as texts. The first match wins.
    for (const QJsonValue &entry : readDemoData(QStringLiteral("lookups.json")).toObject().value(list).toArray()) {
        if (expenseLookupId(entry.toObject().value(QStringLiteral("id"))) == id)
            return entry.toObject();
    }
    return {};
}

// {id, name} of a reference entry in the request's language; the bare id when the list lacks it.
QJsonObject expenseReferenceLookup(const QString &list, const QString &id, const DemoRequest &request)
{
    // An id that parses as a whole number goes out as a number and any other stays text: "3" is
    // answered as 3, "cash" as "cash". An id missing from the list still gets an object with a
    // name, so an old record stays readable.
    const QJsonObject entry = expenseReferenceEntry(list, id);
    bool number = false;
    const qint64 numeric = id.toLongLong(&number);
    const QJsonValue wireId = number ? QJsonValue(numeric) : QJsonValue(id);
    if (entry.isEmpty())
        return QJsonObject{{QStringLiteral("id"), wireId}, {QStringLiteral("name"), id}};
    return QJsonObject{{QStringLiteral("id"), wireId},
                       {QStringLiteral("name"), entry.value(request.language()).toString()}};
}

// A value that is no text, or no ISO date, gives an invalid QDateTime; `applyPayment` and
// `applyDetails` check for that before they use the day.
QDateTime expenseInstant(const QJsonValue &value)
{
    return value.isString() ? QDateTime::fromString(value.toString(), Qt::ISODate) : QDateTime();
}

// Orders reason ids as numbers when both are, else as texts.
bool expenseReasonBefore(const QString &a, const QString &b)
{
    // Plain text order would put "10" before "2"; read as numbers, 2 comes first.
    bool aNumber = false;
    bool bNumber = false;
    const qint64 x = a.toLongLong(&aNumber);
    const qint64 y = b.toLongLong(&bNumber);
    return aNumber && bNumber ? x < y : a < b;
}

} // namespace

// A record without a numeric status reads as paid, so it counts as spent in the summary and
// `applyPayment` refuses to pay it again.
int ExpenseRules::statusOf(const QJsonObject &expense)
{
    const QJsonValue status = expense.value(QStringLiteral("status"));
    return status.isDouble() ? status.toInt() : int(paid);
}

QTimeZone ExpenseRules::zoneOf(const DemoRequest &request)
{
    return organizationZone(m_backend, request);
}

int ExpenseRules::decimalsOf(const DemoRequest &request)
{
    return organizationDecimals(m_backend, request);
}

// The later of the store's today and the zone's current day, used as the last day an expense may
// carry. With the store at the 10th and the clock at the 9th it gives the 10th, so the 10th is
// accepted and the 11th refused.
QDate ExpenseRules::todayOf(const DemoRequest &request)
{
    // The demo's days count from its today (which tests may fix ahead of the clock).
    return std::max(m_backend.store().today(), m_backend.now().toTimeZone(zoneOf(request)).date());
}

// A space id may name a hall or a combined space. Halls are searched first, and the result is
// empty when neither collection has the id.
std::optional<QJsonObject> ExpenseRules::spaceOf(const QString &id, const DemoRequest &request)
{
    DemoStore &store = m_backend.store();
    std::optional<QJsonObject> space = store.records(collections::halls, request.organizationId).find(id);
    return space ? space : store.records(collections::combinedSpaces, request.organizationId).find(id);
}

// Gives the organization's expenses in stored order, which `list` relies on to break ties between
// equal instants.
QList<QJsonObject> ExpenseRules::expensesOf(const DemoRequest &request)
{
    ensureSeeded(request);
    return m_backend.store().records(collections::expenses, request.organizationId).all();
}

// Filters all expenses first, then sorts the matches, pages them and adds a summary of every
// match, not just of the page shown.
DemoReply ExpenseRules::list(const DemoRequest &request)
{
    const DemoQuery query(request, DemoQuery::Days::strict);
    if (query.refusal())
        return *query.refusal();
    QList<int> statuses;
    if (const std::optional<QString> text = request.queryValue(QStringLiteral("status")); text && !text->isEmpty()) {
        // Takes a comma-separated list, such as "0,1", and keeps expenses with one of those
        // statuses. A part that is no number, including the empty one in "0,,1", refuses the
        // request; a number no expense has just matches nothing.
        for (const QString &part : text->split(QLatin1Char(','))) {
            bool number = false;
            const int status = part.trimmed().toInt(&number);
            if (!number)
                return invalid(request, QStringLiteral("status"), u"Unknown status.", u"حالة غير معروفة.");
            statuses.append(status);
        }
    }
    const std::optional<QString> venueId = request.queryValue(QStringLiteral("venue_id"));
    const std::optional<QString> spaceId = request.queryValue(QStringLiteral("space_id"));
    const std::optional<QString> reason = request.queryValue(QStringLiteral("reason"));
    const std::optional<QString> bookingId = request.queryValue(QStringLiteral("booking_id"));
    const QTimeZone zone = zoneOf(request);

    // `stored` is the place in `chosen`, not in `all`. Matches are appended in stored order, so a
    // higher place still means stored later, and sorting these small entries leaves the records
    // where they are.
    struct Picked {
        QDateTime spentAt;
        qsizetype stored;
    };
    const QList<QJsonObject> all = expensesOf(request);
    QList<QJsonObject> chosen;
    QList<Picked> order;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QJsonObject &expense = all.at(i);
        // A filter that was not sent lets every expense through. A sent one is compared with the
        // record's id as text, so a stored 3 and a stored "3" both match "3".
        const auto holds = [&expense](const std::optional<QString> &wanted, const QString &key) {
            return !wanted || expenseLookupId(expense.value(key)) == *wanted;
        };
        if (!holds(venueId, QStringLiteral("venue_id")) || !holds(spaceId, QStringLiteral("space_id"))
            || !holds(reason, QStringLiteral("reason")) || !holds(bookingId, QStringLiteral("booking_id")))
            continue;
        if (!statuses.isEmpty() && !statuses.contains(statusOf(expense)))
            continue;
        // The day is taken in the organization's zone: an expense at 22:30 UTC on the 4th belongs
        // to the 5th in a zone three hours ahead, and a filter for the 5th finds it.
        const QDateTime spentAt = expenseInstant(expense.value(QStringLiteral("spent_at")));
        if (query.dated() && !query.covers(spentAt.toTimeZone(zone).date()))
            continue;
        // The search reads the texts in the request's language, but takes the booking reference
        // from the record itself. It comes last, so only expenses that passed the other filters
        // are localized.
        if (!query.search().isEmpty()) {
            const QJsonObject shown = request.localized(expense);
            const QStringList texts{shown.value(QStringLiteral("description")).toString(),
                                    shown.value(QStringLiteral("vendor")).toString(),
                                    shown.value(QStringLiteral("reference")).toString(),
                                    expense.value(QStringLiteral("booking_reference")).toString()};
            if (!query.found(texts))
                continue;
        }
        order.append({spentAt, chosen.size()});
        chosen.append(expense);
    }
    // The latest day first; of one day, the one stored last first.
    std::stable_sort(order.begin(), order.end(), [](const Picked &a, const Picked &b) {
        // Compares whole instants, so two expenses of one day are ordered by time before the
        // stored place decides.
        return a.spentAt != b.spentAt ? a.spentAt > b.spentAt : a.stored > b.stored;
    });
    // The callback maps a row of the sorted order to its record through `stored`. Indexing
    // `chosen` with `i` directly would answer the rows in stored order.
    const DemoReply page = query.page(QStringLiteral("expenses"), order.size(),
                                      [&](qsizetype i) { return answer(chosen.at(order.at(i).stored), request); });
    // Anything but a 200 has no list to add to, so it is passed on as it is.
    if (page.status != 200)
        return page;
    // The page arrives as finished JSON, so its envelope is opened to put the summary beside the
    // rows. The envelope's meta must be handed on too, or the reply would lose it.
    const QJsonObject envelope = QJsonDocument::fromJson(page.body).object();
    QJsonObject data = envelope.value(QStringLiteral("data")).toObject();
    data.insert(QStringLiteral("summary"), summaryOf(chosen, request));
    return DemoReply::ok(data, envelope.value(QStringLiteral("meta")).toObject());
}

// Adds up paid and planned expenses separately. The total, count, average and reason rows cover
// only what is spent; planned ones have their own total and count.
QJsonObject ExpenseRules::summaryOf(const QList<QJsonObject> &expenses, const DemoRequest &request)
{
    const int decimals = decimalsOf(request);
    qint64 spent = 0;
    qint64 plannedTotal = 0;
    int spentCount = 0;
    int plannedCount = 0;
    QHash<QString, qint64> byReason;
    for (const QJsonObject &expense : expenses) {
        const qint64 amount = qint64(expense.value(amountMinorKey).toDouble());
        if (statusOf(expense) == planned) {
            plannedTotal += amount;
            ++plannedCount;
            continue;
        }
        spent += amount;
        ++spentCount;
        // Grouped by the id as text, so a reason stored as 3 and one stored as "3" share a row.
        byReason[expenseLookupId(expense.value(QStringLiteral("reason")))] += amount;
    }
    QList<QString> reasons = byReason.keys();
    // The largest total comes first and equal totals follow the reason id. The keys of a QHash
    // come in no fixed order, so without the tie rule equal rows could swap places between
    // replies.
    std::sort(reasons.begin(), reasons.end(), [&byReason](const QString &a, const QString &b) {
        const qint64 x = byReason.value(a);
        const qint64 y = byReason.value(b);
        return x != y ? x > y : expenseReasonBefore(a, b);
    });
    QJsonArray rows;
    for (const QString &reason : reasons)
        rows.append(QJsonObject{{QStringLiteral("reason"), expenseReferenceLookup(QStringLiteral("expense_reasons"), reason, request)},
                                {QStringLiteral("total"), DemoLedger::majorUnits(byReason.value(reason), decimals)}});
    // The average in whole minor units, halves away from zero.
    const qint64 average = spentCount == 0 ? 0 : std::llround(double(spent) / double(spentCount));
    return QJsonObject{
        {QStringLiteral("total_spent"), DemoLedger::majorUnits(spent, decimals)},
        {QStringLiteral("total_count"), spentCount},
        {QStringLiteral("average_expense"), DemoLedger::majorUnits(average, decimals)},
        {QStringLiteral("by_reason"), rows},
        {QStringLiteral("planned_total"), DemoLedger::majorUnits(plannedTotal, decimals)},
        {QStringLiteral("planned_count"), plannedCount},
    };
}

// Starts from a paid expense by the requesting member and lets `applyDetails` check the whole
// body. A status in the body may then make it planned; a missing or null one leaves it paid.
DemoReply ExpenseRules::create(const DemoRequest &request)
{
    ensureSeeded(request);
    QJsonObject expense{{QStringLiteral("status"), int(paid)},
                        {QStringLiteral("created_by"), request.memberId}};
    if (std::optional<DemoReply> refusal = applyDetails(request.body(), false, request, expense))
        return *refusal;
    const QJsonValue status = request.body().value(QStringLiteral("status"));
    if (!status.isUndefined() && !status.isNull()) {
        // `toInt` gives 0 for a number with a fraction, so the last comparison is what turns 1.5
        // away instead of reading it as status 0.
        if (!status.isDouble() || (status.toInt() != paid && status.toInt() != planned) || status.toDouble() != status.toInt())
            return invalid(request, QStringLiteral("status"), u"Choose paid or to pay.", u"اختر مدفوعًا أو مستحق الدفع.");
        expense.insert(QStringLiteral("status"), status.toInt());
    }
    // The record `insert` returns replaces the local one, because the answer is built from the
    // stored form, its id included.
    expense = m_backend.store().records(collections::expenses, request.organizationId).insert(expense);
    return DemoReply::created(QJsonObject{{QStringLiteral("expense"), answer(expense, request)}});
}

// The body decides which of two changes is made. With a "status" key it is a payment, and
// `applyPayment` reads only the status, day, method and reference, so an amount or description in
// the same body is ignored. Without that key it is an edit of details.
DemoReply ExpenseRules::update(const DemoRequest &request)
{
    ensureSeeded(request);
    DemoRecords expenses = m_backend.store().records(collections::expenses, request.organizationId);
    std::optional<QJsonObject> expense = expenses.find(request.param(QStringLiteral("id")));
    if (!expense)
        return notFound(request, u"This expense doesn’t exist.", u"هذا المصروف غير موجود.");
    const QJsonObject body = request.body();
    if (body.contains(QStringLiteral("status"))) {
        if (std::optional<DemoReply> refusal = applyPayment(body, request, *expense))
            return *refusal;
    } else {
        // An expense with a pay slip id gets its details from the slip, so edits here are refused
        // with a conflict. A missing or null id reads as an empty text and passes.
        if (!expense->value(QStringLiteral("payslip_id")).toString().isEmpty())
            return DemoReply::error(409, QStringLiteral("EXPENSE_FROM_PAYSLIP"),
                                    say(request, u"This salary expense comes from a pay slip; change the pay slip instead.",
                                        u"هذا المصروف من قسيمة راتب؛ عدّل القسيمة بدلًا منه."));
        if (std::optional<DemoReply> refusal = applyDetails(body, true, request, *expense))
            return *refusal;
    }
    // `*expense` is a copy, so a refusal above leaves the stored record untouched even when some
    // fields of the copy had already changed.
    expenses.replace(*expense);
    return DemoReply::ok(QJsonObject{{QStringLiteral("expense"), answer(*expense, request)}});
}

DemoReply ExpenseRules::remove(const DemoRequest &request)
{
    ensureSeeded(request);
    DemoRecords expenses = m_backend.store().records(collections::expenses, request.organizationId);
    const std::optional<QJsonObject> expense = expenses.find(request.param(QStringLiteral("id")));
    if (!expense)
        return notFound(request, u"This expense doesn’t exist.", u"هذا المصروف غير موجود.");
    // Deleting follows the same rule as editing: an expense tied to a pay slip stays until the
    // payment itself is voided.
    if (!expense->value(QStringLiteral("payslip_id")).toString().isEmpty())
        return DemoReply::error(409, QStringLiteral("EXPENSE_FROM_PAYSLIP"),
                                say(request, u"This salary expense comes from a pay slip; void the payment instead.",
                                    u"هذا المصروف من قسيمة راتب؛ ألغِ الدفعة بدلًا منه."));
    expenses.remove(expense->value(QStringLiteral("id")).toString());
    return DemoReply::ok();
}

// Turns a planned expense into a paid one. The day of payment is required and overwrites the
// planned day; method and reference are optional. On a refusal `expense` may be partly changed, so
// the caller must not store it.
std::optional<DemoReply> ExpenseRules::applyPayment(const QJsonObject &body, const DemoRequest &request,
                                                    QJsonObject &expense)
{
    const QJsonValue status = body.value(QStringLiteral("status"));
    if (!status.isDouble() || status.toDouble() != double(paid))
        return invalid(request, QStringLiteral("status"), u"An expense can only be marked paid.",
                       u"يمكن تعليم المصروف كمدفوع فقط.");
    // Only a planned expense can be paid. Sending the same payment twice therefore gets a conflict
    // the second time and cannot move the day already recorded.
    if (statusOf(expense) != planned)
        return DemoReply::error(409, QStringLiteral("EXPENSE_ALREADY_PAID"),
                                say(request, u"This expense is already paid.", u"هذا المصروف مدفوع بالفعل."));
    const QDateTime paidAt = expenseInstant(body.value(QStringLiteral("spent_at")));
    if (!paidAt.isValid())
        return invalid(request, QStringLiteral("spent_at"), u"Choose the day it was paid.", u"اختر يوم الدفع.");
    // Compares days, not instants, so a later hour of today is accepted. In a zone three hours
    // ahead, 22:30 UTC on the 4th counts as the 5th.
    if (paidAt.toTimeZone(zoneOf(request)).date() > todayOf(request))
        return invalid(request, QStringLiteral("spent_at"), u"The day it was paid can’t be in the future.",
                       u"لا يمكن أن يكون يوم الدفع في المستقبل.");
    const QJsonValue method = body.value(QStringLiteral("payment_method"));
    // A blank method keeps the one the planned expense already had, and a blank reference below
    // does the same. In `applyDetails` a blank value clears the field instead.
    if (!isBlankExpenseValue(method)) {
        if (expenseReferenceEntry(QStringLiteral("payment_methods"), expenseLookupId(method)).isEmpty())
            return invalid(request, QStringLiteral("payment_method"), u"Choose a payment method.", u"اختر طريقة الدفع.");
        expense.insert(QStringLiteral("payment_method"), expenseLookupId(method));
    }
    const QJsonValue reference = body.value(QStringLiteral("reference"));
    if (!isBlankExpenseValue(reference)) {
        if (!reference.isString() || reference.toString().trimmed().size() > expenseReferenceLimit)
            return invalid(request, QStringLiteral("reference"), u"Keep the reference to 80 characters.",
                           u"اجعل المرجع ٨٠ حرفًا على الأكثر.");
        expense.insert(QStringLiteral("reference"), reference.toString().trimmed());
    }
    expense.insert(QStringLiteral("spent_at"), wireInstant(paidAt));
    expense.insert(QStringLiteral("status"), int(paid));
    return std::nullopt;
}

// Checks the body's fields and writes them into `expense`, for a create and for an edit. It
// returns the first refusal, or nothing when all is well. Fields are written as they pass, so
// after a refusal the caller must drop the object.
std::optional<DemoReply> ExpenseRules::applyDetails(const QJsonObject &body, bool update, const DemoRequest &request,
                                                    QJsonObject &expense)
{
    // On a create every field counts as given, so a missing reason, description, amount or day is
    // refused. On an update only the keys present in the body are looked at and the rest keep
    // their stored values.
    const auto given = [&body, update](const QString &key) { return !update || body.contains(key); };
    DemoStore &store = m_backend.store();

    // The place: a venue of the organization, and a space of that venue.
    QString venueId = expense.value(QStringLiteral("venue_id")).toString();
    // Venue and space start from the stored values and are checked as a pair after the body is
    // applied. Moving an expense to another venue while its old hall stays is refused; the body
    // must also send a hall of the new venue or clear the hall.
    QString spaceId = expense.value(QStringLiteral("space_id")).toString();
    if (given(QStringLiteral("venue_id")))
        venueId = body.value(QStringLiteral("venue_id")).toString().trimmed();
    if (given(QStringLiteral("space_id")))
        spaceId = body.value(QStringLiteral("space_id")).toString().trimmed();
    if (!venueId.isEmpty() && !store.records(collections::venues, request.organizationId).contains(venueId))
        return invalid(request, QStringLiteral("venue_id"), u"Choose one of your venues.", u"اختر أحد أماكنك.");
    if (!spaceId.isEmpty()) {
        const std::optional<QJsonObject> space = spaceOf(spaceId, request);
        // A space needs a venue, so clearing only the venue of an expense that has a hall is
        // refused as well.
        if (!space || venueId.isEmpty() || space->value(QStringLiteral("venue_id")).toString() != venueId)
            return invalid(request, QStringLiteral("space_id"), u"Choose a hall of this venue.",
                           u"اختر قاعة من هذا المكان.");
    }

    if (given(QStringLiteral("reason"))) {
        const QString reason = expenseLookupId(body.value(QStringLiteral("reason")));
        if (reason.isEmpty() || expenseReferenceEntry(QStringLiteral("expense_reasons"), reason).isEmpty())
            return invalid(request, QStringLiteral("reason"), u"Choose a category.", u"اختر الفئة.");
        expense.insert(QStringLiteral("reason"), reason);
    }
    if (given(QStringLiteral("description"))) {
        const QJsonValue description = body.value(QStringLiteral("description"));
        if (!description.isString() || description.toString().trimmed().isEmpty())
            return invalid(request, QStringLiteral("description"), u"Say what it was for.", u"اذكر الغرض منه.");
        if (description.toString().trimmed().size() > expenseDescriptionLimit)
            return invalid(request, QStringLiteral("description"), u"Keep the description to 200 characters.",
                           u"اجعل الوصف ٢٠٠ حرف على الأكثر.");
        expense.insert(QStringLiteral("description"), description.toString().trimmed());
    }
    if (given(QStringLiteral("amount"))) {
        const QJsonValue amount = body.value(QStringLiteral("amount"));
        const double factor = std::pow(10.0, decimalsOf(request));
        // The cap keeps the stored number exact: 1e12 with three decimals is 1e15 minor units,
        // below the 2^53 (about 9e15) up to which a JSON double holds every whole number.
        if (!amount.isDouble() || !std::isfinite(amount.toDouble()) || amount.toDouble() > 1e12)
            return invalid(request, QStringLiteral("amount"), u"Enter the amount.", u"أدخل المبلغ.");
        // The zero check follows the rounding, because a small positive amount can vanish: 0.004
        // with two decimals rounds to 0 minor units and is refused, while 0.01 becomes 1.
        const qint64 minor = std::llround(amount.toDouble() * factor);
        if (minor <= 0)
            return invalid(request, QStringLiteral("amount"), u"The amount must be more than zero.",
                           u"يجب أن يكون المبلغ أكبر من صفر.");
        expense.insert(amountMinorKey, double(minor));
    }
    if (given(QStringLiteral("spent_at"))) {
        const QDateTime spentAt = expenseInstant(body.value(QStringLiteral("spent_at")));
        if (!spentAt.isValid())
            return invalid(request, QStringLiteral("spent_at"), u"Choose the day.", u"اختر اليوم.");
        if (spentAt.toTimeZone(zoneOf(request)).date() > todayOf(request))
            return invalid(request, QStringLiteral("spent_at"), u"The day can’t be in the future.",
                           u"لا يمكن أن يكون اليوم في المستقبل.");
        expense.insert(QStringLiteral("spent_at"), wireInstant(spentAt));
    }
    if (given(QStringLiteral("payment_method"))) {
        const QJsonValue method = body.value(QStringLiteral("payment_method"));
        // Paying by no stated method is allowed: a blank value stores null, while an id that is
        // not in the list is refused.
        if (isBlankExpenseValue(method)) {
            expense.insert(QStringLiteral("payment_method"), QJsonValue());
        } else if (expenseReferenceEntry(QStringLiteral("payment_methods"), expenseLookupId(method)).isEmpty()) {
            return invalid(request, QStringLiteral("payment_method"), u"Choose a payment method.", u"اختر طريقة الدفع.");
        } else {
            expense.insert(QStringLiteral("payment_method"), expenseLookupId(method));
        }
    }
    // Vendor and reference share one rule and differ only in key, limit and message, so another
    // optional text of this kind needs just a row here.
    const struct {
        const char *key;
        int limit;
        const char16_t *english;
        const char16_t *arabic;
    } texts[] = {{"vendor", expenseVendorLimit, u"Keep the vendor to 120 characters.", u"اجعل اسم المورد ١٢٠ حرفًا على الأكثر."},
                 {"reference", expenseReferenceLimit, u"Keep the reference to 80 characters.",
                  u"اجعل المرجع ٨٠ حرفًا على الأكثر."}};
    for (const auto &text : texts) {
        const QString key = QLatin1String(text.key);
        if (!given(key))
            continue;
        const QJsonValue value = body.value(key);
        // A blank text is stored as null, which is how an edit clears the field.
        if (isBlankExpenseValue(value)) {
            expense.insert(key, QJsonValue());
            continue;
        }
        if (!value.isString() || value.toString().trimmed().size() > text.limit)
            return invalid(request, key, text.english, text.arabic);
        expense.insert(key, value.toString().trimmed());
    }
    // Tests the key itself rather than `given`, so a create without receipts is accepted. The
    // array sent replaces the whole stored list, and an empty one removes all receipts.
    if (body.contains(QStringLiteral("media_ids"))) {
        const QJsonValue ids = body.value(QStringLiteral("media_ids"));
        if (!ids.isArray() || ids.toArray().size() > expenseReceiptLimit)
            return invalid(request, QStringLiteral("media_ids"), u"Add up to 10 receipt photos.",
                           u"أضف حتى ١٠ صور للإيصالات.");
        DemoRecords media = store.records(collections::media, request.organizationId);
        // Each photo must already be in the organization's media, so uploads come before the
        // expense that names them. One unknown id refuses the whole request.
        for (const QJsonValue &id : ids.toArray()) {
            if (!id.isString() || !media.contains(id.toString()))
                return invalid(request, QStringLiteral("media_ids"), u"A receipt photo is missing; upload it again.",
                               u"إحدى صور الإيصالات مفقودة؛ ارفعها مرة أخرى.");
        }
        expense.insert(QStringLiteral("media_ids"), ids);
    }
    // Written last, once the pair has passed, and written even when neither key was sent; an empty
    // id is stored as null.
    expense.insert(QStringLiteral("venue_id"), venueId.isEmpty() ? QJsonValue() : QJsonValue(venueId));
    expense.insert(QStringLiteral("space_id"), spaceId.isEmpty() ? QJsonValue() : QJsonValue(spaceId));
    return std::nullopt;
}

// Builds the expense as clients see it. Ids, amount and day come from the stored record, while the
// description, vendor and reference come from its localized copy.
QJsonObject ExpenseRules::answer(const QJsonObject &expense, const DemoRequest &request)
{
    DemoStore &store = m_backend.store();
    const QJsonObject shown = request.localized(expense);
    // A missing, empty or non-text value becomes null, so clients have one form of "none" to
    // handle.
    const auto textOrNull = [&shown](const QString &key) {
        const QJsonValue value = shown.value(key);
        return value.isString() && !value.toString().isEmpty() ? value : QJsonValue();
    };
    const QString venueId = expense.value(QStringLiteral("venue_id")).toString();
    const QString spaceId = expense.value(QStringLiteral("space_id")).toString();
    // The names are looked up at answer time, so a renamed venue or space shows its current name.
    // If the record is gone the id is still sent, with a null name.
    QJsonValue venueName;
    if (const std::optional<QJsonObject> venue =
            venueId.isEmpty() ? std::nullopt : store.records(collections::venues, request.organizationId).find(venueId))
        venueName = request.localized(venue->value(QStringLiteral("name")));
    QJsonValue spaceName;
    if (!spaceId.isEmpty()) {
        if (const std::optional<QJsonObject> space = spaceOf(spaceId, request))
            spaceName = request.localized(space->value(QStringLiteral("name")));
    }
    QJsonArray receipts;
    DemoRecords media = store.everyOrganization(collections::media);
    for (const QJsonValue &id : expense.value(QStringLiteral("media_ids")).toArray()) {
        // An id whose photo is no longer stored is left out, so the reply can hold fewer receipts
        // than the record has ids.
        if (const std::optional<QJsonObject> photo = media.find(id.toString()))
            receipts.append(QJsonObject{{QStringLiteral("id"), photo->value(QStringLiteral("id"))},
                                        {QStringLiteral("url"), photo->value(QStringLiteral("url"))},
                                        {QStringLiteral("thumbnail_url"), photo->value(QStringLiteral("thumbnail_url"))}});
    }
    // Taken through `statusOf`, so a record without a status is answered as paid, in line with the
    // list filter and the summary.
    const int status = statusOf(expense);
    const QString method = expenseLookupId(expense.value(QStringLiteral("payment_method")));
    const QJsonValue creator = memberFullName(m_backend, expense.value(QStringLiteral("created_by")).toString());
    return QJsonObject{
        {QStringLiteral("id"), expense.value(QStringLiteral("id"))},
        {QStringLiteral("reason"), expenseReferenceLookup(QStringLiteral("expense_reasons"),
                                                          expenseLookupId(expense.value(QStringLiteral("reason"))), request)},
        {QStringLiteral("payment_method"), method.isEmpty() ? QJsonValue()
                                                            : QJsonValue(expenseReferenceLookup(QStringLiteral("payment_methods"),
                                                                                                method, request))},
        {QStringLiteral("venue_id"), venueId.isEmpty() ? QJsonValue() : QJsonValue(venueId)},
        {QStringLiteral("venue_name"), venueName},
        {QStringLiteral("space_id"), spaceId.isEmpty() ? QJsonValue() : QJsonValue(spaceId)},
        {QStringLiteral("space_name"), spaceName},
        {QStringLiteral("description"), shown.value(QStringLiteral("description"))},
        {QStringLiteral("amount"), DemoLedger::majorUnits(qint64(expense.value(amountMinorKey).toDouble()), decimalsOf(request))},
        {QStringLiteral("spent_at"), expense.value(QStringLiteral("spent_at"))},
        {QStringLiteral("vendor"), textOrNull(QStringLiteral("vendor"))},
        {QStringLiteral("reference"), textOrNull(QStringLiteral("reference"))},
        {QStringLiteral("created_by_name"), creator.isString() ? creator : QJsonValue()},
        {QStringLiteral("payslip_id"), textOrNull(QStringLiteral("payslip_id"))},
        {QStringLiteral("receipts"), receipts},
        {QStringLiteral("status"),
         QJsonObject{{QStringLiteral("id"), status},
                     {QStringLiteral("name"), status == planned ? say(request, u"To pay", u"مستحق الدفع")
                                                                : say(request, u"Paid", u"مدفوع")}}},
        {QStringLiteral("booking_id"), textOrNull(QStringLiteral("booking_id"))},
        {QStringLiteral("booking_reference"), textOrNull(QStringLiteral("booking_reference"))},
    };
}

} // namespace velmora::demo
