// A booking's money over the shared ledger: its payment plan and payment status, deposits,
// instalments and refunds, what a cancellation gives back, and a custom plan.

#include "demo_backend/booking_rules.h"
#include "demo_backend/booking_rules_detail.h"

#include "i18n/localization/app_formatters.h"

namespace velmora::demo {

using namespace booking_detail;

namespace {

// Receipts are numbered from here, across every booking.
const QString receiptSequence = QStringLiteral("receipts");
// money() puts the next number into a payment's details before it records the entry, and takes it
// from the sequence once the ledger has accepted. Both calls must name the same sequence and
// start, or the receipt and the sequence would part.
constexpr int firstReceipt = 5001;

} // namespace

// Takes the share of the first tier that the days left reach and applies it to what the ledger
// counts as paid. With tiers of 30 days at 100% and 14 days at 50%, a cancellation 20 days ahead
// gets 50%, so 500 back of 1,000 paid. When no tier is reached, `pct` keeps the value a new Refund
// starts with.
BookingRules::Refund BookingRules::refundFor(const QJsonObject &booking, const DemoRequest &request,
                                             const QDateTime &at)
{
    const Policy policy = policyOf(request);
    Refund result;
    const QDate day = QDate::fromString(booking.value(QStringLiteral("event_date")).toString(), Qt::ISODate);
    // Calendar days in the demo's zone, not spans of 24 hours: late on the evening before the
    // event still counts as 1, the day itself as 0, and a day already past as a negative number.
    result.days = int(at.toTimeZone(demoZone()).date().daysTo(day));
    // The first match wins, so the tiers must come with the most days first; with 14 ahead of 30,
    // a cancellation 40 days before the event would stop at the 14-day share.
    for (const auto &[days, pct] : policy.tiers) {
        if (result.days >= days) {
            result.pct = pct;
            break;
        }
    }
    const DemoLedger::Totals totals =
        DemoLedger(store(), request.organizationId).totalsOf(booking.value(idKey).toString());
    result.due = percentOf(totals.paid(), result.pct);
    return result;
}

// The plan: a custom one as saved, else the deposit on the day the booking was made and the rest
// before the event; what was paid fills the installments in order.
QJsonArray BookingRules::planOf(const QJsonObject &booking, const DemoLedger::Totals &totals, const Policy &policy)
{
    // Sums here stay in whole minor units, so splitting and comparing them is exact; they turn
    // into major units as each row is written out.
    const qint64 total = booking.value(QStringLiteral("total_minor")).toInteger();
    const qint64 deposit = booking.value(QStringLiteral("deposit_minor")).toInteger();
    QList<std::pair<QDate, qint64>> rows;
    // A custom plan replaces the default rows entirely. replacePlan() stores a day and an amount
    // for each row, so what is paid and the status are worked out afresh below on each read.
    if (booking.value(QStringLiteral("plan")).isArray()) {
        for (const QJsonValue &row : booking.value(QStringLiteral("plan")).toArray())
            rows.append({QDate::fromString(row.toObject().value(QStringLiteral("due_date")).toString(), Qt::ISODate),
                         row.toObject().value(QStringLiteral("amount_minor")).toInteger()});
    } else {
        const QDate made = instantAt(booking.value(QStringLiteral("created_at"))).toTimeZone(demoZone()).date();
        const QDate day = QDate::fromString(booking.value(QStringLiteral("event_date")).toString(), Qt::ISODate);
        // The deposit within a week of booking, the rest the balance-due days before the event.
        const QDate depositDue = std::min(made.addDays(depositDueDays), day);
        // The balance can't fall due before the deposit. A booking made on 1 June for 20 June,
        // with 7 days for the deposit and the balance due 14 days ahead, gives 8 June and 6 June,
        // and `max` moves the balance to 8 June. A deposit that covers the whole price leaves this
        // single row.
        rows.append({depositDue, deposit});
        if (total > deposit)
            rows.append({std::max(depositDue, day.addDays(-policy.balanceDueDays)), total - deposit});
    }
    const QDate today = now().toTimeZone(demoZone()).date();
    // A hold owes nothing yet: its deposit falls due when it is booked.
    const bool owes = statusOf(booking) != hold;
    // The money collected is poured over the rows from the first on. With rows of 300 and 700 and
    // 500 collected, the first takes 300 and the second the 200 left.
    qint64 left = totals.collected;
    QJsonArray plan;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const qint64 paid = std::min(left, rows.at(i).second);
        left -= paid;
        // A row due today isn't late yet; it becomes so the day after.
        const bool late = rows.at(i).first < today && owes;
        // Full payment is tested first, so a settled row isn't late however old it is, and a row
        // of zero counts as settled at once. Lateness comes before part payment: 200 paid of 700
        // gives 1 until the due day has passed, then 3.
        const int status = paid >= rows.at(i).second ? 2 : (late ? 3 : (paid > 0 ? 1 : 0));
        // The id is built from the booking's id and the row's place, counted from 1, so it names a
        // position: after a new plan is saved, the same id may stand for another day and amount.
        // The first row is marked as the deposit in a custom plan too.
        plan.append(QJsonObject{{idKey, QStringLiteral("%1-i%2").arg(booking.value(idKey).toString()).arg(i + 1)},
                                {QStringLiteral("due_date"), rows.at(i).first.toString(Qt::ISODate)},
                                {QStringLiteral("amount"), majorOf(rows.at(i).second, policy.decimals)},
                                {QStringLiteral("paid"), majorOf(paid, policy.decimals)},
                                {QStringLiteral("status"), lookupOf(status, installmentStatusNames)},
                                {QStringLiteral("is_deposit"), i == 0}});
    }
    return plan;
}

