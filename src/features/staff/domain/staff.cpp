/*
 * Checks what a form typed about a member or a sign-in, and writes a member's details to the
 * repository once they pass. The rules run over trimmed copies and leave the caller's text as it
 * was typed, gathering their reasons in a `Validator` whose failure is null when nothing broke. A
 * save goes from the use case into a free coroutine, which validates first and then picks create
 * or update.
 */
#include "features/staff/domain/staff.h"

#include "core/validator.h"

#include <QRegularExpression>

namespace velmora {

namespace {

// An optional "+", a digit, 5 to 18 digits, spaces or hyphens, and a digit: 7 to 20 characters
// after the "+". The whole trimmed text must match.
bool isPhoneNumber(const QString &trimmed)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\+?[0-9][0-9 \-]{5,18}[0-9]$)"));
    return pattern.match(trimmed).hasMatch();
}

// Absent stays absent, but blank text becomes a present, empty string, so a caller for whom the
// two mean the same must also test for empty.
std::optional<QString> trimmedOf(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    return value->trimmed();
}

// A free coroutine with by-value parameters: its frame owns the repository, clock and details, so
// the use case may be gone before the answer arrives.
QCoro::Task<Result<StaffMember>> saving(std::shared_ptr<StaffRepository> repository, std::shared_ptr<const Clock> clock,
                                        StaffDetails details, std::optional<QString> id)
{
    // Without a clock there is no today, and `validate` then skips the birth-date rule.
    const std::optional<QDate> today = clock ? std::optional<QDate>(clock->today()) : std::nullopt;
    if (ValidationFailurePtr failure = details.validate(today))
        co_return Err{std::move(failure)};
    if (!id) {
        QCoro::Task<Result<StaffMember>> creating = repository->createStaff(std::move(details));
        co_return co_await std::move(creating);
    }
    QCoro::Task<Result<StaffMember>> updating = repository->updateStaff(std::move(*id), std::move(details));
    co_return co_await std::move(updating);
}

} // namespace

QString StaffDetails::name() const
{
    // The outer trim removes the joining space when a part is blank: " Ana " and "" give "Ana "
    // and then "Ana".
    return (firstName.trimmed() + QLatin1Char(' ') + lastName.trimmed()).trimmed();
}

ValidationFailurePtr StaffDetails::validate(std::optional<QDate> today) const
{
    Validator v;
    const QString first = firstName.trimmed();
    const QString last = lastName.trimmed();
    const QString phoneText = phone.trimmed();
    v.required(first, StaffFields::firstName);
    v.maxLength(first, 100, StaffFields::firstName);
    v.required(last, StaffFields::lastName);
    v.maxLength(last, 100, StaffFields::lastName);
    v.required(phoneText, StaffFields::phone);
    // A blank phone is already reported as required; the pattern is tried only on real text.
    if (!phoneText.isEmpty())
        v.check(isPhoneNumber(phoneText), StaffFields::phone, ValidationReason::invalidFormat);
    v.email(trimmedOf(email), StaffFields::email);
    v.maxLength(trimmedOf(email), 200, StaffFields::email);
    v.required(positionId, StaffFields::position);
    v.maxLength(trimmedOf(notes), 1000, StaffFields::notes);
    // Strictly before: a birth date equal to today is refused.
    if (today && birthDate)
        v.check(*birthDate < *today, StaffFields::birthDate, ValidationReason::outOfRange);
    v.maxLength(trimmedOf(emergencyContactName), 120, StaffFields::emergencyContactName);
    const std::optional<QString> emergencyPhone = trimmedOf(emergencyContactPhone);
    // Blank counts as not given here, since this phone is optional.
    if (emergencyPhone && !emergencyPhone->isEmpty())
        v.check(isPhoneNumber(*emergencyPhone), StaffFields::emergencyContactPhone, ValidationReason::invalidFormat);
    v.maxLength(trimmedOf(address), 300, StaffFields::address);
    return v.failure();
}

ValidationFailurePtr AccessInput::validate() const
{
    Validator v;
    v.check(role != UserRole::unknown, AccessFields::role, ValidationReason::required);
    v.check(role != UserRole::owner, AccessFields::role, ValidationReason::outOfRange);
    // Owner is included although the check above refuses it, so choosing owner with no permissions
    // reports only the role. An unknown role with none fails on both keys.
    const bool opensEverything = role == UserRole::owner || role == UserRole::admin;
    v.check(opensEverything || !permissions.isEmpty(), AccessFields::permissions, ValidationReason::notEnough);
    const std::optional<QString> address = trimmedOf(email);
    v.email(address, AccessFields::email);
    v.maxLength(address, 200, AccessFields::email);
    return v.failure();
}

QCoro::Task<Result<StaffMember>> SaveStaff::call(StaffDetails details, std::optional<QString> id) const
{
    return saving(m_repository, m_clock, std::move(details), std::move(id));
}

} // namespace velmora
