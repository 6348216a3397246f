/*
 * Turns the text of form fields into numbers and remembers, by field key, which texts could not be
 * read. Each reading ends in `check`, which marks the key when there is no value; `error` then
 * puts that mark ahead of whatever the submitted form's failure says about the field.
 */
#include "shared/widgets/number_reader.h"

#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_text_field.h"
#include "i18n/localization/kit_localizations.h"

#include <QRegularExpression>

#include <cmath>

namespace velmora {

std::optional<qint64> NumberReader::integer(const QString &text, const QString &fieldKey)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = westernDigits(text.trimmed());
    std::optional<qint64> value;
    // The pattern knows only 0 to 9, so other digits have to be converted before it is applied.
    if (whole.match(trimmed).hasMatch()) {
        bool ok = false;
        const qint64 number = trimmed.toLongLong(&ok); // false past the 64-bit range
        if (ok)
            value = number;
    }
    return check(value, fieldKey);
}

std::optional<double> NumberReader::decimal(const QString &text, const QString &fieldKey)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString trimmed = westernDigits(text.trimmed());
    std::optional<double> value;
    if (number.match(trimmed).hasMatch()) {
        bool ok = false;
        const double read = trimmed.toDouble(&ok);
        if (ok && std::isfinite(read))
            value = read;
    }
    return check(value, fieldKey);
}

std::optional<Money> NumberReader::money(const QString &text, const Currency &currency, const QString &fieldKey)
{
    return check(AppMoneyField::parse(text, currency), fieldKey);
}

std::optional<QString> NumberReader::error(const AppLocalizations &texts, const FailurePtr &failure,
                                           const QString &fieldKey, const ReasonMessages &messages) const
{
    if (m_unreadable.contains(fieldKey))
        return texts.enterANumber();
    // The kit's texts are looked up by the locale of `texts`, so both sentences come in one
    // language.
    const VelmoraKitLocalizations &kit = lookupVelmoraKitLocalizations(QLocale(texts.localeName()));
    return FailureText::fieldError(kit, failure, fieldKey, messages);
}

QString percentInput(const std::optional<Rate> &rate)
{
    if (!rate)
        return {};
    // Hundredths of a percent, written with whole numbers only: no rounding of a double.
    const qint64 hundredths = rate->hundredths;
    // 1250 gives 12 and 50, so "12.50"; 1500 has no fraction and gives "15".
    const qint64 whole = hundredths / 100;
    const qint64 fraction = std::abs(hundredths % 100);
    if (fraction == 0)
        return QString::number(whole);
    // Division drops the sign when the whole part is 0: -5 gives 0 and 5, and needs the "-" added
    // to become "-0.05". For -1250 the whole part, -12, carries it.
    const QString sign = hundredths < 0 && whole == 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(whole) + QLatin1Char('.') + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
}

} // namespace velmora
