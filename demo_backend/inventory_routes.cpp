// Stock: the items each venue keeps (data/stock_items.json) and their movements
// (data/stock_movements.json), with the rules a server keeps. What is on hand is the sum of an
// item's movements, each movement carries the balance it left (in the order the movements
// happened), an item is low at or below its reorder level, movements are listed newest first, and
// an item that has movements cannot be deleted. Purchases, waste and count corrections are
// recorded here; stock that events use arrives with the events.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_query.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/demo_store.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <variant>

namespace velmora::demo {

namespace {

// Lengths are compared with QString::size() after trimming, so they count UTF-16 units. The
// refusal texts spell these limits out in both languages, so a changed limit needs its messages
// changed too.
constexpr int nameMaxLength = 120;
constexpr int notesMaxLength = 1000;
constexpr int noteMaxLength = 300;
// A movement may be dated this far past the server's clock (the client's clock may run ahead).
constexpr qint64 clockSkewSeconds = 300;

// The numbers are what request bodies send and what stored movements hold as "type", and they also
// index the names in movementAnswer. Renumbering would change the meaning of movements already
// kept.
enum MovementKind { purchase = 0, consume = 1, adjust = 2, waste = 3 };

// A text in both languages, answered in the request's.
QJsonObject both(const QString &english, const QString &arabic)
{
    // Answers carry this pair as a name until request.localized is applied to the whole object.
    return QJsonObject{{QStringLiteral("en"), english}, {QStringLiteral("ar"), arabic}};
}

// Whole hundredths, so that sums of two-decimal quantities stay exact.
double hundredths(double value)
{
    // For example 0.1 + 0.2 gives 0.30000000000000004, which scales to about 30, rounds to 30 and
    // comes back as 0.3. Sums call this after every addition, so binary leftovers never build up.
    return std::round(value * 100) / 100;
}

bool hasTwoDecimals(double value)
{
    // Scaling is itself inexact, so a small tolerance is allowed: 1.1 becomes 110.00000000000001
    // and passes, while 1.125 becomes 112.5, is half away from a whole number and fails.
    const double scaled = value * 100;
    // A huge value can overflow to infinity when scaled; it is refused here.
    return std::isfinite(scaled) && std::abs(scaled - std::round(scaled)) < 1e-9;
}

QDateTime instantOf(const QJsonValue &value)
{
    // Text that is missing or can't be read gives an invalid QDateTime, not an error, so a caller
    // that takes input must test isValid() as movementOf does.
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

QString idOf(const QJsonValue &value)
{
    // Ids are compared as text, so the number 3 in a record equals "3" from a query string or a
    // body.
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

// The stock rules: the items and movements of the organization of the member who asks, with the
// reference lists they are checked against.
class Inventory {
public:
    // The reference lists are read once, here, and every later check and answer uses these copies.
    // The backend is held by reference and must outlive this object.
    explicit Inventory(DemoBackend &backend) : m_backend(backend)
    {
        const QJsonObject lists = readDemoData(QStringLiteral("lookups.json")).toObject();
        m_categories = lists.value(QStringLiteral("stock_categories")).toArray();
        m_units = lists.value(QStringLiteral("stock_units")).toArray();
    }

    DemoStore &store() { return m_backend.store(); }

    // The answers of the stock routes (defined below, after the checks they use).
    DemoReply list(const DemoRequest &request);
    DemoReply one(const DemoRequest &request);
    DemoReply create(const DemoRequest &request);
    DemoReply update(const DemoRequest &request);
    DemoReply remove(const DemoRequest &request);
    DemoReply movements(const DemoRequest &request);
    DemoReply recordMovement(const DemoRequest &request);

    // Every read and write of items goes through this scope, so the callers don't filter by
    // organization themselves.
    DemoRecords items(const DemoRequest &request)
    {
        return store().records(collections::stockItems, request.organizationId);
    }
    DemoRecords movementRecords(const DemoRequest &request)
    {
        return store().records(collections::stockMovements, request.organizationId);
    }

    // The member's name as movements show who recorded them.
    QJsonValue memberName(const QString &memberId) const { return memberFullName(m_backend, memberId); }

    // Serves both the check on creation and the venue's name in answers; the result is empty when
    // the organization has no such venue.
    std::optional<QJsonObject> venue(const QString &venueId, const DemoRequest &request)
    {
        return store().records(collections::venues, request.organizationId).find(venueId);
    }

    // The entry of a reference list whose id is `id` (a number or its text); none when unknown.
    static std::optional<QJsonObject> entryOf(const QJsonArray &list, const QJsonValue &id)
    {
        // Null, missing, boolean and object values would all become empty text in idOf, so they
        // are turned away before any comparison.
        if (!id.isDouble() && !id.isString())
            return std::nullopt;
        const QString wanted = idOf(id);
        for (const QJsonValue &entry : list) {
            if (idOf(entry.toObject().value(QStringLiteral("id"))) == wanted)
                return entry.toObject();
        }
        return std::nullopt;
    }
    const QJsonArray &categories() const { return m_categories; }
    const QJsonArray &units() const { return m_units; }

    // The movements of an item in the order they happened (when they occurred, then when they were
    // recorded, then as they were stored), each with "balance_after".
    QList<QJsonObject> movementsOf(const QString &itemId, const DemoRequest &request)
    {
        // Through the movements' index by item, in the stored order.
        QList<QJsonObject> movements = movementRecords(request).where(QStringLiteral("item_id"), itemId);
        // Both times are written in whole seconds, so two movements can tie on both. The sort must
        // be stable to leave such ties in stored order; otherwise their balances could change
        // between requests.
        std::stable_sort(movements.begin(), movements.end(), [](const QJsonObject &a, const QJsonObject &b) {
            const QDateTime aAt = instantOf(a.value(QStringLiteral("occurred_at")));
            const QDateTime bAt = instantOf(b.value(QStringLiteral("occurred_at")));
            if (aAt != bAt)
                return aAt < bAt;
            return instantOf(a.value(QStringLiteral("recorded_at"))) < instantOf(b.value(QStringLiteral("recorded_at")));
        });
        // Balances are worked out on each read and not stored, so a movement dated in the past
        // shifts the balances of those after it. Changes of 10, -2.5 and -0.5 leave 10, 7.5 and 7.
        double balance = 0;
        for (QJsonObject &movement : movements) {
            balance = hundredths(balance + movement.value(QStringLiteral("change")).toDouble());
            movement.insert(QStringLiteral("balance_after"), balance);
        }
        return movements;
    }

    // The total doesn't depend on when movements happened, so this skips the sorting and date
    // parsing of movementsOf. An item with no movements holds 0.
    double onHand(const QString &itemId, const DemoRequest &request)
    {
        double total = 0;
        for (const QJsonObject &movement : movementRecords(request).where(QStringLiteral("item_id"), itemId))
            total = hundredths(total + movement.value(QStringLiteral("change")).toDouble());
        return total;
    }

    // What every item holds, from one pass over the movements (summed in the order `onHand` sums).
    QHash<QString, double> onHandOfEvery(const DemoRequest &request)
    {
        QHash<QString, double> totals;
        for (const QJsonObject &movement : movementRecords(request).all()) {
            // operator[] starts an item's total at zero the first time it is met. Items without
            // movements get no entry at all, so readers use value(), which gives 0 for them. The
            // reference is used before the next lookup can rehash the table.
            double &total = totals[movement.value(QStringLiteral("item_id")).toString()];
            total = hundredths(total + movement.value(QStringLiteral("change")).toDouble());
        }
        return totals;
    }

    // The item as the API answers it, in the request's language.
    QJsonObject answer(const QJsonObject &item, const DemoRequest &request)
    {
        // Sums the movements anew, so an answer built right after an insert already includes it.
        return answer(item, request, onHand(item.value(QStringLiteral("id")).toString(), request));
    }
    // Takes the quantity from the caller, which lets `list` use its kept totals instead of summing
    // movements again for each item on the page.
    QJsonObject answer(const QJsonObject &item, const DemoRequest &request, double onHandNow)
    {
        const QString id = item.value(QStringLiteral("id")).toString();
        const QString venueId = item.value(QStringLiteral("venue_id")).toString();
        const std::optional<QJsonObject> place = venue(venueId, request);
        // The level itself counts as low: 5 on hand with a level of 5 gives is_low true, and so
        // does a new item with no movements and a level of 0.
        const double reorderLevel = item.value(QStringLiteral("reorder_level")).toDouble();
        return request.localized(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("venue_id"), venueId},
            {QStringLiteral("venue_name"), place ? place->value(QStringLiteral("name")) : QJsonValue(QString())},
            {QStringLiteral("name"), item.value(QStringLiteral("name"))},
            {QStringLiteral("category"), lookupAnswer(m_categories, item.value(QStringLiteral("category")))},
            {QStringLiteral("unit"), lookupAnswer(m_units, item.value(QStringLiteral("unit")))},
            {QStringLiteral("on_hand"), onHandNow},
            {QStringLiteral("reorder_level"), reorderLevel},
            {QStringLiteral("is_low"), onHandNow <= reorderLevel},
            {QStringLiteral("notes"), item.value(QStringLiteral("notes"))},
        });
    }

    // Expects a movement that came through movementsOf, because "balance_after" is added there and
    // is not part of the stored record.
    static QJsonObject movementAnswer(const QJsonObject &movement, const DemoRequest &request)
    {
        // The order must follow MovementKind, since the stored type is the index.
        static const QJsonObject kinds[] = {both(QStringLiteral("Bought"), QStringLiteral("شراء")),
                                            both(QStringLiteral("Used"), QStringLiteral("استهلاك")),
                                            both(QStringLiteral("Count correction"), QStringLiteral("تصحيح جرد")),
                                            both(QStringLiteral("Waste"), QStringLiteral("هالك"))};
        const int type = movement.value(QStringLiteral("type")).toInt();
        // A type outside the four kinds gets an empty name instead of reading past the array.
        const QJsonValue kindName = type >= 0 && type < 4 ? QJsonValue(kinds[type]) : QJsonValue(QString());
        return request.localized(QJsonObject{
            {QStringLiteral("id"), movement.value(QStringLiteral("id"))},
            {QStringLiteral("type"), QJsonObject{{QStringLiteral("id"), type}, {QStringLiteral("name"), kindName}}},
            {QStringLiteral("change"), movement.value(QStringLiteral("change"))},
            {QStringLiteral("balance_after"), movement.value(QStringLiteral("balance_after"))},
            {QStringLiteral("occurred_at"), movement.value(QStringLiteral("occurred_at"))},
            {QStringLiteral("recorded_at"), movement.value(QStringLiteral("recorded_at"))},
            {QStringLiteral("note"), movement.value(QStringLiteral("note"))},
            {QStringLiteral("event_id"), movement.value(QStringLiteral("event_id"))},
            {QStringLiteral("event_reference"), movement.value(QStringLiteral("event_reference"))},
            {QStringLiteral("recorded_by_name"), movement.value(QStringLiteral("recorded_by_name"))},
        });
    }

private:
    // An id that the list doesn't hold is answered as it stands with an empty name, so the item
    // can still be shown.
    static QJsonObject lookupAnswer(const QJsonArray &list, const QJsonValue &id)
    {
        const std::optional<QJsonObject> entry = entryOf(list, id);
        if (!entry)
            return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), QString()}};
        return QJsonObject{{QStringLiteral("id"), entry->value(QStringLiteral("id"))},
                           {QStringLiteral("name"), both(entry->value(QStringLiteral("en")).toString(),
                                                         entry->value(QStringLiteral("ar")).toString())}};
    }

    DemoBackend &m_backend;
    QJsonArray m_categories;
    QJsonArray m_units;
    // Filled and read by `list` only; answers about a single item sum that item's movements
    // directly.
    DemoKept<QHash<QString, double>> m_onHands; // by organization
    // Holds the items as stored, in both languages where they have them. The language is in the
    // key because it decides the order of the names.
    DemoKeptRecords m_byName;                   // by organization and language
};

