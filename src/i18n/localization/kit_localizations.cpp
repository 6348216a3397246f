/*
 * Gives the kit's texts in English or Arabic and picks the string set for a locale. The form table
 * expands the same definition lines as the enumeration in the header, so a text's enumerator is
 * also its index in the table. A widget leads to its locale, the locale to a language code, and
 * the code to one of two shared sets. Only the wait sentence is written per class, because its
 * wording depends on the count and goes through `pluralText`.
 */
#include "i18n/localization/kit_localizations.h"

#include "i18n/localization/plural_rules.h"
#include "i18n/localization/text_table.h"

#include <QWidget>

#include <stdexcept>

namespace velmora {
namespace {

// Every fixed kit text, indexed by KitText.
constexpr TextForms kitForms[] = {
#define VELMORA_TEXT(name, english, arabic) {english, arabic},
#define VELMORA_TEXT1(name, english, arabic) {english, arabic},
#define VELMORA_TEXT2(name, english, arabic) {english, arabic},
#include "i18n/localization/kit_texts.def"
#undef VELMORA_TEXT
#undef VELMORA_TEXT1
#undef VELMORA_TEXT2
};

} // namespace

QString VelmoraKitLocalizations::text(KitText id) const
{
    // The index stays in range only while the table and `KitText` expand the same macros; a new
    // kind of text macro has to be added to both, or the later texts shift.
    return kitForms[static_cast<int>(id)].in(m_arabic);
}

const VelmoraKitLocalizations &VelmoraKitLocalizations::of(const QWidget *widget)
{
    if (!widget)
        throw std::logic_error("VelmoraKitLocalizations::of needs a widget.");
    // A widget with a locale other than English or Arabic also ends in a throw here, so
    // `isSupported` must hold for a locale before widgets get it.
    return lookupVelmoraKitLocalizations(widget->locale());
}

bool VelmoraKitLocalizations::isSupported(const QLocale &locale)
{
    const QString code = languageCodeOf(locale);
    return code == QLatin1String("en") || code == QLatin1String("ar");
}

// English

QString VelmoraKitLocalizationsEn::failureTooManyAttempts(qint64 count, const QString &formatted) const
{
    // The one form spells out its number and ignores `formatted`; a count of 5 with "5" gives "5
    // minutes", and 0 takes the other form.
    const QString wait = pluralText(localeName(), count,
                                    {.one = QStringLiteral("1 minute"),
                                     .other = formatted + QStringLiteral(" minutes")});
    return QStringLiteral("Too many attempts — try again in ") + wait + QLatin1Char('.');
}

// Arabic

QString VelmoraKitLocalizationsAr::failureTooManyAttempts(qint64 count, const QString &formatted) const
{
    // zero and many are not given: 0 and 11 to 99 minutes read with the other form.
    const QString wait = pluralText(localeName(), count,
                                    {.one = QStringLiteral("دقيقة واحدة"),
                                     .two = QStringLiteral("دقيقتين"),
                                     .few = formatted + QStringLiteral(" دقائق"),
                                     .other = formatted + QStringLiteral(" دقيقة")});
    // For a count of 2 the wait is the dual word, which carries the number itself; 3 to 10 take
    // the few form with `formatted` in front.
    return QStringLiteral("محاولات كثيرة — حاول مرة أخرى بعد ") + wait + QLatin1Char('.');
}

QString languageCodeOf(const QLocale &locale)
{
    return QLocale::languageToCode(locale.language());
}

QString languageName(const QString &languageCode)
{
    return languageCode == QLatin1String("ar") ? QStringLiteral("العربية") : QStringLiteral("English");
}

const VelmoraKitLocalizations &lookupVelmoraKitLocalizations(const QLocale &locale)
{
    // Both sets are built on the first call and live until the program ends, so callers may keep
    // the returned reference.
    static const VelmoraKitLocalizationsEn english;
    static const VelmoraKitLocalizationsAr arabic;
    const QString code = languageCodeOf(locale);
    if (code == QLatin1String("ar"))
        return arabic;
    if (code == QLatin1String("en"))
        return english;
    throw std::logic_error(
        QStringLiteral("The kit localizations delegate failed to load the unsupported locale \"%1\": "
                       "only \"en\" and \"ar\" are supported.")
            .arg(locale.name())
            .toStdString());
}

} // namespace velmora
