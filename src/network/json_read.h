#pragma once

#include "core/lookup.h"

#include <QAnyStringView>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace velmora {

// Strict readers of one key of a JSON object. Each returns the typed value or throws
// ContractException; nothing is coerced or defaulted silently. A missing key reads as null.
//
// Messages: `Expected "<key>" to be <expectation>, got <type>.` where <type> is one of "null"
// (also for a missing key), "number", "string", "boolean", "object" or "list".
//
// Only these forgive: null or missing lists read as empty lists (`objects`, `strings`), and the
// enumeration readers of wire_enum.h that skip or fall back on unknown numbers.
namespace JsonRead {

// The run-time type name of a JSON value, as messages write it.
QString typeName(const QJsonValue &value);
// The value under `key`; undefined when missing.
QJsonValue value(const QJsonObject &object, QAnyStringView key);
// Throws `Expected "<key>" to be <expectation>, got <type of value>.`
[[noreturn]] void fail(QAnyStringView key, const QString &expectation, const QJsonValue &value);
// True for null and for a missing key's undefined value.
inline bool isNull(const QJsonValue &value) { return value.isNull() || value.isUndefined(); }

// Readers of a value already looked up, for readers built on these that must look a key up only
// once; `key` only names the value in messages. Each behaves as the reader of the same name below.
QString strValue(const QJsonValue &value, QAnyStringView key);
QJsonObject objectValue(const QJsonValue &value, QAnyStringView key);
QDateTime dateTimeValue(const QJsonValue &value, QAnyStringView key);
Lookup lookupValue(const QJsonValue &value, QAnyStringView key);
qint64 lookupNumberValue(const QJsonValue &value, QAnyStringView key);
// The list under `key` as it came: empty for null or missing, else "a list".
QJsonArray list(const QJsonObject &object, QAnyStringView key);
// Calls `read(item)` with each object of the list under `key`, in order, walking the list once
// and copying nothing: as `objects` without the list of copies. When a read throws, an item
// further on that is not an object still fails the whole list ("a list of objects"), as `objects`
// would have before any item was read.
template <typename Read>
void forEachObject(const QJsonObject &object, QAnyStringView key, Read &&read);
// As above, on a list already read with `list` (when its size is wanted first).
template <typename Read>
void forEachObject(const QJsonArray &items, QAnyStringView key, Read &&read);

// A text. "a string"
QString str(const QJsonObject &object, QAnyStringView key);
// Null or a text. "a string or null"
std::optional<QString> strOrNull(const QJsonObject &object, QAnyStringView key);
// A number, truncated toward zero (2.9 → 2, -2.9 → -2). "a number"
qint64 integer(const QJsonObject &object, QAnyStringView key);
// Null or a number, as `integer`. "a number or null"
std::optional<qint64> intOrNull(const QJsonObject &object, QAnyStringView key);
// A count: a whole number from 0 to the largest int, a fraction cut off (2.9 → 2). "a count"
// for anything else, a negative number or one beyond an int included: counts of guests, halls,
// hours, minutes, items and the like are read with it, so none wraps or turns negative.
int count(const QJsonObject &object, QAnyStringView key);
// Null, or as `count`. "a count or null"
std::optional<int> countOrNull(const QJsonObject &object, QAnyStringView key);
// A number as it came. "a number"
double number(const QJsonObject &object, QAnyStringView key);
// Null or a number. "a number or null"
std::optional<double> numberOrNull(const QJsonObject &object, QAnyStringView key);
// true or false. "a boolean"
bool boolean(const QJsonObject &object, QAnyStringView key);
// An object. "an object"
QJsonObject object(const QJsonObject &object, QAnyStringView key);
// Null or an object. "an object or null"
std::optional<QJsonObject> objectOrNull(const QJsonObject &object, QAnyStringView key);
// Null (empty) or a list of objects. "a list"; "a list of objects" when an item is not an object.
QList<QJsonObject> objects(const QJsonObject &object, QAnyStringView key);
// Null (empty) or a list of texts. "a list"; "a list of strings" when an item is not a text.
QStringList strings(const QJsonObject &object, QAnyStringView key);
// An ISO 8601 text as an instant, held in UTC. First as `str`; "an ISO 8601 date" when
// the text does not parse (see parseInstant).
QDateTime dateTime(const QJsonObject &object, QAnyStringView key);
// Null, or as `dateTime`.
std::optional<QDateTime> dateTimeOrNull(const QJsonObject &object, QAnyStringView key);
// An object {"id": number or text, "name": text}. As `object`; then
// `Expected "<key>" to be a { id, name } lookup.` A numeric id becomes its printed text.
Lookup lookup(const QJsonObject &object, QAnyStringView key);
// Null, or as `lookup`.
std::optional<Lookup> lookupOrNull(const QJsonObject &object, QAnyStringView key);
// An object that is itself a lookup (an item of a list answer), the message naming `key`:
// `Expected "<key>" to be a { id, name } lookup.`
Lookup lookupItem(const QJsonObject &item, QAnyStringView key);
// A list of lookup objects: as `objects`, then as `lookup` for each item, naming the list's key.
QList<Lookup> lookups(const QJsonObject &object, QAnyStringView key);
// The integer "id" of the lookup object under `key`: as `object`, then as `integer` on "id".
qint64 lookupNumber(const QJsonObject &object, QAnyStringView key);
// Null, or as `lookupNumber`.
std::optional<qint64> lookupNumberOrNull(const QJsonObject &object, QAnyStringView key);


namespace detail {
// Throws "a list of objects" for `key` when an item of `list` at `from` or later is not an object.
void failOnNonObjectFrom(const QJsonArray &list, qsizetype from, QAnyStringView key);
} // namespace detail

template <typename Read>
void forEachObject(const QJsonObject &object, QAnyStringView key, Read &&read)
{
    forEachObject(list(object, key), key, std::forward<Read>(read));
}

template <typename Read>
void forEachObject(const QJsonArray &items, QAnyStringView key, Read &&read)
{
    const qsizetype count = items.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QJsonValue item = items.at(i);
        if (!item.isObject())
            detail::failOnNonObjectFrom(items, i, key);
        try {
            read(item.toObject());
        } catch (...) {
            detail::failOnNonObjectFrom(items, i + 1, key);
            throw;
        }
    }
}

} // namespace JsonRead

} // namespace velmora
