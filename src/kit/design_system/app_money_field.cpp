#include "kit/design_system/app_money_field.h"

#include <limits>

namespace velmora {

AppMoneyField::AppMoneyField(const QString &label, const Currency &currency, QWidget *parent)
    : AppTextField(label, parent)
{
    setTextDirection(Qt::LeftToRight);
    setMaxLines(1);
    setCurrency(currency);
}

void AppMoneyField::setCurrency(const Currency &currency)
{
    m_currency = currency;
    setKeyboard(currency.decimals > 0 ? AppKeyboard::decimal : AppKeyboard::number);
    setSuffixText(currency.symbol);
    setInputFormatters({numberInputFormatter(currency.decimals)});
}

std::optional<Money> AppMoneyField::parse(const QString &text, const Currency &currency)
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
        if (c >= u'0' && c <= u'9') {
            (point ? fraction : whole).append(c);
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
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

QString AppMoneyField::format(const std::optional<Money> &amount)
{
    if (!amount)
        return {};
    const int decimals = std::max(0, amount->currency().decimals);
    qint64 unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    const qint64 minor = amount->amount();
    const bool negative = minor < 0;
    // Work on the magnitude as unsigned so the most negative amount does not overflow.
    const quint64 magnitude = negative ? quint64(0) - quint64(minor) : quint64(minor);
    const quint64 major = magnitude / quint64(unit);
    const quint64 rest = magnitude % quint64(unit);
    QString text = QString::number(major);
    if (rest != 0)
        text += u'.' + QString::number(rest).rightJustified(decimals, u'0');
    return negative ? u'-' + text : text;
}

} // namespace velmora