// Refusals, in the request's language.
DemoReply itemNotFound(const DemoRequest &request)
{
    return notFound(request, u"This stock item doesn’t exist.", u"هذا الصنف غير موجود.");
}

// The checks of an item body; applies the accepted values to `item`. `create` asks for the venue.
std::optional<DemoReply> applyItemBody(Inventory &inventory, const DemoRequest &request, QJsonObject &item, bool create)
{
    // Values go into `item` as each check passes, so a later refusal can leave it partly changed.
    // That is harmless only because the callers work on their own copy and return before writing
    // to the store.
    const QJsonObject body = request.body();
    if (create) {
        // The venue is read on creation only; a "venue_id" sent with an update is ignored, and the
        // item stays where it is.
        const QJsonValue venueId = body.value(QStringLiteral("venue_id"));
        if (!venueId.isString() || venueId.toString().trimmed().isEmpty())
            return invalid(request, QStringLiteral("venue_id"), u"Choose the venue that keeps it.",
                           u"اختر المكان الذي يحفظه.");
        if (!inventory.venue(venueId.toString(), request))
            return invalid(request, QStringLiteral("venue_id"), u"This venue doesn’t exist.", u"هذا المكان غير موجود.");
        item.insert(QStringLiteral("venue_id"), venueId.toString());
    }
    // The same pattern holds for name, category, unit and reorder level: creation requires the
    // field, while an update checks it only when the body has it and otherwise keeps the old
    // value.
    if (create || body.contains(QStringLiteral("name"))) {
        // A value that isn't text reads as empty and is refused as a missing name. The accepted
        // name is stored as one plain string, even when the item had a name in two languages
        // before.
        const QString name = body.value(QStringLiteral("name")).toString().trimmed();
        if (name.isEmpty())
            return invalid(request, QStringLiteral("name"), u"Enter the item’s name.", u"أدخل اسم الصنف.");
        if (name.size() > nameMaxLength)
            return invalid(request, QStringLiteral("name"), u"Use at most 120 characters.",
                           u"استخدم ١٢٠ حرفًا على الأكثر.");
        item.insert(QStringLiteral("name"), name);
    }
    if (create || body.contains(QStringLiteral("category"))) {
        const std::optional<QJsonObject> category =
            Inventory::entryOf(inventory.categories(), body.value(QStringLiteral("category")));
        if (!category)
            return invalid(request, QStringLiteral("category"), u"Choose a stock category.", u"اختر فئة المخزون.");
        // The list's own id is stored, not the one sent, so a body with "2" ends up as the number
        // 2 when the list writes it as a number.
        item.insert(QStringLiteral("category"), category->value(QStringLiteral("id")));
    }
    if (create || body.contains(QStringLiteral("unit"))) {
        const std::optional<QJsonObject> unit = Inventory::entryOf(inventory.units(), body.value(QStringLiteral("unit")));
        if (!unit)
            return invalid(request, QStringLiteral("unit"), u"Choose the unit it is counted in.", u"اختر وحدة العدّ.");
        item.insert(QStringLiteral("unit"), unit->value(QStringLiteral("id")));
    }
    if (create || body.contains(QStringLiteral("reorder_level"))) {
        const QJsonValue level = body.value(QStringLiteral("reorder_level"));
        if (!level.isDouble() || level.toDouble() < 0 || !hasTwoDecimals(level.toDouble()))
            return invalid(request, QStringLiteral("reorder_level"), u"Enter zero or more, with at most two decimals.",
                           u"أدخل صفرًا أو أكثر، بمنزلتين عشريتين على الأكثر.");
        item.insert(QStringLiteral("reorder_level"), level.toDouble());
    }
    if (body.contains(QStringLiteral("notes"))) {
        // Null or blank text clears the notes, while leaving the key out of an update keeps them.
        const QJsonValue notes = body.value(QStringLiteral("notes"));
        if (!notes.isString() && !notes.isNull())
            return invalid(request, QStringLiteral("notes"), u"Notes must be text.", u"يجب أن تكون الملاحظات نصًا.");
        const QString text = notes.toString().trimmed();
        if (text.size() > notesMaxLength)
            return invalid(request, QStringLiteral("notes"), u"Use at most 1000 characters.",
                           u"استخدم ١٠٠٠ حرف على الأكثر.");
        item.insert(QStringLiteral("notes"), text.isEmpty() ? QJsonValue() : QJsonValue(text));
    } else if (create) {
        // A new item gets an explicit null, so its record has the "notes" key from the start.
        item.insert(QStringLiteral("notes"), QJsonValue());
    }
    return std::nullopt;
}

