#pragma once

#include <QDateTime>
#include <QObject>

#include <optional>

namespace velmora {

// Whether the backend can be reached, and when the offline copy was last confirmed current.
struct OfflineState {
    bool offline = false;
    std::optional<QDateTime> savedAt;

    // The same state with the fields that are given replaced; a field given as nothing keeps its
    // value, so this never clears `savedAt`.
    OfflineState copyWith(std::optional<bool> offline = std::nullopt,
                          std::optional<QDateTime> savedAt = std::nullopt) const
    {
        return OfflineState{offline.value_or(this->offline), savedAt ? savedAt : this->savedAt};
    }
    friend bool operator==(const OfflineState &, const OfflineState &) = default;
};

// The one fact the rest of the program shows of the offline copy. The offline interceptor moves
// it between online and offline, the synchroniser moves the saved time forward and resets it at a
// wipe. Each change is announced once on `changes`; setting the state it already has announces
// nothing.
class OfflineStatus final : public QObject {
    Q_OBJECT
public:
    explicit OfflineStatus(QObject *parent = nullptr) : QObject(parent) {}

    const OfflineState &state() const { return m_state; }

    void wentOffline() { set(m_state.copyWith(true)); }
    void cameBack() { set(m_state.copyWith(false)); }
    void saved(const QDateTime &at) { set(m_state.copyWith(std::nullopt, at)); }
    // Online, with no saved time.
    void reset() { set(OfflineState{}); }

Q_SIGNALS:
    // Heard only by those listening when the change happens.
    void changes(const velmora::OfflineState &state);

private:
    void set(const OfflineState &next)
    {
        if (next == m_state)
            return;
        m_state = next;
        Q_EMIT changes(m_state);
    }

    OfflineState m_state;
};

} // namespace velmora
