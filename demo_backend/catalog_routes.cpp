// The catalog: what each venue sells (data/catalog_items.json), listed by venue, kind, search,
// active state and space, and kept with the rules a server keeps. Every signed-in member may read
// the catalog (bookings and quotes need it); writes need the catalog permission. What the business
// pays for an item ("cost" and "supplier") belongs to members with the expenses permission: the
// answers leave both keys out for anyone else, and their writes cannot change them.

#include "demo_backend/demo_features.h"
#include "demo_backend/demo_query.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/demo_store.h"
#include "demo_backend/venue_records.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace velmora::demo {

using namespace venues;

namespace {

// These numbers are stored in the items and sent by clients, and they index the name tables of
// `kindLookup`, so an existing kind keeps its number. `equipment` also serves as the highest kind
// accepted; a kind added after it has to take over that part.
enum Kind { food = 0, drinks = 1, services = 2, packages = 3, equipment = 4 };
// Indexes the names in `unitLookup`. `perUnit` is the upper bound when a unit is read, and
// services accept the whole run from `flat` to `perUnit`.
enum Unit { flat = 0, perGuest = 1, perHour = 2, perUnit = 3 };
// `partner` is the highest value accepted, and the one that makes a partner's name required.
enum Provider { inHouse = 0, partner = 1 };

// The refusals repeat these limits as words in both languages, so a changed limit needs its texts
// changed as well.
constexpr int nameMaxLength = 80;
constexpr int descriptionMaxLength = 2000;
constexpr int supplierMaxLength = 100;
constexpr int maxQuantity = 100000;
// Checked in `Catalog::update` alone: a new item starts without photos.
constexpr int maxPhotos = 10;

// Carries both languages; `itemAnswer` sends the finished answer through `localized`, which leaves
// the one the request asks for.
QJsonObject namedValue(int id, const char16_t *english, const char16_t *arabic)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), QJsonObject{{QStringLiteral("en"), QString::fromUtf16(english)},
                                                            {QStringLiteral("ar"), QString::fromUtf16(arabic)}}}};
}

// The number indexes the tables directly, so it has to be one of the Kind values; `ItemBody::kind`
// checks it before an item is stored.
QJsonObject kindLookup(int kind)
{
    static const char16_t *const english[] = {u"Food", u"Drinks", u"Services", u"Packages", u"Equipment"};
    static const char16_t *const arabic[] = {u"الطعام", u"المشروبات", u"الخدمات", u"الباقات", u"المعدات"};
    return namedValue(kind, english[kind], arabic[kind]);
}

// The unit must be one of the Unit values, for items and extras alike, because it indexes the
// tables without a check.
QJsonObject unitLookup(int unit)
{
    static const char16_t *const english[] = {u"Fixed price", u"Per guest", u"Per hour", u"Per item"};
    static const char16_t *const arabic[] = {u"سعر ثابت", u"لكل ضيف", u"بالساعة", u"لكل قطعة"};
    return namedValue(unit, english[unit], arabic[unit]);
}

QJsonObject providerLookup(int provider)
{
    return provider == partner ? namedValue(partner, u"Partner", u"شريك") : namedValue(inHouse, u"In-house", u"فريق المكان");
}

// The units an item of each kind may be priced in.
bool unitAllowed(int kind, int unit)
{
    // A kind outside the list is allowed no unit. Drinks can be priced per guest, at a flat price
    // or per item, but not per hour; services take all four units.
    switch (kind) {
    case food:
    case packages: return unit == perGuest || unit == flat;
    case drinks: return unit == perGuest || unit == flat || unit == perUnit;
    case services: return unit >= flat && unit <= perUnit;
    case equipment: return unit == perUnit || unit == flat;
    default: return false;
    }
}

// Takes JSON numbers only: "5" sent as a text is refused, 0 is accepted.
bool isNumberAtLeastZero(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() >= 0;
}

// Both ends count: with `last` at 4, the numbers 0 to 4 pass and 5 does not.
bool isPosition(const QJsonValue &value, int last)
{
    return isWholeNumber(value) && value.toInt() >= 0 && value.toInt() <= last;
}

// The item as the API answers it, in the request's language: enumerations as lookups, photos as
// media objects, and the cost and supplier only for members who may see them.
QJsonObject itemAnswer(DemoStore &store, const QJsonObject &item, bool withCosts, const DemoRequest &request)
{
    // Works on a copy, so the numbers of the stored item stay numbers while the answer gets
    // lookups in their place.
    QJsonObject answer = item;
    answer.insert(QStringLiteral("kind"), kindLookup(item.value(QStringLiteral("kind")).toInt()));
    answer.insert(QStringLiteral("price_unit"), unitLookup(item.value(QStringLiteral("price_unit")).toInt()));
    QJsonArray extras;
    for (const QJsonValue &value : item.value(QStringLiteral("extras")).toArray()) {
        QJsonObject extra = value.toObject();
        extra.insert(QStringLiteral("price_unit"), unitLookup(extra.value(QStringLiteral("price_unit")).toInt()));
        extras.append(extra);
    }
    answer.insert(QStringLiteral("extras"), extras);
    // Items that are not services store null here. Read with toInt it would give 0, which is
    // in-house, so null is passed on as null.
    const QJsonValue provider = item.value(QStringLiteral("service_provider"));
    answer.insert(QStringLiteral("service_provider"), provider.isDouble() ? QJsonValue(providerLookup(provider.toInt())) : QJsonValue());
    // The ids give way to the media objects built from them, so an answer has "images" and no
    // "media_ids".
    answer.remove(QStringLiteral("media_ids"));
    answer.insert(QStringLiteral("images"),
                  imagesOf(store, item.value(QStringLiteral("media_ids")).toArray(), request));
    // The keys are taken out rather than set to null, so a member without the permission cannot
    // mistake a hidden cost for one that was never entered.
    if (!withCosts) {
        answer.remove(QStringLiteral("cost"));
        answer.remove(QStringLiteral("supplier"));
    }
    // Comes last, so the names of the lookups added above are put in the request's language
    // together with the item's own texts.
    return request.localized(answer);
}

