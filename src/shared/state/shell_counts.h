#pragma once

// What the signed-in frame reads of parts of the program that are not built yet, in the form
// they will give it: the number of booking requests waiting for an answer, and whether pages are
// shown from the offline copy. Until those parts exist the count is 0 and the program is online;
// tests override both.

#include "platform/state/providers.h"

#include <QDateTime>

#include <optional>

namespace velmora {

// The booking requests waiting for an answer. The shell shows it on the Requests entries, treats
// loading and failure as 0, and invalidates it in its news check.
extern const FutureProvider<int> pendingRequestsProvider;

// Whether pages are shown from the offline copy, and when that copy was saved.
struct OfflineCopyState {
    bool offline = false;
    std::optional<QDateTime> savedAt;
    friend bool operator==(const OfflineCopyState &, const OfflineCopyState &) = default;
};
extern const StateProvider<OfflineCopyState> offlineCopyProvider;

} // namespace velmora
