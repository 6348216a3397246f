/*
 * Keeps contracts as JSON records in the demo store and answers the requests on them. A new
 * contract is built by draftOf, which copies what it needs from the booking and fills the
 * template, and is then inserted by its caller. Later changes start in actionable, which finds the
 * contract and checks its status against actionsOf; the method then checks the body, changes its
 * copy, writes it back with replace and answers through answerOf. The request methods reach the
 * records through contracts(), which seeds the demo organization first, while inForce and draftOf
 * read the store directly and need that to have happened.
 */
#include "demo_backend/contract_rules.h"
#include "demo_backend/demo_query.h"

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_http.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/demo_store.h"
#include "i18n/localization/app_formatters.h"

#include <QJsonArray>
#include <QTimeZone>

#include <algorithm>

namespace velmora::demo {

namespace {

const QString contractIdKey = QStringLiteral("id");
const QString contractStatusKey = QStringLiteral("status");

struct ContractNamed {
    const char16_t *english;
    const char16_t *arabic;
};

// In the order of ContractRules::Status, because contractLookupOf uses the status number as the
// index: 2 gives Signed. A status added to the enum needs its name at the same place here.
const ContractNamed contractStatusNames[] = {
    {u"Draft", u"مسودة"}, {u"Sent", u"مُرسَل"}, {u"Signed", u"موقّع"}, {u"Void", u"مُبطَل"}};
// In the order of ContractRules::Action, by the same indexing: here 2 gives Sign.
const ContractNamed contractActionNames[] = {
    {u"Edit", u"تعديل"}, {u"Send", u"إرسال"}, {u"Sign", u"توقيع"}, {u"Void", u"إبطال"}};

// Builds {id, name} for a status or an action, with the name in both languages. N comes from the
// table passed in, so the bound below follows the table's length.
template <std::size_t N>
QJsonObject contractLookupOf(int position, const ContractNamed (&names)[N])
{
    // A number outside the table gets the last name instead of reading past the end: with four
    // names 7 becomes 3, and -1, turned into a huge unsigned number, becomes 3 too. The id stays
    // the number given.
    const ContractNamed &named = names[std::clamp<std::size_t>(std::size_t(position), 0, N - 1)];
    return QJsonObject{{QStringLiteral("id"), position},
                       {QStringLiteral("name"), QJsonObject{{QStringLiteral("en"), QString::fromUtf16(named.english)},
                                                            {QStringLiteral("ar"), QString::fromUtf16(named.arabic)}}}};
}

// A missing or unreadable value gives an invalid QDateTime, not an error, so callers that take
// typed input must test isValid.
QDateTime contractInstantAt(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}

// A text of the demo data in one language: {"en", "ar"} gives that language's text.
QString contractTextIn(const QJsonValue &value, const QString &language)
{
    // An object without that language gives an empty text. A plain string, such as edited terms,
    // reads the same in both languages.
    if (value.isObject())
        return value.toObject().value(language).toString();
    // toString() on a JSON number would give an empty text, so numbers are written out here.
    if (value.isDouble())
        return QString::number(value.toDouble());
    return value.toString();
}

// Blank after trimming, as the server checks a required text.
bool contractBlank(const QJsonValue &value)
{
    // A missing value, null, a number or an object counts as blank, so whatever passes this test
    // can be read with toString().
    return !value.isString() || value.toString().trimmed().isEmpty();
}

} // namespace

// The one table of a contract's life: draft, then sent, then signed, with voiding open from each
// of them. actionable refuses by it and answerOf lists allowed_actions from it, so what is offered
// and what is accepted agree.
QList<int> ContractRules::actionsOf(int status)
{
    switch (status) {
    case draft: return {edit, send, voidContract};
    case sent: return {sign, voidContract};
    case signedStatus: return {voidContract};
    default: return {};
    }
}

// Needs a settled booking and a backend that has booking rules; create() has both by then, since
// it found the booking through those rules.
std::optional<DemoReply> ContractRules::draftRefusal(DemoBackend &backend, const QJsonObject &settledBooking,
                                                    const DemoRequest &request)
{
    const int status = backend.bookingRules()->statusOf(settledBooking);
    if (status == BookingRules::hold || status == BookingRules::cancelled || status == BookingRules::expired)
        return DemoReply::error(409, QStringLiteral("CONTRACT_NOT_ALLOWED"),
                                say(request, u"Only a committed booking gets a contract.",
                                    u"لا يُنشأ عقد إلا لحجز أكّده المتعاقد."));
    // A void contract doesn't count here, so voiding the old one opens the way for the next
    // version.
    if (inForce(backend, settledBooking.value(contractIdKey).toString(), request))
        return DemoReply::error(409, QStringLiteral("CONTRACT_EXISTS"),
                                say(request, u"This booking already has a contract in force. Void it first.",
                                    u"لهذا الحجز عقد سارٍ. أبطِله أولًا."));
    return std::nullopt;
}

std::optional<QJsonObject> ContractRules::inForce(DemoBackend &backend, const QString &bookingId,
                                                  const DemoRequest &request)
{
    // Read as stored: the demo organization's contracts are made once its bookings are.
    std::optional<QJsonObject> newest;
    // Keeps the highest version among the contracts that are not void: with version 1 void and
    // version 2 sent it finds version 2, with both void it finds nothing.
    for (const QJsonObject &contract : backend.store()
                                           .records(collections::contracts, request.organizationId)
                                           .where(QStringLiteral("booking_id"), bookingId)) {
        if (contract.value(contractStatusKey).toInt() == voided)
            continue;
        if (!newest || contract.value(QStringLiteral("version")).toInt() > newest->value(QStringLiteral("version")).toInt())
            newest = contract;
    }
    return newest;
}

// The status name stays in both languages, as there is no request here to choose one by.
QJsonObject ContractRules::referenceOf(const QJsonObject &contract)
{
    return QJsonObject{{contractIdKey, contract.value(contractIdKey)},
                       {QStringLiteral("contract_number"), contract.value(QStringLiteral("contract_number"))},
                       {contractStatusKey, contractLookupOf(contract.value(contractStatusKey).toInt(), contractStatusNames)}};
}

// Seeds before handing out the records, so even the first request of the demo organization finds
// its contracts. For another organization ensureSeeded returns at once.
DemoRecords ContractRules::contracts(const DemoRequest &request)
{
    ensureSeeded(request);
    return store().records(collections::contracts, request.organizationId);
}

// Spreads the statuses by counting the contracts made: the 1st is signed, the 2nd stays a draft,
// the 3rd is voided and drafted again, the 4th is signed, the 5th stays a draft and the 6th is
// sent.
void ContractRules::ensureSeeded(const DemoRequest &request)
{
    // The organization is tested first, so a request of another one doesn't use up the mark. The
    // mark is set before the work starts, so a call that comes back here while the bookings are
    // being read returns instead of making the contracts twice.
    if (request.organizationId != DemoStore::seedOrganization() || !store().markMade(QStringLiteral("contracts")))
        return;
    BookingRules *bookings = m_backend.bookingRules();
    if (!bookings)
        return;
    DemoRecords stored = store().records(collections::contracts, request.organizationId);
    QList<QJsonObject> confirmed;
    for (const QJsonObject &booking : bookings->seededBookings(request).all()) {
        // The settled booking is the one tested and the one kept, so the draft is made from the
        // same data as the status was judged on.
        const QJsonObject settled = bookings->settled(booking, request);
        if (bookings->statusOf(settled) == BookingRules::confirmed)
            confirmed.append(settled);
    }
    // Most confirmed bookings have a contract: every fifth has none yet, so one can be drafted.
    int made = 0;
    bool voidedOne = false;
    for (qsizetype i = 0; i < confirmed.size(); ++i) {
        // Passes over positions 4, 9, 14 and so on, counted from 0.
        if (i % 5 == 4)
            continue;
        const QJsonObject &booking = confirmed.at(i);
        const QDateTime bookedAt = contractInstantAt(booking.value(QStringLiteral("created_at")));
        // Two days after the booking, but at least an hour before now: for a booking made
        // yesterday that would be tomorrow, so an hour ago is taken.
        const QDateTime draftedAt = std::min(bookedAt.addDays(2), m_backend.now().addSecs(-3600));
        std::optional<QJsonObject> contract = draftOf(booking, request, draftedAt);
        if (!contract)
            continue;
        ++made;
        // The limit of half an hour ago is later than the drafting limit of an hour ago, so
        // sending falls after drafting and still in the past.
        const QDateTime sentAt = std::min(draftedAt.addDays(1), m_backend.now().addSecs(-1800));
        if (!voidedOne && made == 3) {
            // One contract voided and drafted again: the booking keeps the void first version.
            contract->insert(contractStatusKey, int(voided));
            contract->insert(QStringLiteral("voided_at"), wireInstant(sentAt));
            contract->insert(QStringLiteral("void_reason"),
                             QJsonObject{{QStringLiteral("en"), QStringLiteral("The guest count changed; new terms.")},
                                         {QStringLiteral("ar"), QStringLiteral("تغيّر عدد الضيوف؛ بنود جديدة.")}});
            // Must be stored before the second draft is made: draftOf looks in the store for the
            // booking's highest version, finds 1 and gives the new draft 2. The sequence in the
            // contract number moves on for the same reason.
            stored.insert(*contract);
            voidedOne = true;
            std::optional<QJsonObject> again = draftOf(booking, request, sentAt);
            if (again)
                stored.insert(*again);
            continue;
        }
        // Contracts about to be signed pass through here too, so they also carry a sent_at; the
        // next step then raises their status.
        if (made % 3 == 0 || made % 3 == 1) {
            contract->insert(contractStatusKey, int(sent));
            contract->insert(QStringLiteral("sent_at"), wireInstant(sentAt));
        }
        if (made % 3 == 1) {
            // Signed on the day after sending, by the customer named on the booking.
            contract->insert(contractStatusKey, int(signedStatus));
            const QDate day = sentAt.toTimeZone(demoZone()).date().addDays(1);
            // At most today: a contract sent half an hour ago is signed today, not tomorrow. The
            // day can't fall before the drafting day either, so seeded contracts keep the range
            // that signContract demands.
            const QDate signedDay = std::min(day, m_backend.now().toTimeZone(demoZone()).date());
            contract->insert(QStringLiteral("signed_at"),
                             wireInstant(QDateTime(signedDay, QTime(0, 0), demoZone())));
            // Copied as stored, which may be a text in both languages; answerOf chooses the
            // language when it answers.
            contract->insert(QStringLiteral("signed_by"), contract->value(QStringLiteral("customer_name")));
        }
        stored.insert(*contract);
    }
}

// Builds the contract without storing it, so the caller can still change it before inserting it,
// as the seeding does. Names, phones, the event date and the filled terms are copied, so a later
// change to the booking leaves them as drafted.
std::optional<QJsonObject> ContractRules::draftOf(const QJsonObject &booking, const DemoRequest &request,
                                                 const QDateTime &at)
{
    BookingRules *bookings = m_backend.bookingRules();
    if (!bookings)
        return std::nullopt;
    const QString bookingId = booking.value(contractIdKey).toString();
    const QJsonObject row = bookings->row(booking, request);
    const std::optional<QJsonObject> customer = store()
                                                    .records(collections::customers, request.organizationId)
                                                    .find(booking.value(QStringLiteral("customer_id")).toString());
    const std::optional<QJsonObject> settings = store()
                                                    .records(collections::organizationSettings, request.organizationId)
                                                    .find(request.organizationId);
    const std::optional<QJsonObject> venue = store()
                                                 .records(collections::venues, request.organizationId)
                                                 .find(booking.value(QStringLiteral("venue_id")).toString());
    // A customer or settings record that isn't found leaves a null, which reads as an empty text
    // below, so the draft is still made.
    const QJsonValue phone = customer ? customer->value(QStringLiteral("phone")) : QJsonValue();
    const QJsonValue template_ = settings ? settings->value(QStringLiteral("contract_template")) : QJsonValue();

    const QJsonObject currencyRecord = memberIdentity(m_backend, request.memberId)
                                           .value(QStringLiteral("organization"))
                                           .toObject()
                                           .value(QStringLiteral("currency"))
                                           .toObject();
    Currency currency;
    // The code comes from the member's organization, or from its settings when that has none.
    // Without a symbol the code is shown in its place.
    currency.currencyCode = currencyRecord.value(QStringLiteral("id")).toString(
        settings ? settings->value(QStringLiteral("currency_code")).toString() : QString());
    currency.symbol = currencyRecord.value(QStringLiteral("symbol")).toString(currency.currencyCode);
    // The amounts are whole minor units, so they need the same decimals as the bookings use: with
    // 2 decimals, 150000 stands for 1500.00.
    currency.decimals = bookings->policyOf(request).decimals;
    const QDate eventDay = QDate::fromString(row.value(QStringLiteral("event_date")).toString(), Qt::ISODate);
    const QDateTime start = contractInstantAt(row.value(QStringLiteral("starts_at"))).toTimeZone(demoZone());
    // The template in both languages, its placeholders filled from the booking and written as the
    // program writes them in that language: its digits, its money and its dates, never the wire's
    // ISO day or a bare decimal number inside a sentence.
    QJsonObject terms;
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        const AppFormatters &formats = AppFormatters::forLanguage(language);
        QString text = contractTextIn(template_, language);
        // A missing or blank template still gives terms: one line with the booking reference,
        // filled by the same replacement as a real template.
        if (text.trimmed().isEmpty())
            text = language == QLatin1String("en") ? QStringLiteral("Booking reference: {booking_reference}")
                                                   : QStringLiteral("رقم الحجز: {booking_reference}");
        // A missing venue, name or date gives an empty text, so its placeholder disappears instead
        // of being left in the contract.
        const QList<std::pair<const char *, QString>> values{
            {"organization", settings ? contractTextIn(settings->value(QStringLiteral("name")), language) : QString()},
            {"customer_name", contractTextIn(row.value(QStringLiteral("customer_name")), language)},
            {"customer_phone", phone.toString()},
            {"event_type",
             contractTextIn(row.value(QStringLiteral("event_type")).toObject().value(QStringLiteral("name")), language)},
            {"event_date", eventDay.isValid() ? formats.date(eventDay) : QString()},
            {"event_time", start.isValid() ? formats.time(start.time()) : QString()},
            {"space", contractTextIn(row.value(QStringLiteral("space_name")), language)},
            {"venue", venue ? contractTextIn(venue->value(QStringLiteral("name")), language) : QString()},
            {"guests", formats.integer(row.value(QStringLiteral("guests")).toInteger())},
            {"total", formats.money(Money(booking.value(QStringLiteral("total_minor")).toInteger(), currency))},
            {"deposit", formats.money(Money(booking.value(QStringLiteral("deposit_minor")).toInteger(), currency))},
            {"booking_reference", row.value(QStringLiteral("reference")).toString()},
        };
        // Replaces every occurrence, so a template may name {customer_name} twice. A placeholder
        // that isn't in the list stays as written.
        for (const auto &[key, value] : values)
            text.replace(QLatin1Char('{') + QLatin1String(key) + QLatin1Char('}'), value);
        terms.insert(language, text);
    }