DemoReply itemNotFound(const DemoRequest &request)
{
    return DemoReply::notFound(say(request, u"No such catalog item.", u"هذا العنصر غير موجود في الكتالوج."));
}

// The halls a space stands for: a hall itself, or the halls of a combined space; none when the id
// names neither.
std::optional<QStringList> hallsOfSpace(DemoStore &store, const QString &spaceId, const DemoRequest &request)
{
    // The id is tried as a hall first and as a combined space second. Nullopt lets the caller
    // answer 404, which an empty list of halls would not.
    if (store.records(collections::halls, request.organizationId).contains(spaceId))
        return QStringList{spaceId};
    if (const std::optional<QJsonObject> space =
            store.records(collections::combinedSpaces, request.organizationId).find(spaceId)) {
        QStringList halls;
        for (const QJsonValue &id : space->value(QStringLiteral("hall_ids")).toArray())
            halls.append(id.toString());
        return halls;
    }
    return std::nullopt;
}

// One priced hall among the space's halls is enough. An item without hall prices is offered in no
// space, so a list filtered by space leaves it out.
bool offeredIn(const QJsonObject &item, const QStringList &halls)
{
    const QJsonArray prices = item.value(QStringLiteral("hall_prices")).toArray();
    return std::any_of(prices.begin(), prices.end(), [&halls](const QJsonValue &price) {
        return halls.contains(price.toObject().value(QStringLiteral("hall_id")).toString());
    });
}

// The item as the list answers it for one space: at the dearest price the space's halls give it,
// and each extra at the dearest price one of those halls gives it (0 where none does). Read from
// the answer (names already in the request's language), as the client reads it.
QJsonObject pricedForSpace(QJsonObject answer, const QStringList &halls)
{
    // With a combined space of halls A at 50 and B at 80, the item goes out at 80; an extra priced
    // 5 in A and 7 in B goes out at 7. Prices of halls outside the space are passed over.
    double price = 0;
    QHash<QString, double> extraPrices;
    for (const QJsonValue &value : answer.value(QStringLiteral("hall_prices")).toArray()) {
        const QJsonObject hallPrice = value.toObject();
        if (!halls.contains(hallPrice.value(QStringLiteral("hall_id")).toString()))
            continue;
        price = std::max(price, hallPrice.value(QStringLiteral("price")).toDouble());
        for (const QJsonValue &extra : hallPrice.value(QStringLiteral("extras")).toArray()) {
            const QString name = extra.toObject().value(QStringLiteral("name")).toString();
            const double extraPrice = extra.toObject().value(QStringLiteral("price")).toDouble();
            // Keeps the higher of the prices seen so far under this name.
            const auto known = extraPrices.constFind(name);
            if (known == extraPrices.constEnd() || *known < extraPrice)
                extraPrices.insert(name, extraPrice);
        }
    }
    // Takes the place of the item's general price in the answer; the stored item keeps its own.
    answer.insert(QStringLiteral("price"), price);
    QJsonArray extras;
    for (const QJsonValue &value : answer.value(QStringLiteral("extras")).toArray()) {
        QJsonObject extra = value.toObject();
        // Matched by name, so the extras of the item and those of its hall prices must be in the
        // same language when they get here. That is why this runs on the result of `itemAnswer`
        // and not on the stored item.
        extra.insert(QStringLiteral("price"), extraPrices.value(extra.value(QStringLiteral("name")).toString(), 0.0));
        extras.append(extra);
    }
    answer.insert(QStringLiteral("extras"), extras);
    return answer;
}

// Looks through all the texts of the name, not just the one in the request's language, so a search
// can find an item by a name the answer does not show. Upper and lower case count as the same.
bool nameMatches(const QJsonValue &name, const QString &search)
{
    const QStringList texts = textsOf(name);
    return std::any_of(texts.cbegin(), texts.cend(),
                       [&search](const QString &text) { return text.contains(search, Qt::CaseInsensitive); });
}

// A name of an extra as the client compares it: the text as stored, in English for seeded texts
// (their hall prices name them the same way).
QString extraKey(const QJsonValue &name)
{
    // A name without any text gives an empty key.
    const QStringList texts = textsOf(name);
    return texts.isEmpty() ? QString() : texts.first();
}

