#pragma once

#include "core/validation_reason.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace velmora {

class ContractException;

// The kind of a failure; a failure is exactly one of them.
enum class FailureKind {
    network,
    unauthorized,
    forbidden,
    notFound,
    conflict,
    updateRequired,
    rateLimited,
    validation,
    server,
    unknown,
};

class Failure;
// Failures are immutable and shared: a result, a provider and a view may all hold the same one.
using FailurePtr = std::shared_ptr<const Failure>;

// Why a call failed. Carries the server's code and message when the server sent them.
//
// A failure is also an exception: `raise()` throws it (as `FailureError`) where a caller works
// with exceptions, e.g. a provider that rethrows the failure of an `Err` so a view shows its error.
class Failure : public std::enable_shared_from_this<Failure> {
public:
    virtual ~Failure() = default;

    virtual FailureKind kind() const = 0;
    // The kind's name as it appears in the text form, e.g. "NotFoundFailure".
    virtual QString kindName() const = 0;

    const std::optional<QString> &code() const { return m_code; }
    const std::optional<QString> &message() const { return m_message; }

    // Text form for logs and diagnostics: "Name(code: message)"; ": message" only when a message
    // exists, and an empty code when there is none.
    QString toString() const;

    template <typename T>
    const T *as() const { return dynamic_cast<const T *>(this); }
    template <typename T>
    bool is() const { return as<T>() != nullptr; }

    FailurePtr shared() const { return shared_from_this(); }

    [[noreturn]] void raise() const;

protected:
    Failure(std::optional<QString> code, std::optional<QString> message)
        : m_code(std::move(code)), m_message(std::move(message)) {}

private:
    std::optional<QString> m_code;
    std::optional<QString> m_message;
};

// The exception that carries a failure.
class FailureError : public std::exception {
public:
    explicit FailureError(FailurePtr failure);
    const FailurePtr &failure() const { return m_failure; }
    const char *what() const noexcept override { return m_text.constData(); }

private:
    FailurePtr m_failure;
    QByteArray m_text;
};

