/*
 * Creates the shared failure objects, turns them into text or exceptions, and narrows a validation
 * failure as fields are edited. The factories hand a new object straight to a shared pointer,
 * because `raise` and `without` call `shared_from_this` and need that ownership. A validation
 * failure either keeps a list of reasons, built by `of`, or only a single field and reason, built
 * by `make`; `reasonFor` and `without` handle both shapes.
 */
#include "core/failure.h"

namespace velmora {

// There is no default case, so a compiler with switch warnings can point out a reason that has no
// name here. A value outside the enum falls through to the empty string.
QString validationReasonName(ValidationReason reason)
{
    switch (reason) {
    case ValidationReason::required: return QStringLiteral("required");
    case ValidationReason::invalidEmail: return QStringLiteral("invalidEmail");
    case ValidationReason::invalidUrl: return QStringLiteral("invalidUrl");
    case ValidationReason::invalidFormat: return QStringLiteral("invalidFormat");
    case ValidationReason::tooShort: return QStringLiteral("tooShort");
    case ValidationReason::tooLong: return QStringLiteral("tooLong");
    case ValidationReason::outOfRange: return QStringLiteral("outOfRange");
    case ValidationReason::invalidRange: return QStringLiteral("invalidRange");
    case ValidationReason::overlapping: return QStringLiteral("overlapping");
    case ValidationReason::duplicate: return QStringLiteral("duplicate");
    case ValidationReason::notEnough: return QStringLiteral("notEnough");
    case ValidationReason::tooMany: return QStringLiteral("tooMany");
    case ValidationReason::mismatch: return QStringLiteral("mismatch");
    case ValidationReason::passwordLetterDigit: return QStringLiteral("passwordLetterDigit");
    }
    return {};
}

// The brackets stay even with nothing to put in them: a network failure reads "NetworkFailure()",
// and a not-found failure with only the message "gone" reads "NotFoundFailure(: gone)".
QString Failure::toString() const
{
    QString text = kindName() + QLatin1Char('(') + m_code.value_or(QString());
    if (m_message)
        text += QStringLiteral(": ") + *m_message;
    return text + QLatin1Char(')');
}

void Failure::raise() const
{
    // The exception shares ownership, so the failure lives as long as the handler needs it.
    throw FailureError(shared_from_this());
}

// `m_text` reads `m_failure`, not the parameter, which has been moved from by then; this relies on
// `m_failure` being declared first. The bytes are stored because `what()` returns a pointer into
// them.
FailureError::FailureError(FailurePtr failure)
    : m_failure(std::move(failure)), m_text(m_failure ? m_failure->toString().toUtf8() : QByteArray())
{
}

std::shared_ptr<const NetworkFailure> NetworkFailure::instance()
{
    // A local static is initialized once, even when several threads make the first call.
    static const std::shared_ptr<const NetworkFailure> shared(new NetworkFailure());
    return shared;
}

std::shared_ptr<const ConflictFailure> ConflictFailure::make(std::optional<QString> code,
                                                             std::optional<QString> message,
                                                             QVariant details)
{
    // The constructor is private, so `std::make_shared` could not call it.
    return std::shared_ptr<const ConflictFailure>(
        new ConflictFailure(std::move(code), std::move(message), std::move(details)));
}

std::shared_ptr<const RateLimitedFailure>
RateLimitedFailure::make(std::optional<QString> code, std::optional<QString> message,
                         std::optional<std::chrono::seconds> retryAfter)
{
    return std::shared_ptr<const RateLimitedFailure>(
        new RateLimitedFailure(std::move(code), std::move(message), retryAfter));
}

std::shared_ptr<const UnknownFailure>
UnknownFailure::make(std::optional<QString> code, std::optional<QString> message,
                     std::shared_ptr<const ContractException> cause)
{
    return std::shared_ptr<const UnknownFailure>(
        new UnknownFailure(std::move(code), std::move(message), std::move(cause)));
}

ValidationFailurePtr ValidationFailure::make(std::optional<QString> field,
                                             std::optional<ValidationReason> reason,
                                             std::optional<QString> code,
                                             std::optional<QString> message)
{
    return ValidationFailurePtr(new ValidationFailure(std::move(code), std::move(message),
                                                      std::move(field), reason, {}));
}

ValidationFailurePtr ValidationFailure::of(FieldReasons reasons)
{
    Q_ASSERT_X(!reasons.isEmpty(), "ValidationFailure::of", "needs at least one reason");
    // Checked again for builds where the assertion is compiled out, since `constFirst` needs an
    // entry.
    if (reasons.isEmpty())
        throw std::invalid_argument("ValidationFailure.of needs at least one field.");
    // A copy, not a reference, because the list is moved away in the same call that reads it.
    auto first = reasons.constFirst();
    return ValidationFailurePtr(new ValidationFailure(std::nullopt, std::nullopt, first.first,
                                                      first.second, std::move(reasons)));
}

std::optional<ValidationReason> ValidationFailure::reasonFor(const QString &key) const
{
    // Keys must match exactly here, unlike in `without`; if a key was recorded twice, its first
    // reason wins.
    for (const auto &[field, reason] : m_reasons) {
        if (field == key)
            return reason;
    }
    if (m_field && *m_field == key)
        return m_reason;
    return std::nullopt;
}

bool fieldCovers(const QString &field, const QString &key)
{
    // The size test keeps `key.at` within the key. "hall" covers "hall.name" but not "hallway".
    return key == field
        || (key.size() > field.size() && key.startsWith(field) && key.at(field.size()) == QLatin1Char('.'));
}

ValidationFailurePtr ValidationFailure::without(const QStringList &fields) const
{
    const auto covered = [&fields](const QString &key) {
        for (const auto &field : fields) {
            if (fieldCovers(field, key))
                return true;
        }
        return false;
    };
    const auto self = std::static_pointer_cast<const ValidationFailure>(shared_from_this());

    // Without a list only the single field can be covered; a failure that names no field is kept
    // whatever was edited.
    if (m_reasons.isEmpty()) {
        if (!m_field || !covered(*m_field))
            return self;
        return nullptr;
    }

    FieldReasons remaining;
    for (const auto &entry : m_reasons) {
        if (!covered(entry.first))
            remaining.append(entry);
    }
    // Entries are only ever dropped, so an equal size means that nothing changed.
    if (remaining.size() == m_reasons.size())
        return self;
    if (remaining.isEmpty())
        return nullptr;
    // The first remaining entry becomes the new `field` and `reason`. No code or message is lost,
    // as a failure with a list has neither.
    return of(std::move(remaining));
}

} // namespace velmora