// The checks of an item body; applies the accepted values to `item`. `create` asks for every key
// an item needs; `withCosts` lets the body set the cost and the supplier (other members' values for
// them are ignored, never stored).
class ItemBody {
public:
    ItemBody(DemoStore &store, const DemoRequest &request, QJsonObject &item, bool create, bool withCosts)
        : m_store(store), m_request(request), m_body(request.body()), m_item(item), m_create(create),
          m_withCosts(withCosts)
    {
    }

    // The order matters: the kind comes first because the units and the kind's own keys are judged
    // by it, and the hall prices come last because they must match the extras accepted in
    // `specifics`. The first refusal ends the checks.
    std::optional<DemoReply> apply()
    {
        if (auto refusal = kind())
            return refusal;
        if (auto refusal = texts())
            return refusal;
        if (auto refusal = price())
            return refusal;
        if (auto refusal = flags())
            return refusal;
        // For other members the two keys are passed over without a refusal, so a client that sends
        // them still gets the rest of its change stored.
        if (m_withCosts) {
            if (auto refusal = costs())
                return refusal;
        }
        if (auto refusal = specifics())
            return refusal;
        return hallPrices();
    }

private:
    // On create it is true for a missing key as well: its value then reads as undefined, fails the
    // check and is refused. On update a missing key leaves the stored value alone.
    bool given(const char *key) const { return m_create || m_body.contains(QLatin1String(key)); }
    QJsonValue value(const char *key) const { return m_body.value(QLatin1String(key)); }
    int itemKind() const { return m_item.value(QStringLiteral("kind")).toInt(); }
    DemoReply refuse(const QString &field, const char16_t *english, const char16_t *arabic) const
    {
        return invalid(m_request, field, english, arabic);
    }

    // Required on create and fixed afterwards. An update may repeat the stored number, so a client
    // can send the whole item back; a different one is refused, since the item's other keys depend
    // on the kind.
    std::optional<DemoReply> kind()
    {
        const QJsonValue kind = value("kind");
        if (m_create) {
            if (!isPosition(kind, equipment))
                return refuse(QStringLiteral("kind"), u"Choose what kind of item this is.", u"اختر نوع العنصر.");
            m_item.insert(QStringLiteral("kind"), kind.toInt());
        } else if (m_body.contains(QStringLiteral("kind")) && kind != m_item.value(QStringLiteral("kind"))) {
            return refuse(QStringLiteral("kind"), u"The kind of an item can’t change.", u"لا يمكن تغيير نوع العنصر.");
        }
        return std::nullopt;
    }

    std::optional<DemoReply> texts()
    {
        if (given("name")) {
            const QJsonValue name = value("name");
            // A value that is not a string reads as an empty text, and so does one of spaces
            // alone; both are refused as a missing name.
            const QString text = name.toString().trimmed();
            if (!name.isString() || text.isEmpty())
                return refuse(QStringLiteral("name"), u"Name the item.", u"أدخل اسم العنصر.");
            if (text.size() > nameMaxLength)
                return refuse(QStringLiteral("name"), u"Use at most 80 characters.", u"استخدم ٨٠ حرفًا على الأكثر.");
            m_item.insert(QStringLiteral("name"), text);
        }
        // Null or a blank text clears the description and is stored as null. On update a missing
        // key keeps the old one, while a new item starts at null.
        if (m_body.contains(QStringLiteral("description"))) {
            const QJsonValue description = value("description");
            if (!description.isString() && !description.isNull())
                return refuse(QStringLiteral("description"), u"Send a text.", u"أرسل نصًا.");
            const QString text = description.toString().trimmed();
            if (text.size() > descriptionMaxLength)
                return refuse(QStringLiteral("description"), u"Use at most 2000 characters.",
                              u"استخدم ٢٠٠٠ حرف على الأكثر.");
            m_item.insert(QStringLiteral("description"), text.isEmpty() ? QJsonValue() : QJsonValue(text));
        } else if (m_create) {
            m_item.insert(QStringLiteral("description"), QJsonValue());
        }
        return std::nullopt;
    }

    std::optional<DemoReply> price()
    {
        if (given("price")) {
            if (!isNumberAtLeastZero(value("price")))
                return refuse(QStringLiteral("price"), u"Enter a price of 0 or more.", u"أدخل سعرًا صفرًا أو أكثر.");
            m_item.insert(QStringLiteral("price"), value("price"));
        }
        if (given("price_unit")) {
            // Judged against the kind already in the item, which is why `kind` runs first. A drink
            // sent with unit 2, per hour, is refused here although 2 is a valid unit.
            const QJsonValue unit = value("price_unit");
            if (!isPosition(unit, perUnit) || !unitAllowed(itemKind(), unit.toInt()))
                return refuse(QStringLiteral("price_unit"), u"This kind of item can’t be charged that way.",
                              u"لا يمكن احتساب هذا النوع من العناصر بهذه الطريقة.");
            m_item.insert(QStringLiteral("price_unit"), unit.toInt());
        }
        return std::nullopt;
    }

