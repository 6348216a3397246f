/*
 * Turns JSON values into money, rates, waits, days, times and media, and writes some of them back
 * for requests. Most readers work in two steps: a JsonRead function fetches the value and checks
 * its JSON type, then a private helper checks its range or format. Functions that take a plain
 * number enter at the second step, so both routes share the same limits. The helpers replace range
 * and format exceptions with a ContractException that names the key.
 */
#include "network/wire_values.h"

#include "core/calendar_dates.h"
#include "core/clock.h"
#include "core/format_error.h"
#include "network/data_exception.h"
#include "network/json_read.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velmora::WireValues {

namespace {

// Being marked as never returning lets the helpers end in a call to it without a return value, and
// lets moneyOf read its optional afterwards without another test.
[[noreturn]] void failShape(QAnyStringView key, const QString &shape)
{
    throw ContractException(QStringLiteral("Expected \"") + key.toString() + QStringLiteral("\" to be ")
                            + shape + QLatin1Char('.'));
}

// An amount or a rate too large for its integer form breaks the contract like a wrong type: it is
// never wrapped into another number. Amounts past `Money::largest` are refused too, so that what
// the program adds up from an answer cannot overflow.
Money moneyOf(double major, QAnyStringView key, const Currency &currency)
{
    // Optional because the amount is assigned inside the try block but still needed after it.
    std::optional<Money> read;
    try {
        read = Money::fromMajor(major, currency);
    } catch (const std::out_of_range &) {
        failShape(key, QStringLiteral("an amount within range"));
    }
    if (!read->isWithinLargest())
        failShape(key, QStringLiteral("an amount within range"));
    return *read;
}

// Percentages on the wire (tax, deposit, discount, refunds, commission) are zero or more; only a
// margin may be below zero.
Rate rateOf(double percent, QAnyStringView key, bool signedRate = false)
{
    // Only signedPercentFromNumber sets the flag, so -5 is refused as a tax but passes this check
    // as a margin. The upper and lower limits of Rate apply to both.
    if (percent < 0 && !signedRate)
        failShape(key, QStringLiteral("a percentage within range"));
    try {
        return Rate::fromPercent(percent);
    } catch (const std::out_of_range &) {
        failShape(key, QStringLiteral("a percentage within range"));
    }
}

QDate dateValue(const QJsonValue &v, QAnyStringView key)
{
    const QString text = JsonRead::strValue(v, key);
    try {
        // A value that is not a text has already failed in strValue, so what remains is its form,
        // including days that do not exist, such as 2023-02-30.
        return CalendarDates::parseIsoDate(text);
    } catch (const FormatError &) {
        failShape(key, QStringLiteral("YYYY-MM-DD"));
    }
}

LocalTime timeValue(const QJsonValue &v, QAnyStringView key)
{
    const QString text = JsonRead::strValue(v, key);
    if (std::optional<LocalTime> parsed = LocalTime::tryParse(text))
        return *parsed;
    failShape(key, QStringLiteral("HH:mm"));
}

} // namespace

Money moneyFromMajor(double major, QAnyStringView key, const Currency &currency)
{
    return moneyOf(major, key, currency);
}

Money priceFromMajor(double major, QAnyStringView key, const Currency &currency)
{
    const Money price = moneyOf(major, key, currency);
    // The sign is tested on the converted amount, so -0.001 in a currency with two decimals has
    // already been rounded to zero and is accepted.
    if (price.isNegative())
        failShape(key, QStringLiteral("an amount of zero or more"));
    return price;
}

Money money(const QJsonObject &object, QAnyStringView key, const Currency &currency)
{
    return moneyOf(JsonRead::number(object, key), key, currency);
}

std::optional<Money> moneyOrNull(const QJsonObject &object, QAnyStringView key, const Currency &currency)
{
    const std::optional<double> major = JsonRead::numberOrNull(object, key);
    return major ? std::optional<Money>(moneyOf(*major, key, currency)) : std::nullopt;
}

Rate percent(const QJsonObject &object, QAnyStringView key)
{
    return rateOf(JsonRead::number(object, key), key);
}

std::optional<Rate> percentOrNull(const QJsonObject &object, QAnyStringView key)
{
    const std::optional<double> value = JsonRead::numberOrNull(object, key);
    return value ? std::optional<Rate>(rateOf(*value, key)) : std::nullopt;
}

