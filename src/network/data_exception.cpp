#include "network/data_exception.h"

namespace velmora {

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
