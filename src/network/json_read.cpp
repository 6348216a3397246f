#include "network/json_read.h"

#include "network/data_exception.h"
#include "network/wire_zone.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace velmora::JsonRead {

namespace {

bool isNull(const QJsonValue &v)
{
    return v.isNull() || v.isUndefined();
}

QString quoted(QAnyStringView key)
{
    return QLatin1Char('"') + key.toString() + QLatin1Char('"');
}

[[noreturn]] void failLookup(QAnyStringView key)
{
    throw ContractException(QStringLiteral("Expected ") + quoted(key)
                            + QStringLiteral(" to be a { id, name } lookup."));
}

// A number as an integer, truncated toward zero; absent when it does not fit in 64 bits.
std::optional<qint64> truncated(const QJsonValue &v)
{
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 exact = v.toInteger(sentinel); // integers beyond 2^53 stay exact
    if (exact != sentinel)
        return exact;
    const double d = v.toDouble();
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(d); // the conversion truncates toward zero
}

QString numberText(const QJsonValue &v)
{
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 exact = v.toInteger(sentinel);
    if (exact != sentinel)
        return QString::number(exact);
    return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
}

Lookup lookupFrom(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue name = o.value(QLatin1String("name"));
    if (!name.isString())
        failLookup(key);
    if (id.isString())
        return Lookup{id.toString(), name.toString()};
    if (id.isDouble())
        return Lookup{numberText(id), name.toString()};
    failLookup(key);
}

} // namespace

QString typeName(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("boolean");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::String: return QStringLiteral("string");
    case QJsonValue::Array: return QStringLiteral("list");
    case QJsonValue::Object: return QStringLiteral("object");
    }
    return QStringLiteral("null");
}

QJsonValue value(const QJsonObject &object, QAnyStringView key)
{
    return key.visit([&object](auto k) -> QJsonValue {
        using K = decltype(k);
        if constexpr (std::is_same_v<K, QStringView>) {
            return object.value(k);
        } else if constexpr (std::is_same_v<K, QLatin1String>) {
            return object.value(k);
        } else {
            // UTF-8: keys are ASCII in practice, which reads as Latin-1 without a copy.
            const char *data = reinterpret_cast<const char *>(k.data());
            for (qsizetype i = 0; i < k.size(); ++i) {
                if (static_cast<unsigned char>(data[i]) > 0x7f)
                    return object.value(QString::fromUtf8(data, k.size()));
            }
            return object.value(QLatin1String(data, k.size()));
        }
    });
}

void fail(QAnyStringView key, const QString &expectation, const QJsonValue &v)
{
    throw ContractException(QStringLiteral("Expected ") + quoted(key) + QStringLiteral(" to be ")
                            + expectation + QStringLiteral(", got ") + typeName(v) + QLatin1Char('.'));
}

namespace {

using Check = bool (QJsonValue::*)() const;

// The value under `key` when it passes `check`; else the contract error with `expectation`.
QJsonValue required(const QJsonObject &o, QAnyStringView key, Check check, const QString &expectation)
{
    QJsonValue v = value(o, key);
    if (!(v.*check)())
        fail(key, expectation, v);
    return v;
}

// As `required`, but null or missing gives absent.
std::optional<QJsonValue> requiredOrNull(const QJsonObject &o, QAnyStringView key, Check check,
                                         const QString &expectation)
{
    QJsonValue v = value(o, key);
    if (isNull(v))
        return std::nullopt;
    if (!(v.*check)())
        fail(key, expectation, v);
    return v;
}

qint64 toInteger(const QJsonValue &v, QAnyStringView key, const QString &expectation)
{
    const std::optional<qint64> n = truncated(v);
    if (!n)
        fail(key, expectation, v);
    return *n;
}

} // namespace

QString str(const QJsonObject &o, QAnyStringView key)
{
    return required(o, key, &QJsonValue::isString, QStringLiteral("a string")).toString();
}

std::optional<QString> strOrNull(const QJsonObject &o, QAnyStringView key)
{
    const auto v = requiredOrNull(o, key, &QJsonValue::isString, QStringLiteral("a string or null"));
    return v ? std::optional<QString>(v->toString()) : std::nullopt;
}

qint64 integer(const QJsonObject &o, QAnyStringView key)
{
    const QString expectation = QStringLiteral("a number");
    return toInteger(required(o, key, &QJsonValue::isDouble, expectation), key, expectation);
}

