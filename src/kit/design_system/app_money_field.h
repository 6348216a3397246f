#pragma once

#include "core/money.h"
#include "kit/design_system/app_text_field.h"

#include <optional>

namespace velmora {

// An amount field: left to right in every language, the currency's symbol after the number, and
// only a number with at most the currency's decimals accepted (digits typed in Arabic-Indic or
// Persian are kept as the digits they are).
class AppMoneyField : public AppTextField {
    Q_OBJECT
public:
    AppMoneyField(const QString &label, const Currency &currency, QWidget *parent = nullptr);

    const Currency &currency() const { return m_currency; }
    void setCurrency(const Currency &currency);

    // The amount typed now, none when the text is not a number.
    std::optional<Money> amount() const { return parse(text(), m_currency); }
    // Starts the field at an amount (none: empty).
    void setAmount(const std::optional<Money> &amount) { setText(format(amount)); }

    // The text, trimmed, read as a decimal number in `currency`: none when it is not a number
    // (empty, spaces, a lone point, too large); otherwise rounded to the currency's minor units,
    // halves away from zero.
    static std::optional<Money> parse(const QString &text, const Currency &currency);
    // The text a field starts with: empty for none; whole major units as a plain number ("1500");
    // otherwise exactly the currency's decimals ("12.50"). Western digits, no grouping.
    static QString format(const std::optional<Money> &amount);

private:
    Currency m_currency;
};

} // namespace velmora
