#pragma once

#include "i18n/app_texts/app_text_areas.h"

#include <QLocale>
#include <QString>

class QWidget;

namespace velmora {

// The app's own strings: every text of the shell's and the features' screens, sheets, messages and
// documents. The kit's components have their own set (VelmoraKitLocalizations).
//
// Each area's texts are one class made from its definition file (i18n/app_texts/texts/<area>.def →
// `<Area>Texts` in i18n/app_texts/<area>_texts.h, with its own `of(widget)`); this set holds them
// all. A file that reads the texts of one or two areas includes only theirs, so adding a text to
// another area does not rebuild it; changing a text's wording rebuilds only its area's table.
//
// One English and one Arabic set, neither falling back to the other; `lookupAppLocalizations`
// hands out shared instances.
class AppLocalizations : VELMORA_APP_TEXT_AREA_BASES {
public:
    virtual ~AppLocalizations() = default;
    AppLocalizations(const AppLocalizations &) = delete;
    AppLocalizations &operator=(const AppLocalizations &) = delete;

    // "en" or "ar": the language of the plural rules.
    const QString &localeName() const { return m_localeName; }
    bool isArabic() const { return m_arabic; }

    // The set of `widget`'s locale, which follows the interface language. Null is a programming
    // error.
    static const AppLocalizations &of(const QWidget *widget);

protected:
    AppLocalizations(QString localeName, bool arabic)
        : VELMORA_APP_TEXT_AREA_INIT(arabic) m_localeName(std::move(localeName)), m_arabic(arabic)
    {}

private:
    QString m_localeName;
    bool m_arabic;
};

class AppLocalizationsEn final : public AppLocalizations {
public:
    AppLocalizationsEn() : AppLocalizations(QStringLiteral("en"), false) {}
};

class AppLocalizationsAr final : public AppLocalizations {
public:
    AppLocalizationsAr() : AppLocalizations(QStringLiteral("ar"), true) {}
};

// The set of the locale's language: "ar" → Arabic, "en" → English; country and script are
// ignored. Any other language is a programming error: throws std::logic_error naming the locale.
const AppLocalizations &lookupAppLocalizations(const QLocale &locale);

} // namespace velmora
