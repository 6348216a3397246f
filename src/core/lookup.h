#pragma once

#include <QHashFunctions>
#include <QString>


namespace velmora {

// A reference value as the server sends it: {id, name}, the name already in the request's
// language. A numeric id arrives as its printed text. Two lookups are equal when their ids are;
// the name does not count.
struct Lookup {
    QString id;
    QString name;

    // "Lookup(id, name)", for logs.
    QString toString() const { return QStringLiteral("Lookup(") + id + QStringLiteral(", ") + name + QLatin1Char(')'); }

    friend bool operator==(const Lookup &a, const Lookup &b) { return a.id == b.id; }
};

inline size_t qHash(const Lookup &lookup, size_t seed = 0) noexcept { return ::qHash(lookup.id, seed); }

} // namespace velmora
