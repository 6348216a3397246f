#pragma once

#include "core/storage.h"
#include "platform/state/providers.h"

#include <QLocale>
#include <QString>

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

// Keeps the running application in the chosen language (locale, direction, Qt's own strings) for as
// long as the subscription lives; applies the current language at once.
[[nodiscard]] ProviderSubscription followInterfaceLanguage(ProviderContainer &container, InterfaceLanguage &language);

} // namespace velmora