    std::optional<DemoReply> flags()
    {
        if (m_body.contains(QStringLiteral("is_active"))) {
            if (!value("is_active").isBool())
                return refuse(QStringLiteral("is_active"), u"Send true or false.", u"أرسل true أو false.");
            m_item.insert(QStringLiteral("is_active"), value("is_active"));
        } else if (m_create) {
            // A new item is on sale unless the body says otherwise.
            m_item.insert(QStringLiteral("is_active"), true);
        }
        if (m_body.contains(QStringLiteral("on_booking_link"))) {
            // Has three states: true, false and null. Null is stored as sent and is also what a
            // new item gets, so code that reads the key must allow for it.
            const QJsonValue onLink = value("on_booking_link");
            if (!onLink.isBool() && !onLink.isNull())
                return refuse(QStringLiteral("on_booking_link"), u"Send true or false.", u"أرسل true أو false.");
            m_item.insert(QStringLiteral("on_booking_link"), onLink);
        } else if (m_create) {
            m_item.insert(QStringLiteral("on_booking_link"), QJsonValue());
        }
        return std::nullopt;
    }

    std::optional<DemoReply> costs()
    {
        if (m_body.contains(QStringLiteral("cost"))) {
            const QJsonValue cost = value("cost");
            // Null and an empty text both clear the cost. 0 does not: it is stored as a cost of
            // nothing, apart from a cost not entered.
            const bool cleared = cost.isNull() || (cost.isString() && cost.toString().isEmpty());
            if (!cleared && !isNumberAtLeastZero(cost))
                return refuse(QStringLiteral("cost"), u"Enter a cost of 0 or more.", u"أدخل تكلفة صفرًا أو أكثر.");
            m_item.insert(QStringLiteral("cost"), cleared ? QJsonValue() : cost);
        }
        if (m_body.contains(QStringLiteral("supplier"))) {
            const QJsonValue supplier = value("supplier");
            if (!supplier.isString() && !supplier.isNull())
                return refuse(QStringLiteral("supplier"), u"Send a text.", u"أرسل نصًا.");
            // Null reads as an empty text here and so clears the supplier, like a text of spaces.
            const QString text = supplier.toString().trimmed();
            if (text.size() > supplierMaxLength)
                return refuse(QStringLiteral("supplier"), u"Use at most 100 characters.", u"استخدم ١٠٠ حرف على الأكثر.");
            m_item.insert(QStringLiteral("supplier"), text.isEmpty() ? QJsonValue() : QJsonValue(text));
        }
        return std::nullopt;
    }

    // Replaces the whole list when the key is sent. Blank lines are dropped without a refusal, but
    // a line that is not a text refuses the request.
    std::optional<DemoReply> lines()
    {
        if (!m_body.contains(QStringLiteral("included_items")))
            return std::nullopt;
        const QJsonValue lines = value("included_items");
        if (!lines.isArray())
            return refuse(QStringLiteral("included_items"), u"Send the lines as a list.", u"أرسل البنود في قائمة.");
        QJsonArray kept;
        for (const QJsonValue &line : lines.toArray()) {
            if (!line.isString())
                return refuse(QStringLiteral("included_items"), u"Send the lines as texts.", u"أرسل البنود نصوصًا.");
            if (!line.toString().trimmed().isEmpty())
                kept.append(line.toString().trimmed());
        }
        m_item.insert(QStringLiteral("included_items"), kept);
        return std::nullopt;
    }

    // Checks the list sent as a whole and then puts it in place of the old one, so an extra left
    // out of the body is removed from the item.
    std::optional<DemoReply> extras()
    {
        if (!m_body.contains(QStringLiteral("extras")))
            return std::nullopt;
        if (!value("extras").isArray())
            return refuse(QStringLiteral("extras"), u"Send the extras as a list.", u"أرسل الإضافات في قائمة.");
        const QJsonArray list = value("extras").toArray();
        QJsonArray kept;
        QSet<QString> names;
        for (qsizetype i = 0; i < list.size(); ++i) {
            // The refusal names the spot by its index from 0: a third extra without a name is
            // reported on "extras.2.name".
            const QString at = QStringLiteral("extras.") + QString::number(i) + QLatin1Char('.');
            const QJsonObject extra = list.at(i).toObject();
            const QString name = extra.value(QStringLiteral("name")).toString().trimmed();
            // Names must differ because the hall prices refer to an extra by its name alone. An
            // element that is not an object has no name and is refused here too.
            if (name.isEmpty() || name.size() > nameMaxLength || names.contains(name))
                return refuse(at + QStringLiteral("name"), u"Give each extra its own name of at most 80 characters.",
                              u"أعطِ كل إضافة اسمًا خاصًا بها من ٨٠ حرفًا على الأكثر.");
            names.insert(name);
            if (!isNumberAtLeastZero(extra.value(QStringLiteral("price"))))
                return refuse(at + QStringLiteral("price"), u"Enter a price of 0 or more.", u"أدخل سعرًا صفرًا أو أكثر.");
            const QJsonValue unit = extra.value(QStringLiteral("price_unit"));
            // Extras take fewer units than items: 0 or 1 pass, while 2 and 3, per hour and per
            // item, are refused.
            if (!isWholeNumber(unit) || (unit.toInt() != flat && unit.toInt() != perGuest))
                return refuse(at + QStringLiteral("price_unit"), u"An extra is charged at a fixed price or per guest.",
                              u"تُحتسب الإضافة بسعر ثابت أو لكل ضيف.");
            // Built anew from the three checked keys, so anything else sent with an extra is not
            // stored.
            kept.append(QJsonObject{{QStringLiteral("name"), name},
                                    {QStringLiteral("price"), extra.value(QStringLiteral("price"))},
                                    {QStringLiteral("price_unit"), unit.toInt()}});
        }
        m_item.insert(QStringLiteral("extras"), kept);
        return std::nullopt;
    }

