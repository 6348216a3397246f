// The organization's settings: GET and PATCH "/settings/organization". Every member reads them;
// replacing them needs the settings permission (owners and admins always hold it). A PATCH is
// checked as the server checks it (422 on the snake_case field), an unknown currency, country,
// business type or zone is refused, and "" clears the tax number, the fee and the template. The
// saved name, country, currency and zone are what the organization's sessions show from then on.

#include "demo_backend/demo_features.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/venue_records.h"

#include <QJsonArray>
#include <QSet>

#include <cmath>
#include <memory>
#include <variant>

namespace velmora::demo {

using namespace venues;

namespace {

// Serves one settings record per organization, found through the identity of the member who asks.
// Both routes first resolve that identity and then go through settingsOf(), which writes a
// starting record the first time, so a read can also store. An update lets patched() change a copy
// field by field and replaces the stored record only when every check has passed. Answers are
// built from the record but never stored back, since they carry the business type as an object
// instead of its id. withSavedOrganization() goes the other way and lays the saved values over an
// identity.
QString organizationIdOf(const QJsonObject &identity)
{
    return identity.value(QStringLiteral("organization")).toObject().value(QStringLiteral("id")).toString();
}

// The first entry with this id, or an empty object, which callers test with isEmpty().
QJsonObject entryWithId(const QJsonArray &entries, const QJsonValue &id)
{
    for (const QJsonValue &entry : entries) {
        // Numbers are also compared as doubles, so an id held as the integer 2 matches one held as
        // 2.0. A text "2" matches neither.
        const QJsonValue own = entry.toObject().value(QStringLiteral("id"));
        if (own == id || (own.isDouble() && id.isDouble() && own.toDouble() == id.toDouble()))
            return entry.toObject();
    }
    return {};
}

// The organization id serves twice: it scopes the collection here, and it is also the id of the
// single record inside, which is why callers pass it to find() again.
DemoRecords settingsRecords(DemoStore &store, const QString &organizationId)
{
    return store.records(collections::organizationSettings, organizationId);
}

// The settings rules: one record per organization, read and replaced by its own members.
class OrganizationSettings {
public:
    // The lookup lists are read once, here, and serve every later check and answer of this object.
    explicit OrganizationSettings(DemoBackend &backend)
        : m_backend(backend), m_lists(readDemoData(QStringLiteral("lookups.json")).toObject())
    {
    }

    const QJsonObject &lists() const { return m_lists; }
    DemoBackend &backend() { return m_backend; }

    // The answers of the settings routes (defined below, after the checks they use).
    DemoReply read(const DemoRequest &request);
    DemoReply update(const DemoRequest &request);

    // The stored settings of an organization; an organization that never saved any (a new sign-up)
    // starts from its own details and plain policies.
    QJsonObject settingsOf(const QJsonObject &identity)
    {
        // Callers must have refused an identity without an organization id before this, as the id
        // becomes the record's key.
        const QString organizationId = organizationIdOf(identity);
        DemoRecords records = settingsRecords(m_backend.store(), organizationId);
        if (const std::optional<QJsonObject> stored = records.find(organizationId))
            return *stored;
        const QJsonObject organization = identity.value(QStringLiteral("organization")).toObject();
        // A detail the identity lacks reads as undefined, and a QJsonObject leaves out a key given
        // undefined, so that key is absent here rather than null. Only the business type has a
        // fallback: anything but a number becomes 0.
        QJsonObject fresh{
            {QStringLiteral("id"), organizationId},
            {QStringLiteral("name"), organization.value(QStringLiteral("name"))},
            {QStringLiteral("organization_type"), organization.value(QStringLiteral("organization_type")).isDouble()
                                                      ? organization.value(QStringLiteral("organization_type"))
                                                      : QJsonValue(0)},
            {QStringLiteral("country_code"), organization.value(QStringLiteral("country_code"))},
            {QStringLiteral("currency_code"), organization.value(QStringLiteral("currency")).toObject().value(QStringLiteral("id"))},
            {QStringLiteral("timezone"), organization.value(QStringLiteral("default_timezone"))},
            {QStringLiteral("tax_number"), QJsonValue()},
            {QStringLiteral("tax_pct"), 15},
            {QStringLiteral("deposit_pct"), 25},
            {QStringLiteral("hold_hours"), 48},
            {QStringLiteral("minimum_notice_hours"), 24},
            {QStringLiteral("booking_horizon_months"), 12},
            {QStringLiteral("balance_due_days"), 7},
            {QStringLiteral("outside_vendors_allowed"), false},
            {QStringLiteral("outside_vendor_fee"), QJsonValue()},
            {QStringLiteral("refund_tiers"), QJsonArray()},
            {QStringLiteral("contract_template"), QJsonValue()},
        };
        // Stored at once, so later requests find this record and update() has one to replace.
        records.insert(fresh);
        return fresh;
    }

