#pragma once

// Booking links: a code the business shares so that outsiders can ask for a booking without
// signing in. A general link takes requests from anyone; a personal link names one contractor,
// takes one request and stays open for a number of days.

#include "core/failure.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>

namespace velmora {

// `unknown` stands for a kind this client does not know; it has no wire number, so it is never sent.
enum class BookingLinkKind { general, personal, unknown };
inline size_t qHash(BookingLinkKind kind, size_t seed = 0) noexcept { return ::qHash(int(kind), seed); }

// The server's status of a link: `off` turned off by the business, `used` its one request sent,
// `expired` past its expiry.
enum class BookingLinkStatus { active, off, used, expired, unknown };
inline size_t qHash(BookingLinkStatus status, size_t seed = 0) noexcept { return ::qHash(int(status), seed); }

// The contractor named on a link.
struct LinkContact {
    QString firstName;
    QString lastName; // empty when not given
    QString phone;
    std::optional<QString> email; // a blank e-mail is absent

    // First name, one blank and last name, trimmed.
    QString name() const;

    friend bool operator==(const LinkContact &, const LinkContact &) = default;
};

// One managed link, as the server reports it.
struct BookingLink {
    QString id;
    QString code;
    BookingLinkKind kind = BookingLinkKind::unknown;
    BookingLinkStatus status = BookingLinkStatus::unknown;
    // The server's name of a status this client does not know; absent otherwise.
    std::optional<QString> statusName;
    bool isActive = false;
    // The label of a general link; never blank.
    std::optional<QString> name;
    // Absent: the link opens every venue.
    std::optional<QString> venueName;
    // Absent: the contractor chooses the hall.
    std::optional<QString> hallName;
    std::optional<LinkContact> contact;
    std::optional<QDateTime> expiresAt;
    std::optional<QString> requestId;
    int requestCount = 0;
    int pendingCount = 0;

    friend bool operator==(const BookingLink &, const BookingLink &) = default;
};

// The validation keys of a new link, shared by the rules, the server's errors and the sheet.
namespace BookingLinkFields {
inline const QString kind = QStringLiteral("kind");
inline const QString venueId = QStringLiteral("venueId");
inline const QString hallId = QStringLiteral("hallId");
inline const QString name = QStringLiteral("name");
inline const QString customerId = QStringLiteral("customerId");
inline const QString contactFirstName = QStringLiteral("contactFirstName");
inline const QString contactLastName = QStringLiteral("contactLastName");
inline const QString contactPhone = QStringLiteral("contactPhone");
inline const QString contactEmail = QStringLiteral("contactEmail");
inline const QString validDays = QStringLiteral("validDays");
} // namespace BookingLinkFields

// The limits of a new link; lengths count the text as typed (not trimmed).
namespace BookingLinkLimits {
inline constexpr int name = 60;
inline constexpr int contactName = 100;
inline constexpr int minValidDays = 1;
inline constexpr int maxValidDays = 30;
// What the new-link sheet starts with, and what a link without days of its own carries.
inline constexpr int defaultValidDays = 7;
} // namespace BookingLinkLimits

// The input of a new link.
struct NewBookingLink {
    BookingLinkKind kind = BookingLinkKind::general;
    std::optional<QString> venueId; // absent: every venue
    std::optional<QString> hallId;  // absent: every hall of the venue
    QString name;
    // A personal link for an existing customer: the server copies the contractor from it.
    std::optional<QString> customerId;
    QString contactFirstName;
    QString contactLastName;
    QString contactPhone;
    QString contactEmail;
    int validDays = BookingLinkLimits::defaultValidDays;
    // The contractor is to be picked from the customers rather than typed: without a customer id
    // that is `required` on `customerId`, and the typed contact (hidden then) is not checked.
    bool pickedContact = false;

    // Kind (`unknown` is required); a general link's name (at most 60); for a personal link
    // without a customer the typed contact (first name required and at most 100, last name at
    // most 100, phone required and the shared phone rule, e-mail the e-mail rule when not blank);
    // a personal link's days from 1 to 30. Null when every check passes.
    ValidationFailurePtr validate() const;

    friend bool operator==(const NewBookingLink &, const NewBookingLink &) = default;
};

// The one change the client makes to an existing link.
struct BookingLinkChanges {
    bool isActive = true;

    // No rules: always null.
    ValidationFailurePtr validate() const;
};

// What the links list asks for: an empty set does not filter.
struct BookingLinkFilter {
    QSet<BookingLinkKind> kinds;
    QSet<BookingLinkStatus> statuses;

    friend bool operator==(const BookingLinkFilter &, const BookingLinkFilter &) = default;
};

} // namespace velmora
