#pragma once

// The query parameters of a module page's location, as its page state reads them.
//
// `pageQueryProvider` holds the empty query everywhere but in a module page's own nested scope,
// where the router puts the page's query (`pageQueryScope`, given as the route's scope). A
// provider that reads it lists it in its dependencies, so it gets its own instance per page, and
// every visit with another query starts from fresh state. A page's choices (tabs, filters,
// periods) are `QueryChoiceProvider`s: they start from the query and are never written back into
// the location; links that open a page on a choice write the same keys with the route builders.
//
//     inline const QueryChoiceProvider<bool> stockLowOnlyProvider{
//         [](const PageQuery &query) { return query.flag(QStringLiteral("low")); }, {.name = "stockLowOnlyProvider"}};
//     inline const QueryChoiceProvider<BookingsTab> bookingsTabProvider{[](const PageQuery &query) {
//         return query.named<BookingsTab>(QStringLiteral("tab"), allBookingsTabs(), &bookingsTabName)
//             .value_or(BookingsTab::upcoming);
//     }};
//
// Malformed values never fail: they read as absent (false for `flag`, nothing for `namedSet`).

#include "platform/routing/route_table.h"
#include "platform/state/providers.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

// A period of whole days, both ends included, read from a page's "from" and "to".
struct QueryPeriod {
    QDate from;
    QDate to;

    friend bool operator==(const QueryPeriod &, const QueryPeriod &) = default;
};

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

    // True when the value of `key` is exactly "1" (not "true", not "01").
    bool flag(const QString &key) const { return m_parameters.value(key) == QStringLiteral("1"); }

    // The first of `values` whose name (`nameOf`, giving a QString) equals the value of `key`
    // exactly (case counts); absent when the key is missing or no name matches.
    template <typename E, typename NameOf>
    std::optional<E> named(const QString &key, const QList<E> &values, NameOf nameOf) const
    {
        const auto found = m_parameters.constFind(key);
        if (found == m_parameters.constEnd())
            return std::nullopt;
        for (const E &value : values) {
            if (std::invoke(nameOf, value) == *found)
                return value;
        }
        return std::nullopt;
    }

    // The values named in "status": its text (empty when missing) split at every comma, and for
    // each part in order every one of `values` whose name equals it exactly. Each value once, in
    // the order of its first appearance; empty parts and unknown names add nothing.
    template <typename E, typename NameOf>
    QList<E> namedSet(const QList<E> &values, NameOf nameOf) const
    {
        QList<E> chosen;
        for (const QString &part : m_parameters.value(QStringLiteral("status")).split(QLatin1Char(','))) {
            for (const E &value : values) {
                if (std::invoke(nameOf, value) == part && !chosen.contains(value))
                    chosen.append(value);
            }
        }
        return chosen;
    }

    // "from" and "to" read as strict YYYY-MM-DD days; present only when both are real days and
    // "to" is not before "from" (the same day is a one-day period).
    std::optional<QueryPeriod> period() const;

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

// A choice of a page that starts from the page's query: `build` reads the query with the reader,
// and reads it again whenever the query changes (a navigation to the same page with another
// query), so a choice the member made lasts until then.
template <typename T>
class QueryChoice final : public Notifier<T> {
public:
    using Reader = std::function<T(const PageQuery &)>;

    explicit QueryChoice(Reader reader) : m_reader(std::move(reader)) {}
    T build(Ref ref) override { return m_reader(ref.watch(pageQueryProvider)); }
    // Replaces the choice (the location stays as it is); gives the value set.
    T set(T value)
    {
        this->setState(value);
        return value;
    }

private:
    Reader m_reader;
};

// One page choice: released when no view shows it, and listing `pageQueryProvider` among its
// dependencies (added to whatever `options` give), so every module page has its own.
template <typename T>
class QueryChoiceProvider final : public NotifierProvider<QueryChoice<T>> {
public:
    using ReaderFn = T (*)(const PageQuery &);

    explicit QueryChoiceProvider(ReaderFn reader, ProviderOptions options = {})
        : NotifierProvider<QueryChoice<T>>([reader] { return std::make_unique<QueryChoice<T>>(reader); },
                                           choiceOptions(std::move(options))) {}

private:
    static ProviderOptions choiceOptions(ProviderOptions options)
    {
        options.autoDispose = true;
        options.dependencies.push_back(&pageQueryProvider);
        return options;
    }
};

} // namespace velmora
