/*
 * Turns failures, role positions, unrecognised values and byte counts into text for the interface,
 * with the wording taken mainly from the kit object passed in. A failure can surface in two
 * places: formError gives the sentence for the form as a whole, fieldError the one for a single
 * input, and they fall back on the shared wording of failureMessage and validationMessage. The two
 * work together only if a form passes formError the same keys it asks fieldError about. Nothing
 * here keeps state between calls.
 */
#include "i18n/localization/failure_text.h"

#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

// Whether a form's key covers a failure's field: equal, or the field is an item under the key.
bool covers(const QString &key, const std::optional<QString> &field)
{
    // A failure that names no field is covered by no key; testing that first also keeps the
    // dereference valid.
    return field && fieldCovers(key, *field);
}

} // namespace

QString FailureText::failureMessage(const VelmoraKitLocalizations &kit, const FailurePtr &failure)
{
    if (!failure)
        return kit.failureUnknown();
    // Tested before the failure's own message, so a message carried by a network failure is not
    // shown.
    if (failure->kind() == FailureKind::network)
        return kit.failureNetwork();
    // A known reason wins over the server's sentence; a validation failure without one goes on to
    // the message below.
    if (const auto *validation = failure->as<ValidationFailure>(); validation && validation->reason())
        return validationMessage(kit, *validation->reason());
    // Both the flag and a wait are needed, since the sentence states the minutes. With either
    // missing, the server's message or the plain rate-limit text is used.
    if (const auto *limited = failure->as<RateLimitedFailure>();
        limited && limited->tooManyAttempts() && limited->retryAfter())
        return tooManyAttemptsMessage(kit, *limited->retryAfter());
    // The server's own sentence. A message of nothing but white space would show a blank banner,
    // so it counts as none.
    if (failure->message() && !failure->message()->trimmed().isEmpty())
        return *failure->message();
    switch (failure->kind()) {
    case FailureKind::unknown: return kit.failureUnknown();
    case FailureKind::server: return kit.failureServer();
    case FailureKind::rateLimited: return kit.failureRateLimited();
    case FailureKind::conflict: return kit.failureConflict();
    case FailureKind::notFound: return kit.failureNotFound();
    // Reached only when the failure has neither a reason nor a usable message, so there is nothing
    // specific to say.
    case FailureKind::validation: return kit.failureUnknown();
    case FailureKind::updateRequired: return kit.failureUpdateRequired(KitProduct::product());
    case FailureKind::forbidden: return kit.failureForbidden();
    case FailureKind::unauthorized: return kit.failureUnauthorized();
    case FailureKind::network: return kit.failureNetwork();
    }
    // Reached when the kind holds a value that no case names.
    return kit.failureUnknown();
}

QString FailureText::failureMessage(const VelmoraKitLocalizations &kit, const std::exception_ptr &error)
{
    if (!error)
        return kit.failureUnknown();
    try {
        // An exception_ptr can't be inspected directly, so it is rethrown to find its type.
        // Nothing escapes: exceptions other than FailureError end as the unknown text.
        std::rethrow_exception(error);
    } catch (const FailureError &failureError) {
        return failureMessage(kit, failureError.failure());
    } catch (...) {
        return kit.failureUnknown();
    }
}

QString FailureText::tooManyAttemptsMessage(const VelmoraKitLocalizations &kit, std::chrono::milliseconds retryAfter)
{
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(retryAfter).count();
    // Rounds up to whole minutes, so 61 seconds gives (61 + 59) / 60 = 2 and 60 gives 1. A zero or
    // negative wait counts as one second and reads as 1 minute, never 0.
    const qint64 minutes = (std::max<qint64>(seconds, 1) + 59) / 60;
    // The count goes in twice: as a number, and as text in the digits of the kit's own language.
    return kit.failureTooManyAttempts(minutes, AppFormatters::forLanguage(kit.localeName()).number(minutes));
}

