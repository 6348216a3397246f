/*
 * Forwards preferences to an owned QSettings object and calls `sync` after each write or removal.
 */
#include "platform/storage/settings_preferences.h"

namespace velmora {

SettingsPreferences::SettingsPreferences(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

std::shared_ptr<SettingsPreferences> SettingsPreferences::openDefault()
{
    // The process's organization and application names must be set before this call, because
    // QSettings takes them at construction.
    return std::make_shared<SettingsPreferences>(std::make_unique<QSettings>());
}

QVariant SettingsPreferences::value(const QString &key) const
{
    return m_settings->value(key);
}

void SettingsPreferences::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

void SettingsPreferences::remove(const QString &key)
{
    m_settings->remove(key);
    m_settings->sync();
}

} // namespace velmora
