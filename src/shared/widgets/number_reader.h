#pragma once

// Reading the numbers a form's fields hold. A form keeps one reader, reads every number field when
// it submits, submits only when `allRead()`, and otherwise shows `error` under each field:
//
//     const auto capacity = m_numbers.integer(m_capacity->text(), QStringLiteral("capacity"));
//     const auto price = m_numbers.money(m_price->text(), currency, QStringLiteral("price"));
//     if (!m_numbers.allRead()) { showErrors(); return; }
//     …
//     connect(m_capacity, &AppTextField::changed, this, [this] { m_numbers.edited(QStringLiteral("capacity")); });

#include "core/failure.h"
#include "core/money.h"
#include "i18n/localization/failure_text.h"

#include <QSet>
#include <QString>

#include <optional>

namespace velmora {

class AppLocalizations;

class NumberReader {
public:
    // The trimmed text as a whole number with an optional sign ("42", "-7", "+3"); Arabic-Indic and
    // Persian digits count as digits. Absent (and the field marked) when it is empty, not a whole
    // number ("4.2"), or outside the 64-bit range ("99999999999999999999").
    std::optional<qint64> integer(const QString &text, const QString &fieldKey);
    // The trimmed text as a number with an optional sign and decimal point ("12.5", ".5", "3.");
    // no exponents. Absent (and the field marked) when it is empty, malformed or not finite.
    std::optional<double> decimal(const QString &text, const QString &fieldKey);
    // The text as an amount in `currency`, as the money field reads it (`AppMoneyField::parse`).
    // Absent (and the field marked) when it is not one.
    std::optional<Money> money(const QString &text, const Currency &currency, const QString &fieldKey);

    // A readable text leaves an earlier mark in place: only these clear marks.
    void edited(const QString &fieldKey) { m_unreadable.remove(fieldKey); }
    void reset() { m_unreadable.clear(); }

    // Whether no field is marked.
    bool allRead() const { return m_unreadable.isEmpty(); }
    // The fields whose last reading failed.
    const QSet<QString> &unreadable() const { return m_unreadable; }

    // The text under a field: "Enter a number." when it is marked, otherwise the kit's field error
    // of `failure` for the field (with the form's own `messages`), which may be none.
    std::optional<QString> error(const AppLocalizations &texts, const FailurePtr &failure, const QString &fieldKey,
                                 const ReasonMessages &messages = {}) const;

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

} // namespace velmora
