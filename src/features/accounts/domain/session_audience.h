#pragma once

#include "features/accounts/domain/auth_repository.h"

#include <memory>
#include <optional>

namespace velmora {

// Which sessions this program serves.
class SessionAudience {
public:
    virtual ~SessionAudience() = default;
    virtual bool admits(const AuthSession &session) const = 0;
};

// The members of organizations, optionally of one product only. Platform staff (no organization)
// is never admitted; an organization of another product is refused when both products are known.
class OrganizationsAudience final : public SessionAudience {
public:
    explicit OrganizationsAudience(std::optional<VelmoraProduct> product = std::nullopt) : m_product(product) {}

    bool admits(const AuthSession &session) const override;
    const std::optional<VelmoraProduct> &product() const { return m_product; }

    friend bool operator==(const OrganizationsAudience &a, const OrganizationsAudience &b)
    {
        return a.m_product == b.m_product;
    }

private:
    std::optional<VelmoraProduct> m_product;
};

// Why a session the audience does not admit is refused: "PLATFORM_STAFF" without an organization,
// else "WRONG_PRODUCT".
QString audienceRefusal(const AuthSession &session);

// The audience step after every call that opens a session: an `Ok` session the audience does not
// admit is signed out again (its tokens were just stored) and becomes an `Err` holding a
// `ForbiddenFailure` with the refusal as its code and no message. Anything else passes unchanged.
QCoro::Task<Result<AuthSession>> admitSession(std::shared_ptr<const SessionAudience> audience,
                                              std::shared_ptr<AuthRepository> repository,
                                              Result<AuthSession> result);

} // namespace velmora
