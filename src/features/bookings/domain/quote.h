#pragma once

// The server's priced answer for a draft, and why a slot is not available.

#include "core/money.h"
#include "features/catalog/domain/catalog.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// What a priced line is for; `unknown` for a kind this client does not know.
enum class QuoteLineKind { space, food, drinks, service, equipment, package, extra, outsideVendors, customAddition, unknown };

// Why a slot is taken; `unknown` for a reason this client does not know.
enum class ConflictKind { booking, blockedTime, equipment, unknown };

struct QuoteLine {
    QuoteLineKind kind = QuoteLineKind::unknown;
    QString description;
    int quantity = 0;
    std::optional<PricingUnit> unit; // none when the server sends none or one this client lacks
    Money unitPrice;
    Money amount;

    friend bool operator==(const QuoteLine &, const QuoteLine &) = default;
};

struct QuoteTotals {
    Money subtotal;
    Rate discount;
    Money discountAmount;
    Rate tax;
    Money taxAmount;
    Money total;
    Rate deposit; // the share asked as deposit
    Money depositAmount;

    friend bool operator==(const QuoteTotals &, const QuoteTotals &) = default;
};

// One reason why the slot is not available.
struct SlotConflict {
    ConflictKind kind = ConflictKind::unknown;
    std::optional<QString> unknownKindName; // the server's name of an unknown kind
    QString label;
    std::optional<QString> spaceName;
    std::optional<int> available;

    friend bool operator==(const SlotConflict &, const SlotConflict &) = default;
};

struct Quote {
    QList<QuoteLine> lines;
    QuoteTotals totals;
    QList<SlotConflict> conflicts;

    bool isAvailable() const { return conflicts.isEmpty(); }

    friend bool operator==(const Quote &, const Quote &) = default;
};

} // namespace velmora
