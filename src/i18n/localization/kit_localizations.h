#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QWidget;

namespace velmora {

// The product name that kit texts insert.
struct KitProduct {
    static QString product() { return QStringLiteral("Velmora Events"); }
};

// The fixed texts of the kit, one value per text, in the order of kit_texts.def, where each text's
// English and Arabic form stand side by side (a missing form fails the build).
enum class KitText {
#define VELMORA_TEXT(name, english, arabic) name,
#define VELMORA_TEXT1(name, english, arabic) name,
#define VELMORA_TEXT2(name, english, arabic) name,
#include "i18n/localization/kit_texts.def"
#undef VELMORA_TEXT
#undef VELMORA_TEXT1
#undef VELMORA_TEXT2
};

// How many fixed kit texts there are.
inline constexpr int kitTextCount = 0
#define VELMORA_TEXT(name, english, arabic) +1
#define VELMORA_TEXT1(name, english, arabic) +1
#define VELMORA_TEXT2(name, english, arabic) +1
#include "i18n/localization/kit_texts.def"
#undef VELMORA_TEXT
#undef VELMORA_TEXT1
#undef VELMORA_TEXT2
    ;

// The kit's own strings: what the kit's views need, the sentence of every failure kind and
// validation reason, the role and file-size labels, and the texts of the accounts pages and the
// shell's account menu. One English and one Arabic class; both are stateless apart from the
// locale name, so `lookupVelmoraKitLocalizations` hands out shared instances.
class VelmoraKitLocalizations {
public:
    virtual ~VelmoraKitLocalizations() = default;
    VelmoraKitLocalizations(const VelmoraKitLocalizations &) = delete;
    VelmoraKitLocalizations &operator=(const VelmoraKitLocalizations &) = delete;

    // "en" or "ar": the language of the plural rules and the numbers of the parameterised texts.
    const QString &localeName() const { return m_localeName; }

    // The fixed text `id` in this set's language, with its "%1"/"%2" as written.
    QString text(KitText id) const;

    // One accessor per fixed text, named as the text: `failureNetwork()`, `save()`, ...; a text
    // that inserts values takes them in the order of its "%1", "%2":
    // `failureUpdateRequired(product)`, `fileSizeKilobytes(number)`, `pickedImageTooLarge(name, limit)`,
    // `awaitingApproval(supportNumber)` (the number in international form, "+…").
#define VELMORA_TEXT(name, english, arabic) \
    QString name() const { return text(KitText::name); }
#define VELMORA_TEXT1(name, english, arabic) \
    QString name(const QString &first) const { return text(KitText::name).arg(first); }
#define VELMORA_TEXT2(name, english, arabic) \
    QString name(const QString &first, const QString &second) const \
    { \
        return text(KitText::name).arg(first, second); \
    }
#ifndef Q_MOC_RUN
#include "i18n/localization/kit_texts.def"
#endif
#undef VELMORA_TEXT
#undef VELMORA_TEXT1
#undef VELMORA_TEXT2

    // "You can ask for a new code in <seconds> seconds.", the seconds in plain Western digits in
    // both languages.
    QString resendCodeIn(int seconds) const { return resendCodeInSeconds(QString::number(seconds)); }

    // The one text with plural forms, written per language: "Too many attempts — try again in
    // <wait>.", the wait chosen by the plural rules from `count`, with `formatted` (the count as
    // the number formatter writes it) inserted.
    virtual QString failureTooManyAttempts(qint64 count, const QString &formatted) const = 0;

    // The set registered for `widget`: the one of the widget's locale (which follows the chosen
    // interface language). Null is a programming error.
    static const VelmoraKitLocalizations &of(const QWidget *widget);

    // Whether the kit has strings for the language of `locale` ("en" or "ar").
    static bool isSupported(const QLocale &locale);

protected:
    VelmoraKitLocalizations(QString localeName, bool arabic)
        : m_localeName(std::move(localeName)), m_arabic(arabic) {}

private:
    QString m_localeName;
    bool m_arabic;
};

class VelmoraKitLocalizationsEn final : public VelmoraKitLocalizations {
public:
    VelmoraKitLocalizationsEn() : VelmoraKitLocalizations(QStringLiteral("en"), false) {}
    QString failureTooManyAttempts(qint64 count, const QString &formatted) const override;
};

class VelmoraKitLocalizationsAr final : public VelmoraKitLocalizations {
public:
    VelmoraKitLocalizationsAr() : VelmoraKitLocalizations(QStringLiteral("ar"), true) {}
    QString failureTooManyAttempts(qint64 count, const QString &formatted) const override;
};

// The two-letter language code of a locale ("ar" for ar_EG, "en" for en_US).
QString languageCodeOf(const QLocale &locale);

// The kit set of the locale's language: "ar" → the Arabic set, "en" → the English set; country
// and script are ignored. Any other language is a programming error: throws std::logic_error
// naming the locale.
const VelmoraKitLocalizations &lookupVelmoraKitLocalizations(const QLocale &locale);

// The languages of the interface, in the order the choosers list them.
inline QStringList supportedLanguages() { return {QStringLiteral("en"), QStringLiteral("ar")}; }

// A language's own name, written in that language whatever the interface language: "العربية" for
// Arabic, "English" for any other language.
QString languageName(const QString &languageCode);
inline QString languageName(const VelmoraKitLocalizations &, const QLocale &locale)
{
    return languageName(languageCodeOf(locale));
}

} // namespace velmora
