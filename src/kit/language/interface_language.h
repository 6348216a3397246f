#pragma once

#include <QLocale>
#include <QObject>
#include <QString>

#include <memory>

class QTranslator;

namespace velmora {

// Puts the interface language into effect in the running application, in place and in this order:
// the default locale (so every widget's locale, and with it the kit strings and formatters it
// reads, follows), the theme's font family (keeping the text scale), QEvent::LocaleChange, the
// layout direction (right to left for Arabic), and Qt's own strings (context menus, standard
// buttons and dialogs) from Qt's Arabic translation. Every widget then receives
// QEvent::LanguageChange and re-applies its texts; nothing is rebuilt, so what the user typed stays.
//
// The program has one, inside `InterfaceLanguageBinding` (locale_controller.h), which applies the
// language `localeProvider` holds; nothing else sets these.
class InterfaceLanguage final : public QObject {
    Q_OBJECT
public:
    explicit InterfaceLanguage(QObject *parent = nullptr);
    ~InterfaceLanguage() override;

    // Applies "ar" or "en" (any other code is taken as English). Applying the current code again
    // changes nothing.
    void apply(const QString &code);
    const QString &code() const { return m_code; }

    // Whether Qt's own Arabic strings are installed now.
    bool qtTranslationInstalled() const { return m_installed; }

    // The locale of a language code: Egyptian Arabic (Arabic-Indic digits) or US English.
    static QLocale localeFor(const QString &code);
    static Qt::LayoutDirection directionFor(const QString &code);

private:
    QTranslator *qtArabic();

    QString m_code;
    std::unique_ptr<QTranslator> m_qtArabic;
    bool m_loadTried = false;
    bool m_installed = false;
};

} // namespace velmora
