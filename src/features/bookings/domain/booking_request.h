#pragma once

// The draft of a booking and the values it is made of: the body of every quote, create and update.
// The same values come back inside a stored booking (booking.h).

#include "core/calendar_dates.h"
#include "core/failure.h"
#include "core/guest_range.h"
#include "core/local_time.h"
#include "core/money.h"
#include "core/time_spans.h"
#include "features/catalog/domain/catalog.h"
#include "features/halls/domain/hall.h"

#include <QDate>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

namespace velmora {

class Validator;

// The keys of a booking draft's fields in validation failures: the editor shows each under its
// field, its banner counts them as its own, and an edit of a value drops the errors of its keys.
namespace BookingFields {
inline const QString spaceType = QStringLiteral("spaceType");
inline const QString spaceId = QStringLiteral("spaceId");
inline const QString eventDate = QStringLiteral("eventDate");
inline const QString sessionId = QStringLiteral("sessionId");
inline const QString startsAt = QStringLiteral("startsAt");
inline const QString endsAt = QStringLiteral("endsAt");
inline const QString guests = QStringLiteral("guests");
inline const QString customerId = QStringLiteral("customerId");
inline const QString eventType = QStringLiteral("eventType");
inline const QString title = QStringLiteral("title");
inline const QString source = QStringLiteral("source");
inline const QString salespersonStaffId = QStringLiteral("salespersonStaffId");
inline const QString notes = QStringLiteral("notes");
inline const QString groomName = QStringLiteral("groomName");
inline const QString groomPhone = QStringLiteral("groomPhone");
inline const QString brideName = QStringLiteral("brideName");
inline const QString bridePhone = QStringLiteral("bridePhone");
inline const QString outsideVendors = QStringLiteral("outsideVendors");
inline const QString customAdditions = QStringLiteral("customAdditions");
inline const QString discountPct = QStringLiteral("discountPct");
inline const QString discountReason = QStringLiteral("discountReason");
inline const QString items = QStringLiteral("items");
// A custom addition's part ("title", "amount", …) at its index among the draft's additions:
// "customAdditions.2.title".
QString customAddition(qsizetype index, const QString &part);
// The keys whose errors show under the editor's fields (the items are a list of their own), in
// the table's order below.
const QStringList &editorKeys();
} // namespace BookingFields

// Which space is meant: a hall or a combined space.
struct SpaceRef {
    SpaceKind kind = SpaceKind::hall;
    QString id;

    friend bool operator==(const SpaceRef &, const SpaceRef &) = default;
};

inline size_t qHash(const SpaceRef &ref, size_t seed = 0) noexcept
{
    return qHashMulti(seed, int(ref.kind), ref.id);
}

// A fixed session of the space.
struct SessionSlot {
    QString sessionId;
    QString name;
    DailyTimeRange range;

    friend bool operator==(const SessionSlot &, const SessionSlot &) = default;
};

// A span booked by the hour. An equal start and end is the whole 24 hours; an end before the start
// crosses midnight.
struct HourlySlot {
    DailyTimeRange range;

    // Whole hours of the range; spare minutes are dropped.
    int hours() const { return range.duration() / 60; }
    bool isWholeHours() const { return range.duration() % 60 == 0; }

    // The slot the editor offers when "by the hour" is chosen: from 18:00 for the pricing's minimum
    // hours (at least 1, at most 24), so 18:00–21:00 for 3 hours, 18:00–02:00 for 8 and
    // 18:00–18:00 (24 hours) for 24. The validation never refuses it against that pricing.
    static HourlySlot defaultFor(const HourlyPricing &pricing);

    friend bool operator==(const HourlySlot &, const HourlySlot &) = default;
};

// The time of a draft on its day: exactly one of the two kinds.
using BookingSlot = std::variant<SessionSlot, HourlySlot>;

// The range of either kind of slot.
DailyTimeRange slotRange(const BookingSlot &slot);

// The business's own cost of one booked line.
struct LineCost {
    std::optional<Money> unitCost;
    QString supplier; // may be empty

    // prefix.cost: outOfRange when the unit cost is below zero; prefix.supplier: tooLong over 100.
    void validateInto(Validator &validator, const QString &prefix) const;

    friend bool operator==(const LineCost &, const LineCost &) = default;
};

// One catalog item chosen for the booking.
struct ItemSelection {
    QString itemId;
    int quantity = 1;
    std::optional<int> hours; // for an item priced by the hour
    QStringList extras;       // names of the item's chosen extras
    std::optional<LineCost> cost;

    friend bool operator==(const ItemSelection &, const ItemSelection &) = default;
};

// An ad-hoc charge typed by the member.
struct CustomAddition {
    QString title;
    std::optional<Money> amount;    // none until the member enters one
    std::optional<LineCost> cost;
    std::optional<Money> costTotal; // the server's cost total, only on additions read back

