/*
 * Turns saved catalog prices into editable text drafts and back into prices to save. The extra
 * drafts come first, because build lines up each hall's amounts with them and read pairs them
 * again by index. The functions keep no state: the caller owns both lists, and addExtra and
 * removeExtra change the two together so that the indexes still match.
 */
#include "features/catalog/presentation/catalog_price_drafts.h"

#include "kit/design_system/app_money_field.h"

#include <QHash>
#include <QSet>

namespace velmora {

QList<ExtraDraft> CatalogPriceDrafts::extrasOf(const std::optional<CatalogItemDetails> &initial)
{
    QList<ExtraDraft> drafts;
    if (!initial)
        return drafts;
    // The velmora:: prefix is needed: inside this member the plain name would find the member
    // itself, not the free function.
    for (const CatalogExtra &extra : velmora::extrasOf(initial->specifics))
        drafts.append({extra.name, extra.price.unit});
    return drafts;
}

QList<HallPriceDraft> CatalogPriceDrafts::build(const QList<Hall> &halls, const std::optional<CatalogItemDetails> &initial,
                                                const QList<ExtraDraft> &extras)
{
    QHash<QString, HallPrice> priced;
    if (initial) {
        for (const HallPrice &price : initial->hallPrices) {
            // If an item holds two prices for one hall, the first one is shown. The second is not
            // carried over by read either, since the hall has a draft.
            if (!priced.contains(price.hallId))
                priced.insert(price.hallId, price);
        }
    }
    QList<HallPriceDraft> drafts;
    for (const Hall &hall : halls) {
        HallPriceDraft draft;
        draft.hallId = hall.id;
        draft.hallName = hall.details.name;
        draft.hallInactive = !hall.details.isActive;
        const auto found = priced.constFind(hall.id);
        const bool hasPrice = found != priced.constEnd();
        draft.offered = initial ? hasPrice : hall.details.isActive;
        draft.price = hasPrice ? AppMoneyField::format(found->money) : QString();
        // A hall without a saved price still gets one blank per extra: two extras give two empty
        // strings.
        for (const ExtraDraft &extra : extras)
            draft.extraPrices.append(hasPrice ? AppMoneyField::format(found->extras.value(extra.name)) : QString());
        drafts.append(draft);
    }
    return drafts;
}

QList<HallPrice> CatalogPriceDrafts::read(const std::optional<QList<HallPriceDraft>> &drafts,
                                          const std::optional<CatalogItemDetails> &initial,
                                          const QList<ExtraDraft> &extras, const Currency &currency,
                                          NumberReader &numbers)
{
    if (!drafts)
        return initial ? initial->hallPrices : QList<HallPrice>();
    QList<HallPrice> prices;
    QSet<QString> drafted;
    // Counts only the halls switched on. With halls off, on, on, the second hall's price is
    // checked under hallPrice(0) and the third's under hallPrice(1), the same numbering the hall
    // cards use to look up their errors.
    int position = 0;
    for (const HallPriceDraft &draft : *drafts) {
        // Recorded before the check below, so a hall switched off counts as drafted and its old
        // price is dropped instead of being carried over at the end.
        drafted.insert(draft.hallId);
        if (!draft.offered)
            continue;
        HallPrice price;
        price.hallId = draft.hallId;
        price.money = numbers.money(draft.price, currency, CatalogFields::hallPrice(position)).value_or(Money(0, currency));
        for (int e = 0; e < extras.size(); ++e) {
            const QString text = draft.extraPrices.value(e);
            const Money amount =
                numbers.money(text, currency, CatalogFields::hallExtraPrice(position, e)).value_or(Money(0, currency));
            price.extras.set(extras.at(e).name, amount);
        }
        prices.append(price);
        ++position;
    }
    // A price for a hall the form has no draft of (the hall list was stale, or it prices a
    // combined space) is not the form's to drop: it goes back as it came.
    if (initial) {
        for (const HallPrice &price : initial->hallPrices) {
            if (!drafted.contains(price.hallId))
                prices.append(price);
        }
    }
    return prices;
}

bool CatalogPriceDrafts::copyFirstOffered(QList<HallPriceDraft> &drafts)
{
    const auto source = std::find_if(drafts.cbegin(), drafts.cend(), [](const HallPriceDraft &d) { return d.offered; });
    if (source == drafts.cend())
        return false;
    // Copied out before the loop, which writes to the source hall as well and may detach the list,
    // leaving the iterator on the old data.
    const QString price = source->price;
    const QStringList extraPrices = source->extraPrices;
    for (HallPriceDraft &draft : drafts) {
        draft.offered = true;
        draft.price = price;
        draft.extraPrices = extraPrices;
    }
    return true;
}

void CatalogPriceDrafts::addExtra(QList<ExtraDraft> &extras, QList<HallPriceDraft> &drafts)
{
    extras.append(ExtraDraft{QString(), PricingUnit::flat});
    for (HallPriceDraft &draft : drafts)
        draft.extraPrices.append(QString());
}

void CatalogPriceDrafts::removeExtra(QList<ExtraDraft> &extras, QList<HallPriceDraft> &drafts, int index)
{
    if (index < 0 || index >= extras.size())
        return;
    extras.removeAt(index);
    for (HallPriceDraft &draft : drafts) {
        if (index < draft.extraPrices.size())
            draft.extraPrices.removeAt(index);
    }
}

} // namespace velmora
