#pragma once

// The query parameters of a module page's location, as its page state reads them.
//
// `pageQueryProvider` holds the empty query everywhere but in a module page's own nested scope,
// where the router puts the page's query (`pageQueryScope`, given as the route's scope). A
// provider that reads it lists it in its dependencies, so it gets its own instance per page, and
// every visit with another query starts from fresh state:
//
//     inline const StateProvider<BookingsTab> bookingsTabProvider{
//         [](Ref ref) { return tabFrom(ref.watch(pageQueryProvider)); },
//         {.autoDispose = true, .dependencies = {&pageQueryProvider}}};

#include "platform/routing/route_table.h"
#include "platform/state/providers.h"

#include <QMap>
#include <QString>

#include <optional>

namespace velmora {

// One value per key. Equal when the same keys hold the same values, whatever their order.
class PageQuery {
public:
    PageQuery() = default;
    explicit PageQuery(QMap<QString, QString> parameters) : m_parameters(std::move(parameters)) {}

    // The raw (decoded) value of `key`, or absent.
    std::optional<QString> operator[](const QString &key) const
    {
        const auto found = m_parameters.constFind(key);
        return found == m_parameters.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    const QMap<QString, QString> &parameters() const { return m_parameters; }
    bool isEmpty() const { return m_parameters.isEmpty(); }

    friend bool operator==(const PageQuery &a, const PageQuery &b) { return a.m_parameters == b.m_parameters; }

private:
    QMap<QString, QString> m_parameters;
};

// Combines the (key, value) pairs without regard to their order.
size_t qHash(const PageQuery &query, size_t seed = 0) noexcept;

inline const Provider<PageQuery> pageQueryProvider{[](Ref) { return PageQuery(); },
                                                   {.name = "pageQuery", .scoped = true}};

// The scope of a module page: `pageQueryProvider` overridden with the query of its location.
std::vector<Override> pageQueryScope(const RouteMatch &match);

} // namespace velmora