    std::optional<DemoReply> guests()
    {
        // The two limits are read as a pair once either is sent. A body with a minimum of 10 and
        // no maximum is refused on "max_guests", even if the stored item has one; a change to one
        // limit has to send both.
        if (!m_body.contains(QStringLiteral("min_guests")) && !m_body.contains(QStringLiteral("max_guests")))
            return std::nullopt;
        const QJsonValue fewest = value("min_guests");
        const QJsonValue most = value("max_guests");
        const auto cleared = [](const QJsonValue &v) {
            return v.isNull() || v.isUndefined() || (v.isString() && v.toString().isEmpty());
        };
        // Both empty means no limit. One that is missing counts as empty, so sending either of
        // them alone as null clears the pair.
        if (cleared(fewest) && cleared(most)) {
            m_item.insert(QStringLiteral("min_guests"), QJsonValue());
            m_item.insert(QStringLiteral("max_guests"), QJsonValue());
            return std::nullopt;
        }
        if (!isWholeNumber(fewest) || fewest.toInt() < 0)
            return refuse(QStringLiteral("min_guests"), u"Enter 0 or more guests.", u"أدخل صفرًا أو أكثر من الضيوف.");
        // The maximum is at least 1 and may equal the minimum: 0 to 1 and 50 to 50 pass, 0 to 0
        // and 50 to 40 do not.
        if (!isWholeNumber(most) || most.toInt() < 1 || most.toInt() < fewest.toInt())
            return refuse(QStringLiteral("max_guests"), u"The most guests must be at least the fewest.",
                          u"يجب ألا يقل أكبر عدد للضيوف عن أقل عدد.");
        m_item.insert(QStringLiteral("min_guests"), fewest.toInt());
        m_item.insert(QStringLiteral("max_guests"), most.toInt());
        return std::nullopt;
    }

    std::optional<DemoReply> provider()
    {
        if (given("service_provider")) {
            const QJsonValue provider = value("service_provider");
            // A new service that does not say who provides it is the venue's own. An update that
            // sends the key has to send a valid value.
            if (m_create && provider.isUndefined())
                m_item.insert(QStringLiteral("service_provider"), inHouse);
            else if (!isPosition(provider, partner))
                return refuse(QStringLiteral("service_provider"), u"Choose who provides the service.",
                              u"اختر من يقدّم الخدمة.");
            else
                m_item.insert(QStringLiteral("service_provider"), provider.toInt());
        }
        // Put into the item before the provider is judged, so one body can switch to a partner and
        // name it. Without the key, a name already stored is the one checked below.
        if (m_body.contains(QStringLiteral("partner_name")))
            m_item.insert(QStringLiteral("partner_name"), value("partner_name").toString().trimmed());
        // An in-house service has no partner, so a name sent along or left from before is emptied.
        if (m_item.value(QStringLiteral("service_provider")).toInt() != partner) {
            m_item.insert(QStringLiteral("partner_name"), QJsonValue());
            return std::nullopt;
        }
        // A stored name can hold more than one text, so it is read through `textsOf`, and its
        // first text stands for it in both checks.
        const QStringList partnerNames = textsOf(m_item.value(QStringLiteral("partner_name")));
        if (partnerNames.isEmpty() || partnerNames.first().trimmed().isEmpty())
            return refuse(QStringLiteral("partner_name"), u"Name the partner who delivers it.", u"اذكر اسم الشريك الذي يقدّمها.");
        if (partnerNames.first().size() > nameMaxLength)
            return refuse(QStringLiteral("partner_name"), u"Use at most 80 characters.", u"استخدم ٨٠ حرفًا على الأكثر.");
        return std::nullopt;
    }

    std::optional<DemoReply> components()
    {
        if (!given("component_ids"))
            return std::nullopt;
        const QJsonValue ids = value("component_ids");
        QStringList chosen;
        for (const QJsonValue &id : ids.toArray())
            chosen.append(id.toString());
        // Counted without repeats, so the same item sent twice does not make a package.
        const QSet<QString> distinct(chosen.cbegin(), chosen.cend());
        if (!ids.isArray() || distinct.size() < 2)
            return refuse(QStringLiteral("component_ids"), u"Choose at least two items for the package.",
                          u"اختر عنصرين على الأقل للباقة.");
        for (const QString &id : chosen) {
            const std::optional<QJsonObject> component =
                m_store.records(collections::catalogItems, m_request.organizationId).find(id);
            // A component is an item of the package's own venue and not a package itself. Packages
            // therefore do not nest, and no package can contain itself.
            if (!component || component->value(QStringLiteral("venue_id")) != m_item.value(QStringLiteral("venue_id"))
                || component->value(QStringLiteral("kind")).toInt() == packages)
                return refuse(QStringLiteral("component_ids"), u"Choose items of this venue that are not packages.",
                              u"اختر عناصر من هذا المكان ليست باقات.");
        }
        m_item.insert(QStringLiteral("component_ids"), QJsonArray::fromStringList(chosen));
        return std::nullopt;
    }