// The movement of a body, or the refusal. `onHand` is the item's quantity before it.
std::variant<QJsonObject, DemoReply> movementOf(const DemoRequest &request, double onHand)
{
    const QJsonObject body = request.body();
    const QJsonValue type = body.value(QStringLiteral("type"));
    // A missing, non-numeric or fractional type becomes -1, which matches no kind and is refused
    // below.
    const int kind = type.isDouble() ? type.toInt(-1) : -1;
    // Tested before the general check so that this known kind gets its own explanation.
    if (kind == consume)
        return invalid(request, QStringLiteral("type"), u"Stock that events use is recorded on the event.",
                       u"يُسجَّل ما تستهلكه المناسبات من المخزون في المناسبة نفسها.");
    if (kind != purchase && kind != adjust && kind != waste)
        return invalid(request, QStringLiteral("type"), u"Choose the kind of movement.", u"اختر نوع الحركة.");

    const QJsonValue quantityValue = body.value(QStringLiteral("quantity"));
    const double quantity = quantityValue.toDouble();
    // A count correction may go either way, so -2 is accepted and only 0 is refused. A purchase or
    // waste is sent as a positive amount, and its direction comes from the kind.
    const bool fits = kind == adjust ? quantity != 0 : quantity > 0;
    if (!quantityValue.isDouble() || !hasTwoDecimals(quantity) || !fits)
        return kind == adjust
            ? invalid(request, QStringLiteral("quantity"), u"Enter the difference found, with at most two decimals.",
                      u"أدخل الفرق الذي وُجد، بمنزلتين عشريتين على الأكثر.")
            : invalid(request, QStringLiteral("quantity"), u"Enter a quantity above zero, with at most two decimals.",
                      u"أدخل كمية أكبر من صفر، بمنزلتين عشريتين على الأكثر.");
    // Waste arrives positive and is stored negative, so that on-hand totals and balances are plain
    // sums of "change".
    const double change = kind == waste ? -quantity : quantity;
    // Using up everything is allowed. With 2.5 on hand, a waste of 2.5 leaves 0 and passes, while
    // 2.51 leaves -0.01 and is refused. Purchases can't fail here unless the total is already
    // negative.
    if (hundredths(onHand + change) < 0)
        return invalid(request, QStringLiteral("quantity"), u"That is more than is on hand.",
                       u"هذه الكمية أكثر من المتوفر.");

    const QDateTime occurredAt = instantOf(body.value(QStringLiteral("occurred_at")));
    // Read once, so the limit on the date and the stored "recorded_at" come from the same instant.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The time is required. A client four minutes ahead is still accepted; one six minutes ahead
    // is refused.
    if (!occurredAt.isValid() || occurredAt > now.addSecs(clockSkewSeconds))
        return invalid(request, QStringLiteral("occurred_at"), u"Choose a time that has passed.", u"اختر وقتًا مضى.");

    const QJsonValue noteValue = body.value(QStringLiteral("note"));
    if (!noteValue.isString() && !noteValue.isNull() && !noteValue.isUndefined())
        return invalid(request, QStringLiteral("note"), u"The note must be text.", u"يجب أن تكون الملاحظة نصًا.");
    // Blank text counts as no note, which only a purchase may have; waste and corrections need a
    // reason.
    const QString note = noteValue.toString().trimmed();
    if (note.isEmpty() && kind != purchase)
        return invalid(request, QStringLiteral("note"), u"Say why the stock changed.", u"اذكر سبب تغيّر المخزون.");
    if (note.size() > noteMaxLength)
        return invalid(request, QStringLiteral("note"), u"Use at most 300 characters.", u"استخدم ٣٠٠ حرف على الأكثر.");

    const QJsonValue eventId = body.value(QStringLiteral("event_id"));
    // The record is not complete yet: recordMovement adds the item and the member's name before
    // storing it. Times are stored in UTC.
    return QJsonObject{
        {QStringLiteral("type"), kind},
        {QStringLiteral("change"), hundredths(change)},
        {QStringLiteral("occurred_at"), occurredAt.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("recorded_at"), now.toString(Qt::ISODate)},
        {QStringLiteral("note"), note.isEmpty() ? QJsonValue() : QJsonValue(note)},
        {QStringLiteral("event_id"), eventId.isString() ? eventId : QJsonValue()},
        {QStringLiteral("event_reference"), QJsonValue()},
    };
}