#define VELMORA_SIMPLE_FAILURE(Name, Kind)                                                          \
    class Name final : public Failure {                                                             \
    public:                                                                                         \
        static std::shared_ptr<const Name> make(std::optional<QString> code = std::nullopt,        \
                                                std::optional<QString> message = std::nullopt)     \
        {                                                                                           \
            return std::shared_ptr<const Name>(new Name(std::move(code), std::move(message)));     \
        }                                                                                           \
        FailureKind kind() const override { return FailureKind::Kind; }                            \
        QString kindName() const override { return QStringLiteral(#Name); }                        \
                                                                                                    \
    private:                                                                                        \
        Name(std::optional<QString> code, std::optional<QString> message)                          \
            : Failure(std::move(code), std::move(message)) {}                                      \
    };

VELMORA_SIMPLE_FAILURE(UnauthorizedFailure, unauthorized)
VELMORA_SIMPLE_FAILURE(ForbiddenFailure, forbidden)
VELMORA_SIMPLE_FAILURE(NotFoundFailure, notFound)
VELMORA_SIMPLE_FAILURE(UpdateRequiredFailure, updateRequired)
VELMORA_SIMPLE_FAILURE(ServerFailure, server)

#undef VELMORA_SIMPLE_FAILURE

// A transport error: no answer came. One shared constant with no code and no message.
class NetworkFailure final : public Failure {
public:
    static std::shared_ptr<const NetworkFailure> instance();
    FailureKind kind() const override { return FailureKind::network; }
    QString kindName() const override { return QStringLiteral("NetworkFailure"); }

private:
    NetworkFailure() : Failure(std::nullopt, std::nullopt) {}
};

// HTTP 409. `details` is what the caller's conflict-details reader made of the error's details;
// invalid (absent) when there was no reader or it returned nothing.
class ConflictFailure final : public Failure {
public:
    static std::shared_ptr<const ConflictFailure> make(std::optional<QString> code = std::nullopt,
                                                       std::optional<QString> message = std::nullopt,
                                                       QVariant details = {});
    FailureKind kind() const override { return FailureKind::conflict; }
    QString kindName() const override { return QStringLiteral("ConflictFailure"); }
    const QVariant &details() const { return m_details; }

private:
    ConflictFailure(std::optional<QString> code, std::optional<QString> message, QVariant details)
        : Failure(std::move(code), std::move(message)), m_details(std::move(details)) {}
    QVariant m_details;
};

// HTTP 429, with the whole seconds to wait when the server said.
class RateLimitedFailure final : public Failure {
public:
    static std::shared_ptr<const RateLimitedFailure>
    make(std::optional<QString> code = std::nullopt, std::optional<QString> message = std::nullopt,
         std::optional<std::chrono::seconds> retryAfter = std::nullopt);
    FailureKind kind() const override { return FailureKind::rateLimited; }
    QString kindName() const override { return QStringLiteral("RateLimitedFailure"); }
    const std::optional<std::chrono::seconds> &retryAfter() const { return m_retryAfter; }
    // The accounts pages show a wait in minutes for this code.
    bool tooManyAttempts() const { return code() == QStringLiteral("TOO_MANY_ATTEMPTS"); }

private:
    RateLimitedFailure(std::optional<QString> code, std::optional<QString> message,
                       std::optional<std::chrono::seconds> retryAfter)
        : Failure(std::move(code), std::move(message)), m_retryAfter(retryAfter) {}
    std::optional<std::chrono::seconds> m_retryAfter;
};

// An answer that broke the wire contract (cause set), or some failure a view must show for an
// error that is not a failure (no cause).
class UnknownFailure final : public Failure {
public:
    static std::shared_ptr<const UnknownFailure>
    make(std::optional<QString> code = std::nullopt, std::optional<QString> message = std::nullopt,
         std::shared_ptr<const ContractException> cause = nullptr);
    FailureKind kind() const override { return FailureKind::unknown; }
    QString kindName() const override { return QStringLiteral("UnknownFailure"); }
    const std::shared_ptr<const ContractException> &cause() const { return m_cause; }

private:
    UnknownFailure(std::optional<QString> code, std::optional<QString> message,
                   std::shared_ptr<const ContractException> cause)
        : Failure(std::move(code), std::move(message)), m_cause(std::move(cause)) {}
    std::shared_ptr<const ContractException> m_cause;
};

// Field keys with their reasons, in the order they were recorded.
using FieldReasons = QList<std::pair<QString, ValidationReason>>;

class ValidationFailure;
using ValidationFailurePtr = std::shared_ptr<const ValidationFailure>;

// Local validation, or HTTP 400/422. `field`/`reason` name the (first) invalid field; `reasons`
// holds every invalid field for a local check and is empty for a single-field failure and for a
// server's validation error (whose reason is then absent and whose message is shown instead).
class ValidationFailure final : public Failure {
public:
    // A single-field failure (or a server's, with code, message and field but no reason).
    static ValidationFailurePtr make(std::optional<QString> field,
                                     std::optional<ValidationReason> reason,
                                     std::optional<QString> code = std::nullopt,
                                     std::optional<QString> message = std::nullopt);
    // The failure of a non-empty map of field keys to reasons: `field`/`reason` are the first entry.
    static ValidationFailurePtr of(FieldReasons reasons);

    FailureKind kind() const override { return FailureKind::validation; }
    QString kindName() const override { return QStringLiteral("ValidationFailure"); }

    const std::optional<QString> &field() const { return m_field; }
    const std::optional<ValidationReason> &reason() const { return m_reason; }
    const FieldReasons &reasons() const { return m_reasons; }

    // The reason recorded for a field key, for showing under that field.
    std::optional<ValidationReason> reasonFor(const QString &key) const;

    // This failure without the reasons of the given fields (the user edited them). A field covers
    // a key equal to it or starting with it and a dot. Returns this same object when nothing was
    // removed and null when nothing remains.
    ValidationFailurePtr without(const QStringList &fields) const;

private:
    ValidationFailure(std::optional<QString> code, std::optional<QString> message,
                      std::optional<QString> field, std::optional<ValidationReason> reason,
                      FieldReasons reasons)
        : Failure(std::move(code), std::move(message)), m_field(std::move(field)),
          m_reason(reason), m_reasons(std::move(reasons)) {}

    std::optional<QString> m_field;
    std::optional<ValidationReason> m_reason;
    FieldReasons m_reasons;
};

// True when `field` covers `key`: equal, or `key` starts with `field` and a dot.
bool fieldCovers(const QString &field, const QString &key);

} // namespace velmora
