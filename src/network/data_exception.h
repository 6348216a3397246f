#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>

namespace velmora {

// The data layer's exceptions. Data sources and the API client throw them; only the network guard
// sees them, and it turns each into a typed Failure. Thrown by value, caught by const reference;
// copies are cheap (implicitly shared texts).
class DataException : public std::exception {
public:
    const QString &message() const { return m_message; }
    // The kind's name: "ApiException", "NetworkException" or "ContractException".
    virtual QString kindName() const = 0;
    // "Kind: message", for logs.
    QString toString() const { return kindName() + QStringLiteral(": ") + m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

protected:
    DataException(const QString &kindName, QString message)
        : m_message(std::move(message)), m_what((kindName + QStringLiteral(": ") + m_message).toUtf8())
    {
    }

private:
    QString m_message;
    QByteArray m_what;
};

// The backend answered with an error status. `statusCode` is 0 when the answer had none;
// `details` holds every entry of the error object but "code", "message" and "field" (empty when
// there were none, never absent).
class ApiException final : public DataException {
public:
    ApiException(int statusCode, QString message, std::optional<QString> code = std::nullopt,
                 std::optional<QString> field = std::nullopt, QJsonObject details = {})
        : DataException(QStringLiteral("ApiException"), std::move(message)), m_statusCode(statusCode),
          m_code(std::move(code)), m_field(std::move(field)), m_details(std::move(details))
    {
    }

    // The error of an answer that carried no message: the message is the diagnostic
    // "Request failed (<status>)." and `serverMessage()` is absent, so that a user sees the
    // localized text of the failure's kind instead.
    static ApiException withoutServerMessage(int statusCode, std::optional<QString> code = std::nullopt,
                                             std::optional<QString> field = std::nullopt,
                                             QJsonObject details = {});

    QString kindName() const override;
    int statusCode() const { return m_statusCode; }
    // The message as the server sent it; absent when it sent none.
    std::optional<QString> serverMessage() const
    {
        return m_fromServer ? std::optional<QString>(message()) : std::nullopt;
    }
    const std::optional<QString> &code() const { return m_code; }
    const std::optional<QString> &field() const { return m_field; }
    const QJsonObject &details() const { return m_details; }

private:
    int m_statusCode;
    std::optional<QString> m_code;
    std::optional<QString> m_field;
    QJsonObject m_details;
    bool m_fromServer = true;
};

// No answer came: a connection error, a time-out, a cancellation, a certificate failure or any
// other transport error. The message is the transport's, or the name of the error's kind.
class NetworkException final : public DataException {
public:
    explicit NetworkException(QString message)
        : DataException(QStringLiteral("NetworkException"), std::move(message))
    {
    }
    QString kindName() const override;
};

// An answer, or a stored value, that breaks the wire contract. The message names the key and what
// was expected, e.g. `Expected "name" to be a string, got number.`
class ContractException final : public DataException {
public:
    explicit ContractException(QString message)
        : DataException(QStringLiteral("ContractException"), std::move(message))
    {
    }
    QString kindName() const override;
};

} // namespace velmora