// Whether the item's name, in either language when it has both, contains the words.
bool nameMatches(const QJsonValue &name, const QString &search)
{
    // Names set through a request body are plain strings, so both shapes can occur in the store.
    if (name.isObject()) {
        const QJsonObject names = name.toObject();
        return names.value(QStringLiteral("en")).toString().contains(search, Qt::CaseInsensitive)
            || names.value(QStringLiteral("ar")).toString().contains(search, Qt::CaseInsensitive);
    }
    return name.toString().contains(search, Qt::CaseInsensitive);
}

DemoReply Inventory::list(const DemoRequest &request)
{
    const std::optional<QString> venueId = request.queryValue(QStringLiteral("venue_id"));
    const std::optional<QString> category = request.queryValue(QStringLiteral("category"));
    // Only the exact text "true" turns this filter on; any other value, or none, lists everything.
    const bool lowOnly = request.queryValue(QStringLiteral("is_low")) == QStringLiteral("true");
    const DemoQuery query(request);
    // What every item holds, and the items by name as the request's language writes them, kept
    // while the store stays as it was: a request filters the kept run and answers its page only.
    const QHash<QString, double> &onHands =
        m_onHands.of(store(), request.organizationId, [&] { return onHandOfEvery(request); });
    const QList<QJsonObject> &byName = m_byName.of(store(), request.organizationId + QLatin1Char('/') + request.language(), [&] {
        struct Named {
            QString name;
            QJsonObject item;
        };
        // Each name is localized once before sorting, so the comparison doesn't repeat that work
        // for every pair.
        QList<Named> named;
        for (const QJsonObject &item : items(request).all())
            named.append({request.localized(item.value(QStringLiteral("name"))).toString(), item});
        // Items whose names differ only by case keep their stored order, which keeps pages
        // consistent from one request to the next.
        std::stable_sort(named.begin(), named.end(), [](const Named &a, const Named &b) {
            return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
        });
        QList<QJsonObject> sorted;
        sorted.reserve(named.size());
        for (const Named &one : named)
            sorted.append(one.item);
        return sorted;
    });
    // These point into the kept list and avoid copying items that may not be on the page. They are
    // valid only while that list stays unchanged, so nothing here may write to the store.
    QList<const QJsonObject *> found;
    for (const QJsonObject &item : byName) {
        // The filters add up: an item must pass each one that was given, and a filter left out
        // passes everything.
        if (venueId && item.value(QStringLiteral("venue_id")).toString() != *venueId)
            continue;
        if (category && idOf(item.value(QStringLiteral("category"))) != *category)
            continue;
        if (!query.search().isEmpty() && !nameMatches(item.value(QStringLiteral("name")), query.search()))
            continue;
        // This must stay the same rule as is_low in `answer`, or the filtered list would disagree
        // with the flag on its items.
        if (lowOnly
            && !(onHands.value(item.value(QStringLiteral("id")).toString())
                 <= item.value(QStringLiteral("reorder_level")).toDouble()))
            continue;
        found.append(&item);
    }
    return query.page(QStringLiteral("items"), found.size(), [&](qsizetype i) {
        const QJsonObject &item = *found.at(i);
        return answer(item, request, onHands.value(item.value(QStringLiteral("id")).toString()));
    });
}

