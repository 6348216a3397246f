/*
 * Turns the numbers the bookings work with into the shapes their answers carry. A position in a
 * name table becomes an object with that number as its id and an English and an Arabic name, and
 * money moves between major units on the wire and whole minor units in the sums. Checked gathers
 * what a draft comes to: its addLine works out an amount in minor units, writes the wire line in
 * major units and keeps the subtotal in step. bookingReply then wraps a finished booking as the
 * reply.
 */
#pragma once

// What the files of the bookings' rules share and nothing else reads: the wire's names of
// statuses, actions and lines, money in minor units, and the draft a check passed.

#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_http.h"

#include "core/access_keys.h"
#include "demo_backend/contract_rules.h"
#include "demo_backend/demo_members.h"
#include "demo_backend/demo_store.h"
#include "demo_backend/event_rules.h"
#include "demo_backend/invoice_rules.h"
#include "demo_backend/venue_records.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <set>

namespace velmora::demo {

namespace booking_detail {

// These numbers are positions in the tables below: 0 and 1 in spaceTypeNames, and 4 is Equipment
// in both catalogKindNames and lineTypeNames. They have to move with the tables.
inline constexpr int hallKind = 0;
inline constexpr int combinedKind = 1;
inline constexpr int equipmentKind = 4;
inline constexpr int maxOutsideVendors = 20;
inline constexpr int maxAdditions = 20;
inline constexpr int reasonMaxLength = 500;
inline constexpr int depositDueDays = 7;

inline const QString idKey = QStringLiteral("id");

inline QDateTime instantAt(const QJsonValue &value)
{
    // A value that is not a string, or text that is not an ISO 8601 date and time, gives an
    // invalid QDateTime rather than an error.
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}

inline QJsonObject both(const char16_t *english, const char16_t *arabic)
{
    return QJsonObject{{QStringLiteral("en"), QString::fromUtf16(english)},
                       {QStringLiteral("ar"), QString::fromUtf16(arabic)}};
}

// Holds pointers to UTF-16 literals, which live as long as the program, so the tables copy no
// text; both() makes the strings when a name is asked for.
struct Named {
    const char16_t *english;
    const char16_t *arabic;
};

inline QJsonObject lookup(int position, const Named *names, int count)
{
    // Only the name is held inside the table; the id goes out as it was given. Position 9 among
    // seven names gives id 9 with the seventh name. The table must have at least one entry.
    const Named &name = names[std::clamp(position, 0, count - 1)];
    return QJsonObject{{idKey, position}, {QStringLiteral("name"), both(name.english, name.arabic)}};
}

// The position of a name is the id sent with it, here and in the tables that follow. A new name
// goes at the end; one put in the middle would rename the positions after it.
inline const Named statusNames[] = {{u"Hold", u"حجز مبدئي"},  {u"Pending deposit", u"بانتظار العربون"},
                             {u"Confirmed", u"مؤكد"},  {u"In progress", u"جارٍ الآن"},
                             {u"Completed", u"مكتمل"}, {u"Cancelled", u"ملغى"},
                             {u"Expired", u"منتهي"}};
inline const Named actionNames[] = {{u"Edit", u"تعديل"},
                             {u"Extend hold", u"تمديد الحجز المبدئي"},
                             {u"Commit", u"تثبيت الحجز"},
                             {u"Record deposit", u"تسجيل العربون"},
                             {u"Cancel", u"إلغاء"},
                             {u"Record payment", u"تسجيل دفعة"},
                             {u"Refund", u"استرداد"},
                             {u"Edit payment plan", u"تعديل خطة الدفع"},
                             {u"Issue invoice", u"إصدار فاتورة"},
                             {u"Create contract", u"إنشاء عقد"},
                             {u"View event", u"عرض المناسبة"}};
inline const Named catalogKindNames[] = {{u"Food", u"طعام"},
                                  {u"Drinks", u"مشروبات"},
                                  {u"Services", u"خدمات"},
                                  {u"Packages", u"باقات"},
                                  {u"Equipment", u"معدات"}};
inline const Named spaceTypeNames[] = {{u"Hall", u"قاعة"}, {u"Combined space", u"مساحة مدمجة"}};
inline const Named paymentStatusNames[] = {{u"Unpaid", u"غير مدفوع"},
                                    {u"Deposit paid", u"العربون مدفوع"},
                                    {u"Partially paid", u"مدفوع جزئيًا"},
                                    {u"Paid", u"مدفوع"},
                                    {u"Overdue", u"متأخر"},
                                    {u"Refunded", u"مسترد"},
                                    {u"Partially refunded", u"مسترد جزئيًا"}};
// The seed pays by these positions through payAt: 0 for the deposit, 1 for the balance and 3 for a
// refund.
inline const Named paymentTypeNames[] = {
    {u"Deposit", u"عربون"}, {u"Installment", u"قسط"}, {u"Final payment", u"الدفعة الأخيرة"}, {u"Refund", u"استرداد"}};
inline const Named installmentStatusNames[] = {
    {u"Due", u"مستحق"}, {u"Partially paid", u"مدفوع جزئيًا"}, {u"Paid", u"مدفوع"}, {u"Overdue", u"متأخر"}};
inline const Named historyNames[] = {{u"Created", u"أُنشئ"},
                              {u"Updated", u"عُدّل"},
                              {u"Hold extended", u"مُدّد الحجز المبدئي"},
                              {u"Committed", u"ثُبّت"},
                              {u"Deposit recorded", u"سُجّل العربون"},
                              {u"Payment recorded", u"سُجّلت دفعة"},
                              {u"Refunded", u"استُرد مبلغ"},
                              {u"Payment plan changed", u"عُدّلت خطة الدفع"},
                              {u"Invoice issued", u"أُصدرت فاتورة"},
                              {u"Invoice voided", u"أُلغيت فاتورة"},
                              {u"Contract created", u"أُنشئ عقد"},
                              {u"Contract sent", u"أُرسل العقد"},
                              {u"Contract signed", u"وُقّع العقد"},
                              {u"Contract voided", u"أُلغي العقد"},
                              {u"Cancelled", u"أُلغي"},
                              {u"Expired", u"انتهت المهلة"},
                              {u"Started", u"بدأ"},
                              {u"Completed", u"اكتمل"}};
// Not in the order of catalogKindNames: the space comes first and Equipment stands before Package,
// which is why lineKindOf has to translate.
inline const Named lineTypeNames[] = {{u"Space", u"المساحة"},
                               {u"Food", u"طعام"},
                               {u"Drinks", u"مشروبات"},
                               {u"Service", u"خدمة"},
                               {u"Equipment", u"معدات"},
                               {u"Package", u"باقة"},
                               {u"Extra", u"إضافة"},
                               {u"Outside vendors", u"مزودون خارجيون"},
                               {u"Custom addition", u"بند إضافي"}};
// Position 2, per hour, is the one for which the seed's drawMenu also gives a selection its hours.
inline const Named unitNames[] = {
    {u"Fixed", u"سعر ثابت"}, {u"Per guest", u"لكل ضيف"}, {u"Per hour", u"بالساعة"}, {u"Per item", u"للقطعة"}};
inline const Named conflictNames[] = {{u"Booking", u"حجز"}, {u"Blocked time", u"وقت محجوب"}, {u"Equipment", u"معدات"}};

// The compiler takes N from the array itself, so a name added to a table needs no count changed.
// It works on real arrays, not on pointers to them.
template <size_t N>
inline QJsonObject lookupOf(int position, const Named (&names)[N])
{
    return lookup(position, names, int(N));
}

// The priced line kind of a catalog kind (0 food … 4 equipment).
inline int lineKindOf(int catalogKind)
{
    // Indexed by catalog kind, with positions in lineTypeNames as values: kind 3 (Packages) gives
    // 5 (Package), kind 4 (Equipment) gives 4. A kind outside 0 to 4 is priced as a Service line,
    // 3.
    static const int kinds[] = {1, 2, 3, 5, 4};
    return catalogKind >= 0 && catalogKind < 5 ? kinds[catalogKind] : 3;
}

inline qint64 minorOf(double major, int decimals)
{
    // Rounds to the nearest minor unit rather than cutting off, since a product of doubles can
    // land just under the whole number. 12.5 with two decimals gives 1250.
    return qRound64(major * std::pow(10.0, decimals));
}

inline double majorOf(qint64 minor, int decimals)
{
    return DemoLedger::majorUnits(minor, decimals);
}

inline qint64 percentOf(qint64 amount, double pct)
{
    // The result is a whole minor unit, with halves rounded away from zero for positive amounts:
    // 15 percent of 1250 is 187.5 and gives 188.
    return qRound64(double(amount) * pct / 100.0);
}

inline QTimeZone zoneOf(const QJsonObject &venue)
{
    const QTimeZone zone(venue.value(QStringLiteral("timezone")).toString().toUtf8());
    // A name that yields no valid zone falls back to the demo's own zone, so the result can be
    // used for dates without another check.
    return zone.isValid() ? zone : demoZone();
}

inline bool isSet(const QJsonValue &value)
{
    // Zero, false and empty arrays count as set; missing, null and blank strings do not. A string
    // of spaces is blank because it is trimmed first.
    return !value.isUndefined() && !value.isNull() && !(value.isString() && value.toString().trimmed().isEmpty());
}

// The answer of a write or a read of one booking.
inline DemoReply bookingReply(const QJsonObject &answer, int status = 200)
{
    DemoReply reply = DemoReply::ok(QJsonObject{{QStringLiteral("booking"), answer}});
    // ok() builds the reply first and the status is written over it, so a caller can answer with
    // another code around the same body.
    reply.status = status;
    return reply;
}

} // namespace booking_detail

// A draft that passed the checks: its space, window, priced lines and totals (minor units).
struct BookingRules::Checked {
    Space space;
    QJsonObject venue;
    QDateTime start;
    QDateTime end;
    QDate day;
    QJsonValue sessionId;
    QJsonValue sessionName;
    QJsonArray lines;     // wire lines, major units
    QJsonArray itemCosts; // per item: {cost_minor, quantity priced}
    QJsonArray items;     // the items as stored
    QJsonArray additions; // the custom additions as stored
    // The sums are whole minor units, so adding lines brings in no floating-point error. addLine
    // changes none of them but the subtotal, so whatever is worked out from the subtotal has to
    // wait for the last line.
    qint64 subtotal = 0;
    qint64 discount = 0;
    qint64 tax = 0;
    qint64 total = 0;
    qint64 deposit = 0;
    double discountPct = 0;
    QJsonArray conflicts;
    int guests = 0;
    int hours = 0; // the window's, a part hour counted whole

    // Adds a priced line of `quantity` units at `unitPrice` (unit: none when below zero) to the
    // lines and the subtotal; gives back the quantity priced.
    int addLine(const BookingRules::Policy &policy, int lineKind, const QJsonValue &description, int quantity,
                int unit, double unitPrice)
    {
        using namespace booking_detail;
        // The unit price is rounded before it is multiplied, so the amount is a whole multiple of
        // the rounded price. At two decimals, 10.004 times 3 gives 1000 * 3 = 3000 minor units,
        // not 3001.
        const qint64 amount = minorOf(unitPrice, policy.decimals) * quantity;
        lines.append(QJsonObject{{QStringLiteral("type"), lookupOf(lineKind, lineTypeNames)},
                                 {QStringLiteral("description"), description},
                                 {QStringLiteral("quantity"), quantity},
                                 {QStringLiteral("price_unit"), unit < 0 ? QJsonValue() : lookupOf(unit, unitNames)},
                                 {QStringLiteral("unit_price"), unitPrice},
                                 {QStringLiteral("amount"), majorOf(amount, policy.decimals)}});
        subtotal += amount;
        return quantity;
    }
};

} // namespace velmora::demo
