#pragma once

// What the backend says about the builds it serves, and what that means for the installed one.

#include "network/wire_tables.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

namespace velmora {

// Which builds of the program the backend still serves on one platform, and the newest one.
struct AppVersionPolicy {
    StorePlatform platform = StorePlatform::windows; // the platform asked for, not read from the answer
    qint64 minimumBuild = 0;
    qint64 latestBuild = 0;
    QString latestVersion;
    std::optional<QString> storeUrl;
    std::optional<QString> messageEn;
    std::optional<QString> messageAr;
    QDateTime updatedAt;

    // The server's note in the language: Arabic for "ar", else English.
    std::optional<QString> messageIn(const QString &languageCode) const;

    friend bool operator==(const AppVersionPolicy &, const AppVersionPolicy &) = default;
};

// The installed build is below the minimum: it may no longer be used.
struct UpdateRequired {
    friend bool operator==(const UpdateRequired &, const UpdateRequired &) = default;
};
// A newer build exists; the installed one is still served.
struct UpdateAvailable {
    QString version;
    qint64 build = 0;
    friend bool operator==(const UpdateAvailable &, const UpdateAvailable &) = default;
};
// The installed build is the newest, or newer.
struct UpToDate {
    friend bool operator==(const UpToDate &, const UpToDate &) = default;
};

// What a policy means for one installed build.
class UpdateStatus {
public:
    using Value = std::variant<UpdateRequired, UpdateAvailable, UpToDate>;

    // A status is one of its three values.
    UpdateStatus() : m_value(UpToDate{}) {}
    UpdateStatus(UpdateRequired value) : m_value(value) {}            // NOLINT(google-explicit-constructor)
    UpdateStatus(UpdateAvailable value) : m_value(std::move(value)) {} // NOLINT(google-explicit-constructor)
    UpdateStatus(UpToDate value) : m_value(value) {}                  // NOLINT(google-explicit-constructor)

    // Below the minimum: required; else at or above the latest: up to date; else the latest is
    // offered. The minimum is tested first, so a policy whose latest is not above its minimum
    // never offers anything.
    static UpdateStatus of(const AppVersionPolicy &policy, qint64 build);

    bool isRequired() const { return std::holds_alternative<UpdateRequired>(m_value); }
    bool isUpToDate() const { return std::holds_alternative<UpToDate>(m_value); }
    // The offer, when there is one.
    const UpdateAvailable *available() const { return std::get_if<UpdateAvailable>(&m_value); }
    const Value &value() const { return m_value; }

    friend bool operator==(const UpdateStatus &, const UpdateStatus &) = default;

private:
    Value m_value;
};

// The answer of one update check.
struct UpdateCheck {
    AppVersionPolicy policy;
    UpdateStatus status;
    bool snoozed = false;   // an offer the member has put off
    bool fromCache = false; // the kept policy, because the fetch failed
    friend bool operator==(const UpdateCheck &, const UpdateCheck &) = default;
};

// An offer the member put off: silent for that build until `until`.
struct UpdateSnooze {
    qint64 build = 0;
    QDateTime until;

    bool silences(const UpdateAvailable &offer, const QDateTime &now) const;
    friend bool operator==(const UpdateSnooze &, const UpdateSnooze &) = default;
};

} // namespace velmora
