#pragma once

// The values that travel over the engine's channels. Plain standard C++ so that the Windows runner
// can use it without Qt.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace velmora::engine {

class EncodableValue;

using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<EncodableValue, EncodableValue>;
using EncodableBytes = std::vector<std::uint8_t>;

// One value of the standard codec. The kinds are kept apart: the integer 1 and the text "true"
// are not booleans, and an integer is not a double.
class EncodableValue {
public:
    using Variant = std::variant<std::monostate, bool, std::int64_t, double, std::string,
                                 EncodableBytes, EncodableList, EncodableMap>;

    EncodableValue() = default;
    EncodableValue(std::monostate) {}
    EncodableValue(bool flag) : m_value(flag) {}
    EncodableValue(int number) : m_value(std::int64_t(number)) {}
    EncodableValue(std::int64_t number) : m_value(number) {}
    EncodableValue(double number) : m_value(number) {}
    EncodableValue(std::string text) : m_value(std::move(text)) {}
    // Without this, a string literal would become a boolean.
    EncodableValue(const char *text) : m_value(std::string(text)) {}
    EncodableValue(EncodableBytes bytes) : m_value(std::move(bytes)) {}
    EncodableValue(EncodableList list) : m_value(std::move(list)) {}
    EncodableValue(EncodableMap map) : m_value(std::move(map)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }

    template <typename T>
    bool is() const
    {
        return std::holds_alternative<T>(m_value);
    }
    // The value as T, or nullptr when it holds another kind.
    template <typename T>
    const T *get() const
    {
        return std::get_if<T>(&m_value);
    }
    const Variant &variant() const { return m_value; }

    // Values of different kinds are never equal; kinds order by their position above. Doubles
    // are in a total order: NaN equals NaN and comes after every number.
    friend bool operator==(const EncodableValue &a, const EncodableValue &b);
    friend bool operator<(const EncodableValue &a, const EncodableValue &b);

private:
    Variant m_value;
};

// A readable form for logs and test failures, e.g. {"a": [1, 2.5, true, null]}.
std::string toDebugString(const EncodableValue &value);

} // namespace velmora::engine
