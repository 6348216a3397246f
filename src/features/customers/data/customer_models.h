#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace velmora {

// One customer as the server sends it. Read strictly: a missing required key or a value of the
// wrong type throws the readers' ContractException naming the key.
struct CustomerModel {
    QString id;
    QString firstName;
    QString lastName;
    QString phone;
    std::optional<QString> email;
    std::optional<QString> notes;
    int bookingCount = 0; // null or missing: 0
    std::optional<QDateTime> lastBookingAt;
    std::optional<QDateTime> createdAt;
    // "id_photo": {"updated_at"}; null, missing or without a date: no picture on file.
    std::optional<QDateTime> idPhotoUpdatedAt;

    static CustomerModel fromJson(const QJsonObject &json);
};

} // namespace velmora
