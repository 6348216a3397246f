#include "kit/design_system/app_number_field.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace velmora {

std::optional<qint64> NumberReader::readInteger(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = westernDigits(text.trimmed());
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok); // false past the 64-bit range
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<double> NumberReader::readDecimal(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString trimmed = westernDigits(text.trimmed());
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double read = trimmed.toDouble(&ok);
    return ok && std::isfinite(read) ? std::optional<double>(read) : std::nullopt;
}

std::optional<Money> NumberReader::readMoney(const QString &text, const Currency &currency)
{
    // Read exactly, digit by digit: no detour through a binary double, so long amounts keep their
    // last minor unit.
    const QString s = westernDigits(text).trimmed();
    int i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    QString whole;
    QString fraction;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9')
            (point ? fraction : whole).append(c);
        else if (c == u'.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;

    const int decimals = std::max(0, currency.decimals);
    // Minor units: the whole part, then exactly `decimals` fraction digits; the next digit rounds.
    QString digits = whole + fraction.left(decimals).leftJustified(decimals, u'0');
    const bool roundUp = fraction.size() > decimals && fraction[decimals] >= u'5';
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    bool ok = false;
    qint64 minor = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    if (!digits.isEmpty() && !ok)
        return std::nullopt;
    if (roundUp) {
        if (minor == std::numeric_limits<qint64>::max())
            return std::nullopt;
        ++minor;
    }
    return Money(negative ? -minor : minor, currency);
}

QString percentInput(const std::optional<Rate> &rate)
{
    if (!rate)
        return {};
    // Hundredths of a percent, written with whole numbers only: no rounding of a double.
    const qint64 hundredths = rate->hundredths;
    const qint64 whole = hundredths / 100;
    const qint64 fraction = std::abs(hundredths % 100);
    if (fraction == 0)
        return QString::number(whole);
    const QString sign = hundredths < 0 && whole == 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(whole) + QLatin1Char('.') + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
}

AppNumberField::AppNumberField(const QString &label, int decimals, QWidget *parent) : AppTextField(label, parent)
{
    setMaxLines(1);
    setTextDirection(Qt::LeftToRight);
    // The unit stays at the end of the line in the interface's direction, after the number as a
    // reader of that language reads it; only the digits run left to right.
    setBoxFollowsField(true);
    setDecimals(decimals);
}

void AppNumberField::setDecimals(int decimals)
{
    m_decimals = std::max(0, decimals);
    setKeyboard(m_decimals > 0 ? AppKeyboard::decimal : AppKeyboard::number);
}

} // namespace velmora