    // The cost total takes no part: an addition read back equals the one that was sent.
    friend bool operator==(const CustomAddition &a, const CustomAddition &b)
    {
        return a.title == b.title && a.amount == b.amount && a.cost == b.cost;
    }
};

inline size_t qHash(const CustomAddition &addition, size_t seed = 0) noexcept
{
    return qHashMulti(seed, addition.title, addition.amount.value_or(Money()),
                      addition.cost ? addition.cost->supplier : QString(),
                      addition.cost && addition.cost->unitCost ? *addition.cost->unitCost : Money());
}

// An item on a stored booking.
struct BookedItem {
    ItemSelection selection;
    QString name;
    std::optional<Money> costTotal;
    std::optional<CatalogKind> kind; // none when the server sends none or a kind this client lacks

    friend bool operator==(const BookedItem &, const BookedItem &) = default;
};

// The couple of the event; every text empty when not given.
struct EventCouple {
    QString groomName;
    QString groomPhone;
    QString brideName;
    QString bridePhone;

    // True when any of the four texts has a character (blanks count).
    bool isNotEmpty() const;
    // groomName, brideName: tooLong over 100; groomPhone, bridePhone: invalidFormat when the
    // trimmed text is not empty and fails the shared phone rule.
    void validateInto(Validator &validator) const;

    friend bool operator==(const EventCouple &, const EventCouple &) = default;
};

// A named fixed session of a space.
struct SpaceSession {
    QString id;
    QString name;
    DailyTimeRange range;
    Money price;

    friend bool operator==(const SpaceSession &, const SpaceSession &) = default;
};

// One space as the server offers it for booking.
struct BookableSpace {
    SpaceRef ref;
    QString name;
    QStringList hallIds;
    GuestRange guests;
    int turnoverBufferMinutes = 0;
    QList<SpaceSession> sessions;
    std::optional<HourlyPricing> hourly; // none when it cannot be booked by the hour

    // The first session with this id.
    std::optional<SpaceSession> session(const QString &id) const;

    friend bool operator==(const BookableSpace &, const BookableSpace &) = default;
};

// What the organization's booking policies allow, for checking a draft's day and time: the present
// moment on the venue's clock, the minimum notice and the last day bookings are taken for.
struct BookingLimits {
    WallClock now;
    int minimumNoticeHours = 0;
    std::optional<QDate> lastBookableDay; // none: no horizon
};

// The draft of a booking.
struct BookingRequest {
    QString venueId;
    std::optional<SpaceRef> space;
    std::optional<QDate> date;
    std::optional<BookingSlot> slot;
    int guests = 0;
    std::optional<QString> customerId;
    EventCouple couple;
    std::optional<QString> eventTypeId;
    QString title;
    std::optional<QString> sourceId;
    QString notes;
    std::optional<QString> salespersonId;
    QList<ItemSelection> items;
    int outsideVendors = 0;
    QList<CustomAddition> customAdditions;
    Rate discount;
    QString discountReason;

    // The day and the slot's range; none without either.
    std::optional<EventWindow> window() const;

    // Space, date, slot and at least one guest: what a quote needs.
    bool isQuotable() const;
    // The failure of a draft that cannot be quoted yet: "sessionId" required, without a map of
    // further reasons. Null for a quotable draft.
    ValidationFailurePtr quoteFailure() const;

    // Every check a draft must pass before it is saved (keys below), then, with a space, the checks
    // against it (guests, session, hours) and, with limits, the day and time against the notice
    // and the horizon ("eventDate" outOfRange). Null when nothing failed.
    //
    // Keys: spaceId, eventDate, sessionId, guests, customerId, eventType, title, notes,
    // outsideVendors, customAdditions, discountPct, discountReason, groomName, brideName,
    // groomPhone, bridePhone, endsAt, items.<i>.quantity, items.<i>.hours, items.<i>.cost,
    // items.<i>.supplier, customAdditions.<i>.title, customAdditions.<i>.amount,
    // customAdditions.<i>.cost, customAdditions.<i>.supplier.
    ValidationFailurePtr validate(const std::optional<BookableSpace> &space = std::nullopt,
                                  const std::optional<BookingLimits> &limits = std::nullopt) const;

    friend bool operator==(const BookingRequest &, const BookingRequest &) = default;
};

namespace BookingFields {
// The table of the draft's values a person edits, one row each, in the form's order: the keys
// whose errors a change of the value makes stale, whether the change also makes a slot conflict
// stale, whether it asks for a new price, and whether its errors show under a field of the form.
struct Row {
    QStringList keys;
    std::function<bool(const BookingRequest &before, const BookingRequest &after)> changed;
    bool conflict = false;
    bool priced = false;
    bool underField = true;
};
const QList<Row> &rows();
} // namespace BookingFields

} // namespace velmora