// Settles one code for the whole booking, and the order of the tests decides it: refunds first,
// then closed bookings, full payment, a late row, and last how far the payments reach. `plan` must
// come from planOf() with the same totals, since the late row and the second row's paid amount are
// read from it.
int BookingRules::paymentStatusOf(const QJsonObject &booking, const DemoLedger::Totals &totals, const QJsonArray &plan)
{
    // Once money went back, the booking's own status no longer matters: 5 when nothing paid
    // remains, 6 when part of it does.
    if (totals.refunded > 0)
        return totals.paid() <= 0 ? 5 : 6;
    const int status = statusOf(booking);
    // Cancelling writes off the unpaid rest of the price: a closed booking is paid in full only
    // when its whole price was paid before that.
    if (status == cancelled || status == expired) {
        // The price is compared here instead of the balance. With 300 paid of 1,000 and the other
        // 700 written off, a balance of zero would look like full payment; against the price it
        // gives 2.
        if (totals.paid() <= 0)
            return 0;
        return totals.paid() >= booking.value(QStringLiteral("total_minor")).toInteger() ? 3 : 2;
    }
    // The second test keeps a booking with no balance and no payment from reading as paid; it goes
    // on to the tests below.
    if (totals.balance() <= 0 && totals.paid() > 0)
        return 3;
    // The 3 looked for is the code planOf() gives a late row. One such row outranks any part
    // payment.
    for (const QJsonValue &installment : plan) {
        if (installment.toObject().value(QStringLiteral("status")).toObject().value(idKey).toInt() == 3)
            return 4;
    }
    if (totals.paid() <= 0)
        return 0;
    // Code 1 means the deposit is covered and nothing has reached the second row yet. With a
    // deposit of 300 and a balance of 700, 300 paid gives 1, while 200 or 400 gives 2. A plan of
    // one row that is partly paid gives 2 as well.
    return totals.paid() >= booking.value(QStringLiteral("deposit_minor")).toInteger() && plan.size() > 1
            && plan.at(1).toObject().value(QStringLiteral("paid")).toDouble() == 0
        ? 1
        : 2;
}

QJsonArray BookingRules::paymentPlanOf(const QJsonObject &booking, const DemoRequest &request)
{
    return planOf(booking, DemoLedger(store(), request.organizationId).totalsOf(booking.value(idKey).toString()),
                  policyOf(request));
}

// The same plan from totals and a policy the caller already holds; both must belong to this
// booking and its organization.
QJsonArray BookingRules::paymentPlanOf(const QJsonObject &booking, const DemoLedger::Totals &totals,
                                       const Policy &policy)
{
    return planOf(booking, totals, policy);
}