std::optional<qint64> intOrNull(const QJsonObject &o, QAnyStringView key)
{
    const QString expectation = QStringLiteral("a number or null");
    const auto v = requiredOrNull(o, key, &QJsonValue::isDouble, expectation);
    return v ? std::optional<qint64>(toInteger(*v, key, expectation)) : std::nullopt;
}

double number(const QJsonObject &o, QAnyStringView key)
{
    return required(o, key, &QJsonValue::isDouble, QStringLiteral("a number")).toDouble();
}

std::optional<double> numberOrNull(const QJsonObject &o, QAnyStringView key)
{
    const auto v = requiredOrNull(o, key, &QJsonValue::isDouble, QStringLiteral("a number or null"));
    return v ? std::optional<double>(v->toDouble()) : std::nullopt;
}

bool boolean(const QJsonObject &o, QAnyStringView key)
{
    return required(o, key, &QJsonValue::isBool, QStringLiteral("a boolean")).toBool();
}

QJsonObject object(const QJsonObject &o, QAnyStringView key)
{
    return required(o, key, &QJsonValue::isObject, QStringLiteral("an object")).toObject();
}

std::optional<QJsonObject> objectOrNull(const QJsonObject &o, QAnyStringView key)
{
    const auto v = requiredOrNull(o, key, &QJsonValue::isObject, QStringLiteral("an object or null"));
    return v ? std::optional<QJsonObject>(v->toObject()) : std::nullopt;
}

namespace {

// The items of a list under `key` (none for null or missing), each passing `check`; "a list" when
// the value is no list, `itemExpectation` when an item fails.
QJsonArray listOf(const QJsonObject &o, QAnyStringView key, Check check, const QString &itemExpectation)
{
    const auto v = requiredOrNull(o, key, &QJsonValue::isArray, QStringLiteral("a list"));
    if (!v)
        return {};
    QJsonArray array = v->toArray();
    for (const QJsonValue &item : array) {
        if (!(item.*check)())
            fail(key, itemExpectation, *v);
    }
    return array;
}

} // namespace

QList<QJsonObject> objects(const QJsonObject &o, QAnyStringView key)
{
    const QJsonArray array = listOf(o, key, &QJsonValue::isObject, QStringLiteral("a list of objects"));
    QList<QJsonObject> items;
    items.reserve(array.size());
    for (const QJsonValue &item : array)
        items.append(item.toObject());
    return items;
}

QStringList strings(const QJsonObject &o, QAnyStringView key)
{
    const QJsonArray array = listOf(o, key, &QJsonValue::isString, QStringLiteral("a list of strings"));
    QStringList items;
    items.reserve(array.size());
    for (const QJsonValue &item : array)
        items.append(item.toString());
    return items;
}

QDateTime dateTime(const QJsonObject &o, QAnyStringView key)
{
    const QString text = str(o, key);
    std::optional<QDateTime> instant = parseInstant(text);
    if (!instant)
        fail(key, QStringLiteral("an ISO 8601 date"), QJsonValue(text));
    return *instant;
}

std::optional<QDateTime> dateTimeOrNull(const QJsonObject &o, QAnyStringView key)
{
    if (isNull(value(o, key)))
        return std::nullopt;
    return dateTime(o, key);
}

Lookup lookup(const QJsonObject &o, QAnyStringView key)
{
    return lookupFrom(object(o, key), key);
}

std::optional<Lookup> lookupOrNull(const QJsonObject &o, QAnyStringView key)
{
    if (isNull(value(o, key)))
        return std::nullopt;
    return lookup(o, key);
}

Lookup lookupItem(const QJsonObject &item, QAnyStringView key)
{
    return lookupFrom(item, key);
}

QList<Lookup> lookups(const QJsonObject &o, QAnyStringView key)
{
    const QList<QJsonObject> items = objects(o, key);
    QList<Lookup> result;
    result.reserve(items.size());
    for (const QJsonObject &item : items)
        result.append(lookupFrom(item, key));
    return result;
}

qint64 lookupNumber(const QJsonObject &o, QAnyStringView key)
{
    return integer(object(o, key), u"id");
}

std::optional<qint64> lookupNumberOrNull(const QJsonObject &o, QAnyStringView key)
{
    if (isNull(value(o, key)))
        return std::nullopt;
    return lookupNumber(o, key);
}

} // namespace velmora::JsonRead