    int version = 1;
    // Void contracts count too, so after a void version 1 the next one is 2 and not 1 again.
    for (const QJsonObject &other : store().records(collections::contracts, request.organizationId).all()) {
        if (other.value(QStringLiteral("booking_id")).toString() == bookingId)
            version = std::max(version, other.value(QStringLiteral("version")).toInt() + 1);
    }
    // Counts the organization's contracts of every year and status, so the sequence doesn't start
    // again with a new year.
    const int sequence = int(store().records(collections::contracts, request.organizationId).all().size()) + 1;
    // With 6 contracts stored, one drafted in 2025 gets CT-2025-0007. The year is that of the
    // drafting day in the demo zone, and four digits is the least width, so 10000 is written in
    // full.
    const QString number = QStringLiteral("CT-%1-%2")
                               .arg(at.toTimeZone(demoZone()).date().year())
                               .arg(sequence, 4, 10, QLatin1Char('0'));
    // Has no id yet, and no sent_at, signed_at or voided_at; those are added by the step they
    // belong to.
    return QJsonObject{
        {QStringLiteral("contract_number"), number},
        {QStringLiteral("version"), version},
        {contractStatusKey, int(draft)},
        {QStringLiteral("booking_id"), bookingId},
        {QStringLiteral("booking_reference"), row.value(QStringLiteral("reference"))},
        {QStringLiteral("customer_name"), row.value(QStringLiteral("customer_name"))},
        {QStringLiteral("customer_phone"), phone},
        {QStringLiteral("groom_name"), row.value(QStringLiteral("groom_name"))},
        {QStringLiteral("groom_phone"), row.value(QStringLiteral("groom_phone"))},
        {QStringLiteral("bride_name"), row.value(QStringLiteral("bride_name"))},
        {QStringLiteral("bride_phone"), row.value(QStringLiteral("bride_phone"))},
        {QStringLiteral("event_date"), row.value(QStringLiteral("event_date"))},
        {QStringLiteral("venue_id"), booking.value(QStringLiteral("venue_id"))},
        {QStringLiteral("terms"), terms},
        {QStringLiteral("created_at"), wireInstant(at)},
    };
}

