#pragma once

#include "core/storage.h"
#include "platform/state/providers.h"

#include <QLocale>
#include <QString>

#include <memory>

namespace velmora {

class InterfaceLanguage;

// The preferences key of the chosen language in this build ("velmora_events.locale");
// `localeKeyProvider` reads it from the configuration's storage keys.
inline const QString localeStorageKey = QStringLiteral("velmora_events.locale");

// The interface locale, which carries only a language code ("en" or "ar"). It starts from the
// `CurrentLanguage` holder; choosing a language changes the state and the holder at once, then
// stores the choice.
class LocaleController final : public Notifier<QLocale> {
public:
    QLocale build(Ref ref) override;

    // Chooses the language of `locale`. Nothing happens for the current language, or for a
    // language the interface does not have.
    void select(const QLocale &locale);

    // The language to start with: the stored "en" or "ar"; else the platform's language when it is
    // English or Arabic; else "en". A stored text of another language is ignored.
    static QString initialLanguage(const Preferences &preferences, const QString &key,
                                   const QLocale &platform = QLocale::system());
};

// The preferences key of the chosen language: the configuration's storage key "locale".
extern const Provider<QString> localeKeyProvider;
// The interface locale and its controller (`localeProvider.notifier()`).
extern const NotifierProvider<LocaleController> localeProvider;

// The one owner of the interface language. `localeProvider` decides which language is chosen (its
// controller also sets the `CurrentLanguage` the requests carry, and stores the choice); while a
// binding lives, the running application follows it: Qt's default locale (and with it every
// widget's locale, so `VelmoraKitLocalizations::of`, `AppLocalizations::of` and
// `AppFormatters::of`), the theme's font family, the layout direction and Qt's own strings, all
// put into effect together, in one order, by its `InterfaceLanguage`. The current language is
// applied at once. The application root holds one for the whole run, next to its container:
//
//     ProviderContainer container(overrides);
//     InterfaceLanguageBinding language(container);      // the language of the stored choice
//     ProviderSubscription textScale = followTextScale(container);
//
// A language is chosen with `container.read(localeProvider.notifier()).select(QLocale("ar"))`
// (the language controls do this); nothing else sets the locale, the direction or the theme.
class InterfaceLanguageBinding {
public:
    explicit InterfaceLanguageBinding(ProviderContainer &container);
    ~InterfaceLanguageBinding();
    InterfaceLanguageBinding(const InterfaceLanguageBinding &) = delete;
    InterfaceLanguageBinding &operator=(const InterfaceLanguageBinding &) = delete;

    // The language in effect ("en" or "ar").
    const QString &code() const;
    const InterfaceLanguage &applied() const { return *m_language; }

private:
    std::unique_ptr<InterfaceLanguage> m_language;
    ProviderSubscription m_following;
};

} // namespace velmora
