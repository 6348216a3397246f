#pragma once

#include "core/access_keys.h"

#include <QSet>

namespace velmora::test {

// The part of a signed-in session that module access reads.
struct FakeSession {
    bool platformStaff = false;
    QSet<PermissionKey> permissions = {};

    bool isPlatformStaff() const { return platformStaff; }
    // As a session's own test: nothing without an organization, else the set.
    bool can(PermissionKey key) const { return !platformStaff && permissions.contains(key); }
};

} // namespace velmora::test