DemoReply Inventory::one(const DemoRequest &request)
{
    const std::optional<QJsonObject> item = items(request).find(request.param("id"));
    if (!item)
        return itemNotFound(request);
    return DemoReply::ok(QJsonObject{{QStringLiteral("item"), answer(*item, request)}});
}

DemoReply Inventory::create(const DemoRequest &request)
{
    QJsonObject item;
    if (std::optional<DemoReply> refusal = applyItemBody(*this, request, item, true))
        return *refusal;
    // The record returned by the insert replaces the local one, because `answer` needs the "id"
    // that the body checks never set.
    item = items(request).insert(item);
    return DemoReply::created(QJsonObject{{QStringLiteral("item"), answer(item, request)}});
}

DemoReply Inventory::update(const DemoRequest &request)
{
    // This is a copy, so a refusal leaves the stored item as it was; only replace() below writes
    // the changes.
    std::optional<QJsonObject> item = items(request).find(request.param("id"));
    if (!item)
        return itemNotFound(request);
    if (std::optional<DemoReply> refusal = applyItemBody(*this, request, *item, false))
        return *refusal;
    items(request).replace(*item);
    return DemoReply::ok(QJsonObject{{QStringLiteral("item"), answer(*item, request)}});
}

DemoReply Inventory::remove(const DemoRequest &request)
{
    const QString id = request.param("id");
    if (!items(request).contains(id))
        return itemNotFound(request);
    // Deleting such an item would leave its movements pointing at nothing. An unknown id has
    // already been answered as not found, so this conflict always concerns an existing item.
    if (!movementsOf(id, request).isEmpty())
        return DemoReply::error(
            409, QStringLiteral("STOCK_ITEM_HAS_MOVEMENTS"),
            say(request, u"This item has movements, so it can’t be deleted.", u"لهذا الصنف حركات، فلا يمكن حذفه."));
    items(request).remove(id);
    return DemoReply::ok();
}

