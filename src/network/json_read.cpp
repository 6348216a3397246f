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

QString str(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (!v.isString())
        fail(key, QStringLiteral("a string"), v);
    return v.toString();
}

std::optional<QString> strOrNull(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (isNull(v))
        return std::nullopt;
    if (!v.isString())
        fail(key, QStringLiteral("a string or null"), v);
    return v.toString();
}

qint64 integer(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    std::optional<qint64> n;
    if (v.isDouble())
        n = truncated(v);
    if (!n)
        fail(key, QStringLiteral("a number"), v);
    return *n;
}

std::optional<qint64> intOrNull(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (isNull(v))
        return std::nullopt;
    std::optional<qint64> n;
    if (v.isDouble())
        n = truncated(v);
    if (!n)
        fail(key, QStringLiteral("a number or null"), v);
    return n;
}

double number(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (!v.isDouble())
        fail(key, QStringLiteral("a number"), v);
    return v.toDouble();
}

std::optional<double> numberOrNull(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (isNull(v))
        return std::nullopt;
    if (!v.isDouble())
        fail(key, QStringLiteral("a number or null"), v);
    return v.toDouble();
}

bool boolean(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (!v.isBool())
        fail(key, QStringLiteral("a boolean"), v);
    return v.toBool();
}

QJsonObject object(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (!v.isObject())
        fail(key, QStringLiteral("an object"), v);
    return v.toObject();
}

std::optional<QJsonObject> objectOrNull(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (isNull(v))
        return std::nullopt;
    if (!v.isObject())
        fail(key, QStringLiteral("an object or null"), v);
    return v.toObject();
}

QList<QJsonObject> objects(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (isNull(v))
        return {};
    if (!v.isArray())
        fail(key, QStringLiteral("a list"), v);
    const QJsonArray array = v.toArray();
    QList<QJsonObject> items;
    items.reserve(array.size());
    for (const QJsonValue &item : array) {
        if (!item.isObject())
            fail(key, QStringLiteral("a list of objects"), v);
        items.append(item.toObject());
    }
    return items;
}

QStringList strings(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (isNull(v))
        return {};
    if (!v.isArray())
        fail(key, QStringLiteral("a list"), v);
    const QJsonArray array = v.toArray();
    QStringList items;
    items.reserve(array.size());
    for (const QJsonValue &item : array) {
        if (!item.isString())
            fail(key, QStringLiteral("a list of strings"), v);
        items.append(item.toString());
    }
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
