/*
 * Switches the running application between Arabic and English. A code is first reduced to one of
 * the two, then the global settings are changed in a fixed order, and the switch ends with one
 * language change notice, which comes either from Qt's translator calls or from an explicit event.
 * The Arabic translator is loaded when first needed and then kept, so later switches only install
 * or remove it.
 */
#include "kit/language/interface_language.h"

#include "kit/design_system/app_theme.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

namespace velmora {

namespace {
Q_LOGGING_CATEGORY(languageLog, "velmora.language")

bool isArabic(const QString &code) { return code == QLatin1String("ar"); }
} // namespace

InterfaceLanguage::InterfaceLanguage(QObject *parent) : QObject(parent) {}

InterfaceLanguage::~InterfaceLanguage()
{
    // The flag is set only once a translator has been obtained, so the pointer is not null here.
    // The application may already be gone by now, hence the second test.
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_qtArabic.get());
}

QLocale InterfaceLanguage::localeFor(const QString &code)
{
    return isArabic(code) ? QLocale(QLocale::Arabic, QLocale::Egypt) : QLocale(QLocale::English, QLocale::UnitedStates);
}

Qt::LayoutDirection InterfaceLanguage::directionFor(const QString &code)
{
    return isArabic(code) ? Qt::RightToLeft : Qt::LeftToRight;
}

QTranslator *InterfaceLanguage::qtArabic()
{
    if (!m_loadTried) {
        // Set before the attempt, so a missing translation file is looked up and logged once;
        // later calls return null straight away.
        m_loadTried = true;
        auto translator = std::make_unique<QTranslator>();
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Loading by locale tries the specific name first and then shorter ones, so qtbase_ar.qm
        // is found although the locale also names Egypt.
        if (translator->load(localeFor(QStringLiteral("ar")), QStringLiteral("qtbase"), QStringLiteral("_"), folder))
            m_qtArabic = std::move(translator);
        else
            qCWarning(languageLog, "Qt's Arabic strings (qtbase_ar.qm) are not in %s; Qt's own texts stay English",
                      qPrintable(folder));
    }
    return m_qtArabic.get();
}

void InterfaceLanguage::apply(const QString &code)
{
    // Reduced before comparing: "fr" while "en" is in effect counts as no change. The stored code
    // starts empty, so the first call always goes through, even for English.
    const QString language = isArabic(code) ? QStringLiteral("ar") : QStringLiteral("en");
    if (language == m_code)
        return;
    m_code = language;

    // The locale first: widgets that re-apply their texts on the language change below read the
    // kit strings and formatters of their locale. Then the theme's fonts, so that what re-measures
    // on the changes below measures in the new family.
    QLocale::setDefault(localeFor(language));
    AppTheme::applyLanguage(language);
    if (auto *app = QCoreApplication::instance()) {
        QEvent localeChange(QEvent::LocaleChange);
        QCoreApplication::sendEvent(app, &localeChange);
    }
    QGuiApplication::setLayoutDirection(directionFor(language));

    const bool wantQtArabic = isArabic(language);
    // Starting in English finds both sides false and skips this block. With the Arabic file
    // missing, the flag stays false and control also falls through to the explicit event below.
    if (wantQtArabic != m_installed) {
        if (QTranslator *translator = qtArabic()) {
            // Installing and removing each tell every widget that the language changed.
            if (wantQtArabic)
                QCoreApplication::installTranslator(translator);
            else
                QCoreApplication::removeTranslator(translator);
            m_installed = wantQtArabic;
            // Qt has already announced the change; going on would make every widget re-apply its
            // texts twice.
            return;
        }
    }
    if (auto *app = QCoreApplication::instance()) {
        QEvent languageChange(QEvent::LanguageChange);
        QCoreApplication::sendEvent(app, &languageChange);
    }
}

} // namespace velmora
