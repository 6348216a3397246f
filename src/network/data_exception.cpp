/*
 * Names the three kinds of data exception and builds the API error for an answer without a
 * message.
 */
#include "network/data_exception.h"

namespace velmora {

// Status 503 gives the text "Request failed (503).". Clearing `m_fromServer` keeps that text out
// of `serverMessage()`, so it stays a diagnostic.
ApiException ApiException::withoutServerMessage(int statusCode, std::optional<QString> code,
                                                std::optional<QString> field, QJsonObject details)
{
    ApiException exception(statusCode, QStringLiteral("Request failed (%1).").arg(statusCode), std::move(code),
                           std::move(field), std::move(details));
    exception.m_fromServer = false;
    return exception;
}

// Must match the name given to the base constructor, which builds `what()` before this override
// can be reached.
QString ApiException::kindName() const
{
    return QStringLiteral("ApiException");
}

QString NetworkException::kindName() const
{
    return QStringLiteral("NetworkException");
}

QString ContractException::kindName() const
{
    return QStringLiteral("ContractException");
}

} // namespace velmora
