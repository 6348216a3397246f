#include "core/money.h"

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace velmora {

namespace {
double powerOfTen(int decimals)
{
    double factor = 1;
    for (int i = 0; i < decimals; ++i)
        factor *= 10;
    return factor;
}
} // namespace

namespace {
// `value` rounded half away from zero, when the result fits `Int`. Converting a double outside
// the range of an integer type is undefined, so the range is checked on the double first: the
// bounds are powers of two, which a double holds exactly (-2^63 fits, 2^63 does not).
template <typename Int>
std::optional<Int> roundedTo(double value)
{
    const double rounded = std::round(value);
    constexpr double low = double(std::numeric_limits<Int>::min());
    constexpr double high = -low; // one past the largest value
    if (!(rounded >= low && rounded < high)) // NaN fails both
        return std::nullopt;
    return static_cast<Int>(rounded);
}
} // namespace

Money Money::fromMajor(double major, const Currency &currency)
{
    // std::round rounds halves away from zero. 19.99 * 100 is 1998.9999…, which rounds to 1999.
    const std::optional<std::int64_t> minor = roundedTo<std::int64_t>(major * powerOfTen(currency.decimals));
    if (!minor) {
        throw std::out_of_range(QStringLiteral("%1 %2 does not fit 64-bit minor units.")
                                    .arg(QString::number(major, 'g', 17), currency.currencyCode)
                                    .toStdString());
    }
    return Money(*minor, currency);
}

double Money::majorUnits() const
{
    return static_cast<double>(m_amount) / powerOfTen(m_currency.decimals);
}

void Money::requireSameCurrency(const Money &other) const
{
    if (!(m_currency == other.m_currency)) {
        throw std::invalid_argument(
            (QStringLiteral("Cannot combine ") + m_currency.toString() + QStringLiteral(" with ")
             + other.m_currency.toString() + QLatin1Char('.'))
                .toStdString());
    }
}

namespace {
[[noreturn]] void throwMoneyOverflow(const Money &a, const char *operation, const Money &b)
{
    throw std::overflow_error((a.toString() + QLatin1Char(' ') + QLatin1String(operation) + QLatin1Char(' ')
                               + QString::number(b.amount()) + QStringLiteral(" does not fit 64-bit minor units."))
                                  .toStdString());
}
} // namespace

Money Money::operator+(const Money &other) const
{
    requireSameCurrency(other);
    std::int64_t sum = 0;
    if (__builtin_add_overflow(m_amount, other.m_amount, &sum))
        throwMoneyOverflow(*this, "+", other);
    return Money(sum, m_currency);
}

Money Money::operator-(const Money &other) const
{
    requireSameCurrency(other);
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(m_amount, other.m_amount, &difference))
        throwMoneyOverflow(*this, "-", other);
    return Money(difference, m_currency);
}

Money Money::operator-() const
{
    return Money::zero(m_currency) - *this;
}

int Money::compareTo(const Money &other) const
{
    requireSameCurrency(other);
    return m_amount < other.m_amount ? -1 : (m_amount > other.m_amount ? 1 : 0);
}

QString Money::toString() const
{
    return m_currency.currencyCode + QLatin1Char(' ') + QString::number(m_amount);
}

Rate Rate::fromPercent(double percent)
{
    const std::optional<int> hundredths = roundedTo<int>(percent * 100);
    if (!hundredths) {
        throw std::out_of_range(
            QStringLiteral("%1 % does not fit a rate in hundredths.").arg(QString::number(percent, 'g', 17)).toStdString());
    }
    return Rate{*hundredths};
}

QString Rate::toString() const
{
    return QString::number(hundredths / 100.0, 'f', 2) + QLatin1Char('%');
}

} // namespace velmora
