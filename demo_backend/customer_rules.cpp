/*
 * Turns requests about customers into replies by early exits: the handlers that list, read or
 * write a record check the member's permission first, then the record, then the body, and only
 * then write. What is stored and what is sent differ: `answer()` builds the sent form from the raw
 * record and adds figures counted from the bookings. Picture bytes lie outside the record, in
 * `m_pictures` under the customer's id, so the picture handlers must keep that map and the
 * record's picture flag in step. Searching and sorting read only the joined "name", which
 * `create()` and `update()` therefore write beside the two name parts.
 */
#include "demo_backend/customer_rules.h"
#include "demo_backend/demo_query.h"

#include "core/picked_image.h"
#include "platform/imaging/image_decoding.h"
#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/demo_store.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace velmora::demo {

namespace {

// The first five names are at once the keys of the request body, the stored record and the reply,
// so renaming one changes the API and leaves records stored under the old key unread.
const QString customerFirstNameKey = QStringLiteral("first_name");
const QString customerLastNameKey = QStringLiteral("last_name");
const QString customerPhoneKey = QStringLiteral("phone");
const QString customerEmailKey = QStringLiteral("email");
const QString customerNotesKey = QStringLiteral("notes");
// This date and the flag below stay in the record; a reply shows them together as the object
// "id_photo", or null.
const QString customerPictureDateKey = QStringLiteral("id_photo_updated_at");
const QString customerHasPictureKey = QStringLiteral("has_id_photo");
const QString customerPicturePart = QStringLiteral("file");

// Makes phones comparable however they are written: blanks, hyphens and a plus are dropped, and
// decimal digits of other scripts, such as Arabic-Indic ones, become ASCII. "+12 34-5" and "12345"
// both give "12345".
QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits.append(QChar(u'0' + c.digitValue()));
    }
    return digits;
}

// After an optional plus the text must begin and end with a digit and have 5 to 18 digits, blanks
// or hyphens between, so 7 to 20 characters in all: "12-3456" passes, "123456" does not.
bool isCustomerPhone(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9][0-9 \\-]{5,18}[0-9]$"));
    return pattern.match(text.trimmed()).hasMatch();
}

bool isCustomerEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(text).hasMatch();
}

// Every text a name holds: a plain text, or both languages of a seeded one.
QStringList customerNameTexts(const QJsonValue &name)
{
    if (name.isObject()) {
        const QJsonObject both = name.toObject();
        return {both.value(QStringLiteral("en")).toString(), both.value(QStringLiteral("ar")).toString()};
    }
    // A missing name gives one empty text, which no search text that isn't empty can be found in.
    return {name.toString()};
}

// A seeded customer's one name split at its first blank into the first and last name.
std::pair<QString, QString> splitCustomerName(const QString &name)
{
    // Trimmed before the blank is looked for, or a leading blank would give an empty first name. "
    // A B C" becomes "A" and "B C"; a single word leaves the last name empty.
    const QString trimmed = name.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {trimmed, QString()};
    return {trimmed.left(blank), trimmed.mid(blank + 1).trimmed()};
}

// A drawn ID card for a seeded customer with a picture on file: a PNG, no text.
QByteArray drawnIdCard(const QString &id)
{
    QImage image(480, 300, QImage::Format_RGB32);
    // The hue comes from the id, so a customer's card keeps its colour when drawn again; the
    // remainder stays within 0 to 359, the hues `fromHsv` accepts.
    const uint tint = qHash(id) % 360;
    image.fill(QColor::fromHsv(int(tint), 40, 240));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(int(tint), 120, 170));
    painter.drawRect(0, 0, 480, 56);
    painter.setBrush(QColor(200, 200, 205));
    painter.drawRoundedRect(28, 84, 130, 170, 10, 10);
    painter.setBrush(QColor(150, 150, 160));
    painter.drawEllipse(QPointF(93, 140), 34, 34);
    painter.drawRoundedRect(48, 184, 90, 60, 30, 30);
    painter.setBrush(QColor(90, 90, 100));
    // Five bars stand for lines of writing, 32 pixels apart from y 96 to 224, alternately 250 and
    // 180 wide; the widest ends at x 434, inside the 480 of the card.
    for (int line = 0; line < 5; ++line)
        painter.drawRoundedRect(184, 96 + line * 32, line % 2 ? 180 : 250, 12, 6, 6);
    // The painter has to finish with the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to tell the format from, so it is named here; it must agree with
    // the "image/png" that `pictureOf()` keeps with these bytes.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