// Uses only what the contract itself holds, so the list needn't read the bookings. An unsigned
// contract has no signed_at value here; answerOf turns that into null.
QJsonObject ContractRules::rowOf(const QJsonObject &contract, const DemoRequest &request)
{
    return request.localized(QJsonObject{
        {contractIdKey, contract.value(contractIdKey)},
        {QStringLiteral("contract_number"), contract.value(QStringLiteral("contract_number"))},
        {QStringLiteral("version"), contract.value(QStringLiteral("version"))},
        {contractStatusKey, contractLookupOf(contract.value(contractStatusKey).toInt(), contractStatusNames)},
        {QStringLiteral("booking_id"), contract.value(QStringLiteral("booking_id"))},
        {QStringLiteral("booking_reference"), contract.value(QStringLiteral("booking_reference"))},
        {QStringLiteral("customer_name"), contract.value(QStringLiteral("customer_name"))},
        {QStringLiteral("event_date"), contract.value(QStringLiteral("event_date"))},
        {QStringLiteral("created_at"), contract.value(QStringLiteral("created_at"))},
        {QStringLiteral("signed_at"), contract.value(QStringLiteral("signed_at"))},
    });
}

QJsonObject ContractRules::answerOf(const QJsonObject &contract, const DemoRequest &request)
{
    QJsonObject answer = rowOf(contract, request);
    // Inserting an undefined value into a QJsonObject removes the key, so a field not set yet is
    // made null first to keep its key in the answer.
    const auto orNull = [&contract](const char *key) {
        const QJsonValue value = contract.value(QLatin1String(key));
        return value.isUndefined() ? QJsonValue() : value;
    };
    for (const char *key : {"customer_phone", "groom_name", "groom_phone", "bride_name", "bride_phone", "sent_at",
                            "signed_at", "signed_by", "voided_at", "void_reason"})
        answer.insert(QLatin1String(key), request.localized(orNull(key)));
    // Drafted terms hold both languages and edited ones a single string; both go through the same
    // call.
    answer.insert(QStringLiteral("terms"), request.localized(contract.value(QStringLiteral("terms"))));
    QJsonArray actions;
    // Worked out from the status at each answer and not stored, so the actions can't lag behind a
    // change of status.
    for (int action : actionsOf(contract.value(contractStatusKey).toInt()))
        actions.append(request.localized(contractLookupOf(action, contractActionNames)));
    answer.insert(QStringLiteral("allowed_actions"), actions);
    return QJsonObject{{QStringLiteral("contract"), answer}};
}

