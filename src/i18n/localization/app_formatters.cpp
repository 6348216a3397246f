/*
 * Writes numbers, money, dates and times for one interface language through ICU. Callers get a
 * shared set from of or forLanguage; its methods look up a cached format by key, use it under the
 * set's lock and convert the result to a QString. Dates and times pass through formatDate, which
 * finishes by localizing the digits. The lock is not recursive, so a method must let go of it
 * before calling another that takes it.
 */
#include "i18n/localization/app_formatters.h"

#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QHash>
#include <QMutex>
#include <QWidget>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <limits>

namespace velmora {

namespace number = icu::number;

struct AppFormatters::Private {
    // ICU format objects are costly to build and not safe to share between threads while they
    // format; each set builds a format once per key and formats under this lock.
    QMutex mutex;
    icu::Locale numberLocale;
    icu::Locale dateLocale;
    QHash<QString, number::LocalizedNumberFormatter> numbers;
    // A null entry records a format that could not be built. The pointers keep a format at the
    // same address when the table grows.
    QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> dates;
    // Each time of day as written, by its minute of the day: a list or a month shows the same
    // few times over and over.
    QHash<int, QString> times;
    std::unique_ptr<icu::DateTimePatternGenerator> patterns;

    // The caller must hold the mutex and use the reference before another format is inserted. The
    // key alone finds a cached format, so one key must stand for one pair of fraction limits.
    const number::LocalizedNumberFormatter &numberFormat(const QString &key, int minFraction,
                                                          int maxFraction)
    {
        auto it = numbers.find(key);
        if (it == numbers.end()) {
            // Equal limits pad with zeros, so two decimals write 1.5 as 1.50. Limits of 0 and 3
            // write 1.5 as it is and 1.23456 as 1.235.
            auto precision = minFraction == maxFraction
                ? number::Precision::fixedFraction(maxFraction)
                : number::Precision::minMaxFraction(minFraction, maxFraction);
            // ICU rounds halves to the even digit unless told otherwise; half up turns 2.25 with
            // one decimal into 2.3 instead of 2.2.
            it = numbers.insert(key, number::NumberFormatter::withLocale(numberLocale)
                                         .precision(precision)
                                         .roundingMode(UNUM_ROUND_HALFUP));
        }
        return *it;
    }