DemoRecords CustomerRules::customers(const DemoRequest &request)
{
    return m_backend.store().records(collections::customers, request.organizationId);
}

// An empty result means the handler may go on; otherwise it returns the reply as it is.
std::optional<DemoReply> CustomerRules::refusal(const DemoRequest &request) const
{
    if (memberHolds(m_backend, request.memberId, PermissionKey::customers)
        || memberHolds(m_backend, request.memberId, PermissionKey::bookings))
        return std::nullopt;
    return forbidden(request, PermissionKey::customers);
}

bool CustomerRules::matches(const QJsonObject &customer, const QString &search)
{
    const QString wanted = search.trimmed();
    if (wanted.isEmpty())
        return true;
    const QString digits = digitsOf(wanted);
    // Three digits switch the whole search to phones, whatever else was typed: "hall2024" looks
    // only for 2024 in phones, while "hall 24" is looked for in names and e-mails. "55-12" finds
    // "+1 555 123", since "1555123" holds "5512".
    if (digits.size() >= 3)
        return digitsOf(customer.value(customerPhoneKey).toString()).contains(digits);
    QStringList texts = customerNameTexts(customer.value(QStringLiteral("name")));
    texts.append(customer.value(customerEmailKey).toString());
    return std::any_of(texts.cbegin(), texts.cend(),
                       [&wanted](const QString &text) { return text.contains(wanted, Qt::CaseInsensitive); });
}

QJsonObject CustomerRules::answer(const QJsonObject &customer, const DemoRequest &request)
{
    const QString id = customer.value(QStringLiteral("id")).toString();
    QString first = request.localized(customer.value(customerFirstNameKey)).toString();
    QString last = request.localized(customer.value(customerLastNameKey)).toString();
    // The test is for the key, not for an empty text: a seeded record has only "name", so its
    // parts are split on each answer, in the request's language.
    if (!customer.contains(customerFirstNameKey))
        std::tie(first, last) = splitCustomerName(request.localized(customer.value(QStringLiteral("name"))).toString());

    int count = 0;
    QDateTime lastBooked;
    // Without booking rules the count stays 0 and the last booking null.
    if (BookingRules *bookings = m_backend.bookingRules()) {
        for (const QJsonObject &booking : bookings->seededBookings(request).where(QStringLiteral("customer_id"), id)) {
            count += 1;
            const QDateTime made = QDateTime::fromString(booking.value(QStringLiteral("created_at")).toString(), Qt::ISODate);
            // Keeps the latest time a booking was made, not the day it is for. A booking whose
            // time can't be read still counts, but can't become the last one; the first readable
            // time is taken because nothing valid is there to compare it with.
            if (made.isValid() && (!lastBooked.isValid() || made > lastBooked))
                lastBooked = made;
        }
    }
    QJsonValue picture = QJsonValue::Null;
    if (customer.value(customerHasPictureKey).toBool()) {
        // A seeded customer may have a picture but no date for it; the record's own creation time
        // then stands in.
        const QJsonValue stored = customer.value(customerPictureDateKey);
        picture = QJsonObject{{QStringLiteral("updated_at"),
                               stored.isString() ? stored : customer.value(QStringLiteral("created_at"))}};
    }
    // Optional fields are stored as empty texts when left blank; the reply gives null for them.
    const auto orNull = [&customer](const QString &key) {
        const QString text = customer.value(key).toString();
        return text.isEmpty() ? QJsonValue() : QJsonValue(text);
    };
    return QJsonObject{
        {QStringLiteral("id"), id},
        {customerFirstNameKey, first},
        {customerLastNameKey, last},
        {customerPhoneKey, customer.value(customerPhoneKey).toString()},
        {customerEmailKey, orNull(customerEmailKey)},
        {customerNotesKey, orNull(customerNotesKey)},
        {QStringLiteral("booking_count"), count},
        {QStringLiteral("last_booking_at"), lastBooked.isValid() ? QJsonValue(wireInstant(lastBooked)) : QJsonValue()},
        {QStringLiteral("created_at"), customer.value(QStringLiteral("created_at"))},
        {QStringLiteral("id_photo"), picture},
    };
}