DemoReply ContractRules::list(const DemoRequest &request)
{
    QList<int> statuses;
    // A value of 0,2 keeps drafts and signed contracts. Empty parts are dropped, so an empty value
    // filters nothing.
    if (const std::optional<QString> wanted = request.queryValue(QStringLiteral("status"))) {
        for (const QString &part : wanted->split(QLatin1Char(','), Qt::SkipEmptyParts))
            statuses.append(part.trimmed().toInt());
    }
    const DemoQuery query(request);
    const std::optional<QString> venueId = request.queryValue(QStringLiteral("venue_id"));
    // The newest first, each time read once when the order is made; rows made for the page only.
    const QList<QJsonObject> &newestFirst = m_newestFirst.of(store(), request.organizationId, [&] {
        const QList<QJsonObject> stored = contracts(request).all();
        // The sort moves only pairs of time and position; the records are copied once afterwards,
        // in their final order.
        QList<std::pair<QDateTime, qsizetype>> made;
        made.reserve(stored.size());
        for (qsizetype i = 0; i < stored.size(); ++i)
            made.append({contractInstantAt(stored.at(i).value(QStringLiteral("created_at"))), i});
        // Stable, so contracts drafted at the same instant keep the order they are stored in.
        std::stable_sort(made.begin(), made.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QList<QJsonObject> sorted;
        sorted.reserve(made.size());
        for (const auto &entry : std::as_const(made))
            sorted.append(stored.at(entry.second));
        return sorted;
    });
    // Holds positions in newestFirst, not records, so a row for the page is found in two steps:
    // kept.at(i), then newestFirst.at of that.
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < newestFirst.size(); ++i) {
        const QJsonObject &contract = newestFirst.at(i);
        if (!statuses.isEmpty() && !statuses.contains(contract.value(contractStatusKey).toInt()))
            continue;
        if (venueId && contract.value(QStringLiteral("venue_id")).toString() != *venueId)
            continue;
        // Comes after the status and venue tests because it builds a row for each contract still
        // left.
        if (!query.search().isEmpty()) {
            const QJsonObject row = rowOf(contract, request);
            // Joins the number, the reference and the customer's name in both languages, so a name
            // is found in either one whatever the language of the request.
            if (!query.found({row.value(QStringLiteral("contract_number")).toString() + QLatin1Char(' ') +
                              row.value(QStringLiteral("booking_reference")).toString() + QLatin1Char(' ') +
                              contractTextIn(contract.value(QStringLiteral("customer_name")), QStringLiteral("en")) +
                              QLatin1Char(' ') +
                              contractTextIn(contract.value(QStringLiteral("customer_name")), QStringLiteral("ar"))}))
                continue;
        }
        kept.append(i);
    }
    return query.page(QStringLiteral("contracts"), kept.size(),
                      [&](qsizetype i) { return rowOf(newestFirst.at(kept.at(i)), request); });
}