Rate percentFromNumber(double percent, QAnyStringView key)
{
    return rateOf(percent, key);
}

Rate signedPercentFromNumber(double percent, QAnyStringView key)
{
    return rateOf(percent, key, true);
}

std::chrono::seconds waitOf(double seconds)
{
    const double longest = double(longestWait.count());
    // Rounding up keeps a wait from ending early: 2.1 seconds becomes 3.
    const double rounded = std::ceil(seconds);
    // The test is negated because every comparison with NaN is false; `rounded <= 0` would let NaN
    // through to the integer cast.
    if (!(rounded > 0)) // zero, below zero, or not a number
        return std::chrono::seconds(0);
    // The limit is applied while the number is still a double, since casting one beyond the range
    // of qint64 is undefined.
    return std::chrono::seconds(qint64(std::min(rounded, longest)));
}

std::chrono::seconds wait(const QJsonObject &object, QAnyStringView key)
{
    return waitOf(JsonRead::number(object, key));
}

QDate date(const QJsonObject &object, QAnyStringView key)
{
    return dateValue(JsonRead::value(object, key), key);
}

std::optional<QDate> dateOrNull(const QJsonObject &object, QAnyStringView key)
{
    const QJsonValue v = JsonRead::value(object, key);
    // Only a null or missing day gives absent; a malformed text still fails in dateValue and is
    // not taken for "no day".
    if (JsonRead::isNull(v))
        return std::nullopt;
    return dateValue(v, key);
}

LocalTime time(const QJsonObject &object, QAnyStringView key)
{
    return timeValue(JsonRead::value(object, key), key);
}

std::optional<LocalTime> timeOrNull(const QJsonObject &object, QAnyStringView key)
{
    const QJsonValue v = JsonRead::value(object, key);
    if (JsonRead::isNull(v))
        return std::nullopt;
    return timeValue(v, key);
}

MediaItem mediaItem(const QJsonObject &item)
{
    // Braced initializers run from left to right, so when several keys are wrong the error names
    // the first of id, url and thumbnail_url.
    return MediaItem{JsonRead::str(item, u"id"), JsonRead::str(item, u"url"),
                     JsonRead::strOrNull(item, u"thumbnail_url")};
}

QList<MediaItem> media(const QJsonObject &object, QAnyStringView key)
{
    QList<MediaItem> result;
    // An exception from one item leaves the loop, so a single malformed image fails the whole list
    // and no partial list is returned.
    JsonRead::forEachObject(object, key, [&result](const QJsonObject &item) { result.append(mediaItem(item)); });
    return result;
}

std::optional<MediaItem> mediaOrNull(const QJsonObject &object, QAnyStringView key)
{
    const std::optional<QJsonObject> item = JsonRead::objectOrNull(object, key);
    return item ? std::optional<MediaItem>(mediaItem(*item)) : std::nullopt;
}

QJsonObject mediaToWire(const MediaItem &item)
{
    // A default QJsonValue is JSON null, so the thumbnail key is written even when there is no
    // thumbnail.
    return QJsonObject{
        {QStringLiteral("id"), item.id},
        {QStringLiteral("url"), item.url},
        {QStringLiteral("thumbnail_url"), item.thumbnailUrl ? QJsonValue(*item.thumbnailUrl) : QJsonValue()},
    };
}

double moneyToWire(const Money &money)
{
    return money.majorUnits();
}

QJsonValue lookupToWire(const QString &id)
{
    // Only plain decimal integers become numbers, and only those a JSON number (a double) holds
    // exactly; anything else ("12a", "", "1e3", a huge id) goes as the text it is.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+$"));
    if (!decimal.match(id).hasMatch())
        return id;
    bool ok = false;
    const qint64 number = id.toLongLong(&ok);
    constexpr qint64 exactLimit = qint64(1) << 53;
    // `ok` is false for a text beyond 64 bits. Past 2^53 a double skips integers: 9007199254740993
    // would turn into 9007199254740992, so it goes as text, while 9007199254740992 itself still
    // goes as a number.
    if (!ok || number > exactLimit || number < -exactLimit)
        return id;
    return QJsonValue(number);
}

} // namespace velmora::WireValues