DemoReply CustomerRules::list(const DemoRequest &request)
{
    if (std::optional<DemoReply> refused = refusal(request))
        return *refused;
    const DemoQuery query(request);
    QList<QJsonObject> found;
    // An empty search takes the kept sorted list as it is. Filtering below keeps that order too,
    // and the page's total is the number of matches, not of all customers.
    if (query.search().isEmpty()) {
        found = byName(request);
    } else {
        for (const QJsonObject &customer : byName(request)) {
            if (matches(customer, query.search()))
                found.append(customer);
        }
    }
    // A row counts the customer's bookings: only the page's rows are made.
    return query.page(QStringLiteral("customers"), found.size(), [&](qsizetype i) { return answer(found.at(i), request); });
}

const QList<QJsonObject> &CustomerRules::byName(const DemoRequest &request)
{
    // The key joins organization and language because the same customers sort differently by
    // language. The reference returned leads into `m_byName`, so it is for use at once, as
    // `list()` does, not for holding across a write to the store.
    return m_byName.of(m_backend.store(), request.organizationId + QLatin1Char('\n') + request.language(), [&] {
        // Each name read once, in the request's language.
        QList<std::pair<QString, QJsonObject>> named;
        for (const QJsonObject &customer : customers(request).all())
            named.append({request.localized(customer.value(QStringLiteral("name"))).toString(), customer});
        // Compares by the locale's rules for letters rather than by character codes.
        std::stable_sort(named.begin(), named.end(),
                         [](const auto &a, const auto &b) { return a.first.localeAwareCompare(b.first) < 0; });
        QList<QJsonObject> sorted;
        sorted.reserve(named.size());
        // The names served only the sort; the kept list holds the records alone.
        for (const auto &entry : std::as_const(named))
            sorted.append(entry.second);
        return sorted;
    });
}

DemoReply CustomerRules::one(const DemoRequest &request)
{
    if (std::optional<DemoReply> refused = refusal(request))
        return *refused;
    const std::optional<QJsonObject> customer = customers(request).find(request.param(QStringLiteral("id")));
    if (!customer)
        return notFound(request, u"No such contractor.", u"هذا المتعاقد غير موجود.");
    return DemoReply::ok(QJsonObject{{QStringLiteral("customer"), answer(*customer, request)}});
}

// Gives the first failing field's reply, or nothing when the body may be written. `ownId` is empty
// for a new customer; `update` relaxes the checks to the fields sent.
std::optional<DemoReply> CustomerRules::checked(const QJsonObject &body, const QString &ownId, bool update,
                                                const DemoRequest &request)
{
    // A missing field and one that isn't a text both read as empty.
    const auto text = [&body](const QString &key) { return body.value(key).toString().trimmed(); };
    // A create checks every required field, so a missing one is refused; an update with only
    // "phone" skips both names, yet still can't blank a name it does send.
    const auto given = [&body, update](const QString &key) { return !update || body.contains(key); };
    if (given(customerFirstNameKey) && text(customerFirstNameKey).isEmpty())
        return invalid(request, customerFirstNameKey, u"Enter the first name.", u"أدخل الاسم الأول.");
    if (given(customerLastNameKey) && text(customerLastNameKey).isEmpty())
        return invalid(request, customerLastNameKey, u"Enter the last name.", u"أدخل اسم العائلة.");
    if (given(customerPhoneKey) && !isCustomerPhone(text(customerPhoneKey)))
        return invalid(request, customerPhoneKey, u"Enter a valid phone number.", u"أدخل رقم هاتف صحيحًا.");
    // The e-mail is optional, so an empty one passes, and on an update clears the stored one.
    if (!text(customerEmailKey).isEmpty() && !isCustomerEmail(text(customerEmailKey)))
        return invalid(request, customerEmailKey, u"Enter a valid email address.", u"أدخل بريدًا إلكترونيًا صحيحًا.");
    // Phones are compared by their digits alone: "+12 345 678" and "12-345678" are the same phone.
    // A create that gets this far has the key, as a missing phone was refused above.
    if (body.contains(customerPhoneKey)) {
        const QString digits = digitsOf(text(customerPhoneKey));
        for (const QJsonObject &other : customers(request).all()) {
            // The customer's own record is passed over, so an update may send its unchanged phone
            // again.
            if (other.value(QStringLiteral("id")).toString() != ownId
                && digitsOf(other.value(customerPhoneKey).toString()) == digits) {
                return DemoReply::error(409, QStringLiteral("DUPLICATE_PHONE"),
                                        say(request, u"Another contractor already has this phone number.",
                                            u"رقم الهاتف هذا مسجّل لمتعاقد آخر."),
                                        customerPhoneKey);
            }
        }
    }
    return std::nullopt;
}

