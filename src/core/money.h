#pragma once

#include <QHashFunctions>
#include <QString>

#include <compare>
#include <cstdint>

namespace velmora {

// A currency as the backend names it. Its code is its identity: symbol and decimals do not count
// for equality or hashing.
struct Currency {
    QString currencyCode;
    QString symbol;
    int decimals = 2;

    friend bool operator==(const Currency &a, const Currency &b) { return a.currencyCode == b.currencyCode; }
    QString toString() const { return currencyCode; }
};

inline size_t qHash(const Currency &currency, size_t seed = 0) noexcept
{
    return ::qHash(currency.currencyCode, seed);
}

// An exact amount in minor units of one currency. Combining or comparing amounts of two
// currencies is a programming error and throws std::invalid_argument. Adding, subtracting and
// negating are checked: a result that does not fit 64 bits throws std::overflow_error, never a
// wrapped figure.
class Money {
public:
    // The largest amount, in minor units either side of zero, that the program takes in from a
    // person or from the server: 10^17 - 1 (999,999,999,999,999.99 with two decimals). Ninety-two
    // such amounts still add up inside 64 bits, so the sums the program makes (a plan's rows
    // against its total, an instalment less what was paid) never overflow.
    static constexpr std::int64_t largest = 99'999'999'999'999'999;

    Money() = default;
    Money(std::int64_t amount, Currency currency) : m_amount(amount), m_currency(std::move(currency)) {}

    // The major-unit number times 10^decimals, rounded half away from zero. A number whose minor
    // units do not fit 64 bits (or that is not a number) throws std::out_of_range.
    static Money fromMajor(double major, const Currency &currency);
    static Money zero(const Currency &currency) { return Money(0, currency); }
    // Sum of amounts that are all in `currency`; zero for none.
    template <typename Range>
    static Money sum(const Range &amounts, const Currency &currency)
    {
        Money total = zero(currency);
        for (const Money &m : amounts)
            total = total + m;
        return total;
    }

    std::int64_t amount() const { return m_amount; }
    const Currency &currency() const { return m_currency; }
    // The amount in major units, as the wire carries it.
    double majorUnits() const;
    bool isPositive() const { return m_amount > 0; }
    bool isZero() const { return m_amount == 0; }
    bool isNegative() const { return m_amount < 0; }
    // Whether the amount is within `largest` either side of zero.
    bool isWithinLargest() const { return m_amount >= -largest && m_amount <= largest; }

    Money operator+(const Money &other) const;
    Money operator-(const Money &other) const;
    Money operator-() const;
    Money &operator+=(const Money &other) { return *this = *this + other; }
    Money &operator-=(const Money &other) { return *this = *this - other; }

    int compareTo(const Money &other) const;
    bool operator<(const Money &other) const { return compareTo(other) < 0; }
    bool operator<=(const Money &other) const { return compareTo(other) <= 0; }
    bool operator>(const Money &other) const { return compareTo(other) > 0; }
    bool operator>=(const Money &other) const { return compareTo(other) >= 0; }
    // The receiver when it is at least `other`, else `other`.
    Money max(const Money &other) const { return *this >= other ? *this : other; }

    friend bool operator==(const Money &a, const Money &b)
    {
        return a.m_amount == b.m_amount && a.m_currency == b.m_currency;
    }

    // "CODE minorUnits", for logs.
    QString toString() const;

private:
    void requireSameCurrency(const Money &other) const;

    std::int64_t m_amount = 0;
    Currency m_currency;
};

inline size_t qHash(const Money &money, size_t seed = 0) noexcept
{
    return qHashMulti(seed, money.amount(), money.currency());
}

// A percentage in hundredths of a percent: 10000 is 100 %.
struct Rate {
    int hundredths = 0;

    // The percent number times 100, rounded half away from zero. A number whose hundredths do not
    // fit an int (or that is not a number) throws std::out_of_range.
    static Rate fromPercent(double percent);
    double percent() const { return hundredths / 100.0; }

    friend bool operator==(Rate, Rate) = default;
    friend auto operator<=>(Rate, Rate) = default;
    // "15.00%", for logs.
    QString toString() const;
};

inline size_t qHash(Rate rate, size_t seed = 0) noexcept { return ::qHash(rate.hundredths, seed); }

} // namespace velmora