QJsonArray BookingRules::paymentsOf(const QString &bookingId, const DemoRequest &request)
{
    const int decimals = policyOf(request).decimals;
    QJsonArray payments;
    for (const DemoLedger::Entry &entry : DemoLedger(store(), request.organizationId).entriesOf(bookingId)) {
        // Voided entries and the ledger's other kinds of entry are left out, so the list can be
        // shorter than the ledger's own.
        if (entry.voidedAt
            || (entry.kind != DemoLedger::EntryKind::payment && entry.kind != DemoLedger::EntryKind::refund))
            continue;
        // These details are the ones money() stored. The payment method is kept there with its
        // names, so an old payment shows the name it was recorded under.
        const QJsonObject details = entry.details;
        payments.append(QJsonObject{
            {idKey, entry.id},
            {QStringLiteral("type"), lookupOf(details.value(QStringLiteral("type")).toInt(), paymentTypeNames)},
            {QStringLiteral("amount"), majorOf(entry.amount, decimals)},
            {QStringLiteral("payment_method"), details.value(QStringLiteral("payment_method"))},
            {QStringLiteral("paid_at"), wireInstant(entry.at)},
            {QStringLiteral("reference"), details.value(QStringLiteral("reference"))},
            {QStringLiteral("note"), details.value(QStringLiteral("note"))},
            {QStringLiteral("recorded_by_name"), details.value(QStringLiteral("recorded_by_name"))},
            {QStringLiteral("receipt_number"), details.value(QStringLiteral("receipt_number"))}});
    }
    return payments;
}

// Money against a booking: a deposit (which confirms it), an instalment or the final payment, or
// a refund, through the ledger's rules.
BookingRules::Outcome BookingRules::money(const QString &id, int paymentType, const QJsonObject &body,
                                          const DemoRequest &request, const QDateTime &at)
{
    // The checks run before anything is written, and a refusal leaves the booking, the ledger and
    // the receipt numbers as they were. The member's rights and the slot of a hold aren't looked
    // at here; moneyReply() does that before it calls.
    const Policy policy = policyOf(request);
    std::optional<QJsonObject> booking = bookings(request).find(id);
    if (!booking)
        return notFound(request, u"This booking doesn’t exist.", u"هذا الحجز غير موجود.");
    const QJsonValue amountValue = body.value(QStringLiteral("amount"));
    // A missing amount, a null or a number sent as text fails the first test and is refused like
    // zero.
    if (!amountValue.isDouble() || amountValue.toDouble() <= 0)
        return invalid(request, QStringLiteral("amount"), u"Give an amount above zero.", u"أدخل مبلغًا أكبر من صفر.");
    const qint64 amount = minorOf(amountValue.toDouble(), policy.decimals);
    // A missing day means `at`, while one that is sent but can't be read gives an invalid instant
    // and is refused below. The limit is the clock's now(), so an earlier `at` is accepted.
    const QDateTime paidAt =
        body.contains(QStringLiteral("paid_at")) ? instantAt(body.value(QStringLiteral("paid_at"))) : at;
    if (!paidAt.isValid() || paidAt > now())
        return invalid(request, QStringLiteral("paid_at"), u"The day paid can’t be in the future.",
                       u"لا يمكن أن يكون يوم الدفع في المستقبل.");
    const QJsonValue method = body.value(QStringLiteral("payment_method"));
    // Starts as null and stays so when no entry matches, which is what the refusal after the loop
    // tests. A match copies the id and both names, so the payment carries its own text.
    QJsonValue methodLookup;
    for (const QJsonValue &entry :
         readDemoData(QStringLiteral("lookups.json")).toObject().value(QStringLiteral("payment_methods")).toArray()) {
        if (method.isDouble() && entry.toObject().value(idKey).toInt() == method.toInt())
            methodLookup =
                QJsonObject{{idKey, method.toInt()},
                            {QStringLiteral("name"),
                             QJsonObject{{QStringLiteral("en"), entry.toObject().value(QStringLiteral("en"))},
                                         {QStringLiteral("ar"), entry.toObject().value(QStringLiteral("ar"))}}}};
    }
    if (methodLookup.isUndefined() || methodLookup.isNull())
        return invalid(request, QStringLiteral("payment_method"), u"Choose how it was paid.", u"اختر طريقة الدفع.");
    DemoLedger ledger(store(), request.organizationId);
    // Read before the new entry is recorded: the tests below need the balance as it stood without
    // this money.
    const DemoLedger::Totals totals = ledger.totalsOf(id);
    int type = paymentType;
    // A payment that settles the balance becomes the final one. With 700 open, 700 turns into type
    // 2 and 699 stays type 1.
    if (type == 1 && amount >= totals.balance())
        type = 2;
    // Money owed to the customer shows as a negative balance. At -200 a refund of up to 200
    // passes; at zero or above, every refund is refused, because the amount is above zero.
    if (type == 3 && amount > -totals.balance())
        return invalid(request, QStringLiteral("amount"), u"That’s more than the refund owed.",
                       u"هذا أكثر من المبلغ المستحق استرداده.");
    const QJsonObject details{{QStringLiteral("type"), type},
                              {QStringLiteral("payment_method"), methodLookup},
                              {QStringLiteral("reference"),
                               isSet(body.value(QStringLiteral("reference")))
                                   ? QJsonValue(body.value(QStringLiteral("reference")).toString().trimmed())
                                   : QJsonValue()},
                              {QStringLiteral("note"),
                               isSet(body.value(QStringLiteral("note")))
                                   ? QJsonValue(body.value(QStringLiteral("note")).toString().trimmed())
                                   : QJsonValue()},
                              {QStringLiteral("recorded_by_name"), memberFullName(m_backend, request.memberId)},
                              {QStringLiteral("receipt_number"), QStringLiteral("RC-%1").arg(store().nextOf(receiptSequence, firstReceipt))}};
    const auto entry = ledger.record(id, type == 3 ? DemoLedger::EntryKind::refund : DemoLedger::EntryKind::payment,
                                     amount, paidAt, details);
    if (std::holds_alternative<DemoLedger::Refusal>(entry))
        return invalid(request, QStringLiteral("amount"), u"That’s more than the balance.",
                       u"هذا أكثر من الرصيد المتبقي.");
    // The number is used up after the ledger has accepted, so a refused payment leaves no gap in
    // the receipts.
    store().take(receiptSequence, firstReceipt);
    // A deposit confirms the booking and clears the hold's expiry, since a confirmed booking has
    // no hold left to run out.
    if (type == 0) {
        booking->insert(QStringLiteral("status"), int(confirmed));
        booking->insert(QStringLiteral("hold_expires_at"), QJsonValue());
    }
    // The history is stamped with `at`, the moment of recording, while the ledger entry carries
    // the day paid, which may be earlier.
    addHistory(*booking, type == 0 ? 4 : (type == 3 ? 6 : 5), at, request);
    // Until this call the changes are in a copy; without it the ledger would have the money and
    // the stored booking would know nothing of it.
    bookings(request).replace(*booking);
    return *booking;
}

