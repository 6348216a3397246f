/*
 * Decides which sessions belong to this program and closes those that do not.
 */
#include "features/accounts/domain/session_audience.h"

namespace velmora {

bool OrganizationsAudience::admits(const AuthSession &session) const
{
    if (!session.organization)
        return false;
    return !m_product || session.organization->product == *m_product;
}

// Expects a session already refused: the audience is not asked here, so an admitted member's
// session would also give "WRONG_PRODUCT".
QString audienceRefusal(const AuthSession &session)
{
    return session.organization ? QStringLiteral("WRONG_PRODUCT") : QStringLiteral("PLATFORM_STAFF");
}

QCoro::Task<Result<AuthSession>> admitSession(std::shared_ptr<const SessionAudience> audience,
                                              std::shared_ptr<AuthRepository> repository,
                                              Result<AuthSession> result)
{
    // `isErr` is tested first because an `Err` holds no session to show the audience.
    if (result.isErr() || audience->admits(result.value()))
        co_return result;
    const QString refusal = audienceRefusal(result.value());
    co_await repository->signOut();
    co_return Err{ForbiddenFailure::make(refusal)};
}

} // namespace velmora
