/*
 * Checks booking drafts and tells which of their values changed between two states. `rows()` is
 * the one table of draft values: it pairs validation keys with a comparison, and `editorKeys()` is
 * derived from it. `validate` collects failures from the draft's own values, its couple and its
 * line costs, then adds checks against a space and booking limits when the caller supplies them.
 * `window` and `slotRange` turn the day and either kind of slot into the span that the notice
 * check uses.
 */
#include "features/bookings/domain/booking_request.h"

#include "core/validator.h"
#include "features/customers/domain/customer.h"

#include <algorithm>

namespace velmora {

namespace {

// Blank text counts as missing, so an id or a reason made of spaces fails its required check just
// like an absent one.
bool isBlank(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

const QString &itemsKey = BookingFields::items;
const QString &additionsKey = BookingFields::customAdditions;

} // namespace

QString BookingFields::customAddition(qsizetype index, const QString &part)
{
    return customAdditions + QLatin1Char('.') + QString::number(index) + QLatin1Char('.') + part;
}

// The table is built on the first call and lives on, so the returned reference stays valid. The
// flags after each comparison are, in order, conflict, priced and underField. One edit can match
// several rows: a new space also matches the slot row.
const QList<BookingFields::Row> &BookingFields::rows()
{
    using Draft = const BookingRequest &;
    // The own costs of the items are no part of the price: only another choice re-prices.
    const auto withoutCosts = [](QList<ItemSelection> items) {
        // Works on the by-value copy, so the compared drafts keep their costs. When only an item's
        // cost changes, the `items` row reports a change but the keyless pricing row does not, and
        // no new price is asked for.
        for (ItemSelection &item : items)
            item.cost.reset();
        return items;
    };
    static const QList<Row> rows{
        {{spaceId, spaceType}, [](Draft a, Draft b) { return a.space != b.space; }, true, true},
        {{eventDate}, [](Draft a, Draft b) { return a.date != b.date; }, true, true},
        // A new space or day asks for the slot again.
        {{sessionId, startsAt, endsAt},
         [](Draft a, Draft b) { return a.space != b.space || a.date != b.date || a.slot != b.slot; }, true, true},
        {{guests}, [](Draft a, Draft b) { return a.guests != b.guests; }, false, true},
        {{customerId}, [](Draft a, Draft b) { return a.customerId != b.customerId; }},
        {{eventType}, [](Draft a, Draft b) { return a.eventTypeId != b.eventTypeId; }},
        {{title}, [](Draft a, Draft b) { return a.title != b.title; }},
        {{source}, [](Draft a, Draft b) { return a.sourceId != b.sourceId; }},
        {{salespersonStaffId}, [](Draft a, Draft b) { return a.salespersonId != b.salespersonId; }},
        {{notes}, [](Draft a, Draft b) { return a.notes != b.notes; }},
        {{groomName}, [](Draft a, Draft b) { return a.couple.groomName != b.couple.groomName; }},
        {{groomPhone}, [](Draft a, Draft b) { return a.couple.groomPhone != b.couple.groomPhone; }},
        {{brideName}, [](Draft a, Draft b) { return a.couple.brideName != b.couple.brideName; }},
        {{bridePhone}, [](Draft a, Draft b) { return a.couple.bridePhone != b.couple.bridePhone; }},
        {{items}, [](Draft a, Draft b) { return a.items != b.items; }, true, false, false},
        {{}, [withoutCosts](Draft a, Draft b) { return withoutCosts(a.items) != withoutCosts(b.items); }, false, true},
        {{outsideVendors}, [](Draft a, Draft b) { return a.outsideVendors != b.outsideVendors; }, false, true},
        {{customAdditions}, [](Draft a, Draft b) { return a.customAdditions != b.customAdditions; }, false, true},
        {{discountPct, discountReason}, [](Draft a, Draft b) { return a.discount != b.discount; }, false, true},
        // The reason alone: with the rate it went already.
        {{discountReason},
         [](Draft a, Draft b) { return a.discountReason != b.discountReason && a.discount == b.discount; }, false, true},
    };
    return rows;
}

const QStringList &BookingFields::editorKeys()
{
    // Keys keep the place of their first row, and `discountReason`, which stands in two rows, is
    // listed once. The keyless pricing row adds nothing.
    static const QStringList keys = [] {
        QStringList shown;
        for (const Row &row : rows()) {
            for (const QString &key : row.keys)
                if (row.underField && !shown.contains(key))
                    shown << key;
        }
        return shown;
    }();
    return keys;
}

HourlySlot HourlySlot::defaultFor(const HourlyPricing &pricing)
{
    // The lower bound matters: 0 hours would end at 18:00 again, and an equal start and end means
    // 24 hours. With the clamp it becomes 18:00–19:00.
    const int hours = std::clamp(pricing.minHours, 1, 24);
    const LocalTime start(18, 0);
    // The remainder wraps the end past midnight: 8 hours give 26 % 24, so 02:00.
    return HourlySlot{DailyTimeRange{start, LocalTime((18 + hours) % 24, 0)}};
}

DailyTimeRange slotRange(const BookingSlot &slot)
{
    // The generic lambda compiles only while every kind of slot has a `range` member of the same
    // type.
    return std::visit([](const auto &s) { return s.range; }, slot);
}

void LineCost::validateInto(Validator &validator, const QString &prefix) const
{
    // An absent cost passes and so does zero. For the prefix "items.0" the failing key is
    // "items.0.cost".
    validator.check(!unitCost || !unitCost->isNegative(), prefix + QStringLiteral(".cost"), ValidationReason::outOfRange);
    validator.maxLength(supplier, 100, prefix + QStringLiteral(".supplier"));
}

bool EventCouple::isNotEmpty() const
{
    return !groomName.isEmpty() || !groomPhone.isEmpty() || !brideName.isEmpty() || !bridePhone.isEmpty();
}

void EventCouple::validateInto(Validator &validator) const
{
    validator.maxLength(groomName, 100, BookingFields::groomName);
    validator.maxLength(brideName, 100, BookingFields::brideName);
    // Phones are optional, so blank text passes. The trimming is for the check only, and the
    // stored text keeps its spaces.
    const auto phoneOk = [](const QString &phone) {
        const QString trimmed = phone.trimmed();
        return trimmed.isEmpty() || CustomerDetails::isPhone(trimmed);
    };
    validator.check(phoneOk(groomPhone), BookingFields::groomPhone, ValidationReason::invalidFormat);
    validator.check(phoneOk(bridePhone), BookingFields::bridePhone, ValidationReason::invalidFormat);
}

std::optional<SpaceSession> BookableSpace::session(const QString &id) const
{
    for (const SpaceSession &candidate : sessions) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

std::optional<EventWindow> BookingRequest::window() const
{
    if (!date || !slot)
        return std::nullopt;
    return EventWindow{*date, slotRange(*slot)};
}

bool BookingRequest::isQuotable() const
{
    return space && date && slot && guests >= 1;
}

ValidationFailurePtr BookingRequest::quoteFailure() const
{
    if (isQuotable())
        return nullptr;
    // One key stands for whatever is missing: a draft with space, day and slot but 0 guests also
    // fails on "sessionId".
    return ValidationFailure::make(BookingFields::sessionId, ValidationReason::required);
}

ValidationFailurePtr BookingRequest::validate(const std::optional<BookableSpace> &chosen,
                                              const std::optional<BookingLimits> &limits) const
{
    // A failed check does not stop the later ones, so the checks below must each cope with values
    // that are missing or already refused.
    Validator v;
    v.check(space.has_value(), BookingFields::spaceId, ValidationReason::required);
    v.check(date.has_value(), BookingFields::eventDate, ValidationReason::required);
    v.check(slot.has_value(), BookingFields::sessionId, ValidationReason::required);
    v.check(guests >= 1, BookingFields::guests, ValidationReason::required);
    v.check(!isBlank(customerId), BookingFields::customerId, ValidationReason::required);
    v.check(!isBlank(eventTypeId), BookingFields::eventType, ValidationReason::required);
    v.maxLength(title, 120, BookingFields::title);
    v.maxLength(notes, 2000, BookingFields::notes);
    v.check(outsideVendors >= 0 && outsideVendors <= 20, BookingFields::outsideVendors, ValidationReason::outOfRange);
    v.check(customAdditions.size() <= 20, additionsKey, ValidationReason::tooMany);
    // The rate is held in hundredths of a percent: 12.5% is 1250, and 10000 is the full 100%.
    v.check(discount.hundredths >= 0 && discount.hundredths <= 10000, BookingFields::discountPct,
            ValidationReason::outOfRange);
    // A reason is needed only once there is a discount; at a rate of zero it may stay blank.
    v.check(discount.hundredths == 0 || !isBlank(discountReason), BookingFields::discountReason,
            ValidationReason::required);
    v.maxLength(discountReason, 200, BookingFields::discountReason);
    couple.validateInto(v);
    // An hourly slot whose start equals its end is the whole day, not an empty range: only a space
    // that does not take 24 hours refuses it (below).

    for (qsizetype i = 0; i < items.size(); ++i) {
        const ItemSelection &item = items.at(i);
        v.check(item.quantity >= 1 && item.quantity <= 100000, itemKey(itemsKey, i, QStringLiteral("quantity")),
                ValidationReason::outOfRange);
        // Absent hours pass here, whatever the item's pricing; only a given number is held to 1 to
        // 24.
        v.check(!item.hours || (*item.hours >= 1 && *item.hours <= 24), itemKey(itemsKey, i, QStringLiteral("hours")),
                ValidationReason::outOfRange);
    }
    for (qsizetype i = 0; i < customAdditions.size(); ++i) {
        const CustomAddition &addition = customAdditions.at(i);
        const QString titleKey = itemKey(additionsKey, i, QStringLiteral("title"));
        const QString amountKey = itemKey(additionsKey, i, QStringLiteral("amount"));
        v.required(addition.title, titleKey);
        v.maxLength(addition.title, 100, titleKey);
        v.check(addition.amount.has_value(), amountKey, ValidationReason::required);
        // Lets a missing amount through because the check above has already refused it as
        // required. An amount of zero or less fails only here, as outOfRange.
        v.check(!addition.amount || addition.amount->isPositive(), amountKey, ValidationReason::outOfRange);
        if (addition.cost)
            addition.cost->validateInto(v, additionsKey + QLatin1Char('.') + QString::number(i));
    }
    // A second pass over the items, so their cost failures are entered after those of the
    // additions.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).cost)
            items.at(i).cost->validateInto(v, itemsKey + QLatin1Char('.') + QString::number(i));
    }

    // `chosen` must be the offer for the draft's own `space`: the two are not compared here.
    // Without it, the guest range, session and hourly rules are skipped.
    if (chosen) {
        // Fewer than 1 guest was refused as required above, so the range check is skipped and adds
        // no second reason for the same key.
        if (guests >= 1) {
            v.check(guests >= chosen->guests.minGuests && guests <= chosen->guests.maxGuests, BookingFields::guests,
                    ValidationReason::outOfRange);
        }
        if (slot) {
            if (const auto *session = std::get_if<SessionSlot>(&*slot)) {
                v.check(chosen->session(session->sessionId).has_value(), BookingFields::sessionId,
                        ValidationReason::invalidFormat);
            } else {
                // `std::get` cannot fail here, since the variant has only two kinds and the
                // session was ruled out above.
                const HourlySlot &hourly = std::get<HourlySlot>(*slot);
                v.check(chosen->hourly.has_value(), BookingFields::sessionId, ValidationReason::required);
                if (chosen->hourly) {
                    // `hours()` drops spare minutes, so the whole-hours test is needed:
                    // 18:00–21:30 counts as 3 hours and would otherwise pass a maximum of 3.
                    const bool inRange = hourly.isWholeHours() && hourly.hours() >= chosen->hourly->minHours &&
                                         hourly.hours() <= chosen->hourly->maxHours;
                    v.check(inRange, BookingFields::endsAt, ValidationReason::outOfRange);
                }
            }
        }
    }

    if (limits) {
        // Without a day or a slot there is no start to compare, and the required checks above have
        // already reported the gap.
        if (const std::optional<EventWindow> when = window()) {
            // Widened before multiplying so that a large notice cannot overflow `int`. A notice of
            // 48 hours moves the earliest start 2880 minutes past now, and a start exactly then is
            // accepted.
            const WallClock earliest = limits->now.addMinutes(qint64(limits->minimumNoticeHours) * 60);
            v.check(when->start() >= earliest, BookingFields::eventDate, ValidationReason::outOfRange);
        }
        // Needs the day alone, so it also runs for a draft without a slot. The last bookable day
        // itself is still allowed.
        if (date && limits->lastBookableDay)
            v.check(*date <= *limits->lastBookableDay, BookingFields::eventDate, ValidationReason::outOfRange);
    }
    return v.failure();
}

} // namespace velmora