DemoReply CustomerRules::create(const DemoRequest &request)
{
    if (std::optional<DemoReply> refused = refusal(request))
        return *refused;
    const QJsonObject body = request.body();
    if (std::optional<DemoReply> refused = checked(body, QString(), false, request))
        return *refused;
    const QString first = body.value(customerFirstNameKey).toString().trimmed();
    const QString last = body.value(customerLastNameKey).toString().trimmed();
    // The answer is made from the record `insert` returns, as the object passed in has no "id".
    const QJsonObject record = customers(request).insert(QJsonObject{
        {customerFirstNameKey, first},
        {customerLastNameKey, last},
        {QStringLiteral("name"), (first + QLatin1Char(' ') + last).trimmed()},
        {customerPhoneKey, body.value(customerPhoneKey).toString().trimmed()},
        {customerEmailKey, body.value(customerEmailKey).toString().trimmed()},
        {customerNotesKey, body.value(customerNotesKey).toString().trimmed()},
        {QStringLiteral("is_company"), false},
        {customerHasPictureKey, false},
        {QStringLiteral("created_at"), wireInstant(m_backend.now())},
    });
    return DemoReply::created(QJsonObject{{QStringLiteral("customer"), answer(record, request)}});
}

DemoReply CustomerRules::update(const DemoRequest &request)
{
    if (std::optional<DemoReply> refused = refusal(request))
        return *refused;
    // `customer` below is a copy of the record: changes to it reach the store only with `replace`,
    // so a refused body leaves the stored one untouched.
    DemoRecords records = customers(request);
    std::optional<QJsonObject> customer = records.find(request.param(QStringLiteral("id")));
    if (!customer)
        return notFound(request, u"No such contractor.", u"هذا المتعاقد غير موجود.");
    const QJsonObject body = request.body();
    if (std::optional<DemoReply> refused = checked(body, customer->value(QStringLiteral("id")).toString(), true, request))
        return *refused;
    // A seeded customer keeps its one name in both languages until its names are written.
    if (!customer->contains(customerFirstNameKey)) {
        // Both parts are written before the body is applied, so that sending only a new last name
        // to "A B" keeps "A" as the first.
        const auto [first, last] = splitCustomerName(request.localized(customer->value(QStringLiteral("name"))).toString());
        customer->insert(customerFirstNameKey, first);
        customer->insert(customerLastNameKey, last);
    }
    // Fields not sent keep their stored value. An e-mail or notes sent empty are cleared; empty
    // names and phones were refused by `checked()`.
    for (const QString &key : {customerFirstNameKey, customerLastNameKey, customerPhoneKey, customerEmailKey, customerNotesKey}) {
        if (body.contains(key))
            customer->insert(key, body.value(key).toString().trimmed());
    }
    // Rebuilt from the merged parts, since `matches()` and `byName()` read this field and would
    // otherwise go on finding the old name.
    customer->insert(QStringLiteral("name"), (customer->value(customerFirstNameKey).toString() + QLatin1Char(' ')
                                              + customer->value(customerLastNameKey).toString())
                                                 .trimmed());
    records.replace(*customer);
    return DemoReply::ok(QJsonObject{{QStringLiteral("customer"), answer(*customer, request)}});
}

DemoReply CustomerRules::remove(const DemoRequest &request)
{
    if (std::optional<DemoReply> refused = refusal(request))
        return *refused;
    DemoRecords records = customers(request);
    const std::optional<QJsonObject> customer = records.find(request.param(QStringLiteral("id")));
    if (!customer)
        return notFound(request, u"No such contractor.", u"هذا المتعاقد غير موجود.");
    // Uses the count the client is shown, so the refusal and the displayed figure agree.
    if (answer(*customer, request).value(QStringLiteral("booking_count")).toInt() > 0) {
        return DemoReply::error(409, QStringLiteral("CUSTOMER_HAS_BOOKINGS"),
                                say(request, u"This contractor has bookings, so they can’t be deleted.",
                                    u"لا يمكن حذف هذا المتعاقد لأن لديه حجوزات."));
    }
    const QString id = customer->value(QStringLiteral("id")).toString();
    records.remove(id);
    // The picture goes with its record, or its bytes would stay in memory for a customer no longer
    // there.
    m_pictures.remove(id);
    return DemoReply::ok();
}

