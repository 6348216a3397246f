#pragma once

#include "core/lookup.h"
#include "core/money.h"

#include <QString>

namespace velmora {

// A currency as the server lists it: {"id", "name", "symbol", "decimal_places"}.
struct CurrencyOptionModel {
    QString id;
    QString name;
    QString symbol;
    int decimalPlaces = 0;
    friend bool operator==(const CurrencyOptionModel &, const CurrencyOptionModel &) = default;
};

// A currency the organization may choose: the currency itself and its name in the request's
// language.
struct CurrencyOption {
    Currency currency;
    QString name;
    friend bool operator==(const CurrencyOption &a, const CurrencyOption &b)
    {
        // Currency alone compares by code; an option also shows its symbol, decimals and name.
        return a.currency.currencyCode == b.currency.currencyCode && a.currency.symbol == b.currency.symbol
            && a.currency.decimals == b.currency.decimals && a.name == b.name;
    }
    const QString &currencyCode() const { return currency.currencyCode; }
};

// A country: its code as the server gives it, and its name.
struct CountryOption {
    QString id;
    QString name;
    friend bool operator==(const CountryOption &, const CountryOption &) = default;
};

// A facility a venue or hall may offer (air conditioning, parking…): its id and its name.
struct FacilityType {
    QString id;
    QString name;
    friend bool operator==(const FacilityType &, const FacilityType &) = default;
};

} // namespace velmora
