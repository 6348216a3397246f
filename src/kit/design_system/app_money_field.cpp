/*
 * Ties a number field to a currency and turns amounts into the plain text the field starts with,
 * working in integers throughout so that no digit is lost to rounding.
 */
#include "kit/design_system/app_money_field.h"

namespace velmora {

AppMoneyField::AppMoneyField(const QString &label, const Currency &currency, QWidget *parent)
    : AppNumberField(label, currency.decimals, parent)
{
    setCurrency(currency);
}

void AppMoneyField::setCurrency(const Currency &currency)
{
    m_currency = currency;
    setDecimals(currency.decimals);
    setUnit(currency.symbol);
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
    // The padding keeps leading zeros: with 2 decimals, 1205 splits into 12 and 5 and gives
    // "12.05". 150000 gives "1500", and -50 gives "-0.50".
    if (rest != 0)
        text += u'.' + QString::number(rest).rightJustified(decimals, u'0');
    return negative ? u'-' + text : text;
}

} // namespace velmora
