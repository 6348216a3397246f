#pragma once

// The sign-in accounts as other rules than the authentication routes reach them: a team member's
// new sign-in, a change of its identity (role, permissions), a new one-time password and its
// removal. The passwords stay with the accounts, hashed; nothing here hands one back.

#include <QJsonObject>
#include <QString>

namespace velmora::demo {

class DemoSignIns {
public:
    virtual ~DemoSignIns() = default;

    // Whether an account other than `memberId`'s signs in with the address.
    virtual bool emailTaken(const QString &email, const QString &memberId = {}) const = 0;
    // Opens an account for the identity {"user", "organization", "permissions"} that signs in with
    // `email` and `password`.
    virtual void open(const QString &email, const QJsonObject &identity, const QString &password) = 0;
    // Replaces the identity of the member's account; false when there is none.
    virtual bool setIdentity(const QString &memberId, const QJsonObject &identity) = 0;
    // The member's password becomes `password`, one the member must change at the next sign-in;
    // false when there is no such account.
    virtual bool setOneTimePassword(const QString &memberId, const QString &password) = 0;
    // Removes the member's account.
    virtual void close(const QString &memberId) = 0;
};

} // namespace velmora::demo
