/*
 * Turns values of a JSON object into typed C++ values, throwing a ContractException that names the
 * key when the shape is wrong. Readers that take an object look the key up with value() and pass
 * the result to a type check, then to a conversion. The variants returning an optional test for
 * null before that check, so a null or missing key never reaches it. Integers, counts and numeric
 * lookup ids share one way of reading numbers without losing 64-bit precision. Nothing is kept
 * between calls.
 */
#include "network/json_read.h"

#include "network/data_exception.h"
#include "network/wire_zone.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace velmora::JsonRead {

namespace {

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
    // toInteger gives back this default when the value is not a whole number in range. A real
    // value equal to the sentinel also falls through, but the double path below returns the same
    // number, as -2^63 is exact in a double.
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 exact = v.toInteger(sentinel); // integers beyond 2^53 stay exact
    if (exact != sentinel)
        return exact;
    const double d = v.toDouble();
    // Written as a negated range so that NaN fails too. The upper bound is excluded because 2^63
    // is a valid double but one more than qint64 holds, and casting it would be undefined
    // behaviour. So 2.9 passes and becomes 2, while 1e19 is absent.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(d); // the conversion truncates toward zero
}

QString numberText(const QJsonValue &v)
{
    // A whole number prints without fraction or exponent, so an id of 7 becomes "7"; 2.5 takes the
    // double path and becomes "2.5" in the shortest form that reads back the same.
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
    // Errors name the key of the lookup as a whole, not "id" or "name", whichever of the two is at
    // fault.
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
                // One byte above 0x7f makes the whole key decode as UTF-8. Read as Latin-1, the
                // two bytes of "é" (C3 A9) would become two characters and the key would not be
                // found.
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

// `v` when it passes `check`; else the contract error with `expectation`.
const QJsonValue &checked(const QJsonValue &v, QAnyStringView key, Check check, const QString &expectation)
{
    // Hands back the reference it was given. Callers pass temporaries from value(), which live
    // only to the end of the full expression, so the result has to be used in that same
    // expression.
    if (!(v.*check)())
        fail(key, expectation, v);
    return v;
}

qint64 toInteger(const QJsonValue &v, QAnyStringView key, const QString &expectation)
{
    // A number too large for 64 bits fails with the same expectation as a wrong type: 1e19 gives
    // "to be a number, got number".
    const std::optional<qint64> n = truncated(v);
    if (!n)
        fail(key, expectation, v);
    return *n;
}

} // namespace

QString strValue(const QJsonValue &v, QAnyStringView key)
{
    return checked(v, key, &QJsonValue::isString, QStringLiteral("a string")).toString();
}

QJsonObject objectValue(const QJsonValue &v, QAnyStringView key)
{
    return checked(v, key, &QJsonValue::isObject, QStringLiteral("an object")).toObject();
}

QDateTime dateTimeValue(const QJsonValue &v, QAnyStringView key)
{
    const QString text = strValue(v, key);
    std::optional<QDateTime> instant = parseInstant(text);
    // The text is wrapped again only for its type, so the message ends in "got string".
    if (!instant)
        fail(key, QStringLiteral("an ISO 8601 date"), QJsonValue(text));
    return *instant;
}

Lookup lookupValue(const QJsonValue &v, QAnyStringView key)
{
    return lookupFrom(objectValue(v, key), key);
}

qint64 lookupNumberValue(const QJsonValue &v, QAnyStringView key)
{
    // Only "id" is read, so a missing name is accepted here, unlike in lookupValue. A bad id is
    // reported under "id", not under `key`.
    return integer(objectValue(v, key), u"id");
}

QString str(const QJsonObject &o, QAnyStringView key)
{
    return strValue(value(o, key), key);
}

std::optional<QString> strOrNull(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (isNull(v))
        return std::nullopt;
    return checked(v, key, &QJsonValue::isString, QStringLiteral("a string or null")).toString();
}

qint64 integer(const QJsonObject &o, QAnyStringView key)
{
    const QString expectation = QStringLiteral("a number");
    return toInteger(checked(value(o, key), key, &QJsonValue::isDouble, expectation), key, expectation);
}

std::optional<qint64> intOrNull(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (isNull(v))
        return std::nullopt;
    const QString expectation = QStringLiteral("a number or null");
    return toInteger(checked(v, key, &QJsonValue::isDouble, expectation), key, expectation);
}

namespace {

int toCount(const QJsonValue &v, QAnyStringView key, const QString &expectation)
{
    if (!v.isDouble())
        fail(key, expectation, v);
    const std::optional<qint64> n = truncated(v);
    // The range is tested in 64 bits, before narrowing, so 2147483648 fails instead of wrapping to
    // a negative int. The fraction is cut off first, so -0.5 counts as 0 while -1 fails.
    if (!n || *n < 0 || *n > std::numeric_limits<int>::max())
        fail(key, expectation, v);
    return int(*n);
}

} // namespace

