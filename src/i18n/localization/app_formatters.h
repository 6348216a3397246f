#pragma once

#include "core/local_time.h"
#include "core/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <concepts>
#include <memory>

class QWidget;

namespace velmora {

// Every number, amount, date and time the program shows, in one language: Arabic-Indic digits and
// Arabic separators in Arabic, Western ones in English, from the CLDR data of ICU. There is one set
// per language code for the whole program (`forLanguage`); its format objects are made on first
// use and kept. Dates and times are wall-clock values: they are written as given, without any
// conversion between zones (convert instants to the venue's zone first).
class AppFormatters {
public:
    ~AppFormatters();
    AppFormatters(const AppFormatters &) = delete;
    AppFormatters &operator=(const AppFormatters &) = delete;

    // The shared set of a language code ("en" or "ar"); made once, never discarded.
    static const AppFormatters &forLanguage(const QString &languageCode);
    // The set of the language of a widget's locale (which follows the interface language).
    static const AppFormatters &of(const QWidget *widget);

    const QString &language() const { return m_language; }
    bool isArabic() const { return m_arabic; }

    // Grouped thousands, at most three fraction digits (half away from zero).
    QString number(double value) const;
    template <std::integral T>
    QString number(T value) const { return integer(static_cast<qint64>(value)); }
    QString integer(qint64 value) const;

    // The amount with its currency symbol: "EGP 1,250.50" in English, "١٬٢٥٠٫٥٠ EGP" in Arabic.
    // Decimals show only when the amount has a fraction, and then all of the currency's decimals.
    QString money(const Money &amount) const;

    // No decimals for a whole percent, else exactly one; "%" right after the number.
    QString percent(double percent) const;
    QString percent(Rate rate) const { return percent(rate.percent()); }

    QString date(QDate date) const;      // "Sun, 13 Dec 2026"
    QString dateShort(QDate date) const; // "13 Dec"
    QString dateLong(QDate date) const;  // "Sunday, 13 December"
    QString dateTime(const QDateTime &dateTime) const; // dateShort, comma, time
    QString time(QTime time) const;                    // "3:05 PM"
    QString time(const QDateTime &dateTime) const { return time(dateTime.time()); }
    QString timeOfDay(int hour, int minute) const;
    QString timeOfDay(LocalTime time) const { return timeOfDay(time.hour(), time.minute()); }
    QString weekday(QDate date) const;      // "Sunday"
    QString weekdayShort(QDate date) const; // "Sun"
    QString monthShort(QDate date) const;   // "DEC"
    QString dayOfMonth(QDate date) const;   // "13"
    QString monthYear(QDate date) const;    // "December 2026"

    // The direction of the language's lines.
    Qt::LayoutDirection direction() const;

    // The texts that are not empty, joined with `detailSeparator` into one line of the language;
    // with two or more, a part that could tear the line (a name of the other script, a phone) is
    // isolated (`BidiText::joined`).
    QString details(const QStringList &parts) const;
    // " · " in English, "، " in Arabic.
    QString detailSeparator() const;
    // "  ·  " in English, "،  " in Arabic.
    QString spacedDetailSeparator() const;
    // "," in English, "،" in Arabic.
    QString comma() const;

    // Arabic-Indic digits for the Western digits of `text` in Arabic; unchanged in English.
    QString localizeDigits(QString text) const;

private:
    explicit AppFormatters(QString language);
    QString formatDate(QDate date, QTime time, const QString &pattern, bool skeleton) const;

    struct Private;
    QString m_language;
    bool m_arabic;
    std::unique_ptr<Private> d;
};

} // namespace velmora
