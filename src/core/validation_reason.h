#pragma once

#include <QString>

namespace velmora {

// Why a field is invalid. The order is fixed: texts and tables are indexed by it.
enum class ValidationReason {
    required,
    invalidEmail,
    invalidUrl,
    invalidFormat,
    tooShort,
    tooLong,
    outOfRange,
    invalidRange,
    overlapping,
    duplicate,
    notEnough,
    tooMany,
    mismatch,
    passwordLetterDigit,
};

inline constexpr int validationReasonCount = 14;

// The value's name as declared, e.g. "tooLong" (for logs and tests).
QString validationReasonName(ValidationReason reason);

} // namespace velmora
