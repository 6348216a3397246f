/*
 * Each rule funnels through `check` into `record`, which appends field and reason pairs that
 * `failure` later wraps as one object. Because a later reason for a recorded field is dropped, the
 * order of the calls decides what is reported.
 */
#include "core/validator.h"

#include <QRegularExpression>

namespace velmora {

void Validator::record(const QString &field, ValidationReason reason)
{
    for (const auto &entry : std::as_const(m_reasons)) {
        if (entry.first == field)
            return;
    }
    m_reasons.append({field, reason});
}

void Validator::check(bool condition, const QString &field, ValidationReason reason)
{
    if (!condition)
        record(field, reason);
}

void Validator::required(const std::optional<QString> &value, const QString &field)
{
    check(value && !value->trimmed().isEmpty(), field, ValidationReason::required);
}

void Validator::maxLength(const std::optional<QString> &value, int max, const QString &field)
{
    check(!value || value->size() <= max, field, ValidationReason::tooLong);
}

void Validator::email(const std::optional<QString> &value, const QString &field)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)"));
    // Tested before trimming, so a value of spaces alone goes on to the pattern and is recorded as
    // invalid.
    if (!value || value->isEmpty())
        return;
    check(pattern.match(value->trimmed()).hasMatch(), field, ValidationReason::invalidEmail);
}

void Validator::url(const std::optional<QString> &value, const QString &field)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^https?://[^\s/$.?#].[^\s]*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!value || value->isEmpty())
        return;
    check(pattern.match(value->trimmed()).hasMatch(), field, ValidationReason::invalidUrl);
}

QString itemKey(const QString &list, qsizetype index, const QString &field)
{
    return list + QLatin1Char('.') + QString::number(index) + QLatin1Char('.') + field;
}

ValidationFailurePtr Validator::failure() const
{
    if (m_reasons.isEmpty())
        return nullptr;
    return ValidationFailure::of(m_reasons);
}

} // namespace velmora