    // The record as the API answers it: the business type as a lookup, texts in the request's
    // language.
    QJsonObject answer(const QJsonObject &settings, const DemoRequest &request) const
    {
        // Works on a copy: the caller's settings keep their id and the plain business type id,
        // which is the form the store holds and patched() checks.
        QJsonObject organization = settings;
        organization.remove(QStringLiteral("id"));
        const QJsonValue typeId = settings.value(QStringLiteral("organization_type"));
        // A type id the list lacks gives an empty entry, so the answer still has the id but
        // neither name.
        const QJsonObject type = entryWithId(m_lists.value(QStringLiteral("organization_types")).toArray(), typeId);
        organization.insert(QStringLiteral("organization_type"),
                            QJsonObject{{QStringLiteral("id"), typeId},
                                        {QStringLiteral("name"), QJsonObject{{QStringLiteral("en"), type.value(QStringLiteral("en"))},
                                                                             {QStringLiteral("ar"), type.value(QStringLiteral("ar"))}}}});
        return request.localized(QJsonObject{{QStringLiteral("organization"), organization}});
    }

    // Empty for a code that is not in the list, which patched() takes as unsupported.
    QJsonObject currency(const QJsonValue &code) const
    {
        return entryWithId(m_lists.value(QStringLiteral("currencies")).toArray(), code);
    }

private:
    // Held by reference, so the backend must outlive this object.
    DemoBackend &m_backend;
    QJsonObject m_lists;
};

// Both bounds are included. A number sent as text, such as "15", does not pass, nor does null.
bool isNumberWithin(const QJsonValue &value, double low, double high)
{
    return value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() >= low && value.toDouble() <= high;
}

// Compares as a double, so a huge whole number is refused by its real value instead of being
// narrowed to int first.
bool isWholeWithin(const QJsonValue &value, int low, int high)
{
    return isWholeNumber(value) && value.toDouble() >= low && value.toDouble() <= high;
}

// An optional text: absent keeps, "" or null clears, a text at most `maxLength` long replaces.
std::optional<DemoReply> applyClearableText(QJsonObject &settings, const QJsonObject &body, const QString &key,
                                            int maxLength, const DemoRequest &request)
{
    if (!body.contains(key))
        return std::nullopt;
    const QJsonValue value = body.value(key);
    // Null gets past this check because toString() turns it into an empty text below, which clears
    // the field.
    if (!value.isNull() && !value.isString())
        return invalid(request, key, u"Must be a text.", u"يجب أن يكون نصًا.");
    // Trimming comes before both the length check and the test for empty: spaces around a text
    // don't count towards the limit, and a text of spaces alone clears the field like "".
    const QString text = value.toString().trimmed();
    if (text.size() > maxLength)
        return invalid(request, key, u"This is too long.", u"هذا النص أطول من المسموح.");
    settings.insert(key, text.isEmpty() ? QJsonValue() : QJsonValue(text));
    return std::nullopt;
}

// The checked PATCH applied to the stored settings; the reply refusing it otherwise.
std::variant<QJsonObject, DemoReply> patched(const OrganizationSettings &store, QJsonObject settings,
                                             const QJsonObject &body, const DemoRequest &request)
{
    // `settings` came in by value, so returning a refusal midway drops the fields already changed.
    // The checks run in the order written and the first one to fail decides the reply. Keys not
    // named here are ignored, so a body can't change the record's "id".
    const QJsonObject &lists = store.lists();
    if (body.contains(QStringLiteral("name"))) {
        // A name that isn't a text reads as empty and is refused like a blank one, so the name can
        // be changed but not cleared.
        const QString name = body.value(QStringLiteral("name")).toString().trimmed();
        if (name.isEmpty())
            return invalid(request, QStringLiteral("name"), u"Enter the business name.", u"أدخل اسم النشاط.");
        if (name.size() > 80)
            return invalid(request, QStringLiteral("name"), u"The name is too long.", u"الاسم أطول من المسموح.");
        settings.insert(QStringLiteral("name"), name);
    }
    if (body.contains(QStringLiteral("organization_type"))) {
        const QJsonValue type = body.value(QStringLiteral("organization_type"));
        if (entryWithId(lists.value(QStringLiteral("organization_types")).toArray(), type).isEmpty())
            return invalid(request, QStringLiteral("organization_type"), u"Choose a business type.", u"اختر نوع النشاط.");
        settings.insert(QStringLiteral("organization_type"), type);
    }
    if (body.contains(QStringLiteral("country_code"))) {
        const QJsonValue country = body.value(QStringLiteral("country_code"));
        if (!country.isString() || entryWithId(lists.value(QStringLiteral("countries")).toArray(), country).isEmpty())
            return invalid(request, QStringLiteral("country_code"), u"Choose a country.", u"اختر الدولة.");
        settings.insert(QStringLiteral("country_code"), country);
    }
    if (body.contains(QStringLiteral("currency_code"))) {
        const QJsonValue code = body.value(QStringLiteral("currency_code"));
        if (!code.isString() || store.currency(code).isEmpty())
            return invalid(request, QStringLiteral("currency_code"), u"This currency is not supported.", u"هذه العملة غير مدعومة.");
        settings.insert(QStringLiteral("currency_code"), code);
    }
    if (body.contains(QStringLiteral("timezone"))) {
        const QJsonValue zone = body.value(QStringLiteral("timezone"));
        // The zones are a plain list of texts, unlike the other lists, whose entries are objects
        // with an id, so the value itself is looked up.
        if (!zone.isString() || !lists.value(QStringLiteral("timezones")).toArray().contains(zone))
            return invalid(request, QStringLiteral("timezone"), u"Choose a time zone.", u"اختر المنطقة الزمنية.");
        settings.insert(QStringLiteral("timezone"), zone);
    }
    if (auto refusal = applyClearableText(settings, body, QStringLiteral("tax_number"), 40, request))
        return *refusal;
    if (auto refusal = applyClearableText(settings, body, QStringLiteral("contract_template"), 20000, request))
        return *refusal;

    struct Range {
        const char *key;
        double low;
        double high;
        bool whole;
    };
    // Both ends are allowed. A deposit of 0.01 passes and 0 doesn't; hold_hours takes 336 (14
    // days) but neither 337 nor 1.5, as it must be whole. Rows marked whole need whole bounds,
    // because the loop casts them to int.
    static const Range ranges[] = {
        {"tax_pct", 0, 100, false},         {"deposit_pct", 0.01, 100, false},
        {"hold_hours", 1, 336, true},       {"minimum_notice_hours", 0, 2160, true},
        {"booking_horizon_months", 1, 36, true}, {"balance_due_days", 0, 365, true},
    };
    for (const Range &range : ranges) {
        const QString key = QLatin1String(range.key);
        // An absent key keeps the stored value, while a null one goes on to the check and is
        // refused: these numbers can't be cleared.
        if (!body.contains(key))
            continue;
        const QJsonValue value = body.value(key);
        const bool fits = range.whole ? isWholeWithin(value, int(range.low), int(range.high))
                                      : isNumberWithin(value, range.low, range.high);
        if (!fits)
            return invalid(request, key, u"This value is out of range.", u"هذه القيمة خارج النطاق المسموح.");
        settings.insert(key, value);
    }

    // The switch is applied before the fee, and the step after both looks at the merged settings,
    // not the body. Sending only false here therefore clears a fee stored earlier, and a fee of
    // 500 sent while outside vendors stay disallowed is checked but ends as null.
    if (body.contains(QStringLiteral("outside_vendors_allowed"))) {
        if (!body.value(QStringLiteral("outside_vendors_allowed")).isBool())
            return invalid(request, QStringLiteral("outside_vendors_allowed"), u"Must be true or false.", u"يجب أن تكون صح أو خطأ.");
        settings.insert(QStringLiteral("outside_vendors_allowed"), body.value(QStringLiteral("outside_vendors_allowed")));
    }
    if (body.contains(QStringLiteral("outside_vendor_fee"))) {
        const QJsonValue fee = body.value(QStringLiteral("outside_vendor_fee"));
        // Only null or an exactly empty text clears the fee; a text of spaces is refused. A fee of
        // 0 is kept as 0, distinct from no fee.
        if (fee.isNull() || (fee.isString() && fee.toString().isEmpty()))
            settings.insert(QStringLiteral("outside_vendor_fee"), QJsonValue());
        else if (isNumberWithin(fee, 0, 1e9))
            settings.insert(QStringLiteral("outside_vendor_fee"), fee);
        else
            return invalid(request, QStringLiteral("outside_vendor_fee"), u"Enter a fee of 0 or more.", u"أدخل رسومًا قيمتها صفر أو أكثر.");
    }
    // Without outside vendors there is no fee to charge.
    if (!settings.value(QStringLiteral("outside_vendors_allowed")).toBool())
        settings.insert(QStringLiteral("outside_vendor_fee"), QJsonValue());

    if (body.contains(QStringLiteral("refund_tiers"))) {
        const QJsonValue tiers = body.value(QStringLiteral("refund_tiers"));
        if (!tiers.isArray())
            return invalid(request, QStringLiteral("refund_tiers"), u"Must be a list of tiers.", u"يجب أن تكون قائمة شرائح.");
        // The days already used in this list. With tiers at 30, 7 and 30 days, the third is
        // refused.
        QSet<int> days;
        QJsonArray kept;
        for (const QJsonValue &entry : tiers.toArray()) {
            // An entry that isn't an object becomes an empty one, whose missing values fail the
            // range check below.
            const QJsonObject tier = entry.toObject();
            const QJsonValue before = tier.value(QStringLiteral("days_before"));
            const QJsonValue refund = tier.value(QStringLiteral("refund_pct"));
            if (!isWholeWithin(before, 0, 730) || !isNumberWithin(refund, 0, 100))
                return invalid(request, QStringLiteral("refund_tiers"), u"Check the refund tiers.", u"راجع شرائح الاسترداد.");
            if (days.contains(before.toInt()))
                return invalid(request, QStringLiteral("refund_tiers"), u"Two tiers use the same number of days.",
                               u"توجد شريحتان بعدد الأيام نفسه.");
            days.insert(before.toInt());
            // Rebuilt from the two checked values, so other keys of a tier are dropped. Tiers keep
            // the order they were sent in.
            kept.append(QJsonObject{{QStringLiteral("days_before"), before}, {QStringLiteral("refund_pct"), refund}});
        }
        // The new list replaces the old one whole, and an empty list removes every tier.
        settings.insert(QStringLiteral("refund_tiers"), kept);
    }
    return settings;
}

DemoReply OrganizationSettings::read(const DemoRequest &request)
{
    const QJsonObject identity = memberIdentity(m_backend, request.memberId);
    if (organizationIdOf(identity).isEmpty())
        return notFound(request, u"No organization.", u"لا توجد منشأة.");
    return DemoReply::ok(answer(settingsOf(identity), request));
}

DemoReply OrganizationSettings::update(const DemoRequest &request)
{
    const QJsonObject identity = memberIdentity(m_backend, request.memberId);
    if (organizationIdOf(identity).isEmpty())
        return notFound(request, u"No organization.", u"لا توجد منشأة.");
    // Checked before settingsOf() runs, so a body that isn't an object doesn't create a record.
    if (!request.json.isObject())
        return DemoReply::error(400, QStringLiteral("BAD_REQUEST"),
                                say(request, u"Send the settings.", u"أرسل الإعدادات."));
    // settingsOf() may store the starting record before the checks, so a first PATCH that is
    // refused can still leave the defaults behind, with none of its own values.
    std::variant<QJsonObject, DemoReply> result = patched(*this, settingsOf(identity), request.body(), request);
    if (DemoReply *refusal = std::get_if<DemoReply>(&result))
        return *refusal;
    const QJsonObject saved = std::get<QJsonObject>(result);
    // `saved` began as the stored record and still has its id, so this replaces the organization's
    // own record.
    settingsRecords(m_backend.store(), organizationIdOf(identity)).replace(saved);
    return DemoReply::ok(answer(saved, request));
}

} // namespace

// Returns the identity unchanged when it has no organization or no settings were stored. It looks
// with find() and not settingsOf(), so it never creates a record.
QJsonObject withSavedOrganization(DemoBackend &backend, QJsonObject identity)
{
    const QString organizationId = organizationIdOf(identity);
    if (organizationId.isEmpty())
        return identity;
    const std::optional<QJsonObject> settings = settingsRecords(backend.store(), organizationId).find(organizationId);
    if (!settings)
        return identity;
    const QJsonObject lists = readDemoData(QStringLiteral("lookups.json")).toObject();
    const QJsonObject currency = entryWithId(lists.value(QStringLiteral("currencies")).toArray(),
                                             settings->value(QStringLiteral("currency_code")));
    // toObject() gives a copy, so the changed organization must be put back into the identity at
    // the end. Keys not set here stay as they were.
    QJsonObject organization = identity.value(QStringLiteral("organization")).toObject();
    organization.insert(QStringLiteral("name"), settings->value(QStringLiteral("name")));
    organization.insert(QStringLiteral("country_code"), settings->value(QStringLiteral("country_code")));
    organization.insert(QStringLiteral("default_timezone"), settings->value(QStringLiteral("timezone")));
    // A saved code that the list lacks leaves the identity's own currency in place, so code,
    // symbol and decimal places stay together.
    if (!currency.isEmpty())
        organization.insert(QStringLiteral("currency"),
                            QJsonObject{{QStringLiteral("id"), currency.value(QStringLiteral("id"))},
                                        {QStringLiteral("symbol"), currency.value(QStringLiteral("symbol"))},
                                        {QStringLiteral("decimal_places"), currency.value(QStringLiteral("decimal_places"))}});
    identity.insert(QStringLiteral("organization"), organization);
    return identity;
}

void registerSettingsRoutes(DemoBackend &backend)
{
    // Both routes share this one object and its lookup lists.
    auto settings = std::make_shared<OrganizationSettings>(backend);
    backend.route("GET", QStringLiteral("/settings/organization"), handledBy(settings, &OrganizationSettings::read));
    backend.route("PATCH", QStringLiteral("/settings/organization"), PermissionKey::settings,
                  handledBy(settings, &OrganizationSettings::update));
}

} // namespace velmora::demo
