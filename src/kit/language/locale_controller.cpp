#include "kit/language/locale_controller.h"

#include "kit/config/app_config.h"

#include "kit/di/kit_providers.h"
#include "kit/language/interface_language.h"
#include "i18n/localization/kit_localizations.h"

#include <QLoggingCategory>

namespace velmora {
namespace {

Q_LOGGING_CATEGORY(localeLog, "velmora.locale")

bool supported(const QString &code)
{
    return code == QLatin1String("en") || code == QLatin1String("ar");
}

QLocale localeOf(const QString &code)
{
    return QLocale(code);
}

} // namespace

const Provider<QString> localeKeyProvider{[](Ref ref) { return ref.watch(appConfigProvider).storageKeys.locale(); },
                                          {.name = "localeKeyProvider"}};

const NotifierProvider<LocaleController> localeProvider{{.name = "localeProvider"}};

QLocale LocaleController::build(Ref ref)
{
    return localeOf(ref.read(currentLanguageProvider)->code());
}

void LocaleController::select(const QLocale &locale)
{
    const QString code = languageCodeOf(locale);
    if (code == languageCodeOf(state()))
        return;
    if (!supported(code)) {
        qCWarning(localeLog, "Ignoring the choice of the unsupported language \"%s\"", qPrintable(code));
        return;
    }
    const Ref ref = this->ref();
    // Holder, then state, then the stored choice: the state change rebuilds what watches the
    // locale at once (the reference lists ask the server again), and those requests must already
    // carry the new language.
    ref.read(currentLanguageProvider)->setCode(code);
    setState(localeOf(code));
    ref.read(preferencesProvider)->setValue(ref.read(localeKeyProvider), code);
}

QString LocaleController::initialLanguage(const Preferences &preferences, const QString &key, const QLocale &platform)
{
    if (const auto stored = preferences.string(key); stored && supported(*stored))
        return *stored;
    const QString system = languageCodeOf(platform);
    return supported(system) ? system : QStringLiteral("en");
}

InterfaceLanguageBinding::InterfaceLanguageBinding(ProviderContainer &container)
    : m_language(std::make_unique<InterfaceLanguage>())
{
    // The subscription goes before the language object (members end in reverse order), and the
    // listener holds the object by address, which stays put.
    m_following = container.listen(
        localeProvider, [language = m_language.get()](const QLocale &locale) { language->apply(languageCodeOf(locale)); },
        {.fireImmediately = true});
}

InterfaceLanguageBinding::~InterfaceLanguageBinding() = default;

const QString &InterfaceLanguageBinding::code() const
{
    return m_language->code();
}

} // namespace velmora
