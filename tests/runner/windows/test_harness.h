/*
 * WIN_TEST adds a function to the list behind testCases() through a static TestRegistration, whose
 * constructor runs during static initialization, before main. CHECK and CHECK_EQ pass a failed
 * condition to failCheck as text, and the describe overloads turn the compared values into that
 * text. The macros themselves do not return from the test, so a body must not rely on an earlier
 * check to guard a later line.
 */
#pragma once

// A small test harness for the Win32 tests, which run under Wine where Qt for Windows (and so Qt
// Test) is not available. Each check prints the failing expression with its place; the program
// ends with "N passed, N failed" and a non-zero code when anything failed.

#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace velmora::test {

struct TestCase {
    const char *name;
    std::function<void()> run;
};

// Registrations call this during static initialization, whose order across source files is
// unspecified, so the list has to exist by the first call, whichever file makes it.
std::vector<TestCase> &testCases();
// Counts a failed check of the running test.
void failCheck(const char *file, int line, const std::string &what);

struct TestRegistration {
    TestRegistration(const char *name, std::function<void()> run) { testCases().push_back({name, std::move(run)}); }
};

} // namespace velmora::test

// The second level lets a macro argument expand before ## pastes it.
#define WIN_TEST_CONCAT2(a, b) a##b
#define WIN_TEST_CONCAT(a, b) WIN_TEST_CONCAT2(a, b)
// Declares the function, registers it, then opens its definition, so the body follows the macro
// directly. WIN_TEST(resize) yields a function resize and an object registration_resize.
#define WIN_TEST(name)                                                                              \
    static void name();                                                                             \
    static ::velmora::test::TestRegistration WIN_TEST_CONCAT(registration_, name)(#name, name);     \
    static void name()

#define CHECK(condition)                                                                            \
    do {                                                                                            \
        if (!(condition))                                                                           \
            ::velmora::test::failCheck(__FILE__, __LINE__, #condition);                             \
    } while (false)

// Binding both operands to references first evaluates each expression once, though its value is
// used in the comparison and again in the message.
#define CHECK_EQ(actual, expected)                                                                  \
    do {                                                                                            \
        const auto &actual_value_ = (actual);                                                       \
        const auto &expected_value_ = (expected);                                                   \
        if (!(actual_value_ == expected_value_))                                                    \
            ::velmora::test::failCheck(__FILE__, __LINE__,                                          \
                                       std::string(#actual " == " #expected " (got ")               \
                                           + ::velmora::test::describe(actual_value_) + ", expected " \
                                           + ::velmora::test::describe(expected_value_) + ")");     \
    } while (false)

namespace velmora::test {

inline std::string describe(const std::string &text) { return "\"" + text + "\""; }
inline std::string describe(const char *text) { return describe(std::string(text)); }
inline std::string describe(bool value) { return value ? "true" : "false"; }
template <typename T>
std::string describe(const T &value)
{
    // Types with no printable form still work in CHECK_EQ, which needs only ==. Numbers and
    // enumerators go through long long, so 1.5 appears as 1 in the message while the comparison
    // uses the full value.
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return std::to_string(static_cast<long long>(value));
    else
        return "<value>";
}
template <typename T>
std::string describe(const std::vector<T> &values)
{
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        out += (i ? ", " : "") + describe(values[i]);
    return out + "]";
}

} // namespace velmora::test