// The record's flag decides whether there is a picture, not the map: a flagged customer missing
// from the map gets a card drawn on first request, kept for the next ones.
std::optional<CustomerRules::Picture> CustomerRules::pictureOf(const QJsonObject &customer)
{
    if (!customer.value(customerHasPictureKey).toBool())
        return std::nullopt;
    const QString id = customer.value(QStringLiteral("id")).toString();
    auto found = m_pictures.constFind(id);
    if (found == m_pictures.constEnd())
        found = m_pictures.insert(id, Picture{drawnIdCard(id), QStringLiteral("image/png")});
    return *found;
}

DemoReply CustomerRules::idPhoto(const DemoRequest &request)
{
    const std::optional<QJsonObject> customer = customers(request).find(request.param(QStringLiteral("id")));
    if (!customer)
        return notFound(request, u"No such contractor.", u"هذا المتعاقد غير موجود.");
    const std::optional<Picture> picture = pictureOf(*customer);
    if (!picture)
        return notFound(request, u"This contractor has no ID picture.", u"لا توجد صورة هوية لهذا المتعاقد.");
    // Sends the picture's own bytes under its own type, not a JSON object.
    return DemoReply::raw(200, picture->bytes, picture->contentType);
}

DemoReply CustomerRules::setIdPhoto(const DemoRequest &request)
{
    DemoRecords records = customers(request);
    std::optional<QJsonObject> customer = records.find(request.param(QStringLiteral("id")));
    if (!customer)
        return notFound(request, u"No such contractor.", u"هذا المتعاقد غير موجود.");
    // A request without a form gives a null part, refused like an absent, non-file or empty one.
    const MultipartForm::Part *part = request.form ? request.form->part(customerPicturePart) : nullptr;
    if (!part || !part->isFile() || part->bytes.isEmpty())
        return invalid(request, customerPicturePart, u"Choose a picture to upload.", u"اختر صورة لرفعها.");
    // Size is checked before anything is decoded. Exactly 8,388,608 bytes still pass.
    if (part->bytes.size() > pictureLimit) {
        return DemoReply::error(413, QStringLiteral("FILE_TOO_LARGE"),
                                say(request, u"ID pictures can be at most 8 MB.", u"يمكن أن يصل حجم صورة الهوية إلى ٨ ميغابايت كحد أقصى."),
                                customerPicturePart);
    }
    // The type is read from the bytes and must equal the one the client declared. Decoding has its
    // own limit because a small file can unpack to a huge image: 64 MiB at 4 bytes a pixel is
    // 16,777,216 pixels, as many as 4096 × 4096.
    const std::optional<QString> actual = PickedImageFiles::contentTypeOf(part->bytes);
    // Decoded before it is stored: a signature followed by junk would be kept and then show as
    // nothing.
    if (!actual || *actual != part->contentType || !decodesWithin(part->bytes, picturePixelLimit)) {
        return DemoReply::error(415, QStringLiteral("UNSUPPORTED_MEDIA_TYPE"),
                                say(request, u"Send a JPEG, PNG or WebP picture.", u"أرسل صورة بصيغة JPEG أو PNG أو WebP."),
                                customerPicturePart);
    }
    const QString id = customer->value(QStringLiteral("id")).toString();
    // Replaces any earlier picture under this id, a drawn card included.
    m_pictures.insert(id, Picture{part->bytes, *actual});
    // Flag and date follow the map: without the flag `pictureOf()` would not give the new picture
    // out, and without the date the answer would show an older time.
    customer->insert(customerHasPictureKey, true);
    customer->insert(customerPictureDateKey, wireInstant(m_backend.now()));
    records.replace(*customer);
    return DemoReply::ok(QJsonObject{{QStringLiteral("customer"), answer(*customer, request)}});
}

DemoReply CustomerRules::deleteIdPhoto(const DemoRequest &request)
{
    DemoRecords records = customers(request);
    std::optional<QJsonObject> customer = records.find(request.param(QStringLiteral("id")));
    if (!customer)
        return notFound(request, u"No such contractor.", u"هذا المتعاقد غير موجود.");
    m_pictures.remove(customer->value(QStringLiteral("id")).toString());
    // Clearing the map alone would not do: with the flag still set, `pictureOf()` would draw a
    // card at the next request. Deleting where there is no picture succeeds as well.
    customer->insert(customerHasPictureKey, false);
    customer->remove(customerPictureDateKey);
    records.replace(*customer);
    return DemoReply::ok(QJsonObject{{QStringLiteral("customer"), answer(*customer, request)}});
}

} // namespace velmora::demo
