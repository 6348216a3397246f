#include "demo_backend/payment_rules.h"

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_ledger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace velmora::demo {

namespace {

const QString refundPosition = QStringLiteral("3");

QSet<QString> positionsOf(const std::optional<QString> &joined)
{
    QSet<QString> positions;
    if (!joined)
        return positions;
    for (const QString &part : joined->split(QLatin1Char(','), Qt::SkipEmptyParts))
        positions.insert(part.trimmed());
    return positions;
}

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

QJsonObject coupleKeysOf(const QJsonObject &booking, QJsonObject row)
{
    for (const char *key : {"groom_name", "groom_phone", "bride_name", "bride_phone"})
        row.insert(QLatin1String(key), booking.value(QLatin1String(key)));
    return row;
}

QDate dayOf(const QString &text)
{
    return QDate::fromString(text, Qt::ISODate);
}

} // namespace

QList<QJsonObject> PaymentRules::bookingAnswers(const DemoRequest &request,
                                                const std::function<bool(const QJsonObject &)> &wanted)
{
    QList<QJsonObject> answers;
    for (const QJsonObject &booking : settledBookings(request, wanted))
        answers.append(m_backend.bookingRules()->answer(booking, request));
    return answers;
}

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

DemoReply PaymentRules::dues(const DemoRequest &request)
{
    QSet<QString> statuses = positionsOf(request.queryValue(QStringLiteral("status")));
    if (statuses.isEmpty())
        statuses = {QStringLiteral("0"), QStringLiteral("1")};
    const QDate until = dayOf(request.queryValue(QStringLiteral("date_to")).value_or(QString()));
    BookingRules *rules = m_backend.bookingRules();
    const DemoLedger money(m_backend.store(), request.organizationId);
    // A hold owes nothing yet; a cancelled or expired booking is settled by refunds; a booking whose
    // payments cover its total has every instalment paid.
    const auto owing = [&](const QJsonObject &booking) {
        const int status = rules->statusOf(booking);
        return status != BookingRules::hold && status != BookingRules::cancelled && status != BookingRules::expired
            && inPlace(booking, request)
            && money.totalsOf(booking.value(QStringLiteral("id")).toString()).collected
                   < booking.value(QStringLiteral("total_minor")).toInteger();
    };
    // Each instalment due, found from the bookings' plans; the late first, then by the day due. A
    // booking is answered only when one of its instalments is on the page asked.
    struct Due {
        bool late = false;
        QString day;
        qsizetype booking = 0;
        qsizetype installment = 0;
    };
    const QList<QJsonObject> owingBookings = settledBookings(request, owing);
    QList<Due> dueRows;
    for (qsizetype b = 0; b < owingBookings.size(); ++b) {
        const QJsonArray plan = rules->paymentPlanOf(owingBookings.at(b), request);
        for (qsizetype i = 0; i < plan.size(); ++i) {
            const QJsonObject installment = plan.at(i).toObject();
            const int status = installment.value(QStringLiteral("status")).toObject().value(QStringLiteral("id")).toInt();
            if (!statuses.contains(QString::number(status)))
                continue;
            const QString day = installment.value(QStringLiteral("due_date")).toString();
            if (until.isValid() && dayOf(day) > until)
                continue;
            dueRows.append({status == 3, day, b, i});
        }
    }
    std::stable_sort(dueRows.begin(), dueRows.end(), [](const Due &a, const Due &b) {
        if (a.late != b.late)
            return a.late;
        return a.day < b.day;
    });
    QHash<qsizetype, QJsonObject> answered;
    const auto rowAt = [&](qsizetype i) {
        const Due &due = dueRows.at(i);
        auto booking = answered.find(due.booking);
        if (booking == answered.end())
            booking = answered.insert(due.booking, rules->answer(owingBookings.at(due.booking), request));
        const QJsonObject installment = booking->value(QStringLiteral("payment_plan"))
                                            .toObject()
                                            .value(QStringLiteral("installments"))
                                            .toArray()
                                            .at(due.installment)
                                            .toObject();
        return coupleKeysOf(*booking, QJsonObject{
            {QStringLiteral("booking_id"), booking->value(QStringLiteral("id"))},
            {QStringLiteral("booking_reference"), booking->value(QStringLiteral("reference"))},
            {QStringLiteral("customer_name"), booking->value(QStringLiteral("customer_name"))},
            {QStringLiteral("customer_phone"), booking->value(QStringLiteral("customer_phone"))},
            {QStringLiteral("event_date"), booking->value(QStringLiteral("event_date"))},
            {QStringLiteral("space_name"), booking->value(QStringLiteral("space_name"))},
            {QStringLiteral("installment"), installment},
        });
    };
    return DemoReply::page(QStringLiteral("dues"), dueRows.size(), rowAt, request);
}

DemoReply PaymentRules::ledger(const DemoRequest &request)
{
    const QDate from = dayOf(request.queryValue(QStringLiteral("date_from")).value_or(QString()));
    const QDate to = dayOf(request.queryValue(QStringLiteral("date_to")).value_or(QString()));
    const QString bookingId = request.queryValue(QStringLiteral("booking_id")).value_or(QString());
    const QSet<QString> types = positionsOf(request.queryValue(QStringLiteral("type")));
    const int decimals = m_backend.bookingRules() ? m_backend.bookingRules()->policyOf(request).decimals : 2;
    qint64 collected = 0;
    qint64 refunded = 0;
    const DemoLedger money(m_backend.store(), request.organizationId);
    // Only bookings with money moved in the period are read.
    const auto movedIn = [&](const QJsonObject &booking) {
        const QString id = booking.value(QStringLiteral("id")).toString();
        if (!inPlace(booking, request) || (!bookingId.isEmpty() && id != bookingId))
            return false;
        for (const DemoLedger::Entry &entry : money.entriesOf(id)) {
            if (entry.voidedAt
                || (entry.kind != DemoLedger::EntryKind::payment && entry.kind != DemoLedger::EntryKind::refund))
                continue;
            const QDate day = entry.at.toTimeZone(demoZone()).date();
            if ((!from.isValid() || day >= from) && (!to.isValid() || day <= to))
                return true;
        }
        return false;
    };
    // Each payment and refund in the period, read from the ledger (as the booking's answer lists
    // them: its entries in order, voided ones and charges left out); the latest first. A booking
    // is answered only when one of its payments is on the page asked.
    struct Paid {
        QString at;
        qsizetype booking = 0;
        qsizetype payment = 0;
    };
    const QList<QJsonObject> movedBookings = settledBookings(request, movedIn);
    QList<Paid> paidRows;
    for (qsizetype b = 0; b < movedBookings.size(); ++b) {
        qsizetype payment = -1;
        for (const DemoLedger::Entry &entry : money.entriesOf(movedBookings.at(b).value(QStringLiteral("id")).toString())) {
            if (entry.voidedAt
                || (entry.kind != DemoLedger::EntryKind::payment && entry.kind != DemoLedger::EntryKind::refund))
                continue;
            ++payment;
            const QString at = wireInstant(entry.at);
            const QDate paid = QDateTime::fromString(at, Qt::ISODate).toTimeZone(demoZone()).date();
            if ((from.isValid() && paid < from) || (to.isValid() && paid > to))
                continue;
            const QString type = QString::number(entry.details.value(QStringLiteral("type")).toInt());
            if (!types.isEmpty() && !types.contains(type))
                continue;
            const qint64 amount = qRound64(DemoLedger::majorUnits(entry.amount, decimals) * std::pow(10.0, decimals));
            (type == refundPosition ? refunded : collected) += amount;
            paidRows.append({at, b, payment});
        }
    }
    std::stable_sort(paidRows.begin(), paidRows.end(), [](const Paid &a, const Paid &b) { return a.at > b.at; });
    QHash<qsizetype, QJsonObject> answered;
    const auto rowAt = [&](qsizetype i) {
        const Paid &paid = paidRows.at(i);
        auto booking = answered.find(paid.booking);
        if (booking == answered.end())
            booking = answered.insert(paid.booking, m_backend.bookingRules()->answer(movedBookings.at(paid.booking), request));
        QJsonObject row = booking->value(QStringLiteral("payments")).toArray().at(paid.payment).toObject();
        row.insert(QStringLiteral("booking_id"), booking->value(QStringLiteral("id")));
        row.insert(QStringLiteral("booking_reference"), booking->value(QStringLiteral("reference")));
        row.insert(QStringLiteral("customer_name"), booking->value(QStringLiteral("customer_name")));
        row.insert(QStringLiteral("event_date"), booking->value(QStringLiteral("event_date")));
        row.insert(QStringLiteral("space_name"), booking->value(QStringLiteral("space_name")));
        return coupleKeysOf(*booking, row);
    };
    const DemoReply page = DemoReply::page(QStringLiteral("payments"), paidRows.size(), rowAt, request);
    QJsonObject envelope = QJsonDocument::fromJson(page.body).object();
    QJsonObject data = envelope.value(QStringLiteral("data")).toObject();
    data.insert(QStringLiteral("summary"),
                QJsonObject{{QStringLiteral("total_collected"), DemoLedger::majorUnits(collected, decimals)},
                            {QStringLiteral("total_refunded"), DemoLedger::majorUnits(refunded, decimals)},
                            {QStringLiteral("net_collected"), DemoLedger::majorUnits(collected - refunded, decimals)},
                            {QStringLiteral("total_count"), int(paidRows.size())}});
    return DemoReply::ok(data, envelope.value(QStringLiteral("meta")).toObject());
}

DemoReply PaymentRules::receipt(const DemoRequest &request)
{
    const QString paymentId = request.param(QStringLiteral("id"));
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
                {QStringLiteral("paid_to_date"), booking.value(QStringLiteral("paid"))},
                {QStringLiteral("balance"), booking.value(QStringLiteral("balance"))},
            };
            for (const char *key : {"event_date", "starts_at", "ends_at", "space_name", "venue_id", "venue_name",
                                    "customer_id", "customer_name", "customer_phone", "customer_email"})
                receipt.insert(QLatin1String(key), booking.value(QLatin1String(key)));
            return DemoReply::ok(QJsonObject{{QStringLiteral("receipt"), request.localized(coupleKeysOf(booking, receipt))}});
        }
    }
    return notFound(request, u"No such payment.", u"لا توجد دفعة كهذه.");
}

} // namespace velmora::demo
