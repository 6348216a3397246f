#include "core/money.h"

#include <cmath>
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

Money Money::fromMajor(double major, const Currency &currency)
{
    // std::round rounds halves away from zero. 19.99 * 100 is 1998.9999…, which rounds to 1999.
    return Money(static_cast<std::int64_t>(std::round(major * powerOfTen(currency.decimals))), currency);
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

Money Money::operator+(const Money &other) const
{
    requireSameCurrency(other);
    return Money(m_amount + other.m_amount, m_currency);
}

Money Money::operator-(const Money &other) const
{
    requireSameCurrency(other);
    return Money(m_amount - other.m_amount, m_currency);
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
    return Rate{static_cast<int>(std::round(percent * 100))};
}

QString Rate::toString() const
{
    return QString::number(hundredths / 100.0, 'f', 2) + QLatin1Char('%');
}

} // namespace velmora
