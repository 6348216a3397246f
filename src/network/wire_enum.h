#pragma once

#include "network/json_read.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// The wire table of one enumeration, on plain integers: the position of a value in the table is
// its number on the wire. `WireEnum<E>` below is the typed face of it.
class WireTable {
public:
    // `positions[i]` is the enumeration value (as an integer) sent as i, or -1 for a number this
    // client does not know; `fallback` is the value an unknown number reads as, or -1 for none.
    // `valueNames` names every value of the enumeration, in declaration order.
    WireTable(QString name, QString typeName, QStringList valueNames, QList<int> positions, int fallback = -1);

    // The table's wire name, used in messages ("UserRole", "Permission", "AppPlatform").
    const QString &name() const { return m_name; }
    // The enumeration's own name, used for printing a value ("UserRole", "PermissionKey").
    const QString &typeName() const { return m_typeName; }
    int positionCount() const { return int(m_positions.size()); }
    std::optional<int> fallback() const;

    // The value at a wire position; absent for a negative position, one past the end, or an empty
    // position.
    std::optional<int> valueAt(qint64 position) const;
    // The first position of a value; ContractException
    // "<Type>.<value> has no number in <table>." when it has none (or is absent).
    int toWire(std::optional<int> value) const;
    bool canSend(int value) const;

    QString valueName(int value) const { return m_valueNames.value(value); }
    // "<Type>.<value>", e.g. "UserRole.unknown".
    QString printed(int value) const { return m_typeName + QLatin1Char('.') + valueName(value); }
    int valueCount() const { return int(m_valueNames.size()); }

    // Readers (see the typed ones in JsonRead below).
    int read(const QJsonObject &object, QAnyStringView key) const;
    std::optional<int> readOrNull(const QJsonObject &object, QAnyStringView key) const;
    std::optional<int> readIfKnown(const QJsonObject &object, QAnyStringView key) const;
    QList<int> readList(const QJsonObject &object, QAnyStringView key) const;
    std::optional<QString> unknownName(const QJsonObject &object, QAnyStringView key) const;

private:
    QString m_name;
    QString m_typeName;
    QStringList m_valueNames;
    QList<int> m_positions;
    int m_fallback;
};

// The sorted positions of the values that can be sent, without repeats, joined by commas.
QString wireSetText(const WireTable &table, const QList<int> &values);

// A fixed per-enumeration list of wire positions with an optional fallback. Answers carry a value
// as a lookup object {"id": position, "name": label}; requests and queries carry the bare position.
// `E` must be an enumeration whose values run 0, 1, 2… in declaration order.
template <typename E>
class WireEnum {
public:
    // `valueNames`: every value's name in declaration order ("owner", "admin", …).
    // `positions`: the value sent as each number, or nullopt for a number this client lacks.
    WireEnum(QString name, QString typeName, QStringList valueNames, QList<std::optional<E>> positions,
             std::optional<E> fallback = std::nullopt)
        : m_table(std::move(name), std::move(typeName), std::move(valueNames), toInts(positions),
                  fallback ? int(*fallback) : -1)
    {
    }

    const QString &name() const { return m_table.name(); }
    const WireTable &table() const { return m_table; }
    std::optional<E> fallback() const { return cast(m_table.fallback()); }
    // The value at a wire position, or absent (outside the table or empty).
    std::optional<E> at(qint64 position) const { return cast(m_table.valueAt(position)); }

    // The wire number of a value; ContractException when it has none (`unknown`).
    int toWire(E value) const { return m_table.toWire(int(value)); }
    int toWire(std::optional<E> value) const
    {
        return m_table.toWire(value ? std::optional<int>(int(*value)) : std::nullopt);
    }
    // Whether the server accepts the value (writers leave out those it does not, like `unknown`).
    bool canSend(E value) const { return m_table.canSend(int(value)); }
    // A set of values for a query: the sorted positions of the values that can be sent, without
    // repeats, joined by commas ("0,2,5").
    QString toWireSet(const QList<E> &values) const
    {
        QList<int> ints;
        for (E value : values)
            ints.append(int(value));
        return wireSetText(m_table, ints);
    }

    QString valueName(E value) const { return m_table.valueName(int(value)); }
    // "UserRole.owner"
    QString printed(E value) const { return m_table.printed(int(value)); }
    // The values a picker offers: every value but the one named "unknown", in declaration order.
    QList<E> known() const
    {
        QList<E> values;
        for (int i = 0; i < m_table.valueCount(); ++i) {
            if (m_table.valueName(i) != QLatin1String("unknown"))
                values.append(E(i));
        }
        return values;
    }
    bool isUnknown(E value) const { return valueName(value) == QLatin1String("unknown"); }

private:
    static QList<int> toInts(const QList<std::optional<E>> &positions)
    {
        QList<int> ints;
        ints.reserve(positions.size());
        for (const std::optional<E> &value : positions)
            ints.append(value ? int(*value) : -1);
        return ints;
    }
    static std::optional<E> cast(std::optional<int> value)
    {
        return value ? std::optional<E>(E(*value)) : std::nullopt;
    }

    WireTable m_table;
};

namespace JsonRead {

// The value of the lookup object under `key`: its "id" read with `lookupNumber`. A position
// outside the table or empty gives the fallback; without one, ContractException
// `Expected "<key>" to be a <table> with an unknown value, got object.`
template <typename E>
E wire(const QJsonObject &object, QAnyStringView key, const WireEnum<E> &table)
{
    return E(table.table().read(object, key));
}

// Null or missing gives absent; otherwise as `wire`.
template <typename E>
std::optional<E> wireOrNull(const QJsonObject &object, QAnyStringView key, const WireEnum<E> &table)
{
    const std::optional<int> value = table.table().readOrNull(object, key);
    return value ? std::optional<E>(E(*value)) : std::nullopt;
}

// Null or missing gives absent; otherwise the value at the position, or absent when the position
// is outside the table or empty. The fallback is not used.
template <typename E>
std::optional<E> wireIfKnown(const QJsonObject &object, QAnyStringView key, const WireEnum<E> &table)
{
    const std::optional<int> value = table.table().readIfKnown(object, key);
    return value ? std::optional<E>(E(*value)) : std::nullopt;
}

// A list of lookup objects (null gives an empty list; read with `objects`). Items whose "id" is
// not a number, or whose position is outside the table or empty, are skipped: never fails for an
// unknown value.
template <typename E>
QList<E> wireList(const QJsonObject &object, QAnyStringView key, const WireEnum<E> &table)
{
    QList<E> values;
    for (int value : table.table().readList(object, key))
        values.append(E(value));
    return values;
}

// The server's label of a value this client does not know: the object's "name" (as `strOrNull`)
// when its position is negative, outside the table or empty; absent for a known position or a
// null or missing key. Models keep it so a view can still name the value.
template <typename E>
std::optional<QString> unknownName(const QJsonObject &object, QAnyStringView key, const WireEnum<E> &table)
{
    return table.table().unknownName(object, key);
}

} // namespace JsonRead

} // namespace velmora
