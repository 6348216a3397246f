/*
 * Answers the dues list, the payments ledger and single receipts. The two lists work from figures
 * kept per organization: derived() returns them as they are, has takeWritesInto() bring them
 * forward, or makes them anew, and addFiguresOf() works out one booking's share either way.
 * Instalments and movements name their booking by its place in the kept bookings, so places must
 * not shift while rows refer to them. The lists choose rows by position and ask the booking rules
 * for details for the page's rows. A receipt leaves the kept figures aside and reads the ledger
 * and the booking's full answer.
 */
#include "demo_backend/payment_rules.h"
#include "demo_backend/demo_query.h"

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_ledger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTimeZone>

#include <tuple>

#include <algorithm>
#include <cmath>

namespace velmora::demo {

namespace {

// Kept as text because a movement's type is the entry's number printed as text and is matched with
// the "type" values of the query. A movement of another type counts as collected.
const QString refundPosition = QStringLiteral("3");

// "0, 1,,1" gives {"0", "1"}: the empty part is dropped, blanks are trimmed and the repeat merges.
// An absent parameter gives an empty set, which dues() replaces with its default and ledger()
// takes as no filter.
QSet<QString> positionsOf(const std::optional<QString> &joined)
{
    QSet<QString> positions;
    if (!joined)
        return positions;
    for (const QString &part : joined->split(QLatin1Char(','), Qt::SkipEmptyParts))
        positions.insert(part.trimmed());
    return positions;
}

// Both filters must pass, and an empty value filters nothing. A space matches as the booking's own
// space_id or as one of its hall_ids, so a booking that takes several halls is found by each of
// them.
bool inPlace(const QJsonObject &booking, const DemoRequest &request)
{
    const QString venueId = request.queryValue(QStringLiteral("venue_id")).value_or(QString());
    const QString spaceId = request.queryValue(QStringLiteral("space_id")).value_or(QString());
    if (!venueId.isEmpty() && booking.value(QStringLiteral("venue_id")).toString() != venueId)
        return false;
    if (spaceId.isEmpty())
        return true;
    if (booking.value(QStringLiteral("space_id")).toString() == spaceId)
        return true;
    return booking.value(QStringLiteral("hall_ids")).toArray().contains(QJsonValue(spaceId));
}

// The row is a copy, so the caller's object stays as it was. A key the booking lacks reads as
// undefined, and inserting undefined leaves the key out of the row instead of writing null.
QJsonObject coupleKeysOf(const QJsonObject &booking, QJsonObject row)
{
    for (const char *key : {"groom_name", "groom_phone", "bride_name", "bride_phone"})
        row.insert(QLatin1String(key), booking.value(QLatin1String(key)));
    return row;
}

// A text that is no ISO date gives an invalid QDate. It compares lower than a valid one, so such
// an instalment is not cut off by the end day in dues().
QDate dayOf(const QString &text)
{
    return QDate::fromString(text, Qt::ISODate);
}

} // namespace

// The filter runs on the settled booking before its answer is made, so the cost of a full answer
// falls on the picked ones alone. Without booking rules the list walked is empty, and the
// unchecked pointer in the loop is not reached.
QList<QJsonObject> PaymentRules::bookingAnswers(const DemoRequest &request,
                                                const std::function<bool(const QJsonObject &)> &wanted)
{
    QList<QJsonObject> answers;
    for (const QJsonObject &booking : settledBookings(request, wanted))
        answers.append(m_backend.bookingRules()->answer(booking, request));
    return answers;
}

// The predicate sees a booking after settling, so a hold that has lapsed is judged by its new
// state. The result keeps the store's order and is empty when there are no booking rules.
QList<QJsonObject> PaymentRules::settledBookings(const DemoRequest &request,
                                                const std::function<bool(const QJsonObject &)> &wanted)
{
    QList<QJsonObject> picked;
    BookingRules *bookings = m_backend.bookingRules();
    if (!bookings)
        return picked;
    for (const QJsonObject &stored : bookings->seededBookings(request).all()) {
        const QJsonObject booking = bookings->settled(stored, request);
        if (wanted(booking))
            picked.append(booking);
    }
    return picked;
}

// Tries the cheapest way first: the kept figures untouched, then the writes since taken in, then a
// full pass over the bookings. The booking rules must exist, as they are used unchecked; dues()
// and ledger() test for them first. The reference leads into the kept figures, so a later call for
// the same organization can change what it shows.
const PaymentRules::Derived &PaymentRules::derived(const DemoRequest &request)
{
    BookingRules *rules = m_backend.bookingRules();
    DemoStore &store = m_backend.store();
    // Seeding writes (first use): it comes before the count is read.
    DemoRecords stored = rules->seededBookings(request);
    // One entry per organization, made empty on its first request and filled by the full pass
    // below.
    Derived &kept = m_derived[request.organizationId];
    const BookingRules::Policy policy = rules->policyOf(request);
    // Kept figures settled every lapsed hold when made, and no hold lapses while they hold. They
    // read the bookings, their ledger and the organization's settings, and the currency's places
    // from the organization's profile: a write elsewhere leaves them as they are.
    if (rules->holds(kept.freshness) && kept.decimals == policy.decimals)
        return kept;
    // On false the figures may already be partly changed. That does no harm here, because the full
    // pass builds a separate object and replaces the kept one whole.
    if (kept.decimals == policy.decimals && takeWritesInto(kept, request, policy))
        return kept;
    // The clock settles lapsed holds (a write) before anything is derived.
    QList<QJsonObject> settled = stored.all();
    for (QJsonObject &booking : settled)
        booking = rules->settled(booking, request);
    Derived made;
    // Set before the loop, since addFiguresOf() converts amounts with the decimals of the figures
    // it is given.
    made.decimals = policy.decimals;
    // Read after the settling above, so the writes it made are already counted. Taken earlier, the
    // new figures would look out of date at the next request.
    made.freshness = rules->freshnessOf(
        settled, {QString::fromLatin1(collections::bookings.name), QString::fromLatin1(collections::ledgerEntries.name),
                  QString::fromLatin1(collections::organizationSettings.name)});
    // The points from which takeWritesInto() later asks for writes, kept apart for bookings and
    // ledger so that each can move forward by itself.
    made.bookingsChanges = store.changesOf(QString::fromLatin1(collections::bookings.name));
    made.ledgerChanges = store.changesOf(QString::fromLatin1(collections::ledgerEntries.name));
    const DemoLedger money(store, request.organizationId);
    made.bookings = settled;
    // Bookings and plans run in parallel: place b in one is place b in the other, and placeOf
    // leads from a booking's id to it. The plans get their full length here because addFiguresOf()
    // assigns by place.
    made.plans.resize(settled.size());
    for (qsizetype b = 0; b < settled.size(); ++b) {
        made.placeOf.insert(settled.at(b).value(QStringLiteral("id")).toString(), b);
        // Rows are appended unsorted and sorted once after the loop, instead of finding a place in
        // a growing list for each row.
        addFiguresOf(made, b, money, policy, false);
    }
    // The late first, then by the day due; the latest payment first. Stable: equal keys stay in
    // the bookings' order, so a filtered run of either is in the order the view lists it.
    std::stable_sort(made.instalments.begin(), made.instalments.end(), [](const Instalment &a, const Instalment &b) {
        // When the two differ, the late one goes first whatever its day: late on 2025-05-01 stands
        // before not late on 2025-04-01.
        if (a.late != b.late)
            return a.late;
        return a.day < b.day;
    });
    std::stable_sort(made.movements.begin(), made.movements.end(),
                     [](const Movement &a, const Movement &b) { return a.at > b.at; });
    kept = std::move(made);
    return kept;
}

// Adds one booking's plan, instalments, movements and sums to the figures. The booking must
// already stand at its place, with a slot in plans, and none of its earlier rows may remain, or
// they would be listed and summed twice. With sorted false the caller sorts afterwards; with true
// the lists must already be in view order, and rows go in where they belong.
void PaymentRules::addFiguresOf(Derived &figures, qsizetype place, const DemoLedger &money,
                                const BookingRules::Policy &policy, bool sorted)
{
    BookingRules *rules = m_backend.bookingRules();
    const QJsonObject &booking = figures.bookings.at(place);
    const QString id = booking.value(QStringLiteral("id")).toString();
    const QList<DemoLedger::Entry> entries = money.entriesOf(id);
    // A hold owes nothing yet; a cancelled or expired booking is settled by refunds; a booking
    // whose payments cover its total has every instalment paid.
    const DemoLedger::Totals totals = DemoLedger::sum(entries);
    // The comparison is strict: with a total of 100000 minor units, 40000 collected still owes,
    // while 100000 collected does not and gets no plan.
    const int status = rules->statusOf(booking);
    const bool owing = status != BookingRules::hold && status != BookingRules::cancelled
        && status != BookingRules::expired && totals.collected < booking.value(QStringLiteral("total_minor")).toInteger();
    // In the views' orders (see `derived`), equal keys in the bookings' order.
    const auto addInstalment = [&](const Instalment &due) {
        if (!sorted) {
            figures.instalments.append(due);
            return;
        }
        // The lateness is negated because false sorts before true, which puts the late first.
        // Booking and index break ties the way the stable sort in derived() leaves them, so
        // figures brought forward list in the same order as figures made anew.
        figures.instalments.insert(std::upper_bound(figures.instalments.begin(), figures.instalments.end(), due,
                                                    [](const Instalment &a, const Instalment &b) {
                                                        return std::tuple(!a.late, a.day, a.booking, a.index)
                                                            < std::tuple(!b.late, b.day, b.booking, b.index);
                                                    }),
                                   due);
    };
    // The sums change here in both modes. takeWritesInto() subtracts by the same refund test when
    // it removes a movement, so the two tests must stay alike.
    const auto addMovement = [&](const Movement &paid) {
        (paid.type == refundPosition ? figures.refunded : figures.collected) += paid.amount;
        if (!sorted) {
            figures.movements.append(paid);
            return;
        }
        // The latest first.
        figures.movements.insert(std::upper_bound(figures.movements.begin(), figures.movements.end(), paid,
                                                  [](const Movement &a, const Movement &b) {
                                                      // The instants are swapped between the sides, so the
                                                      // later one sorts first, while booking and index
                                                      // stay ascending. Of payments at 10:00 and 12:00,
                                                      // the one at 12:00 comes first.
                                                      return std::tuple(b.at, a.booking, a.index)
                                                          < std::tuple(a.at, b.booking, b.index);
                                                  }),
                                 paid);
    };
    // Cleared first, so a booking that has stopped owing does not keep the plan of an earlier
    // pass.
    figures.plans[place] = QJsonArray();
    if (owing) {
        figures.plans[place] = rules->paymentPlanOf(booking, totals, policy);
        const QJsonArray &plan = figures.plans.at(place);
        for (qsizetype i = 0; i < plan.size(); ++i) {
            const QJsonObject installment = plan.at(i).toObject();
            // Position 3 of an instalment's status is what marks it late. It has nothing to do
            // with refundPosition, which is a payment's type. The loop index is kept as well, so a
            // view can find the instalment in the plan again.
            const int paid = installment.value(QStringLiteral("status")).toObject().value(QStringLiteral("id")).toInt();
            const QString day = installment.value(QStringLiteral("due_date")).toString();
            addInstalment({paid == 3, day, dayOf(day), paid, place, i});
        }
    }
    const QTimeZone zone = demoZone();
    // Counts the entries that pass the test below. For a payment, a voided payment and a refund,
    // the two that pass get 0 and 1. ledger() uses this number to pick from the booking rules'
    // paymentsOf(), so both must pass over the same entries.
    qsizetype payment = -1;
    for (const DemoLedger::Entry &entry : entries) {
        if (entry.voidedAt || (entry.kind != DemoLedger::EntryKind::payment && entry.kind != DemoLedger::EntryKind::refund))
            continue;
        ++payment;
        // The day is taken in the demo's time zone, so a payment near midnight is filtered under
        // its local date. The amount is scaled back to minor units with rounding because the
        // product can fall just short: 1.15 * 100 is 114.99999999999999 as a double, and rounds to
        // 115.
        addMovement({wireInstant(entry.at), entry.at.toTimeZone(zone).date(),
                     QString::number(entry.details.value(QStringLiteral("type")).toInt()),
                     qRound64(DemoLedger::majorUnits(entry.amount, figures.decimals) * std::pow(10.0, figures.decimals)),
                     place, payment});
    }
}

// Brings kept figures forward by redoing the bookings touched since, and returns false when that
// cannot be done, which sends derived() to the full pass. It gives up when the clock no longer
// holds, when something other than bookings and ledger changed, when the store gives no list of
// writes, or when writes keep coming after four rounds.
bool PaymentRules::takeWritesInto(Derived &figures, const DemoRequest &request, const BookingRules::Policy &policy)
{
    BookingRules *rules = m_backend.bookingRules();
    DemoStore &store = m_backend.store();
    const BookingRules::Freshness &freshness = figures.freshness;
    if (!rules->clockHolds(freshness))
        return false;
    // Taking the bookings' and the ledger's counts off the total leaves the settings' count. If
    // the total was 50 with 30 and 15, 5 remain; a total of 58 with 37 and 16 also leaves 5, so
    // the settings are unchanged. A remainder of 6 would mean a full pass.
    const QString bookingsName = QString::fromLatin1(collections::bookings.name);
    const QString ledgerName = QString::fromLatin1(collections::ledgerEntries.name);
    // The organization's settings (its policy) took no change.
    if (freshness.changeCount - figures.bookingsChanges - figures.ledgerChanges
        != rules->changesOf(freshness.reads) - store.changesOf(bookingsName) - store.changesOf(ledgerName))
        return false;
    // Both are limited to the request's organization, while the write lists are asked for by
    // collection name alone. Looking an id up here is what sorts out the writes of other
    // organizations.
    DemoRecords stored = store.records(collections::bookings, request.organizationId);
    DemoRecords ledger = store.records(collections::ledgerEntries, request.organizationId);
    const DemoLedger money(store, request.organizationId);
    // Settling a booking taken in can write it and the ledger again (its hold lapsed): those writes
    // come round once more.
    for (int round = 0; round < 4; ++round) {
        const std::optional<QList<DemoStore::RecordWrite>> bookingWrites =
            store.writesSince(bookingsName, figures.bookingsChanges);
        const std::optional<QList<DemoStore::RecordWrite>> ledgerWrites =
            store.writesSince(ledgerName, figures.ledgerChanges);
        if (!bookingWrites || !ledgerWrites)
            return false;
        // Nothing is left to take in, so the total is moved up to match the two points already
        // advanced. Left behind, it would throw off the subtraction above at the next request.
        if (bookingWrites->isEmpty() && ledgerWrites->isEmpty()) {
            figures.freshness.changeCount = rules->changesOf(freshness.reads);
            return true;
        }
        // Advanced by the number of writes read, not set to the store's present count. From 30,
        // two writes lead to 32, and a write made by settling below is then found from 32 in the
        // next round.
        figures.bookingsChanges += quint64(bookingWrites->size());
        figures.ledgerChanges += quint64(ledgerWrites->size());
        // The bookings whose figures are made again: those written, and those whose money moved.
        QStringList ids;
        // A booking written several times is redone once. The ids keep the order of their first
        // write, which gives new bookings their places in that order.
        for (const DemoStore::RecordWrite &write : *bookingWrites) {
            if (!ids.contains(write.id))
                ids.append(write.id);
        }
        // An entry moves the figures of the booking it belongs to. A booking without a place yet
        // is left to its own write, after which addFiguresOf() reads all its entries.
        for (const DemoStore::RecordWrite &write : *ledgerWrites) {
            if (const std::optional<QJsonObject> entry = ledger.find(write.id)) {
                const QString booking = DemoLedger::recordOf(*entry);
                if (figures.placeOf.contains(booking) && !ids.contains(booking))
                    ids.append(booking);
            }
        }
        for (const QString &id : std::as_const(ids)) {
            const std::optional<QJsonObject> booking = stored.find(id);
            if (!booking)
                continue; // another organization's
            qsizetype place = figures.placeOf.value(id, -1);
            if (place < 0) {
                // Added since: it stands after every booking kept, in the order they were added.
                place = figures.bookings.size();
                figures.bookings.append(QJsonObject());
                figures.plans.append(QJsonArray());
                figures.placeOf.insert(id, place);
            } else {
                // The old rows must go before addFiguresOf() adds the new ones, or the booking
                // would be listed twice.
                figures.instalments.removeIf([place](const Instalment &due) { return due.booking == place; });
                // Takes each removed amount out of its sum. For a booking with 40000 collected and
                // a new payment of 10000, 40000 is subtracted here and 50000 added again, so the
                // sum rises by 10000.
                figures.movements.removeIf([&figures, place](const Movement &paid) {
                    if (paid.booking != place)
                        return false;
                    (paid.type == refundPosition ? figures.refunded : figures.collected) -= paid.amount;
                    return true;
                });
            }
            figures.bookings[place] = rules->settled(*booking, request);
            // The figures stand until the earliest clock change among the bookings. A valid change
            // replaces an unset end or a later one, and never moves the end further away.
            const QDateTime change = rules->clockChangeOf(figures.bookings.at(place));
            if (change.isValid() && (!figures.freshness.until.isValid() || change < figures.freshness.until))
                figures.freshness.until = change;
            addFiguresOf(figures, place, money, policy, true);
        }
    }
    // After four rounds there was still something to take in, so the figures are not vouched for
    // and the caller makes them anew.
    return false;
}

// Filters the kept instalments by status, end day and place, then builds answers for the asked
// page while the summary covers all the chosen rows. Without a status the positions 0 and 1 are
// listed; the late ones, position 3, come when the request names them.
DemoReply PaymentRules::dues(const DemoRequest &request)
{
    QSet<QString> statuses = positionsOf(request.queryValue(QStringLiteral("status")));
    if (statuses.isEmpty())
        statuses = {QStringLiteral("0"), QStringLiteral("1")};
    QSet<int> wanted;
    for (const QString &status : statuses) {
        bool number = false;
        const int id = status.toInt(&number);
        // Accepts a number in its plain form alone: "1" passes, "01" reads as 1 but prints
        // differently and is ignored, and "x" is no number. If nothing passes, the list is empty
        // and does not fall back to the default.
        if (number && QString::number(id) == status)
            wanted.insert(id);
    }
    const DemoQuery query(request);
    // An invalid date means no end was given, and the day is then not tested.
    const QDate until = query.to();
    BookingRules *rules = m_backend.bookingRules();
    // Must come before derived(), which uses the booking rules without testing them.
    if (!rules)
        return query.page(QStringLiteral("dues"), 0, [](qsizetype) { return QJsonObject(); });
    // Each instalment due of the owing bookings, from the kept plans; a booking is answered only
    // when one of its instalments is on the page asked.
    const Derived &figures = derived(request);
    QList<qsizetype> rows;
    QList<qint8> placed(figures.bookings.size(), -1); // unknown, no, yes
    for (qsizetype i = 0; i < figures.instalments.size(); ++i) {
        const Instalment &due = figures.instalments.at(i);
        if (!wanted.contains(due.status) || (until.isValid() && due.date > until))
            continue;
        // A reference into the list, so the verdict is stored for the booking's other instalments
        // and the place test runs once per booking.
        qint8 &place = placed[due.booking];
        if (place < 0)
            place = inPlace(figures.bookings.at(due.booking), request);
        if (place)
            rows.append(i);
    }
    // A booking with three instalments on the page has its head made once and reused for the other
    // two.
    QHash<qsizetype, QJsonObject> heads;
    const auto rowAt = [&](qsizetype i) {
        // The page counts within the chosen rows; rows turns that position into one in the kept
        // instalments, whose booking and index then lead to the plan.
        const Instalment &due = figures.instalments.at(rows.at(i));
        auto head = heads.find(due.booking);
        if (head == heads.end())
            head = heads.insert(due.booking, rules->moneyHeadOf(figures.bookings.at(due.booking), request));
        QJsonObject row{
            {QStringLiteral("booking_id"), head->value(QStringLiteral("id"))},
            {QStringLiteral("booking_reference"), head->value(QStringLiteral("reference"))},
            {QStringLiteral("customer_name"), head->value(QStringLiteral("customer_name"))},
            {QStringLiteral("customer_phone"), head->value(QStringLiteral("customer_phone"))},
            {QStringLiteral("event_date"), head->value(QStringLiteral("event_date"))},
            {QStringLiteral("space_name"), head->value(QStringLiteral("space_name"))},
            {QStringLiteral("installment"),
             request.localized(figures.plans.at(due.booking).at(due.index).toObject())},
        };
        return coupleKeysOf(*head, row);
    };
    // What is still owed over every instalment chosen (not only the page), in minor units.
    const int decimals = rules->policyOf(request).decimals;
    const double factor = std::pow(10.0, decimals);
    // Sums run in whole minor units so that fractions of doubles do not build up. With two
    // decimals, 150.10 becomes 15010.
    const auto minor = [factor](const QJsonValue &major) { return std::llround(major.toDouble() * factor); };
    qint64 due = 0;
    qint64 overdue = 0;
    for (const qsizetype row : rows) {
        const Instalment &owed = figures.instalments.at(row);
        const QJsonObject installment = figures.plans.at(owed.booking).at(owed.index).toObject();
        // What is left of an instalment is its amount less what was paid on it: 15010 - 5005
        // leaves 10005. A late one counts in both sums, so the overdue total is part of the due
        // total.
        const qint64 left = minor(installment.value(QStringLiteral("amount"))) - minor(installment.value(QStringLiteral("paid")));
        due += left;
        if (owed.late)
            overdue += left;
    }
    const DemoReply page = query.page(QStringLiteral("dues"), rows.size(), rowAt);
    if (page.status != 200)
        return page;
    // The page comes back as finished JSON, so it is read again to put the summary beside the
    // rows; its meta is passed on unchanged.
    const QJsonObject envelope = QJsonDocument::fromJson(page.body).object();
    QJsonObject data = envelope.value(QStringLiteral("data")).toObject();
    data.insert(QStringLiteral("summary"),
                QJsonObject{{QStringLiteral("total_due"), DemoLedger::majorUnits(due, decimals)},
                            {QStringLiteral("total_overdue"), DemoLedger::majorUnits(overdue, decimals)},
                            {QStringLiteral("total_count"), int(rows.size())}});
    return DemoReply::ok(data, envelope.value(QStringLiteral("meta")).toObject());
}

// Lists payments and refunds from the kept movements, with sums over all the rows that match.
// Without booking rules it answers an empty list with zero sums, written with 2 decimals.
DemoReply PaymentRules::ledger(const DemoRequest &request)
{
    const DemoQuery query(request);
    const QString bookingId = request.queryValue(QStringLiteral("booking_id")).value_or(QString());
    const QSet<QString> types = positionsOf(request.queryValue(QStringLiteral("type")));
    BookingRules *rules = m_backend.bookingRules();
    const int decimals = rules ? rules->policyOf(request).decimals : 2;
    qint64 collected = 0;
    qint64 refunded = 0;
    // Each payment and refund in the period, from the kept ledger rows (as the booking's answer
    // lists them); the latest first. A booking is answered only when one of its payments is on
    // the page asked.
    static const Derived none;
    // Both sides are const objects of one type, so this refers to the kept figures without copying
    // them. The empty one is static and outlives the reference.
    const Derived &figures = rules ? derived(request) : none;
    // Unfiltered, every row is listed and the kept sums are the summary; else one pass picks.
    const bool everything = !query.dated() && bookingId.isEmpty() && types.isEmpty()
        && request.queryValue(QStringLiteral("venue_id")).value_or(QString()).isEmpty()
        && request.queryValue(QStringLiteral("space_id")).value_or(QString()).isEmpty();
    QList<qsizetype> rows;
    // Stands for an unfiltered request, where rows stays empty and a page position is directly a
    // position in movements.
    qsizetype count = figures.movements.size();
    if (everything) {
        collected = figures.collected;
        refunded = figures.refunded;
    } else {
        QList<qint8> placed(figures.bookings.size(), -1); // unknown, no, yes
        for (qsizetype i = 0; i < figures.movements.size(); ++i) {
            const Movement &paid = figures.movements.at(i);
            if (!query.covers(paid.day))
                continue;
            // With type 3 alone just refunds pass, so the collected sum is 0 and the net is
            // negative: refunds of 200 give -200.
            if (!types.isEmpty() && !types.contains(paid.type))
                continue;
            qint8 &place = placed[paid.booking];
            if (place < 0) {
                // The place and the booking id depend on the booking and not on the movement, so
                // one stored verdict covers both tests for all its movements.
                const QJsonObject &booking = figures.bookings.at(paid.booking);
                place = inPlace(booking, request)
                    && (bookingId.isEmpty() || booking.value(QStringLiteral("id")).toString() == bookingId);
            }
            if (!place)
                continue;
            (paid.type == refundPosition ? refunded : collected) += paid.amount;
            rows.append(i);
        }
        count = rows.size();
    }
    // Head and payments are asked for once per booking on the page, however many of its payments
    // are shown there.
    QHash<qsizetype, std::pair<QJsonObject, QJsonArray>> answered;
    const auto rowAt = [&](qsizetype i) {
        const Movement &paid = figures.movements.at(everything ? i : rows.at(i));
        auto booking = answered.find(paid.booking);
        if (booking == answered.end()) {
            const QJsonObject &stored = figures.bookings.at(paid.booking);
            booking = answered.insert(paid.booking, {rules->moneyHeadOf(stored, request),
                                                     rules->paymentsOf(stored.value(QStringLiteral("id")).toString(), request)});
        }
        const QJsonObject &head = booking->first;
        // The index counted in addFiguresOf() picks the payment here, which is why voided entries
        // must not be counted there.
        QJsonObject row = request.localized(booking->second.at(paid.index).toObject());
        row.insert(QStringLiteral("booking_id"), head.value(QStringLiteral("id")));
        row.insert(QStringLiteral("booking_reference"), head.value(QStringLiteral("reference")));
        row.insert(QStringLiteral("customer_name"), head.value(QStringLiteral("customer_name")));
        row.insert(QStringLiteral("event_date"), head.value(QStringLiteral("event_date")));
        row.insert(QStringLiteral("space_name"), head.value(QStringLiteral("space_name")));
        return coupleKeysOf(head, row);
    };
    const DemoReply page = query.page(QStringLiteral("payments"), count, rowAt);
    QJsonObject envelope = QJsonDocument::fromJson(page.body).object();
    QJsonObject data = envelope.value(QStringLiteral("data")).toObject();
    data.insert(QStringLiteral("summary"),
                QJsonObject{{QStringLiteral("total_collected"), DemoLedger::majorUnits(collected, decimals)},
                            {QStringLiteral("total_refunded"), DemoLedger::majorUnits(refunded, decimals)},
                            {QStringLiteral("net_collected"), DemoLedger::majorUnits(collected - refunded, decimals)},
                            {QStringLiteral("total_count"), int(count)}});
    return DemoReply::ok(data, envelope.value(QStringLiteral("meta")).toObject());
}

// Searches the ledger entries first, so a full answer is made just for a booking that holds the
// id, and then takes the payment from that answer. An entry the answer does not list under
// "payments" ends in not found.
DemoReply PaymentRules::receipt(const DemoRequest &request)
{
    const QString paymentId = request.param(QStringLiteral("id"));
    // The settings record is stored under the organization's own id. Without one, the receipt
    // carries a default name and a null tax number.
    const std::optional<QJsonObject> settings = m_backend.store()
                                                    .records(collections::organizationSettings, request.organizationId)
                                                    .find(request.organizationId);
    const DemoLedger money(m_backend.store(), request.organizationId);
    const auto holdsPayment = [&](const QJsonObject &booking) {
        for (const DemoLedger::Entry &entry : money.entriesOf(booking.value(QStringLiteral("id")).toString())) {
            if (entry.id == paymentId)
                return true;
        }
        return false;
    };
    for (const QJsonObject &booking : bookingAnswers(request, holdsPayment)) {
        for (const QJsonValue &entry : booking.value(QStringLiteral("payments")).toArray()) {
            const QJsonObject payment = entry.toObject();
            if (payment.value(QStringLiteral("id")).toString() != paymentId)
                continue;
            // A payment without a text receipt number gets one made from its id: "p17" gives
            // "RC-p17", the same at each reprint.
            QJsonObject receipt{
                {QStringLiteral("receipt_number"),
                 payment.value(QStringLiteral("receipt_number")).isString()
                     ? payment.value(QStringLiteral("receipt_number"))
                     : QJsonValue(QStringLiteral("RC-") + paymentId)},
                {QStringLiteral("payment"), payment},
                {QStringLiteral("organization_name"),
                 settings ? settings->value(QStringLiteral("name")) : QJsonValue(QStringLiteral("Velmora"))},
                {QStringLiteral("tax_number"), settings ? settings->value(QStringLiteral("tax_number")) : QJsonValue()},
                {QStringLiteral("booking_reference"), booking.value(QStringLiteral("reference"))},
                {QStringLiteral("total"), booking.value(QStringLiteral("quote")).toObject().value(QStringLiteral("total"))},
            };
            // The figures as they stood when the payment was made: a reprint never changes.
            const DemoLedger::Totals then =
                money.totalsAfter(booking.value(QStringLiteral("id")).toString(), paymentId).value_or(DemoLedger::Totals{});
            BookingRules *rules = m_backend.bookingRules();
            const int decimals = rules ? rules->policyOf(request).decimals : 2;
            receipt.insert(QStringLiteral("paid_to_date"), DemoLedger::majorUnits(then.paid(), decimals));
            // An overpaid booking has a negative balance, which is shown as 0.
            receipt.insert(QStringLiteral("balance"), DemoLedger::majorUnits(std::max<qint64>(0, then.balance()), decimals));
            for (const char *key : {"event_date", "starts_at", "ends_at", "space_name", "venue_id", "venue_name",
                                    "customer_id", "customer_name", "customer_phone", "customer_email"})
                receipt.insert(QLatin1String(key), booking.value(QLatin1String(key)));
            // Localized last, so that the couple's names and the keys copied above are covered as
            // well.
            return DemoReply::ok(QJsonObject{{QStringLiteral("receipt"), request.localized(coupleKeysOf(booking, receipt))}});
        }
    }
    return notFound(request, u"No such payment.", u"هذه الدفعة غير موجودة.");
}

} // namespace velmora::demo