DemoReply ContractRules::one(const DemoRequest &request)
{
    // Looks only among the contracts of the request's organization, so an id from another one is
    // answered as not found.
    const std::optional<QJsonObject> contract = contracts(request).find(request.param(QStringLiteral("id")));
    if (!contract)
        return notFound(request, u"No such contract.", u"هذا العقد غير موجود.");
    return DemoReply::ok(answerOf(*contract, request));
}

DemoReply ContractRules::create(const DemoRequest &request)
{
    const QJsonObject body = request.body();
    if (contractBlank(body.value(QStringLiteral("booking_id"))))
        return invalid(request, QStringLiteral("booking_id"), u"Choose the booking.", u"اختر الحجز.");
    BookingRules *bookings = m_backend.bookingRules();
    const QString bookingId = body.value(QStringLiteral("booking_id")).toString();
    // Without booking rules there are no bookings to find, and the request ends as not found
    // below.
    const std::optional<QJsonObject> booking =
        bookings ? bookings->seededBookings(request).find(bookingId) : std::nullopt;
    if (!booking)
        return notFound(request, u"No such booking.", u"هذا الحجز غير موجود.");
    const QJsonObject settled = bookings->settled(*booking, request);
    // Taken before draftRefusal on purpose: contracts() makes the demo contracts if needed, while
    // inForce, which draftRefusal calls, reads the store without seeding it.
    DemoRecords stored = contracts(request);
    if (std::optional<DemoReply> refusal = draftRefusal(m_backend, settled, request))
        return *refusal;
    std::optional<QJsonObject> contract = draftOf(settled, request, m_backend.now());
    if (!contract)
        return notFound(request, u"No such booking.", u"هذا الحجز غير موجود.");
    // The answer is made from the record insert returns, since the draft itself had no id.
    const QJsonObject made = stored.insert(*contract);
    return DemoReply::created(answerOf(made, request));
}