    std::optional<DemoReply> quantity()
    {
        // Required when equipment is created; an update without it keeps the number stored.
        if (!given("quantity"))
            return std::nullopt;
        const QJsonValue quantity = value("quantity");
        if (!isWholeNumber(quantity) || quantity.toInt() < 1 || quantity.toInt() > maxQuantity)
            return refuse(QStringLiteral("quantity"), u"Enter how many you have, from 1 to 100,000.",
                          u"أدخل العدد المتوفر، من ١ إلى ١٠٠٬٠٠٠.");
        m_item.insert(QStringLiteral("quantity"), quantity.toInt());
        return std::nullopt;
    }

    // The keys of the item's kind; the keys of the other kinds are emptied.
    std::optional<DemoReply> specifics()
    {
        // Runs the checks that belong to the item's kind one after another until one refuses, and
        // only then empties the keys of the other kinds.
        const int kind = itemKind();
        std::optional<DemoReply> refusal;
        if (kind == food || kind == drinks || kind == packages)
            refusal = lines();
        if (!refusal && (kind == food || kind == drinks))
            refusal = extras();
        if (!refusal && (kind == food || kind == packages))
            refusal = guests();
        if (!refusal && kind == services)
            refusal = provider();
        if (!refusal && kind == packages)
            refusal = components();
        if (!refusal && kind == equipment)
            refusal = quantity();
        if (refusal)
            return refusal;

        // A key that does not fit the kind is emptied, not refused: a quantity sent with a food
        // item is never checked and ends up as null.
        const auto clear = [this](const char *key, const QJsonValue &empty) {
            m_item.insert(QLatin1String(key), empty);
        };
        if (kind != food && kind != drinks && kind != packages)
            clear("included_items", QJsonArray());
        if (kind != food && kind != drinks)
            clear("extras", QJsonArray());
        if (kind != food && kind != packages) {
            clear("min_guests", QJsonValue());
            clear("max_guests", QJsonValue());
        }
        if (kind != services) {
            clear("service_provider", QJsonValue());
            clear("partner_name", QJsonValue());
        }
        if (kind != packages)
            clear("component_ids", QJsonArray());
        if (kind != equipment)
            clear("quantity", QJsonValue());
        // Fills in what the body left out, so a new item has the same keys as the others, with
        // lists empty and single values null.
        for (const char *key : {"included_items", "extras", "component_ids"}) {
            if (!m_item.value(QLatin1String(key)).isArray())
                clear(key, QJsonArray());
        }
        // The cost and the supplier are in this list because `costs` sets no default and does not
        // run for members without the permission. A key that already holds a value is left alone,
        // so their updates do not wipe it.
        for (const char *key : {"min_guests", "max_guests", "service_provider", "partner_name", "quantity", "cost",
                                "supplier"}) {
            if (!m_item.contains(QLatin1String(key)))
                clear(key, QJsonValue());
        }
        return std::nullopt;
    }

    // Each hall of the item's venue at most once, with a price of 0 or more; food and drinks price
    // every one of their extras in every hall.
    std::optional<DemoReply> hallPrices()
    {
        if (!given("hall_prices"))
            return std::nullopt;
        const QJsonValue prices = value("hall_prices");
        if (!prices.isArray())
            return refuse(QStringLiteral("hall_prices"), u"Send the hall prices as a list.", u"أرسل أسعار القاعات في قائمة.");
        QStringList extraNames;
        // Read from the item after `specifics` has run: extras changed by the same body are the
        // ones the hall prices must match, and for a kind without extras the list is empty.
        for (const QJsonValue &extra : m_item.value(QStringLiteral("extras")).toArray())
            extraNames.append(extraKey(extra.toObject().value(QStringLiteral("name"))));
        const QJsonArray list = prices.toArray();
        QJsonArray kept;
        QSet<QString> halls;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString at = QStringLiteral("hall_prices.") + QString::number(i) + QLatin1Char('.');
            const QJsonObject price = list.at(i).toObject();
            const QString hallId = price.value(QStringLiteral("hall_id")).toString();
            const std::optional<QJsonObject> hall =
                m_store.records(collections::halls, m_request.organizationId).find(hallId);
            // A hall of another venue, an unknown hall and a hall listed before all end in the
            // same refusal, at the index of that entry.
            if (!hall || hall->value(QStringLiteral("venue_id")) != m_item.value(QStringLiteral("venue_id")) || halls.contains(hallId))
                return refuse(at + QStringLiteral("hall_id"), u"Choose each hall of this venue once.",
                              u"اختر كل قاعة من قاعات هذا المكان مرة واحدة.");
            halls.insert(hallId);
            if (!isNumberAtLeastZero(price.value(QStringLiteral("price"))))
                return refuse(at + QStringLiteral("price"), u"Enter a price of 0 or more.", u"أدخل سعرًا صفرًا أو أكثر.");
            QJsonArray extras;
            QStringList priced;
            for (const QJsonValue &value : price.value(QStringLiteral("extras")).toArray()) {
                const QJsonObject extra = value.toObject();
                const QString name = extra.value(QStringLiteral("name")).toString().trimmed();
                // An extra the item does not have is refused, so an item without extras accepts
                // none in its hall prices.
                if (!extraNames.contains(name) || !isNumberAtLeastZero(extra.value(QStringLiteral("price"))))
                    return refuse(at + QStringLiteral("extras"), u"Price each extra of the item, at 0 or more.",
                                  u"حدّد سعر كل إضافة من إضافات العنصر، صفرًا أو أكثر.");
                priced.append(name);
                extras.append(QJsonObject{{QStringLiteral("name"), name},
                                          {QStringLiteral("price"), extra.value(QStringLiteral("price"))}});
            }
            // The check the other way round: for an item with the extras Sauce and Bread, a first
            // hall that prices Sauce alone is refused on "hall_prices.0.extras".
            if (!std::all_of(extraNames.cbegin(), extraNames.cend(),
                             [&priced](const QString &name) { return priced.contains(name); }))
                return refuse(at + QStringLiteral("extras"), u"Price each extra of the item in this hall.",
                              u"حدّد سعر كل إضافة في هذه القاعة.");
            QJsonObject hallPrice{{QStringLiteral("hall_id"), hallId},
                                  {QStringLiteral("price"), price.value(QStringLiteral("price"))}};
            // Items without extras have hall prices without this key, rather than an empty list.
            if (!extraNames.isEmpty())
                hallPrice.insert(QStringLiteral("extras"), extras);
            kept.append(hallPrice);
        }
        m_item.insert(QStringLiteral("hall_prices"), kept);
        return std::nullopt;
    }

    DemoStore &m_store;
    const DemoRequest &m_request;
    const QJsonObject m_body;
    // The caller's object, changed as the checks go along. After a refusal it may hold some of the
    // new values, so the caller must drop it and not store it.
    QJsonObject &m_item;
    bool m_create;
    bool m_withCosts;
};

