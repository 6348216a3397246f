/*
 * Gives EncodableValue its equality, its ordering and its debug text. Both comparisons first look
 * at which kind each side holds, then visit the left value and read the right one as the same
 * type. Lists and maps compare their items through the same two operators, so nested values
 * recurse. The ordering also sorts and finds the keys of an EncodableMap, so it has to agree with
 * equality. The debug text grows in one string that a recursive helper appends to.
 */
#include "platform/engine/encodable_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace velmora::engine {
namespace {

// Only quotes and backslashes are escaped; a line break in the text goes out as it is.
void appendQuoted(std::string &out, const std::string &text)
{
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
}

void append(std::string &out, const EncodableValue &value)
{
    if (value.isNull()) {
        out += "null";
    } else if (const bool *b = value.get<bool>()) {
        out += *b ? "true" : "false";
    } else if (const std::int64_t *i = value.get<std::int64_t>()) {
        out += std::to_string(*i);
    } else if (const double *d = value.get<double>()) {
        char buffer[32];
        // Seventeen significant digits tell different finite doubles apart, and a long result such
        // as -2.2250738585072014e-308 takes 24 characters, so it fits the buffer.
        std::snprintf(buffer, sizeof buffer, "%.17g", *d);
        // The n in the search matches nan and inf, which stay bare; 1e+20 is kept for its e, while
        // 3 becomes 3.0.
        std::string text(buffer);
        // Keep a double recognisable as one: 1 and 1.0 are different values here.
        if (text.find_first_of(".eEn") == std::string::npos)
            text += ".0";
        out += text;
    } else if (const std::string *s = value.get<std::string>()) {
        appendQuoted(out, *s);
    } else if (const EncodableBytes *bytes = value.get<EncodableBytes>()) {
        out += "bytes(" + std::to_string(bytes->size()) + ")";
    } else if (const EncodableList *list = value.get<EncodableList>()) {
        out += '[';
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (i)
                out += ", ";
            append(out, (*list)[i]);
        }
        out += ']';
    } else if (const EncodableMap *map = value.get<EncodableMap>()) {
        out += '{';
        bool first = true;
        for (const auto &[key, item] : *map) {
            if (!first)
                out += ", ";
            first = false;
            append(out, key);
            out += ": ";
            append(out, item);
        }
        out += '}';
    }
}

// Doubles in a total order, so that map keys stay a strict weak ordering: every NaN is equal to
// every other NaN and after every number (`<` alone makes a NaN equivalent to everything, which
// collapses a map).
bool sameDouble(double a, double b)
{
    return std::isnan(a) ? std::isnan(b) : a == b;
}
bool doubleBefore(double a, double b)
{
    // A NaN is not even before another NaN, so two of them count as the same map key.
    if (std::isnan(a))
        return false;
    return std::isnan(b) || a < b;
}

} // namespace

bool operator==(const EncodableValue &a, const EncodableValue &b)
{
    if (a.m_value.index() != b.m_value.index())
        return false;
    // The list branch gives std::equal both ends, so differing lengths are unequal. The map branch
    // gives only the start of the right side and must compare sizes first, or the walk could run
    // past a shorter map.
    return std::visit(
        [&b](const auto &left) {
            using T = std::decay_t<decltype(left)>;
            const T &right = std::get<T>(b.m_value);
            if constexpr (std::is_same_v<T, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<T, EncodableList>)
                return std::equal(left.begin(), left.end(), right.begin(), right.end());
            else if constexpr (std::is_same_v<T, EncodableMap>)
                return left.size() == right.size()
                    && std::equal(left.begin(), left.end(), right.begin(),
                                  [](const auto &x, const auto &y) {
                                      return x.first == y.first && x.second == y.second;
                                  });
            else if constexpr (std::is_same_v<T, double>)
                return sameDouble(left, right);
            else
                return left == right;
        },
        a.m_value);
}

bool operator<(const EncodableValue &a, const EncodableValue &b)
{
    // The kind decides before the content: the integer 5 sorts before the double 1.5. Equal kinds
    // are also what lets std::get below succeed instead of throwing.
    if (a.m_value.index() != b.m_value.index())
        return a.m_value.index() < b.m_value.index();
    return std::visit(
        [&b](const auto &left) {
            using T = std::decay_t<decltype(left)>;
            const T &right = std::get<T>(b.m_value);
            if constexpr (std::is_same_v<T, std::monostate>)
                return false;
            else if constexpr (std::is_same_v<T, EncodableList>)
                return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
            else if constexpr (std::is_same_v<T, EncodableMap>)
                return std::lexicographical_compare(
                    left.begin(), left.end(), right.begin(), right.end(),
                    [](const auto &x, const auto &y) {
                        // Values count only when neither key is before the other: {"a": 1} sorts
                        // before {"a": 2}, but after {"A": 9}.
                        return x.first < y.first || (!(y.first < x.first) && x.second < y.second);
                    });
            else if constexpr (std::is_same_v<T, double>)
                return doubleBefore(left, right);
            else
                return left < right;
        },
        a.m_value);
}

std::string toDebugString(const EncodableValue &value)
{
    std::string out;
    append(out, value);
    return out;
}

} // namespace velmora::engine
