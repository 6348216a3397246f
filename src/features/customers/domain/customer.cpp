/*
 * Holds the rules for customer details: how the full name is put together, what counts as a phone
 * number, and the checks made before a save.
 */
#include "features/customers/domain/customer.h"

#include "core/validator.h"

#include <QRegularExpression>

namespace velmora {

QString CustomerDetails::name() const
{
    return (firstName + QLatin1Char(' ') + lastName).trimmed();
}

bool CustomerDetails::isPhone(const QString &text)
{
    // Without the plus, 7 to 20 characters pass: "1234567" fits with five in the middle, "123456"
    // has only four and fails. Being static, the pattern is built once.
    static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9][0-9 \\-]{5,18}[0-9]$"));
    return pattern.match(text.trimmed()).hasMatch();
}

ValidationFailurePtr CustomerDetails::validate() const
{
    Validator v;
    v.required(firstName, QStringLiteral("firstName"));
    v.maxLength(firstName, 100, QStringLiteral("firstName"));
    v.required(lastName, QStringLiteral("lastName"));
    v.maxLength(lastName, 100, QStringLiteral("lastName"));
    v.required(phone, QStringLiteral("phone"));
    const QString trimmedPhone = phone.trimmed();
    // An empty phone is left to the required check, so it is not reported as badly formatted too.
    v.check(trimmedPhone.isEmpty() || isPhone(trimmedPhone), QStringLiteral("phone"), ValidationReason::invalidFormat);
    v.email(email, QStringLiteral("email"));
    v.maxLength(email, 200, QStringLiteral("email"));
    v.maxLength(notes, 2000, QStringLiteral("notes"));
    return v.failure();
}

} // namespace velmora