// The catalog rules: every item of the organization of the member who asks. What the business
// pays for an item shows only to members who hold the expenses permission.
class Catalog {
public:
    explicit Catalog(DemoBackend &backend) : m_backend(backend) {}

    // Checks the filters first, so an unknown venue or space gives 404 and an unreadable kind 422
    // instead of an empty page. An item must then pass all the filters given, and the page is cut
    // from what is left.
    DemoReply list(const DemoRequest &request)
    {
        DemoStore &store = m_backend.store();
        const std::optional<QString> venueId = request.queryValue(QStringLiteral("venue_id"));
        if (venueId && !store.records(collections::venues, request.organizationId).contains(*venueId))
            return venueNotFound(request);
        const std::optional<QString> kindText = request.queryValue(QStringLiteral("kind"));
        bool kindRead = true;
        // -1 stands for no kind asked. The flag tells a text that is no number from a real 0,
        // which is food.
        const int kind = kindText ? kindText->toInt(&kindRead) : -1;
        if (kindText && (!kindRead || kind < food || kind > equipment))
            return invalid(request, QStringLiteral("kind"), u"Choose a kind of item.", u"اختر نوع العنصر.");
        // Unset means no space was asked for, and then the items go out at their general price.
        std::optional<QStringList> spaceHalls;
        if (const std::optional<QString> spaceId = request.queryValue(QStringLiteral("space_id"))) {
            spaceHalls = hallsOfSpace(store, *spaceId, request);
            if (!spaceHalls)
                return DemoReply::notFound(say(request, u"No such hall or combined space.",
                                               u"لا توجد قاعة أو مساحة مدمجة بهذا المعرّف."));
        }
        // Exactly "true" narrows the list; "false" or any other text lists active and inactive
        // items alike.
        const bool activeOnly = request.queryValue(QStringLiteral("is_active")) == QStringLiteral("true");
        const DemoQuery query(request);
        const bool costs = withCosts(request);

        // One venue's items through the index by venue; the answers made for the page's rows only.
        QList<QJsonObject> items;
        const DemoRecords records = catalog(request);
        for (const QJsonObject &item : venueId ? records.where(QStringLiteral("venue_id"), *venueId) : records.all()) {
            if (kindText && item.value(QStringLiteral("kind")).toInt() != kind)
                continue;
            if (activeOnly && !item.value(QStringLiteral("is_active")).toBool())
                continue;
            if (spaceHalls && !offeredIn(item, *spaceHalls))
                continue;
            if (!query.search().isEmpty() && !nameMatches(item.value(QStringLiteral("name")), query.search()))
                continue;
            items.append(item);
        }
        // The count is that of the filtered items, so the paging fits the filters. The answer is
        // made before it is priced, because `pricedForSpace` needs the names in one language.
        return query.page(QStringLiteral("catalog_items"), items.size(), [&](qsizetype i) {
            const QJsonObject answer = itemAnswer(store, items.at(i), costs, request);
            return spaceHalls ? pricedForSpace(answer, *spaceHalls) : answer;
        });
    }

