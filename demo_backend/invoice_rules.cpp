/*
 * Issues, lists and voids invoices kept as JSON records per organization. The route handlers reach
 * the records through invoices(), which runs the demo seeding first, and both seeding and the
 * issue route create invoices through issueAt. A stored invoice holds its status as a number and
 * its texts, where the two languages differ, as an English and Arabic pair; both are turned into
 * the asker's form only when a reply is built. Voiding changes the status and keeps the record,
 * because the numbering counts records and currentOf looks for one that is still issued.
 */
#include "demo_backend/invoice_rules.h"
#include "demo_backend/demo_query.h"

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_members.h"

#include <QJsonArray>

#include <algorithm>

namespace velmora::demo {

namespace {

// Used to read the id of booking records as well as of invoices.
const QString invoiceIdKey = QStringLiteral("id");

// Expands the stored number into the object that replies carry. The name holds both languages, so
// a caller has to localize the result or pass it on to something that does. Any number other than
// voided reads as issued.
QJsonObject invoiceStatusOf(int status)
{
    return status == InvoiceRules::voided
        ? QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("name"), QJsonObject{{QStringLiteral("en"), QStringLiteral("Void")}, {QStringLiteral("ar"), QStringLiteral("مُبطَلة")}}}}
        : QJsonObject{{QStringLiteral("id"), 0}, {QStringLiteral("name"), QJsonObject{{QStringLiteral("en"), QStringLiteral("Issued")}, {QStringLiteral("ar"), QStringLiteral("صادرة")}}}};
}

// One value from its English and Arabic answers: equal parts stay as they are, texts that differ
// become {"en", "ar"} (which `DemoRequest::localized` reads back in the asker's language).
QJsonValue bothLanguages(const QJsonValue &english, const QJsonValue &arabic)
{
    // Amounts, ids and dates come out the same in both answers and stop here. For example, a total
    // of 500 in both stays 500, while "Hall" against an Arabic name ends as a pair at the last
    // line.
    if (english == arabic)
        return english;
    // Objects merge key by key, so a status object keeps one id and only its name becomes a pair.
    // The keys come from the English side; one found only in the Arabic answer is dropped.
    if (english.isObject() && arabic.isObject()) {
        const QJsonObject en = english.toObject();
        const QJsonObject ar = arabic.toObject();
        QJsonObject merged;
        for (auto it = en.begin(); it != en.end(); ++it)
            merged.insert(it.key(), bothLanguages(it.value(), ar.value(it.key())));
        return merged;
    }
    // Items are paired by position, which needs lists of equal length. Lists of different lengths
    // fall through and are kept whole, one per language.
    if (english.isArray() && arabic.isArray() && english.toArray().size() == arabic.toArray().size()) {
        const QJsonArray en = english.toArray();
        const QJsonArray ar = arabic.toArray();
        QJsonArray merged;
        for (qsizetype i = 0; i < en.size(); ++i)
            merged.append(bothLanguages(en.at(i), ar.at(i)));
        return merged;
    }
    return QJsonObject{{QStringLiteral("en"), english}, {QStringLiteral("ar"), arabic}};
}

// Takes the request by value, so the header is changed on a copy and the caller's request keeps
// its own language.
DemoRequest inLanguage(DemoRequest request, const char *language)
{
    request.headers.set(QStringLiteral("Accept-Language"), QString::fromLatin1(language));
    return request;
}

