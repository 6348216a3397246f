#pragma once

// What the item form holds while a catalog item's prices are edited: one draft per extra (its name
// and unit) and one draft per hall of the venue (whether the item is offered there, its price and
// the price of each extra there, as typed). The extras' amounts travel only inside the hall prices.
//
// Invariant: every hall draft has exactly one extra price per extra draft, at the same position.

#include "kit/design_system/app_number_field.h"
#include "features/catalog/domain/catalog.h"
#include "features/halls/domain/hall.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

struct ExtraDraft {
    QString name; // as typed
    PricingUnit unit = PricingUnit::flat;
};

struct HallPriceDraft {
    QString hallId;
    QString hallName;
    bool hallInactive = false;
    bool offered = false;
    QString price;           // as typed
    QStringList extraPrices; // as typed, one per extra draft
};

struct CatalogPriceDrafts {
    // One draft per extra of food or drinks specifics, in order.
    static QList<ExtraDraft> extrasOf(const std::optional<CatalogItemDetails> &initial);

    // One draft per hall, in the venue's order. A new item is offered in every active hall; a saved
    // one in exactly the halls it has a price for, showing those amounts and, per extra, the amount
    // the hall price holds under the extra's name. A price for a hall not in the list gets no draft.
    static QList<HallPriceDraft> build(const QList<Hall> &halls, const std::optional<CatalogItemDetails> &initial,
                                       const QList<ExtraDraft> &extras);

    // The hall prices to save. Without drafts (the halls never loaded) the initial ones unchanged.
    // Otherwise one per hall switched on, in order, its amounts read as money (an empty or broken
    // amount is marked in `numbers` and counts as zero; of two extras with one name the later
    // wins), followed by every price the item held for a hall that has no draft, unchanged.
    static QList<HallPrice> read(const std::optional<QList<HallPriceDraft>> &drafts,
                                 const std::optional<CatalogItemDetails> &initial, const QList<ExtraDraft> &extras,
                                 const Currency &currency, NumberReader &numbers);

    // "Same prices in every hall": the first hall switched on gives its price and extra prices to
    // every other hall, inactive ones included, and every hall ends switched on. False (nothing
    // changed) when no hall is switched on.
    static bool copyFirstOffered(QList<HallPriceDraft> &drafts);

    // Adds an extra with an empty name priced flat, with an empty price in every hall.
    static void addExtra(QList<ExtraDraft> &extras, QList<HallPriceDraft> &drafts);
    // Removes the extra at `index` and its price in every hall; the other amounts keep their places.
    static void removeExtra(QList<ExtraDraft> &extras, QList<HallPriceDraft> &drafts, int index);
};

} // namespace velmora
