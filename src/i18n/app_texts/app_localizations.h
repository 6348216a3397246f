#pragma once

#include "i18n/localization/text_table.h"

#include <QLocale>
#include <QString>

class QWidget;

namespace velmora {

// The fixed texts of the app, one value per text, in the order of the definition files listed in
// app_texts.def. (Named apart from the kit's text view `AppText`, which views include beside it.)
enum class AppTextId {
#define VELMORA_TEXT(name, english, arabic) name,
#define VELMORA_TEXT1(name, english, arabic) name,
#define VELMORA_TEXT2(name, english, arabic) name,
#define VELMORA_PLURAL(name, english, arabic)
#define VELMORA_PLURAL1(name, english, arabic)
#define VELMORA_LABEL_PLURAL(name, english, arabic)
#ifndef Q_MOC_RUN // moc cannot follow the definition files' nested includes
#include "i18n/app_texts/app_texts.def"
#endif
#include "i18n/app_texts/app_texts_undef.h"
};

// How many fixed app texts there are.
inline constexpr int appTextCount = 0
#define VELMORA_TEXT(name, english, arabic) +1
#define VELMORA_TEXT1(name, english, arabic) +1
#define VELMORA_TEXT2(name, english, arabic) +1
#define VELMORA_PLURAL(name, english, arabic)
#define VELMORA_PLURAL1(name, english, arabic)
#define VELMORA_LABEL_PLURAL(name, english, arabic)
#ifndef Q_MOC_RUN // moc cannot follow the definition files' nested includes
#include "i18n/app_texts/app_texts.def"
#endif
#include "i18n/app_texts/app_texts_undef.h"
    ;

// The app's texts with plural forms, one value per text, in the order of the definition files.
enum class AppPlural {
#define VELMORA_TEXT(name, english, arabic)
#define VELMORA_TEXT1(name, english, arabic)
#define VELMORA_TEXT2(name, english, arabic)
#define VELMORA_PLURAL(name, english, arabic) name,
#define VELMORA_PLURAL1(name, english, arabic) name,
#define VELMORA_LABEL_PLURAL(name, english, arabic) name,
#ifndef Q_MOC_RUN // moc cannot follow the definition files' nested includes
#include "i18n/app_texts/app_texts.def"
#endif
#include "i18n/app_texts/app_texts_undef.h"
};

// How many plural app texts there are.
inline constexpr int appPluralCount = 0
#define VELMORA_TEXT(name, english, arabic)
#define VELMORA_TEXT1(name, english, arabic)
#define VELMORA_TEXT2(name, english, arabic)
#define VELMORA_PLURAL(name, english, arabic) +1
#define VELMORA_PLURAL1(name, english, arabic) +1
#define VELMORA_LABEL_PLURAL(name, english, arabic) +1
#ifndef Q_MOC_RUN // moc cannot follow the definition files' nested includes
#include "i18n/app_texts/app_texts.def"
#endif
#include "i18n/app_texts/app_texts_undef.h"
    ;

// The app's own strings: every text of the shell's and the features' screens, sheets, messages and
// documents. The kit's components have their own set (VelmoraKitLocalizations). One English and
// one Arabic class, neither falling back to the other; `lookupAppLocalizations` hands out shared
// instances.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;
    AppLocalizations(const AppLocalizations &) = delete;
    AppLocalizations &operator=(const AppLocalizations &) = delete;

    // "en" or "ar": the language of the plural rules.
    const QString &localeName() const { return m_localeName; }
    bool isArabic() const { return m_arabic; }

    // The fixed text `id` in this set's language, with its "%1"/"%2" as written.
    QString text(AppTextId id) const;
    // The plural text `id` in this set's language: the form `count` takes, with `n` (the count
    // as the caller wrote it) and `value` (the text's other value) put in.
    QString plural(AppPlural id, qint64 count, const QString &n, const QString &value = {}) const;
    // The forms of the plural text `id` in this set's language.
    const PluralTextForms &pluralForms(AppPlural id) const;

    // One accessor per text, named as the text; a text that inserts values takes them in the
    // order of its "%1", "%2"; a plural text takes the count and the count as written (`n`), and
    // its other value after them (VELMORA_PLURAL1) or before them (VELMORA_LABEL_PLURAL).
#define VELMORA_TEXT(name, english, arabic) \
    QString name() const { return text(AppTextId::name); }
#define VELMORA_TEXT1(name, english, arabic) \
    QString name(const QString &first) const { return text(AppTextId::name).arg(first); }
#define VELMORA_TEXT2(name, english, arabic) \
    QString name(const QString &first, const QString &second) const \
    { \
        return text(AppTextId::name).arg(first, second); \
    }
#define VELMORA_PLURAL(name, english, arabic) \
    QString name(qint64 count, const QString &n) const { return plural(AppPlural::name, count, n); }
#define VELMORA_PLURAL1(name, english, arabic) \
    QString name(qint64 count, const QString &n, const QString &first) const \
    { \
        return plural(AppPlural::name, count, n, first); \
    }
#define VELMORA_LABEL_PLURAL(name, english, arabic) \
    QString name(const QString &first, qint64 count, const QString &n) const \
    { \
        return plural(AppPlural::name, count, n, first); \
    }
#ifndef Q_MOC_RUN // moc cannot follow the definition files' nested includes
#include "i18n/app_texts/app_texts.def"
#endif
#include "i18n/app_texts/app_texts_undef.h"

    // The set of `widget`'s locale, which follows the interface language. Null is a programming
    // error.
    static const AppLocalizations &of(const QWidget *widget);

protected:
    AppLocalizations(QString localeName, bool arabic)
        : m_localeName(std::move(localeName)), m_arabic(arabic) {}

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