int count(const QJsonObject &o, QAnyStringView key)
{
    return toCount(value(o, key), key, QStringLiteral("a count"));
}

std::optional<int> countOrNull(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (isNull(v))
        return std::nullopt;
    return toCount(v, key, QStringLiteral("a count or null"));
}

double number(const QJsonObject &o, QAnyStringView key)
{
    return checked(value(o, key), key, &QJsonValue::isDouble, QStringLiteral("a number")).toDouble();
}

std::optional<double> numberOrNull(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (isNull(v))
        return std::nullopt;
    return checked(v, key, &QJsonValue::isDouble, QStringLiteral("a number or null")).toDouble();
}

bool boolean(const QJsonObject &o, QAnyStringView key)
{
    return checked(value(o, key), key, &QJsonValue::isBool, QStringLiteral("a boolean")).toBool();
}

QJsonObject object(const QJsonObject &o, QAnyStringView key)
{
    return objectValue(value(o, key), key);
}

std::optional<QJsonObject> objectOrNull(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (isNull(v))
        return std::nullopt;
    return checked(v, key, &QJsonValue::isObject, QStringLiteral("an object or null")).toObject();
}

QJsonArray list(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (isNull(v))
        return {};
    return checked(v, key, &QJsonValue::isArray, QStringLiteral("a list")).toArray();
}

// Returns normally when the remaining items are all objects; forEachObject relies on that to
// rethrow the reader's own exception. Thrown from its catch block, the error raised here takes the
// place of that exception.
void detail::failOnNonObjectFrom(const QJsonArray &items, qsizetype from, QAnyStringView key)
{
    for (qsizetype i = from; i < items.size(); ++i) {
        // The empty array only supplies its type: the message ends in "got list" and does not tell
        // which item was wrong.
        if (!items.at(i).isObject())
            fail(key, QStringLiteral("a list of objects"), QJsonValue(QJsonValue::Array));
    }
}

QList<QJsonObject> objects(const QJsonObject &o, QAnyStringView key)
{
    QList<QJsonObject> items;
    const QJsonArray array = list(o, key);
    items.reserve(array.size());
    for (const QJsonValue &item : array) {
        // One bad item fails the whole call, and the items gathered so far are dropped.
        if (!item.isObject())
            fail(key, QStringLiteral("a list of objects"), QJsonValue(QJsonValue::Array));
        items.append(item.toObject());
    }
    return items;
}

QStringList strings(const QJsonObject &o, QAnyStringView key)
{
    QStringList items;
    const QJsonArray array = list(o, key);
    items.reserve(array.size());
    for (const QJsonValue &item : array) {
        if (!item.isString())
            fail(key, QStringLiteral("a list of strings"), QJsonValue(QJsonValue::Array));
        items.append(item.toString());
    }
    return items;
}

QDateTime dateTime(const QJsonObject &o, QAnyStringView key)
{
    return dateTimeValue(value(o, key), key);
}

std::optional<QDateTime> dateTimeOrNull(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (isNull(v))
        return std::nullopt;
    // From here a wrong type is reported as by dateTime, with "a string" and no mention of null.
    return dateTimeValue(v, key);
}

Lookup lookup(const QJsonObject &o, QAnyStringView key)
{
    return lookupValue(value(o, key), key);
}

std::optional<Lookup> lookupOrNull(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    if (isNull(v))
        return std::nullopt;
    return lookupValue(v, key);
}

Lookup lookupItem(const QJsonObject &item, QAnyStringView key)
{
    return lookupFrom(item, key);
}

QList<Lookup> lookups(const QJsonObject &o, QAnyStringView key)
{
    QList<Lookup> result;
    // With [{"id": 1}, 5] the first item fails for want of a name, but forEachObject then finds
    // the 5 and throws "a list of objects" instead.
    forEachObject(o, key, [&result, key](const QJsonObject &item) { result.append(lookupFrom(item, key)); });
    return result;
}

qint64 lookupNumber(const QJsonObject &o, QAnyStringView key)
{
    return lookupNumberValue(value(o, key), key);
}

std::optional<qint64> lookupNumberOrNull(const QJsonObject &o, QAnyStringView key)
{
    const QJsonValue v = value(o, key);
    // Only the lookup itself may be null. An object whose "id" is null or missing still throws.
    if (isNull(v))
        return std::nullopt;
    return lookupNumberValue(v, key);
}

} // namespace velmora::JsonRead