// Runs a payment through money() by building the body a request would send, so the same rules
// hold. The minor amount is turned into major units because money() converts it back. `at` serves
// as both the day paid and the history's time, and one later than now() is refused.
BookingRules::Outcome BookingRules::payAt(const QString &id, int paymentType, qint64 amount, int method,
                                          const DemoRequest &request, const QDateTime &at)
{
    const Policy policy = policyOf(request);
    return money(id, paymentType,
                 QJsonObject{{QStringLiteral("amount"), majorOf(amount, policy.decimals)},
                             {QStringLiteral("payment_method"), method},
                             {QStringLiteral("paid_at"), wireInstant(at)}},
                 request, at);
}

// Money against a booking the member may take `action` on: a deposit re-checks the slot of a hold
// it confirms.
DemoReply BookingRules::moneyReply(const DemoRequest &request, Action action, int paymentType)
{
    std::variant<QJsonObject, DemoReply> found = writable(request, action);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    const QJsonObject booking = std::get<QJsonObject>(found);
    // Checked before any money is recorded, so a clash leaves the hold unpaid. Just a hold is
    // checked again here.
    if (action == recordDeposit && statusOf(booking) == hold) {
        if (std::optional<DemoReply> clash = clashOf(booking, request))
            return *clash;
    }
    Outcome done = money(booking.value(idKey).toString(), paymentType, request.body(), request, now());
    if (auto *refused = std::get_if<DemoReply>(&done))
        return *refused;
    // The deposit made the booking an event: its record is stored with it.
    if (EventRules *events = m_backend.eventRules(); events && action == recordDeposit)
        events->storeEventOf(std::get<QJsonObject>(done), request);
    return bookingReply(answer(std::get<QJsonObject>(done), request));
}

DemoReply BookingRules::deposit(const DemoRequest &request)
{
    return moneyReply(request, recordDeposit, 0);
}

// Sent as type 1; money() makes it the final payment when it covers the balance.
DemoReply BookingRules::payment(const DemoRequest &request)
{
    return moneyReply(request, recordPayment, 1);
}

DemoReply BookingRules::refundOf(const DemoRequest &request)
{
    return moneyReply(request, refund, 3);
}