// Looks for the text, ignoring case, in the number, the booking reference and the customer name.
// An empty search matches every invoice.
bool invoiceMatches(const QJsonObject &invoice, const QString &search, const QString &language)
{
    if (search.isEmpty())
        return true;
    for (const char *key : {"invoice_number", "booking_reference", "customer_name"}) {
        // A name stored as a pair is searched only in the asker's language, so the text matched is
        // the text the row will show.
        QJsonValue value = invoice.value(QLatin1String(key));
        if (value.isObject())
            value = value.toObject().value(language);
        if (value.toString().contains(search, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

// Seeds before handing out the records, so a first request for the demo organization already finds
// its invoices.
DemoRecords InvoiceRules::invoices(const DemoRequest &request)
{
    ensureSeeded(request);
    return store().records(collections::invoices, request.organizationId);
}

void InvoiceRules::ensureSeeded(const DemoRequest &request)
{
    // The order of these tests matters: markMade comes last, so a request for another
    // organization, or one made without booking rules, does not use up the single seeding. The
    // mark is set before any work, so a nested call during seeding returns at once.
    BookingRules *bookings = m_backend.bookingRules();
    if (!bookings || request.organizationId != DemoStore::seedOrganization()
        || !store().markMade(QStringLiteral("invoices")))
        return;
    DemoRecords records = store().records(collections::invoices, request.organizationId);
    // The completed bookings were invoiced when their event ended, in that order; the first one's
    // invoice was voided the next day and issued again.
    QList<std::pair<QDateTime, QString>> ended;
    for (const QJsonObject &stored : bookings->seededBookings(request).all()) {
        const QJsonObject booking = bookings->settled(stored, request);
        if (bookings->statusOf(booking) != BookingRules::completed)
            continue;
        const QDateTime end = QDateTime::fromString(booking.value(QStringLiteral("ends_at")).toString(), Qt::ISODate);
        // A booking without a readable end time is dated now, so it is still invoiced.
        ended.append({end.isValid() ? end : m_backend.now(), booking.value(invoiceIdKey).toString()});
    }
    // Pairs sort by end time and then by booking id, which keeps the numbering the same for events
    // that end together.
    std::sort(ended.begin(), ended.end());
    for (qsizetype i = 0; i < ended.size(); ++i) {
        const Outcome issuedOne = issueAt(ended.at(i).second, request, ended.at(i).first);
        const auto *invoice = std::get_if<QJsonObject>(&issuedOne);
        // Only the earliest booking goes on to be voided and issued again; a refused one has no
        // invoice to void and is passed over.
        if (i != 0 || !invoice)
            continue;
        QJsonObject voided = *invoice;
        const QDateTime nextDay = ended.at(i).first.addDays(1);
        // Qualified because the local object named voided hides the status of that name.
        voided.insert(QStringLiteral("status"), int(InvoiceRules::voided));
        voided.insert(QStringLiteral("void_reason"),
                      QJsonObject{{QStringLiteral("en"), QStringLiteral("Wrong guest count")},
                                  {QStringLiteral("ar"), QStringLiteral("عدد الضيوف غير صحيح")}});
        voided.insert(QStringLiteral("voided_at"), wireInstant(nextDay));
        // The void must be stored before the second issueAt, which would otherwise find an issued
        // invoice and refuse. With three completed bookings, the first takes 0001 (void) and 0002,
        // and the others 0003 and 0004.
        records.replace(voided);
        issueAt(ended.at(i).second, request, nextDay);
    }
}

// Expects a booking already passed through settled(), and booking rules that exist, since they are
// used here without a null check. The status is tested first, so an unbooked event gets that
// reason even if it has an invoice.
std::optional<DemoReply> InvoiceRules::issueRefusal(DemoBackend &backend, const QJsonObject &settledBooking,
                                                    const DemoRequest &request)
{
    const int status = backend.bookingRules()->statusOf(settledBooking);
    if (status != BookingRules::confirmed && status != BookingRules::inProgress && status != BookingRules::completed)
        return DemoReply::error(409, QStringLiteral("CONFLICT"),
                                say(request, u"Only a booked event can be invoiced.",
                                    u"لا تصدر الفاتورة إلا لحجز مؤكد."));
    if (currentOf(backend, settledBooking.value(invoiceIdKey).toString(), request))
        return DemoReply::error(409, QStringLiteral("CONFLICT"),
                                say(request, u"This booking already has an invoice. Void it to issue a new one.",
                                    u"لهذا الحجز فاتورة. ألغها لإصدار فاتورة جديدة."));
    return std::nullopt;
}

std::optional<QJsonObject> InvoiceRules::currentOf(DemoBackend &backend, const QString &bookingId,
                                                   const DemoRequest &request)
{
    // Read as stored: the demo organization's invoices are made once its bookings are.
    for (const QJsonObject &invoice : backend.store()
                                          .records(collections::invoices, request.organizationId)
                                          .where(QStringLiteral("booking_id"), bookingId)) {
        // Void invoices are skipped, which is what lets a booking be invoiced again after a void.
        if (invoice.value(QStringLiteral("status")).toInt() == issued)
            return invoice;
    }
    return std::nullopt;
}

// The status name stays in both languages here; nothing is localized.
QJsonObject InvoiceRules::referenceOf(const QJsonObject &invoice)
{
    return QJsonObject{{invoiceIdKey, invoice.value(invoiceIdKey)},
                       {QStringLiteral("invoice_number"), invoice.value(QStringLiteral("invoice_number"))},
                       {QStringLiteral("status"), invoiceStatusOf(invoice.value(QStringLiteral("status")).toInt())}};
}

InvoiceRules::Outcome InvoiceRules::issueAt(const QString &bookingId, const DemoRequest &request, const QDateTime &at)
{
    BookingRules *bookings = m_backend.bookingRules();
    if (!bookings)
        return notFound(request, u"No such booking.", u"هذا الحجز غير موجود.");
    // Uses the bookings' seeded records, so demo bookings can be found even if no booking route
    // was called before.
    const std::optional<QJsonObject> stored = bookings->seededBookings(request).find(bookingId);
    if (bookingId.isEmpty() || !stored)
        return notFound(request, u"No such booking.", u"هذا الحجز غير موجود.");
    const QJsonObject booking = bookings->settled(*stored, request);
    if (std::optional<DemoReply> refusal = issueRefusal(m_backend, booking, request))
        return *refusal;
    DemoRecords records = store().records(collections::invoices, request.organizationId);

    // The booking is answered once per language and the two are merged, so the stored invoice can
    // later be read in either one, whatever language the issuing request had.
    const QJsonObject english = bookings->answer(booking, inLanguage(request, "en"));
    const QJsonObject arabic = bookings->answer(booking, inLanguage(request, "ar"));
    const QJsonObject both = bothLanguages(english, arabic).toObject();
    const QJsonObject quote = both.value(QStringLiteral("quote")).toObject();
    // The settings record of an organization has the organization's own id.
    const std::optional<QJsonObject> settings =
        store().records(collections::organizationSettings, request.organizationId).find(request.organizationId);

    // The number is the count of stored invoices plus one, padded to at least four digits. Void
    // ones count too, and the count does not restart with the year: after 12 invoices, one issued
    // in 2025 is INV-2025-0013. Removing records would make numbers repeat.
    QJsonObject invoice{
        {QStringLiteral("invoice_number"),
         QStringLiteral("INV-%1-%2").arg(at.date().year()).arg(records.all().size() + 1, 4, 10, QLatin1Char('0'))},
        {QStringLiteral("status"), int(issued)},
        {QStringLiteral("issued_at"), wireInstant(at)},
        {QStringLiteral("booking_id"), bookingId},
        {QStringLiteral("booking_reference"), both.value(QStringLiteral("reference"))},
        {QStringLiteral("organization_name"),
         settings ? settings->value(QStringLiteral("name")) : QJsonValue(QStringLiteral("Velmora"))},
        {QStringLiteral("tax_number"), settings ? settings->value(QStringLiteral("tax_number")) : QJsonValue()},
        {QStringLiteral("lines"), quote.value(QStringLiteral("lines"))},
        {QStringLiteral("void_reason"), QJsonValue()},
    };
    // These come from the booking itself. A key its answer lacks is left out of the invoice, since
    // inserting an undefined JSON value stores nothing.
    for (const char *key : {"event_date", "starts_at", "ends_at", "space_name", "venue_id", "venue_name", "customer_id",
                            "customer_name", "customer_phone", "customer_email", "groom_name", "groom_phone",
                            "bride_name", "bride_phone", "paid", "balance"})
        invoice.insert(QLatin1String(key), both.value(QLatin1String(key)));
    // The priced totals sit inside the quote and are lifted to the top level of the invoice.
    for (const char *key : {"subtotal", "discount_pct", "discount_amount", "tax_pct", "tax_amount", "total"})
        invoice.insert(QLatin1String(key), quote.value(QLatin1String(key)));
    // Returns the record as the store gives it back, with the id that a later replace or reply
    // needs.
    return records.insert(invoice);
}

QJsonObject InvoiceRules::answerOf(const QJsonObject &invoice, const DemoRequest &request)
{
    QJsonObject answer = invoice;
    const int status = invoice.value(QStringLiteral("status")).toInt();
    answer.insert(QStringLiteral("status"), invoiceStatusOf(status));
    QJsonArray allowed;
    // Voiding is offered under the same two conditions voidOne checks, an issued invoice and the
    // payments permission, so change them together.
    if (status == issued && memberHolds(m_backend, request.memberId, PermissionKey::payments))
        allowed.append(QJsonObject{{QStringLiteral("id"), 0}, {QStringLiteral("name"), QStringLiteral("void")}});
    answer.insert(QStringLiteral("allowed_actions"), allowed);
    answer.remove(QStringLiteral("voided_at"));
    // Localizing comes last so that it also covers the status names added above. A reason typed by
    // a member is plain text and reads the same in both languages.
    return request.localized(answer);
}

DemoReply InvoiceRules::list(const DemoRequest &request)
{
    const QString venueId = request.queryValue(QStringLiteral("venue_id")).value_or(QString());
    const DemoQuery query(request);
    // Newest first, each issue time read once when the order is made.
    const QList<QJsonObject> &stored = m_newestFirst.of(store(), request.organizationId, [&] {
        QList<QJsonObject> all = invoices(request).all();
        // The sort below is stable, so this reversal decides ties. Stored A 12:00, B 10:00, C
        // 12:00 becomes C, B, A and then sorts to C, A, B.
        std::reverse(all.begin(), all.end()); // of two issued at once, the later first
        QList<std::pair<QString, qsizetype>> issued;
        issued.reserve(all.size());
        for (qsizetype i = 0; i < all.size(); ++i)
            issued.append({all.at(i).value(QStringLiteral("issued_at")).toString(), i});
        // Compares the times as text, which relies on wireInstant writing every instant in one
        // form that sorts by time.
        std::stable_sort(issued.begin(), issued.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QList<QJsonObject> sorted;
        sorted.reserve(issued.size());
        for (const auto &entry : std::as_const(issued))
            sorted.append(all.at(entry.second));
        return sorted;
    });
    // Holds positions in the kept order instead of copies of invoices. If positions 1 and 4 pass
    // the filters, listed is {1, 4} and row 1 reads invoice 4. Filtering before paging makes the
    // size passed on the number of matches.
    QList<qsizetype> listed;
    for (qsizetype position = 0; position < stored.size(); ++position) {
        const QJsonObject &invoice = stored.at(position);
        if (!venueId.isEmpty() && invoice.value(QStringLiteral("venue_id")).toString() != venueId)
            continue;
        if (!invoiceMatches(invoice, query.search(), request.language()))
            continue;
        listed.append(position);
    }
    const auto rowAt = [&](qsizetype i) {
        const QJsonObject &invoice = stored.at(listed.at(i));
        QJsonObject row;
        for (const char *key :
             {"id", "invoice_number", "issued_at", "booking_id", "booking_reference", "customer_name", "total"})
            row.insert(QLatin1String(key), invoice.value(QLatin1String(key)));
        row.insert(QStringLiteral("status"), invoiceStatusOf(invoice.value(QStringLiteral("status")).toInt()));
        return request.localized(row);
    };
    return query.page(QStringLiteral("invoices"), listed.size(), rowAt);
}

DemoReply InvoiceRules::one(const DemoRequest &request)
{
    const std::optional<QJsonObject> invoice = invoices(request).find(request.param(QStringLiteral("id")));
    if (!invoice)
        return notFound(request, u"No such invoice.", u"هذه الفاتورة غير موجودة.");
    return DemoReply::ok(QJsonObject{{QStringLiteral("invoice"), answerOf(*invoice, request)}});
}

DemoReply InvoiceRules::issue(const DemoRequest &request)
{
    // Called for its seeding alone, so the demo invoices take their numbers before this new one.
    invoices(request);
    const Outcome outcome =
        issueAt(request.body().value(QStringLiteral("booking_id")).toString(), request, m_backend.now());
    // An outcome is either a reply or an invoice, so past this return std::get finds the invoice.
    if (const auto *refused = std::get_if<DemoReply>(&outcome))
        return *refused;
    return DemoReply::created(QJsonObject{{QStringLiteral("invoice"), answerOf(std::get<QJsonObject>(outcome), request)}});
}

DemoReply InvoiceRules::voidOne(const DemoRequest &request)
{
    DemoRecords records = invoices(request);
    std::optional<QJsonObject> invoice = records.find(request.param(QStringLiteral("id")));
    if (!invoice)
        return notFound(request, u"No such invoice.", u"هذه الفاتورة غير موجودة.");
    if (!memberHolds(m_backend, request.memberId, PermissionKey::payments))
        return DemoReply::error(403, QStringLiteral("FORBIDDEN"),
                                say(request, u"You cannot void invoices.", u"لا يمكنك إبطال الفواتير."));
    // Refusing a second void keeps the first reason and time from being overwritten.
    if (invoice->value(QStringLiteral("status")).toInt() != issued)
        return DemoReply::error(409, QStringLiteral("CONFLICT"),
                                say(request, u"This invoice is already void.", u"هذه الفاتورة مُبطَلة من قبل."));
    // A missing reason, or one that is not text, becomes empty and is refused like blanks. The
    // length is measured after trimming: 500 passes, 501 does not.
    const QString reason = request.body().value(QStringLiteral("reason")).toString().trimmed();
    if (reason.isEmpty())
        return invalid(request, QStringLiteral("reason"), u"Say why the invoice is voided.", u"اذكر سبب إبطال الفاتورة.");
    if (reason.size() > 500)
        return invalid(request, QStringLiteral("reason"), u"Keep the reason within 500 characters.",
                       u"اجعل السبب في حدود ٥٠٠ حرف.");
    invoice->insert(QStringLiteral("status"), int(voided));
    invoice->insert(QStringLiteral("void_reason"), reason);
    invoice->insert(QStringLiteral("voided_at"), wireInstant(m_backend.now()));
    // Nothing is stored until this line, so a refusal above leaves the invoice as it was.
    records.replace(*invoice);
    return DemoReply::ok(QJsonObject{{QStringLiteral("invoice"), answerOf(*invoice, request)}});
}

} // namespace velmora::demo