QString FailureText::validationMessage(const VelmoraKitLocalizations &kit, ValidationReason reason)
{
    switch (reason) {
    case ValidationReason::required: return kit.text(KitText::validationRequired);
    case ValidationReason::invalidEmail: return kit.text(KitText::validationInvalidEmail);
    case ValidationReason::invalidUrl: return kit.text(KitText::validationInvalidUrl);
    case ValidationReason::invalidFormat: return kit.text(KitText::validationInvalidFormat);
    case ValidationReason::tooShort: return kit.text(KitText::validationTooShort);
    case ValidationReason::tooLong: return kit.text(KitText::validationTooLong);
    case ValidationReason::outOfRange: return kit.text(KitText::validationOutOfRange);
    case ValidationReason::invalidRange: return kit.text(KitText::validationInvalidRange);
    case ValidationReason::overlapping: return kit.text(KitText::validationOverlapping);
    case ValidationReason::duplicate: return kit.text(KitText::validationDuplicate);
    case ValidationReason::notEnough: return kit.text(KitText::validationNotEnough);
    case ValidationReason::tooMany: return kit.text(KitText::validationTooMany);
    case ValidationReason::mismatch: return kit.text(KitText::validationMismatch);
    case ValidationReason::passwordLetterDigit: return kit.text(KitText::validationPasswordLetterDigit);
    }
    return kit.failureUnknown();
}

std::optional<QString> FailureText::formError(const VelmoraKitLocalizations &kit, const FailurePtr &failure,
                                              const QStringList &fieldKeys, const ReasonMessages &messages)
{
    if (!failure)
        return std::nullopt;
    // When an input of this form is at fault, the form only points to its fields and leaves the
    // detail to fieldError. A failure about something the form doesn't list is spelled out here
    // instead.
    if (const auto *validation = failure->as<ValidationFailure>()) {
        for (const auto &entry : validation->reasons()) {
            if (fieldKeys.contains(entry.first))
                return kit.formCheckFields();
        }
        for (const QString &key : fieldKeys) {
            if (covers(key, validation->field()))
                return kit.formCheckFields();
        }
        // The caller's wording for a reason replaces the general one.
        if (validation->reason()) {
            const auto own = messages.constFind(*validation->reason());
            if (own != messages.constEnd())
                return *own;
        }
    }
    return failureMessage(kit, failure);
}

std::optional<QString> FailureText::fieldError(const VelmoraKitLocalizations &kit, const FailurePtr &failure,
                                               const QString &fieldKey, const ReasonMessages &messages)
{
    const auto *validation = failure ? failure->as<ValidationFailure>() : nullptr;
    if (!validation)
        return std::nullopt;
    std::optional<QString> text;
    // A reason recorded for this field comes before the failure's single field and message, which
    // are consulted only without one.
    if (const auto reason = validation->reasonFor(fieldKey)) {
        const auto own = messages.constFind(*reason);
        text = own != messages.constEnd() ? *own : validationMessage(kit, *reason);
    } else if (covers(fieldKey, validation->field())) {
        text = validation->message() ? *validation->message() : kit.text(KitText::validationRequired);
    }
    // An empty sentence would mark the field without saying why: it is no error.
    if (text && text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

// Shows the raw value, trimmed, so that a value the program doesn't know stays recognisable;
// absent or blank input gives the generic label.
QString UnknownValueLabels::unknownLabel(const VelmoraKitLocalizations &kit, const std::optional<QString> &raw)
{
    if (raw) {
        const QString trimmed = raw->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return kit.unknown();
}

QString AccessLabels::roleLabel(const VelmoraKitLocalizations &kit, int rolePosition, const std::optional<QString> &raw)
{
    // The numbers must stay in step with the role order callers use. Any other position, negative
    // ones included, shows the raw value.
    switch (rolePosition) {
    case 0: return kit.text(KitText::roleOwner);
    case 1: return kit.text(KitText::roleAdmin);
    case 2: return kit.text(KitText::roleSales);
    case 3: return kit.text(KitText::roleFinance);
    case 4: return kit.text(KitText::roleOperations);
    case 5: return kit.text(KitText::roleStaff);
    default: return UnknownValueLabels::unknownLabel(kit, raw);
    }
}

QString FileSizeLabels::fileSize(const VelmoraKitLocalizations &kit, const AppFormatters &formatters, qint64 bytes)
{
    constexpr qint64 kilobyte = 1024;
    constexpr qint64 megabyte = 1024 * 1024;
    if (bytes >= megabyte) {
        // Rounded to one decimal here because the formatter would allow three: 1,310,720 bytes is
        // 1.25, shown as 1.3.
        const double megabytes = std::round(double(bytes) / double(megabyte) * 10.0) / 10.0;
        return kit.fileSizeMegabytes(formatters.number(megabytes));
    }
    // Rounds up, so 1,025 bytes shows 2, and an empty file still shows 1. The upper bound matters
    // just below a megabyte: 1,048,575 bytes would round up to 1024 and is held at 1023.
    const qint64 kilobytes = std::clamp<qint64>((bytes + kilobyte - 1) / kilobyte, 1, 1023);
    return kit.fileSizeKilobytes(formatters.number(kilobytes));
}

} // namespace velmora
