#pragma once

#include "core/money.h"
#include "kit/design_system/app_number_field.h"

#include <optional>

namespace velmora {

// An amount field: a number field with the currency's symbol as its unit, read in that currency
// by the one number reader (`NumberReader::readMoney`).
class AppMoneyField : public AppNumberField {
    Q_OBJECT
public:
    AppMoneyField(const QString &label, const Currency &currency, QWidget *parent = nullptr);

    const Currency &currency() const { return m_currency; }
    void setCurrency(const Currency &currency);

    // The amount typed now, none when the text is not a number.
    std::optional<Money> amount() const { return parse(text(), m_currency); }
    // Starts the field at an amount (none: empty).
    void setAmount(const std::optional<Money> &amount) { setText(format(amount)); }

    // The text read as an amount in `currency` (`NumberReader::readMoney`).
    static std::optional<Money> parse(const QString &text, const Currency &currency)
    {
        return NumberReader::readMoney(text, currency);
    }
    // The text a field starts with: empty for none; whole major units as a plain number ("1500");
    // otherwise exactly the currency's decimals ("12.50"). Western digits, no grouping.
    static QString format(const std::optional<Money> &amount);

protected:
    bool reads(const QString &text) const override { return parse(text, m_currency).has_value(); }

private:
    Currency m_currency;
};

} // namespace velmora
