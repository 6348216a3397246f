#pragma once

#include <QString>

namespace velmora {

// The names of the values kept on this computer, each the prefix, "." and a name
// ("velmora_events.locale"). The prefix is a build setting.
class StorageKeys {
public:
    explicit StorageKeys(QString prefix = QStringLiteral("velmora_events")) : m_prefix(std::move(prefix)) {}

    const QString &prefix() const { return m_prefix; }

    // Secure storage: the refresh token.
    QString refreshToken() const { return key(u"refresh_token"); }
    // Preferences: the per-install identifier whose hash identifies this device.
    QString deviceId() const { return key(u"device_id"); }
    // Preferences: the chosen language.
    QString locale() const { return key(u"locale"); }
    // Preferences: the end of the update-prompt snooze, and the build it is for.
    QString updateSnoozedUntil() const { return key(u"update_snoozed_until"); }
    QString updateSnoozedBuild() const { return key(u"update_snoozed_build"); }
    // Preferences: the kept update policy of a platform ("windows").
    QString updatePolicy(const QString &platformName) const
    {
        return key(u"update_policy.") + platformName;
    }

    friend bool operator==(const StorageKeys &, const StorageKeys &) = default;

private:
    QString key(QStringView name) const { return m_prefix + QLatin1Char('.') + name.toString(); }

    QString m_prefix;
};

} // namespace velmora
