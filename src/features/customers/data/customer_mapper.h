#pragma once

#include "features/customers/data/customer_models.h"
#include "features/customers/domain/customer.h"

#include <QJsonObject>

namespace velmora {

// Wire model to domain record and editable record to request body. Stateless.
class CustomerMapper {
public:
    // The names, phone, e-mail and notes as the server sent them (nothing trimmed on the way in).
    Customer toDomain(const CustomerModel &model) const;
    // "first_name", "last_name", "phone" trimmed, always sent; "email" and "notes" trimmed, and
    // when empty left out of a create but sent as "" by an update (which clears them).
    QJsonObject detailsToJson(const CustomerDetails &details, bool update = false) const;
};

} // namespace velmora
