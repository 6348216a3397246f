#pragma once

#include "core/storage.h"

#include <QSettings>

#include <memory>

namespace velmora {

// Preferences kept with QSettings (the registry on Windows, an INI file elsewhere). Every change
// is written through at once, so nothing is lost when the program ends abruptly.
class SettingsPreferences final : public Preferences {
public:
    explicit SettingsPreferences(std::unique_ptr<QSettings> settings);
    // The user's settings of this program (organization and application name of the process).
    static std::shared_ptr<SettingsPreferences> openDefault();

    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace velmora
