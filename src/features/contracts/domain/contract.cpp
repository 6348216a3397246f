/*
 * Holds the contract rules: which actions a contract offers, and whether the texts of its writes
 * pass. The three validators differ only in limit and field key, so they share one helper that
 * returns null for a passing text.
 */
#include "features/contracts/domain/contract.h"

#include "core/validator.h"

namespace velmora {

namespace {

ValidationFailurePtr requiredWithin(const QString &text, int limit, const QString &field)
{
    // Both rules see the untrimmed text: a name of 120 letters plus one trailing space fails,
    // though trimmed it would fit.
    Validator validator;
    validator.required(text, field);
    validator.maxLength(text, limit, field);
    return validator.failure();
}

} // namespace

bool Contract::can(ContractAction action) const
{
    return status != ContractStatus::unknown && allowedActions.contains(action);
}

ValidationFailurePtr validateContractTerms(const QString &terms)
{
    return requiredWithin(terms, ContractLimits::terms, ContractFields::terms);
}

ValidationFailurePtr validateContractSigner(const QString &signedBy)
{
    return requiredWithin(signedBy, ContractLimits::signedBy, ContractFields::signedBy);
}

ValidationFailurePtr validateContractVoidReason(const QString &reason)
{
    return requiredWithin(reason, ContractLimits::reason, ContractFields::reason);
}

} // namespace velmora
