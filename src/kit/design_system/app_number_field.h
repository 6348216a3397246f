#pragma once

// Number fields and the one number reader every form reads them with.
//
// A number field shows exactly what was typed: nothing is dropped or rewritten while the person
// types ("12,5" stays "12,5"). Reading happens when the form submits: a text that is not a number
// is refused as a whole (the form shows "Enter a number." under the field), never read as another
// number. The reader accepts Western, Arabic-Indic and Persian digits, and as decimal point "."
// and the Arabic decimal separator "٫" in either language; group separators, commas and
// exponents are not numbers.

#include "core/money.h"
#include "kit/design_system/app_text_field.h"

#include <QSet>
#include <QString>

#include <optional>

namespace velmora {

// The one number reader. The static readers give the value of a text or none; a reader object
// also remembers the keys of the fields it could not read (a form reads every number field when
// it submits and submits only when `allRead()`):
//
//     NumberReader numbers;
//     const auto guests = numbers.integer(m_guests->text(), HallFields::minGuests);
//     if (!numbers.allRead()) …   // "Enter a number." under the marked fields
class NumberReader {
public:
    // The trimmed text as a whole number with an optional sign ("42", "-7", "+3"). None when it is
    // empty, not a whole number ("4.2", "1e9", "1,000"), or outside the 64-bit range.
    static std::optional<qint64> readInteger(const QString &text);
    // The trimmed text as a number with an optional sign and decimal point ("12.5", ".5", "3.",
    // "١٢٫٥"). None when it is empty, malformed ("12,5", "1e9") or not finite.
    static std::optional<double> readDecimal(const QString &text);
    // The trimmed text as an amount in `currency`, read digit by digit (no detour through a binary
    // double) and rounded to the currency's minor units, halves away from zero. None when it is
    // not a number or its minor units are past `Money::largest` either side of zero.
    static std::optional<Money> readMoney(const QString &text, const Currency &currency);
    // A percent number read from a field as a Rate. One too large for a Rate (a typed 1e12 %)
    // becomes the largest Rate of its sign, which every check refuses as out of range: typing
    // never throws.
    static Rate rateOf(double percent);

    // The same, marking `fieldKey` when the text cannot be read.
    std::optional<qint64> integer(const QString &text, const QString &fieldKey) { return check(readInteger(text), fieldKey); }
    std::optional<double> decimal(const QString &text, const QString &fieldKey) { return check(readDecimal(text), fieldKey); }
    std::optional<Money> money(const QString &text, const Currency &currency, const QString &fieldKey)
    {
        return check(readMoney(text, currency), fieldKey);
    }

    // A readable text leaves an earlier mark in place: only these clear marks.
    void edited(const QString &fieldKey) { m_unreadable.remove(fieldKey); }
    void reset() { m_unreadable.clear(); }

    // Whether no field is marked.
    bool allRead() const { return m_unreadable.isEmpty(); }
    // The fields whose last reading failed.
    const QSet<QString> &unreadable() const { return m_unreadable; }

private:
    template <typename T>
    std::optional<T> check(std::optional<T> value, const QString &fieldKey)
    {
        if (!value)
            m_unreadable.insert(fieldKey);
        return value;
    }

    QSet<QString> m_unreadable;
};

// The text a percent field starts with: empty for none; the rate as a percentage, a whole one
// without decimals ("15") and any other with exactly two ("12.50", "0.05").
QString percentInput(const std::optional<Rate> &rate);

// A number field: left to right in every language (digits read the same in both), the number
// keyboard, and an optional unit after the number ("hours", "%", a currency) at the end of the
// line in the interface's direction — on the right in English, on the left in Arabic. Nothing
// typed is filtered; `integer()` and `decimal()` read the text with the `NumberReader`.
//
// The field answers a text its reader cannot read with "Enter a number." under it, whichever form
// holds it: at once when a character no number holds is typed ("12ab50", "1,000"), and when the
// person leaves the field otherwise ("1.2.3", a lone "-"). Any edit that makes the text readable
// (or empty) takes the message away; an error set from outside shows again then.
class AppNumberField : public AppTextField {
    Q_OBJECT
public:
    // `decimals` 0: a whole number (the number keyboard); more: a decimal one.
    explicit AppNumberField(const QString &label, int decimals = 0, QWidget *parent = nullptr);

    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    // The unit after the number ("hours", "%"); empty: none.
    void setUnit(const QString &unit) { setSuffixText(unit); }

    std::optional<qint64> integer() const { return NumberReader::readInteger(text()); }
    std::optional<double> decimal() const { return NumberReader::readDecimal(text()); }

    // Whether the field says "Enter a number." about its text now.
    bool saysUnreadable() const { return m_unreadable; }

protected:
    // Whether `text` reads as this field's value: a whole number with no decimals, else a decimal.
    virtual bool reads(const QString &text) const;
    // Reads the text again (a money field whose currency changed).
    void checkText(bool leaving);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showUnreadable(bool unreadable);

    int m_decimals = 0;
    bool m_unreadable = false;
};

} // namespace velmora