DemoReply Inventory::movements(const DemoRequest &request)
{
    const QString id = request.param("id");
    if (!items(request).contains(id))
        return itemNotFound(request);
    // The balances need the oldest-first order, so they are computed before the list is reversed.
    // Shaping comes last, since it reads the "balance_after" added here.
    QList<QJsonObject> found = movementsOf(id, request);
    std::reverse(found.begin(), found.end()); // newest first
    for (QJsonObject &movement : found)
        movement = movementAnswer(movement, request);
    return DemoQuery(request).page(QStringLiteral("movements"), found);
}

DemoReply Inventory::recordMovement(const DemoRequest &request)
{
    const QString id = request.param("id");
    const std::optional<QJsonObject> item = items(request).find(id);
    if (!item)
        return itemNotFound(request);
    // The quantity is summed before the insert, so the check compares the new change with what was
    // there without it.
    std::variant<QJsonObject, DemoReply> movement = movementOf(request, onHand(id, request));
    if (const DemoReply *refusal = std::get_if<DemoReply>(&movement))
        return *refusal;
    QJsonObject record = std::get<QJsonObject>(movement);
    record.insert(QStringLiteral("item_id"), id);
    // The name is stored with the movement, not looked up on reading, so the history keeps the
    // name used at the time.
    record.insert(QStringLiteral("recorded_by_name"), memberName(request.memberId));
    movementRecords(request).insert(record);
    // The item's own record hasn't changed, but `answer` sums the movements again and so includes
    // the new one: 10 on hand and a waste of 3.5 answers 6.5.
    return DemoReply::created(QJsonObject{{QStringLiteral("item"), answer(*item, request)}});
}

} // namespace

