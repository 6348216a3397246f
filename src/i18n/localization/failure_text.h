#pragma once

#include "core/access_keys.h"
#include "core/failure.h"
#include "core/validation_reason.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <optional>

namespace velmora {

class AppFormatters;
class VelmoraKitLocalizations;

// Form-specific texts for validation reasons, e.g. a password form's own sentence for `mismatch`.
using ReasonMessages = QMap<ValidationReason, QString>;

// How a failure reaches the user: one sentence, the banner of a form, the error under a field.
struct FailureText {
    // The sentence for a failure; never empty. A null failure reads as an unknown failure.
    static QString failureMessage(const VelmoraKitLocalizations &kit, const FailurePtr &failure);
    // The sentence for an error caught as an exception: a `FailureError` gives its failure's
    // sentence, anything else the unknown-failure sentence.
    static QString failureMessage(const VelmoraKitLocalizations &kit, const std::exception_ptr &error);

    // "Too many attempts — try again in N minutes." for a wait, rounded up to whole minutes (at
    // least one).
    static QString tooManyAttemptsMessage(const VelmoraKitLocalizations &kit, std::chrono::milliseconds retryAfter);

    static QString validationMessage(const VelmoraKitLocalizations &kit, ValidationReason reason);

    // The banner of a form with the given field keys: nothing without a failure; "Check the fields
    // marked below." when a validation failure belongs to the form's fields; else the form's own
    // text for the reason, else the failure's sentence.
    static std::optional<QString> formError(const VelmoraKitLocalizations &kit, const FailurePtr &failure,
                                            const QStringList &fieldKeys, const ReasonMessages &messages = {});

    // The error under the field `fieldKey`, or nothing. Only validation failures have field errors;
    // an empty text is no error.
    static std::optional<QString> fieldError(const VelmoraKitLocalizations &kit, const FailurePtr &failure,
                                             const QString &fieldKey, const ReasonMessages &messages = {});
};

// Labels of enumeration values the client does not recognise.
struct UnknownValueLabels {
    // The raw wire value trimmed, or "Unknown" when it is absent or blank.
    static QString unknownLabel(const VelmoraKitLocalizations &kit, const std::optional<QString> &raw);
};

struct AccessLabels {
    // The label of a role; a role this client does not know (`UserRole::unknown`) shows the raw
    // wire value (`unknownLabel`).
    static QString roleLabel(const VelmoraKitLocalizations &kit, UserRole role,
                             const std::optional<QString> &raw = std::nullopt)
    {
        return roleLabel(kit, static_cast<int>(role), raw);
    }
    // The label of a role by its wire position: 0 Owner, 1 Admin, 2 Sales, 3 Finance,
    // 4 Operations, 5 Staff; any other position shows the raw wire value (`unknownLabel`).
    static QString roleLabel(const VelmoraKitLocalizations &kit, int rolePosition,
                             const std::optional<QString> &raw = std::nullopt);
};

struct FileSizeLabels {
    // Up to 1048575 bytes: whole kilobytes rounded up, 1 to 1023 ("1 KB"); above: megabytes with
    // at most one decimal ("1.5 MB").
    static QString fileSize(const VelmoraKitLocalizations &kit, const AppFormatters &formatters, qint64 bytes);
};

} // namespace velmora
