/*
 * Converts enumeration values to and from wire numbers through one list, where the index is the
 * wire number and the entry is the value, with -1 for an empty position. The readers all look
 * positions up through the same bounds check and differ in what a miss means: the fallback or an
 * error, an absent result, or a skipped list item. Writing searches the list the other way round.
 */
#include "network/wire_enum.h"

#include "network/data_exception.h"

#include <algorithm>
#include <cmath>

namespace velmora {

WireTable::WireTable(QString name, QString typeName, QStringList valueNames, QList<int> positions,
                     int fallback)
    : m_name(std::move(name)), m_typeName(std::move(typeName)), m_valueNames(std::move(valueNames)),
      m_positions(std::move(positions)), m_fallback(fallback)
{
}

std::optional<int> WireTable::fallback() const
{
    return m_fallback >= 0 ? std::optional<int>(m_fallback) : std::nullopt;
}

std::optional<int> WireTable::valueAt(qint64 position) const
{
    if (position < 0 || position >= m_positions.size())
        return std::nullopt;
    // An entry of -1 stands for a number without a value, so it reads the same as a position past
    // the end.
    const int value = m_positions.at(position);
    return value >= 0 ? std::optional<int>(value) : std::nullopt;
}

int WireTable::toWire(std::optional<int> value) const
{
    // An absent value takes the same -1 as a value the table lacks, so both reach the throw below;
    // the absent one prints as, for example, "UserRole.null".
    const qsizetype position = value ? m_positions.indexOf(*value) : -1;
    if (position < 0) {
        const QString printedValue = value ? printed(*value) : m_typeName + QStringLiteral(".null");
        throw ContractException(printedValue + QStringLiteral(" has no number in ") + m_name + QLatin1Char('.'));
    }
    return int(position);
}

bool WireTable::canSend(int value) const
{
    return m_positions.contains(value);
}

namespace {

// The value at the position of the lookup object `v` (an object, its "id" a number), or the
// fallback; `object` and `key` name it in the error for an unknown position without a fallback.
int readLookupValue(const WireTable &table, const QJsonValue &v, QAnyStringView key)
{
    if (std::optional<int> value = table.valueAt(JsonRead::lookupNumberValue(v, key)))
        return *value;
    if (std::optional<int> fallback = table.fallback())
        return *fallback;
    JsonRead::fail(key, QStringLiteral("a ") + table.name() + QStringLiteral(" with an unknown value"), v);
}

} // namespace

int WireTable::read(const QJsonObject &object, QAnyStringView key) const
{
    return readLookupValue(*this, JsonRead::value(object, key), key);
}

std::optional<int> WireTable::readOrNull(const QJsonObject &object, QAnyStringView key) const
{
    const QJsonValue v = JsonRead::value(object, key);
    if (JsonRead::isNull(v))
        return std::nullopt;
    return readLookupValue(*this, v, key);
}

std::optional<int> WireTable::readIfKnown(const QJsonObject &object, QAnyStringView key) const
{
    const QJsonValue v = JsonRead::value(object, key);
    if (JsonRead::isNull(v))
        return std::nullopt;
    return valueAt(JsonRead::lookupNumberValue(v, key));
}

QList<int> WireTable::readList(const QJsonObject &object, QAnyStringView key) const
{
    QList<int> values;
    JsonRead::forEachObject(object, key, [this, &values](const QJsonObject &item) {
        const QJsonValue id = item.value(QLatin1String("id"));
        // An id that is not a number drops this item alone, and the loop goes on with the rest of
        // the list.
        if (!id.isDouble())
            return;
        // The range is checked on the double, because casting one too large for qint64 is
        // undefined. The fraction is cut first, so 2.9 reads as position 2.
        const double position = std::trunc(id.toDouble());
        if (position < 0 || position >= double(m_positions.size()))
            return;
        if (std::optional<int> value = valueAt(qint64(position)))
            values.append(*value);
    });
    return values;
}

std::optional<QString> WireTable::unknownName(const QJsonObject &object, QAnyStringView key) const
{
    const QJsonValue v = JsonRead::value(object, key);
    if (JsonRead::isNull(v))
        return std::nullopt;
    const QJsonObject lookup = JsonRead::objectValue(v, key);
    if (valueAt(JsonRead::integer(lookup, u"id")))
        return std::nullopt;
    return JsonRead::strOrNull(lookup, u"name");
}

QString wireSetText(const WireTable &table, const QList<int> &values)
{
    QList<int> positions;
    for (int value : values) {
        // Asking first keeps toWire from throwing, so a value without a number is left out of the
        // set instead of failing the query.
        if (table.canSend(value))
            positions.append(table.toWire(value));
    }
    std::sort(positions.begin(), positions.end());
    // std::unique drops only neighbouring repeats, so the sort has to come first: 5, 0, 5, 2
    // becomes 0, 2, 5, 5 and then "0,2,5". Sorting numbers and not texts also puts 10 after 2.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    QStringList parts;
    for (int position : positions)
        parts.append(QString::number(position));
    return parts.join(QLatin1Char(','));
}

} // namespace velmora