// The shared first step of editing, sending, signing and voiding. It hands out a copy, so a
// caller's changes count only once it calls replace, and a refusal before that leaves the stored
// contract as it was.
std::variant<QJsonObject, DemoReply> ContractRules::actionable(const DemoRequest &request, Action action)
{
    const std::optional<QJsonObject> contract = contracts(request).find(request.param(QStringLiteral("id")));
    if (!contract)
        return notFound(request, u"No such contract.", u"هذا العقد غير موجود.");
    // Runs before the body is looked at, so signing a draft is refused with 409 even when the
    // signer's name is missing too.
    if (!actionsOf(contract->value(contractStatusKey).toInt()).contains(action))
        return DemoReply::error(409, QStringLiteral("CONTRACT_ACTION_NOT_ALLOWED"),
                                say(request, u"The contract's status doesn't allow this.",
                                    u"حالة العقد لا تسمح بذلك."));
    return *contract;
}

DemoReply ContractRules::update(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = actionable(request, edit);
    if (DemoReply *refusal = std::get_if<DemoReply>(&found))
        return *refusal;
    QJsonObject contract = std::get<QJsonObject>(found);
    const QJsonValue terms = request.body().value(QStringLiteral("terms"));
    if (contractBlank(terms))
        return invalid(request, QStringLiteral("terms"), u"Write the terms.", u"اكتب البنود.");
    if (terms.toString().size() > termsMaxLength)
        return invalid(request, QStringLiteral("terms"), u"The terms are too long.", u"البنود طويلة جدًا.");
    // One string takes the place of the terms in both languages. It is stored as typed, not
    // trimmed, and the contract keeps its number and version.
    contract.insert(QStringLiteral("terms"), terms.toString());
    contracts(request).replace(contract);
    return DemoReply::ok(answerOf(contract, request));
}