void registerInventoryRoutes(DemoBackend &backend)
{
    // All the routes share one instance, so the totals and sorted lists it keeps are still there
    // for the next request.
    auto stock = std::make_shared<Inventory>(backend);
    // Reading and writing stock ask for the same permission; no route here is open to members who
    // may only look.
    const PermissionKey permission = PermissionKey::inventory;
    backend.route("GET", QStringLiteral("/inventory/items"), permission, handledBy(stock, &Inventory::list));
    backend.route("GET", QStringLiteral("/inventory/items/{id}"), permission, handledBy(stock, &Inventory::one));
    backend.route("POST", QStringLiteral("/inventory/items"), permission, handledBy(stock, &Inventory::create));
    backend.route("PATCH", QStringLiteral("/inventory/items/{id}"), permission, handledBy(stock, &Inventory::update));
    backend.route("DELETE", QStringLiteral("/inventory/items/{id}"), permission, handledBy(stock, &Inventory::remove));
    backend.route("GET", QStringLiteral("/inventory/items/{id}/movements"), permission,
                  handledBy(stock, &Inventory::movements));
    backend.route("POST", QStringLiteral("/inventory/items/{id}/movements"), permission,
                  handledBy(stock, &Inventory::recordMovement));
}

} // namespace velmora::demo
