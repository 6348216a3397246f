/*
 * Works in two directions with no state between calls: a parsed wire model is copied field by
 * field into a domain record, and the details a member typed become the JSON body of a create or
 * update request.
 */
#include "features/customers/data/customer_mapper.h"

namespace velmora {

Customer CustomerMapper::toDomain(const CustomerModel &model) const
{
    Customer customer;
    customer.id = model.id;
    // The names, phone, e-mail and notes form the nested details, so the same type serves a stored
    // customer and a form's input.
    customer.details = CustomerDetails{model.firstName, model.lastName, model.phone, model.email, model.notes};
    customer.bookingCount = model.bookingCount;
    customer.lastBookingAt = model.lastBookingAt;
    customer.createdAt = model.createdAt;
    customer.idPhotoUpdatedAt = model.idPhotoUpdatedAt;
    return customer;
}

QJsonObject CustomerMapper::detailsToJson(const CustomerDetails &details, bool update) const
{
    QJsonObject body{
        {QStringLiteral("first_name"), details.firstName.trimmed()},
        {QStringLiteral("last_name"), details.lastName.trimmed()},
        {QStringLiteral("phone"), details.phone.trimmed()},
    };
    // An absent value and one of blanks only count alike: notes of "  " give no key in a create
    // and "" in an update.
    const auto optional = [&body, update](const QString &key, const std::optional<QString> &value) {
        const QString trimmed = value.value_or(QString()).trimmed();
        if (!trimmed.isEmpty())
            body.insert(key, trimmed);
        else if (update)
            body.insert(key, QString(""));
    };
    optional(QStringLiteral("email"), details.email);
    optional(QStringLiteral("notes"), details.notes);
    return body;
}

} // namespace velmora
