#pragma once

// The customer as the domain holds it (on screen a "contractor"): what a member types, the stored
// record the server returns, and the phone rule that every form with a phone field shares.

#include "core/failure.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace velmora {

// The fields a member types for a customer, as typed.
struct CustomerDetails {
    QString firstName;
    QString lastName;
    QString phone;
    std::optional<QString> email;
    std::optional<QString> notes;

    // First name, one blank and last name, trimmed at the two ends only: a customer without a last
    // name reads as the first name alone.
    QString name() const;

    // The shared phone rule: the trimmed text is an optional "+", a digit, 5 to 18 digits, blanks or
    // hyphens, and a digit. No brackets, dots or letters.
    static bool isPhone(const QString &text);

    // Keys firstName, lastName (required, at most 100), phone (required, then the phone rule),
    // email (the e-mail rule when not empty as typed, then at most 200), notes (at most 2000).
    // Lengths count the text as typed. Null when every check passes.
    ValidationFailurePtr validate() const;

    friend bool operator==(const CustomerDetails &, const CustomerDetails &) = default;
};

// One stored customer.
struct Customer {
    QString id;
    CustomerDetails details;
    int bookingCount = 0;
    std::optional<QDateTime> lastBookingAt;
    std::optional<QDateTime> createdAt;
    // When the ID picture on file was stored; absent exactly when the customer has none.
    std::optional<QDateTime> idPhotoUpdatedAt;

    QString name() const { return details.name(); }
    bool hasIdPhoto() const { return idPhotoUpdatedAt.has_value(); }

    friend bool operator==(const Customer &, const Customer &) = default;
};

// The raw bytes of a customer's ID picture, as the server sends them.
struct IdPhoto {
    QByteArray bytes;
};

} // namespace velmora