// Shows what cancelling now would give back and changes nothing. It asks for the right to cancel,
// so a member who can't cancel this booking gets the same refusal here.
DemoReply BookingRules::cancellationPreview(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = writable(request, cancel);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    const QJsonObject booking = std::get<QJsonObject>(found);
    const Policy policy = policyOf(request);
    const Refund refund = refundFor(booking, request, now());
    const DemoLedger::Totals totals =
        DemoLedger(store(), request.organizationId).totalsOf(booking.value(idKey).toString());
    return DemoReply::ok(QJsonObject{{QStringLiteral("preview"),
                                      QJsonObject{{QStringLiteral("paid"), majorOf(totals.paid(), policy.decimals)},
                                                  {QStringLiteral("refund_pct"), refund.pct},
                                                  {QStringLiteral("refund_due"), majorOf(refund.due, policy.decimals)},
                                                  {QStringLiteral("days_before_event"), refund.days}}}});
}

// A custom plan: every row a day up to the event and an amount above zero, adding up to the price.
DemoReply BookingRules::replacePlan(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = writable(request, editPlan);
    if (auto *refused = std::get_if<DemoReply>(&found))
        return *refused;
    QJsonObject booking = std::get<QJsonObject>(found);
    const Policy policy = policyOf(request);
    const QJsonValue rowsValue = request.body().value(QStringLiteral("installments"));
    // Anything that isn't a list reads as an empty array, so both cases end in the same refusal.
    const QJsonArray rows = rowsValue.toArray();
    if (!rowsValue.isArray() || rows.isEmpty())
        return invalid(request, QStringLiteral("installments"), u"Add at least one installment.",
                       u"أضف قسطًا واحدًا على الأقل.");
    const QDate day = QDate::fromString(booking.value(QStringLiteral("event_date")).toString(), Qt::ISODate);
    QJsonArray plan;
    qint64 sum = 0;
    QDate previous;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        const QString prefix = QStringLiteral("installments.%1.").arg(i);
        const QDate due =
            QDate::fromString(row.value(QStringLiteral("due_date")).toString(), QStringLiteral("yyyy-MM-dd"));
        // Two rows may share a day, and the last may fall on the event's day itself. `previous` is
        // invalid for the first row, which therefore has no earlier day to follow.
        if (!due.isValid() || due > day || (previous.isValid() && due < previous))
            return invalid(request, prefix + QStringLiteral("due_date"), u"Due days run in order and end by the event.",
                           u"تأتي أيام الاستحقاق بالترتيب وتنتهي بيوم المناسبة.");
        const QJsonValue amount = row.value(QStringLiteral("amount"));
        if (!amount.isDouble() || amount.toDouble() <= 0)
            return invalid(request, prefix + QStringLiteral("amount"), u"Give an amount above zero.",
                           u"أدخل مبلغًا أكبر من صفر.");
        // Each amount is converted before it is added, so the comparison with the price is exact:
        // 333.33, 333.33 and 333.34 become 33333, 33333 and 33334 and meet 100000.
        const qint64 minor = minorOf(amount.toDouble(), policy.decimals);
        sum += minor;
        previous = due;
        plan.append(QJsonObject{{QStringLiteral("due_date"), due.toString(Qt::ISODate)},
                                {QStringLiteral("amount_minor"), minor}});
    }
    const qint64 total = booking.value(QStringLiteral("total_minor")).toInteger();
    if (sum != total) {
        const QString english = QStringLiteral("The installments add up to %1, not the total of %2.")
                                    .arg(majorOf(sum, policy.decimals), 0, 'f', policy.decimals)
                                    .arg(majorOf(total, policy.decimals), 0, 'f', policy.decimals);
        const AppFormatters &arabicFormats = AppFormatters::forLanguage(QStringLiteral("ar"));
        const QString arabic = QStringLiteral("مجموع الأقساط %1 وليس الإجمالي %2.")
                                   .arg(arabicFormats.number(majorOf(sum, policy.decimals)),
                                        arabicFormats.number(majorOf(total, policy.decimals)));
        return DemoReply::invalid(QStringLiteral("installments"),
                                  request.language() == QStringLiteral("ar") ? arabic : english);
    }
    // Money already collected isn't touched: planOf() pours it over the new rows in their order.
    booking.insert(QStringLiteral("plan"), plan);
    addHistory(booking, 7, now(), request);
    bookings(request).replace(booking);
    return bookingReply(answer(booking, request));
}

} // namespace velmora::demo