    DemoReply create(const DemoRequest &request)
    {
        DemoStore &store = m_backend.store();
        // Read here and not in `ItemBody`, so the venue is set once: an update has no code that
        // changes it, and the item's halls and components stay those of one venue.
        const QJsonValue venueId = request.body().value(QStringLiteral("venue_id"));
        if (!venueId.isString()
            || !store.records(collections::venues, request.organizationId).contains(venueId.toString()))
            return invalid(request, QStringLiteral("venue_id"), u"Choose a venue.", u"اختر مكانًا.");
        const bool costs = withCosts(request);
        // The venue has to be in the item before the checks run, since components and hall prices
        // are compared with it. Photos start empty and come with an update.
        QJsonObject item{{QStringLiteral("venue_id"), venueId}, {QStringLiteral("media_ids"), QJsonArray()}};
        if (std::optional<DemoReply> refusal = ItemBody(store, request, item, true, costs).apply())
            return *refusal;
        // The stored item replaces the local one because it carries the id that the resource link
        // and the answer need.
        item = catalog(request).insert(item);
        // Equipment is a resource from the start: its link gives it the id the resources' pages
        // and the bookings' holds know it by, so that reading them writes nothing.
        if (item.value(QStringLiteral("kind")).toInt(-1) == equipment)
            store.records(collections::resources, request.organizationId)
                .insert(QJsonObject{{QStringLiteral("catalog_item_id"), item.value(QStringLiteral("id"))}});
        return DemoReply::created(
            QJsonObject{{QStringLiteral("catalog_item"), itemAnswer(store, item, costs, request)}});
    }

    // Works on a copy of the stored item and replaces the original after all the checks have
    // passed, so a refusal at any step leaves the catalog as it was.
    DemoReply update(const DemoRequest &request)
    {
        DemoStore &store = m_backend.store();
        std::optional<QJsonObject> item = catalog(request).find(request.param("id"));
        if (!item)
            return itemNotFound(request);
        const QJsonObject body = request.body();
        // The photos are handled here because `ItemBody` does not touch them. The list sent
        // replaces the old one, so a photo left out of it leaves the item.
        if (body.contains(QStringLiteral("media_ids"))) {
            const QJsonValue ids = body.value(QStringLiteral("media_ids"));
            if (ids.isArray() && ids.toArray().size() > maxPhotos)
                return invalid(request, QStringLiteral("media_ids"), u"An item holds at most 10 photos.",
                               u"يتسع العنصر لعشر صور على الأكثر.");
            if (std::optional<DemoReply> refusal = checkMediaIds(store, ids, request))
                return *refusal;
            item->insert(QStringLiteral("media_ids"), ids);
        }
        // Decides two things at once: whether the body may set the cost and the supplier, and
        // whether the answer shows them.
        const bool costs = withCosts(request);
        if (std::optional<DemoReply> refusal = ItemBody(store, request, *item, false, costs).apply())
            return *refusal;
        catalog(request).replace(*item);
        return DemoReply::ok(QJsonObject{{QStringLiteral("catalog_item"), itemAnswer(store, *item, costs, request)}});
    }

    DemoReply remove(const DemoRequest &request)
    {
        const QString id = request.param("id");
        DemoRecords items = catalog(request);
        if (!items.contains(id))
            return itemNotFound(request);
        // Packages refer to their components by id, so removing one still in use would leave a
        // package pointing at nothing. The search goes through all the organization's items, and
        // the first package found is enough to refuse.
        for (const QJsonObject &other : items.all()) {
            if (other.value(QStringLiteral("component_ids")).toArray().contains(QJsonValue(id)))
                return DemoReply::error(409, QStringLiteral("CATALOG_ITEM_IN_PACKAGE"),
                                        say(request, u"This item is part of a package. Take it out of the package first.",
                                            u"هذا العنصر جزء من باقة. أخرجه من الباقة أولًا."));
        }
        items.remove(id);
        return DemoReply::ok();
    }

private:
    // The way this class reaches the items: keyed by the request's organization, so an id from
    // another one is not found.
    DemoRecords catalog(const DemoRequest &request)
    {
        return m_backend.store().records(collections::catalogItems, request.organizationId);
    }
    // Looked up anew for each request, so a change to the member's permissions shows with the next
    // one.
    bool withCosts(const DemoRequest &request) const
    {
        return memberHolds(m_backend, request.memberId, PermissionKey::expenses);
    }

    DemoBackend &m_backend;
};

} // namespace

// One Catalog serves the four routes. The routes check who may write; the permission for costs is
// checked inside the handlers, because it changes what an answer holds and not whether there is
// one.
void registerCatalogRoutes(DemoBackend &backend)
{
    auto catalog = std::make_shared<Catalog>(backend);
    // Every member reads the catalog (bookings and quotes need it); writes need the permission.
    backend.route("GET", QStringLiteral("/catalog-items"), handledBy(catalog, &Catalog::list));
    backend.route("POST", QStringLiteral("/catalog-items"), PermissionKey::catalog,
                  handledBy(catalog, &Catalog::create));
    backend.route("PATCH", QStringLiteral("/catalog-items/{id}"), PermissionKey::catalog,
                  handledBy(catalog, &Catalog::update));
    backend.route("DELETE", QStringLiteral("/catalog-items/{id}"), PermissionKey::catalog,
                  handledBy(catalog, &Catalog::remove));
}

} // namespace velmora::demo
