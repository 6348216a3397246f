#include "i18n/app_texts/app_localizations.h"

#include "i18n/localization/kit_localizations.h"
#include "i18n/localization/plural_rules.h"

#include <QWidget>

#include <stdexcept>

namespace velmora {
namespace {

// Every fixed app text, indexed by AppTextId.
constexpr TextForms appForms[] = {
#define VELMORA_TEXT(name, english, arabic) {english, arabic},
#define VELMORA_TEXT1(name, english, arabic) {english, arabic},
#define VELMORA_TEXT2(name, english, arabic) {english, arabic},
#define VELMORA_PLURAL(name, english, arabic)
#define VELMORA_PLURAL1(name, english, arabic)
#define VELMORA_LABEL_PLURAL(name, english, arabic)
#include "i18n/app_texts/app_texts.def"
#include "i18n/app_texts/app_texts_undef.h"
};

// Every plural app text, indexed by AppPlural.
constexpr PluralTextTable appPlurals[] = {
#define VELMORA_TEXT(name, english, arabic)
#define VELMORA_TEXT1(name, english, arabic)
#define VELMORA_TEXT2(name, english, arabic)
#define VELMORA_PLURAL(name, english, arabic) {{VELMORA_FORMS english}, {VELMORA_FORMS arabic}},
#define VELMORA_PLURAL1(name, english, arabic) {{VELMORA_FORMS english}, {VELMORA_FORMS arabic}},
#define VELMORA_LABEL_PLURAL(name, english, arabic) {{VELMORA_FORMS english}, {VELMORA_FORMS arabic}},
#include "i18n/app_texts/app_texts.def"
#include "i18n/app_texts/app_texts_undef.h"
};

// A plural text without its one or other form in either language does not compile.
#define VELMORA_TEXT(name, english, arabic)
#define VELMORA_TEXT1(name, english, arabic)
#define VELMORA_TEXT2(name, english, arabic)
#define VELMORA_PLURAL(name, english, arabic) \
    static_assert(PluralTextForms{VELMORA_FORMS english}.complete() && PluralTextForms{VELMORA_FORMS arabic}.complete(), \
                  #name ": a plural text needs its one and other forms in English and Arabic");
#define VELMORA_PLURAL1(name, english, arabic) VELMORA_PLURAL(name, english, arabic)
#define VELMORA_LABEL_PLURAL(name, english, arabic) VELMORA_PLURAL(name, english, arabic)
#include "i18n/app_texts/app_texts.def"
#include "i18n/app_texts/app_texts_undef.h"

} // namespace

QString AppLocalizations::text(AppTextId id) const
{
    return appForms[static_cast<int>(id)].in(m_arabic);
}

const PluralTextForms &AppLocalizations::pluralForms(AppPlural id) const
{
    return appPlurals[static_cast<int>(id)].in(m_arabic);
}

QString AppLocalizations::plural(AppPlural id, qint64 count, const QString &n, const QString &value) const
{
    return pluralText(m_localeName, count, pluralForms(id), n, value);
}

const AppLocalizations &AppLocalizations::of(const QWidget *widget)
{
    if (!widget)
        throw std::logic_error("AppLocalizations::of needs a widget.");
    return lookupAppLocalizations(widget->locale());
}

const AppLocalizations &lookupAppLocalizations(const QLocale &locale)
{
    static const AppLocalizationsEn english;
    static const AppLocalizationsAr arabic;
    const QString code = languageCodeOf(locale);
    if (code == QLatin1String("ar"))
        return arabic;
    if (code == QLatin1String("en"))
        return english;
    throw std::logic_error(QStringLiteral("The app localizations delegate failed to load the unsupported "
                                          "locale \"%1\": only \"en\" and \"ar\" are supported.")
                               .arg(locale.name())
                               .toStdString());
}

} // namespace velmora