    // The caller must hold the mutex. A pattern is used letter for letter, while a skeleton only
    // names the wanted fields and the generator arranges them as the language does. Returns null
    // when ICU fails.
    icu::SimpleDateFormat *dateFormat(const QString &key, const QString &patternOrSkeleton, bool skeleton)
    {
        auto it = dates.find(key);
        if (it != dates.end())
            return it->get();
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString pattern(reinterpret_cast<const char16_t *>(patternOrSkeleton.utf16()),
                                   int32_t(patternOrSkeleton.size()));
        if (skeleton) {
            if (!patterns)
                patterns.reset(icu::DateTimePatternGenerator::createInstance(dateLocale, status));
            if (patterns && U_SUCCESS(status))
                pattern = patterns->getBestPattern(pattern, status);
        }
        std::shared_ptr<icu::SimpleDateFormat> format;
        if (U_SUCCESS(status)) {
            format = std::make_shared<icu::SimpleDateFormat>(pattern, dateLocale, status);
            // adoptTimeZone takes ownership, so it gets a clone: the zone returned by getGMT()
            // belongs to ICU.
            if (U_SUCCESS(status))
                // Values are wall-clock fields already: format them in a zone without offsets.
                format->adoptTimeZone(icu::TimeZone::getGMT()->clone());
            else
                format.reset();
        }
        // Stored even when null, so a pattern that failed is not built again on every call.
        dates.insert(key, format);
        return format.get();
    }
};

namespace {

// The length is passed because ICU's buffer need not end with a null character.
QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// The exact decimal text of `minor` minor units with `decimals` decimals ("-1.50"), so amounts are
// never rounded through a binary fraction.
std::string decimalText(std::int64_t minor, int decimals)
{
    const bool negative = minor < 0;
    // Through unsigned so that the smallest int64 keeps its magnitude.
    std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(minor) : std::uint64_t(minor);
    std::string digits = std::to_string(magnitude);
    if (decimals > 0) {
        // Pads so that a digit stands before the point: 5 with two decimals becomes 005 and then
        // 0.05.
        if (int(digits.size()) <= decimals)
            digits.insert(0, std::size_t(decimals + 1 - int(digits.size())), '0');
        digits.insert(digits.size() - std::size_t(decimals), 1, '.');
    }
    return negative ? "-" + digits : digits;
}

} // namespace

AppFormatters::AppFormatters(QString language)
    : m_language(std::move(language)), m_arabic(m_language == QLatin1String("ar")), d(new Private)
{
    // Any language but Arabic gets English numbers. Dates use the language itself, and
    // localizeDigits settles their digits afterwards.
    d->numberLocale = icu::Locale(m_arabic ? "ar_EG" : "en");
    // Month and weekday names and day periods come from the language itself; the Gregorian
    // calendar is fixed so an Arabic locale never picks another calendar.
    d->dateLocale = icu::Locale((m_language.toStdString() + "@calendar=gregorian").c_str());
}

AppFormatters::~AppFormatters() = default;

const AppFormatters &AppFormatters::forLanguage(const QString &languageCode)
{
    static QMutex mutex;
    // Never discarded, so references stay valid; the table itself too, so the sets stay reachable
    // to the end and a leak check does not take them for lost.
    static auto *const sets = new QHash<QString, AppFormatters *>();
    QMutexLocker lock(&mutex);
    // A new code inserts a null pointer, filled just below under the same lock. Growth of the
    // table moves the pointers but not the sets they point to.
    AppFormatters *&set = (*sets)[languageCode];
    if (!set)
        set = new AppFormatters(languageCode);
    return *set;
}

const AppFormatters &AppFormatters::of(const QWidget *widget)
{
    // Without a widget the default locale decides; no exception is thrown here, unlike in
    // AppLocalizations::of.
    return forLanguage(languageCodeOf(widget ? widget->locale() : QLocale()));
}

QString AppFormatters::number(double value) const
{
    QMutexLocker lock(&d->mutex);
    UErrorCode status = U_ZERO_ERROR;
    const auto text = d->numberFormat(QStringLiteral("number"), 0, 3).formatDouble(value, status).toString(status);
    return U_SUCCESS(status) ? fromIcu(text) : QString::number(value);
}

// Formats the integer directly, as a double would lose single units above 2 to the power of 53. It
// shares its cached format with number(), which uses the same limits.
QString AppFormatters::integer(qint64 value) const
{
    QMutexLocker lock(&d->mutex);
    UErrorCode status = U_ZERO_ERROR;
    const auto text = d->numberFormat(QStringLiteral("number"), 0, 3).formatInt(value, status).toString(status);
    return U_SUCCESS(status) ? fromIcu(text) : QString::number(value);
}

QString AppFormatters::money(const Money &amount) const
{
    const int decimals = std::max(0, amount.currency().decimals);
    std::int64_t unit = 1;
    // Computes ten to the power of decimals, stopping before the multiplication could overflow:
    // the unit never exceeds 10 to the power of 18.
    for (int i = 0; i < decimals && unit <= std::numeric_limits<std::int64_t>::max() / 10; ++i)
        unit *= 10;
    // The remainder of a negative amount is negative in C++; adding the unit brings it into range:
    // -150 with unit 100 gives -50, then 50.
    const std::int64_t remainder = ((amount.amount() % unit) + unit) % unit;
    // Whole amounts drop their decimals: with two decimals 15000 shows 150, while 15050 shows
    // 150.50.
    const int shown = remainder != 0 ? decimals : 0;

    QString number;
    {
        QMutexLocker lock(&d->mutex);
        UErrorCode status = U_ZERO_ERROR;
        const std::string decimal = decimalText(amount.amount(), decimals);
        const auto text = d->numberFormat(QStringLiteral("decimal:") + QString::number(shown), shown, shown)
                              .formatDecimal(icu::StringPiece(decimal), status)
                              .toString(status);
        number = U_SUCCESS(status) ? fromIcu(text) : QString::fromStdString(decimal);
    }
    const QString &symbol = amount.currency().symbol;
    return m_arabic ? number + QLatin1Char(' ') + symbol : symbol + QLatin1Char(' ') + number;
}

// The value is already in percent, so 12 gives 12%, 12.5 gives 12.5% and 12.04 gives 12.0%.
// Infinity equals its own floor, hence the finite test before calling a value whole.
QString AppFormatters::percent(double percent) const
{
    const bool whole = std::isfinite(percent) && percent == std::floor(percent);
    const int decimals = whole ? 0 : 1;
    QMutexLocker lock(&d->mutex);
    UErrorCode status = U_ZERO_ERROR;
    const auto text = d->numberFormat(QStringLiteral("percent:") + QString::number(decimals), decimals, decimals)
                          .formatDouble(percent, status)
                          .toString(status);
    return (U_SUCCESS(status) ? fromIcu(text) : QString::number(percent, 'f', decimals)) + QLatin1Char('%');
}

// An invalid date gives an empty text; an invalid time counts as midnight, which is how the
// methods that show a date alone call it.
QString AppFormatters::formatDate(QDate date, QTime time, const QString &pattern, bool skeleton) const
{
    if (!date.isValid())
        return {};
    // Marked as UTC to match the format's GMT zone, so 18:30 comes out as 18:30 whatever the
    // computer's zone or summer time.
    const QDateTime wallClock(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
    QString result;
    {
        QMutexLocker lock(&d->mutex);
        // The prefix keeps a pattern and a skeleton with the same letters apart in the cache.
        icu::SimpleDateFormat *format =
            d->dateFormat((skeleton ? QStringLiteral("skeleton:") : QStringLiteral("date:")) + pattern, pattern, skeleton);
        if (!format)
            return {};
        icu::UnicodeString out;
        format->format(static_cast<UDate>(wallClock.toMSecsSinceEpoch()), out);
        result = fromIcu(out);
    }
    // Current CLDR puts a narrow no-break space before the English day period; a plain space reads
    // the same and every font of the program has it.
    result.replace(QChar(0x202F), QLatin1Char(' '));
    return localizeDigits(std::move(result));
}

QString AppFormatters::date(QDate date) const
{
    // The comma is put into the pattern itself, where it is no field letter and is copied as it
    // stands: Sat, 1 Jan 2000 in English.
    return formatDate(date, {}, QStringLiteral("EEE") + comma() + QStringLiteral(" d MMM yyyy"), false);
}

QString AppFormatters::dateShort(QDate date) const
{
    return formatDate(date, {}, QStringLiteral("d MMM"), false);
}

QString AppFormatters::dateLong(QDate date) const
{
    return formatDate(date, {}, QStringLiteral("EEEE") + comma() + QStringLiteral(" d MMMM"), false);
}

QString AppFormatters::dateTime(const QDateTime &dateTime) const
{
    return dateShort(dateTime.date()) + comma() + QLatin1Char(' ') + time(dateTime.time());
}

// Uses the skeleton jm, in which j stands for the hour in the language's preferred 12 or 24 hour
// cycle. An invalid time gives an empty text.
QString AppFormatters::time(QTime time) const
{
    if (!time.isValid())
        return {};
    // 18:30 becomes 1110; the keys run from 0 to 1439, which bounds the cache.
    const int minute = time.hour() * 60 + time.minute();
    {
        // The block releases the lock before formatDate takes the same one; holding it on would
        // deadlock. Two threads may then both write a missing time, but they store the same text.
        QMutexLocker lock(&d->mutex);
        if (const auto kept = d->times.constFind(minute); kept != d->times.constEnd())
            return *kept;
    }
    // Hours and minutes only: the seconds never show.
    const QString written =
        formatDate(QDate(2000, 1, 1), QTime(time.hour(), time.minute()), QStringLiteral("jm"), true);
    QMutexLocker lock(&d->mutex);
    d->times.insert(minute, written);
    return written;
}

QString AppFormatters::timeOfDay(int hour, int minute) const
{
    // An hour or minute out of range, such as 24:00, makes an invalid QTime and so an empty text.
    return time(QTime(hour, minute));
}

QString AppFormatters::weekday(QDate date) const
{
    return formatDate(date, {}, QStringLiteral("EEEE"), false);
}

QString AppFormatters::weekdayShort(QDate date) const
{
    return formatDate(date, {}, QStringLiteral("E"), false);
}

QString AppFormatters::monthShort(QDate date) const
{
    // Capitals matter for English, where Jan becomes JAN; Arabic letters have no case and stay as
    // they are.
    return formatDate(date, {}, QStringLiteral("MMM"), false).toUpper();
}

QString AppFormatters::dayOfMonth(QDate date) const
{
    return formatDate(date, {}, QStringLiteral("d"), false);
}

QString AppFormatters::monthYear(QDate date) const
{
    // A skeleton, so the language decides the order of month and year.
    return formatDate(date, {}, QStringLiteral("yMMMM"), true);
}

QString AppFormatters::details(const QStringList &parts) const
{
    return BidiText::joined(direction(), parts, detailSeparator());
}

Qt::LayoutDirection AppFormatters::direction() const
{
    return m_arabic ? Qt::RightToLeft : Qt::LeftToRight;
}

QString AppFormatters::detailSeparator() const
{
    return m_arabic ? QStringLiteral("، ") : QStringLiteral(" · ");
}

QString AppFormatters::spacedDetailSeparator() const
{
    return m_arabic ? QStringLiteral("،  ") : QStringLiteral("  ·  ");
}

QString AppFormatters::comma() const
{
    return m_arabic ? QStringLiteral("،") : QStringLiteral(",");
}

QString AppFormatters::localizeDigits(QString text) const
{
    if (!m_arabic)
        return text;
    for (QChar &c : text) {
        // Adds the digit's value to the Arabic-Indic zero, so 7 becomes U+0667. Other characters,
        // including digits ICU has already written in Arabic, are left alone.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0x0660 + (c.unicode() - u'0'));
    }
    return text;
}

} // namespace velmora
