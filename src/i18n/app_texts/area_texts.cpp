/*
 * Decides whether a locale or widget takes the Arabic or the English texts, and passes that choice
 * on to the plural rules as a language name.
 */
#include "i18n/app_texts/area_texts.h"

#include "i18n/localization/kit_localizations.h"
#include "i18n/localization/plural_rules.h"

#include <QWidget>

#include <stdexcept>

namespace velmora {

bool appTextsAreArabic(const QLocale &locale)
{
    // Compares the bare language code: ar_EG gives true, while fr_FR matches neither test and
    // throws with its name in the message.
    const QString code = languageCodeOf(locale);
    if (code == QLatin1String("ar"))
        return true;
    if (code == QLatin1String("en"))
        return false;
    throw std::logic_error(QStringLiteral("The app localizations delegate failed to load the unsupported "
                                          "locale \"%1\": only \"en\" and \"ar\" are supported.")
                               .arg(locale.name())
                               .toStdString());
}

bool appTextsAreArabic(const QWidget *widget)
{
    if (!widget)
        throw std::logic_error("The app's texts need a widget to know their language.");
    return appTextsAreArabic(widget->locale());
}

// The flag has two values, so the plural rules receive "ar" or "en" and no other name.
QString appPluralText(bool arabic, qint64 count, const PluralTextForms &forms, const QString &n, const QString &value)
{
    static const QString english = QStringLiteral("en");
    static const QString arabicName = QStringLiteral("ar");
    return pluralText(arabic ? arabicName : english, count, forms, n, value);
}

} // namespace velmora
