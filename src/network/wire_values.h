#pragma once

#include "core/local_time.h"
#include "core/media_item.h"
#include "core/money.h"

#include <QAnyStringView>
#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <chrono>
#include <optional>

namespace velmora {

// Readers and writers of the values whose wire form differs from the client's: money in major
// units, percentages as plain numbers, days "YYYY-MM-DD", times of day "HH:mm", uploaded images,
// and lookup ids in requests. Instants, and days that travel as instants, are written by WireZone.
// Every reader throws ContractException as the JsonRead readers do.
namespace WireValues {

// A number of major units as Money in `currency` (rounded half away from zero). Fails as `number`.
Money money(const QJsonObject &object, QAnyStringView key, const Currency &currency);
// Null, or as `money`. Fails as `numberOrNull`.
std::optional<Money> moneyOrNull(const QJsonObject &object, QAnyStringView key, const Currency &currency);
// An amount already read as a number (a wire model that learns its currency only when mapped) as
// Money in `currency`; one too large for Money fails as `money` does, naming `key`.
Money moneyFromMajor(double major, QAnyStringView key, const Currency &currency);
// A price, fee or rate already read as a number, as `moneyFromMajor`; one below zero fails too:
// `Expected "<key>" to be an amount of zero or more.`
Money priceFromMajor(double major, QAnyStringView key, const Currency &currency);
// A plain percent number as a Rate (15 → 1500 hundredths). Fails as `number`; one below zero or
// too large for a Rate fails with `Expected "<key>" to be a percentage within range.`
Rate percent(const QJsonObject &object, QAnyStringView key);
// Null, or as `percent`. Fails as `numberOrNull`.
std::optional<Rate> percentOrNull(const QJsonObject &object, QAnyStringView key);
// A percent number already read (a wire model keeps the plain number), checked as `percent`.
Rate percentFromNumber(double percent, QAnyStringView key);
// The same for the one percentage that may be below zero, a booking's margin (a loss is a negative
// margin); one too large for a Rate either way fails as `percent`.
Rate signedPercentFromNumber(double percent, QAnyStringView key);
// A number of seconds to wait (a cooldown): as `number`, then rounded up and kept between 0 and
// `longestWait`, so that a huge or negative number is a wait this client can hold.
std::chrono::seconds wait(const QJsonObject &object, QAnyStringView key);
// A number of seconds already read, as `wait` keeps it.
std::chrono::seconds waitOf(double seconds);
// A day "YYYY-MM-DD": as `str`, then the strict day parser; a text that does not parse (or a day
// that does not exist) fails with `Expected "<key>" to be YYYY-MM-DD.`
QDate date(const QJsonObject &object, QAnyStringView key);
// Null, or as `date`.
std::optional<QDate> dateOrNull(const QJsonObject &object, QAnyStringView key);
// A time of day "HH:mm": as `str`, then LocalTime::parse; `Expected "<key>" to be HH:mm.`
LocalTime time(const QJsonObject &object, QAnyStringView key);
// Null, or as `time`.
std::optional<LocalTime> timeOrNull(const QJsonObject &object, QAnyStringView key);
// A list of media objects (null gives an empty list): each needs "id" and "url" as texts and
// "thumbnail_url" as a text or null, failing as `str` / `strOrNull` on that key of the item.
QList<MediaItem> media(const QJsonObject &object, QAnyStringView key);
// Null, or one media object read as in `media`.
std::optional<MediaItem> mediaOrNull(const QJsonObject &object, QAnyStringView key);
// A media object as the items of `media` are read.
MediaItem mediaItem(const QJsonObject &item);
// {"id", "url", "thumbnail_url"} (null when there is no thumbnail).
QJsonObject mediaToWire(const MediaItem &item);

// An amount in major units for a request: the minor units over 10^decimals.
double moneyToWire(const Money &money);
// A lookup id for a request: a number when the text is a decimal integer that a JSON number
// holds exactly, else the text unchanged.
QJsonValue lookupToWire(const QString &id);

} // namespace WireValues

} // namespace velmora