DemoReply ContractRules::sendContract(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = actionable(request, send);
    if (DemoReply *refusal = std::get_if<DemoReply>(&found))
        return *refusal;
    QJsonObject contract = std::get<QJsonObject>(found);
    // From here on the terms are fixed, because actionsOf offers edit only for a draft.
    contract.insert(contractStatusKey, int(sent));
    contract.insert(QStringLiteral("sent_at"), wireInstant(m_backend.now()));
    contracts(request).replace(contract);
    return DemoReply::ok(answerOf(contract, request));
}

DemoReply ContractRules::signContract(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = actionable(request, sign);
    if (DemoReply *refusal = std::get_if<DemoReply>(&found))
        return *refusal;
    QJsonObject contract = std::get<QJsonObject>(found);
    const QJsonObject body = request.body();
    const QJsonValue signer = body.value(QStringLiteral("signed_by"));
    if (contractBlank(signer))
        return invalid(request, QStringLiteral("signed_by"), u"Name who signed.", u"اذكر اسم الموقِّع.");
    // The typed length is measured, though the trimmed name is stored: 119 letters with 2 spaces
    // after them are refused.
    if (signer.toString().size() > signerMaxLength)
        return invalid(request, QStringLiteral("signed_by"), u"The name is too long.", u"الاسم طويل جدًا.");
    const QDateTime signedAt = contractInstantAt(body.value(QStringLiteral("signed_at")));
    if (!signedAt.isValid())
        return invalid(request, QStringLiteral("signed_at"), u"Choose the day of signing.", u"اختر يوم التوقيع.");
    // Days are compared in the demo zone, not as written in the request: in a zone three hours
    // ahead of UTC, 22:30 UTC on 10 March counts as 11 March.
    const QDate day = signedAt.toTimeZone(demoZone()).date();
    const QDate drafted = contractInstantAt(contract.value(QStringLiteral("created_at"))).toTimeZone(demoZone()).date();
    const QDate today = m_backend.now().toTimeZone(demoZone()).date();
    if (day > today)
        return invalid(request, QStringLiteral("signed_at"), u"The day of signing can't be in the future.",
                       u"لا يمكن أن يكون يوم التوقيع في المستقبل.");
    // The same day passes, so a contract can be signed on its drafting day even when the time sent
    // is midnight, earlier than created_at.
    if (day < drafted)
        return invalid(request, QStringLiteral("signed_at"), u"The contract was drafted after that day.",
                       u"أُعدّ العقد بعد ذلك اليوم.");
    contract.insert(contractStatusKey, int(signedStatus));
    // The instant is stored as given; only the checks above reduce it to a day.
    contract.insert(QStringLiteral("signed_at"), wireInstant(signedAt));
    contract.insert(QStringLiteral("signed_by"), signer.toString().trimmed());
    contracts(request).replace(contract);
    return DemoReply::ok(answerOf(contract, request));
}

DemoReply ContractRules::voidOf(const DemoRequest &request)
{
    std::variant<QJsonObject, DemoReply> found = actionable(request, voidContract);
    if (DemoReply *refusal = std::get_if<DemoReply>(&found))
        return *refusal;
    QJsonObject contract = std::get<QJsonObject>(found);
    const QJsonValue reason = request.body().value(QStringLiteral("reason"));
    if (contractBlank(reason))
        return invalid(request, QStringLiteral("reason"), u"Give a reason.", u"اذكر السبب.");
    if (reason.toString().size() > reasonMaxLength)
        return invalid(request, QStringLiteral("reason"), u"The reason is too long.", u"السبب طويل جدًا.");
    // The times of sending and signing stay on the record. Once this is stored, inForce passes
    // over the contract and its booking can get a new one.
    contract.insert(contractStatusKey, int(voided));
    contract.insert(QStringLiteral("voided_at"), wireInstant(m_backend.now()));
    // A single string here, while the seeded void contract holds a pair of languages; answerOf
    // passes both through the same call.
    contract.insert(QStringLiteral("void_reason"), reason.toString().trimmed());
    contracts(request).replace(contract);
    return DemoReply::ok(answerOf(contract, request));
}

} // namespace velmora::demo
