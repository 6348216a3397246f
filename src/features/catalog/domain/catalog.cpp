/*
 * Holds the rules of catalog items: the units each kind allows, the names of extras and their
 * prices per hall, what shows on a booking link by default, when two items are equal, and what
 * must hold before a save. The kind is not stored but derived from which specifics the item holds,
 * so the two cannot disagree. Validation runs the common rules first, then the hall prices against
 * the item's extras, and last the rules of the kind, all writing into one validator under the keys
 * built here.
 */
#include "features/catalog/domain/catalog.h"

#include "core/validator.h"

#include <QSet>

namespace velmora {

const QList<CatalogKind> &allCatalogKinds()
{
    static const QList<CatalogKind> kinds{CatalogKind::food, CatalogKind::drinks, CatalogKind::services,
                                          CatalogKind::packages, CatalogKind::equipment};
    return kinds;
}

// The order matters, since the first unit is the default of a new item: equipment starts per unit,
// a service flat. The lists are static, so the returned references stay valid.
const QList<PricingUnit> &allowedUnits(CatalogKind kind)
{
    using enum PricingUnit;
    static const QList<PricingUnit> food{perGuest, flat};
    static const QList<PricingUnit> drinks{perGuest, flat, perUnit};
    static const QList<PricingUnit> services{flat, perHour, perGuest, perUnit};
    static const QList<PricingUnit> equipment{perUnit, flat};
    switch (kind) {
    case CatalogKind::food: return food;
    case CatalogKind::drinks: return drinks;
    case CatalogKind::services: return services;
    // Packages share the food list, so a change to that list changes both kinds.
    case CatalogKind::packages: return food;
    case CatalogKind::equipment: return equipment;
    }
    return food;
}

const QList<PricingUnit> &extraUnits()
{
    static const QList<PricingUnit> units{PricingUnit::flat, PricingUnit::perGuest};
    return units;
}

QString toString(CatalogKind kind)
{
    // Indexed by the enum's number, so the names must follow the order of the enum. A new kind
    // needs its name here too, or the lookup reads past the end of the array. The same holds for
    // the units below.
    static const char *const names[] = {"food", "drinks", "services", "packages", "equipment"};
    return QStringLiteral("CatalogKind.") + QLatin1String(names[int(kind)]);
}

QString toString(PricingUnit unit)
{
    static const char *const names[] = {"flat", "perGuest", "perHour", "perUnit"};
    return QStringLiteral("PricingUnit.") + QLatin1String(names[int(unit)]);
}

QString toString(ServiceProvider provider)
{
    return QStringLiteral("ServiceProvider.")
        + (provider == ServiceProvider::inHouse ? QStringLiteral("inHouse") : QStringLiteral("partner"));
}

// ---------------------------------------------------------------------------------------------

ExtraPrices::ExtraPrices(std::initializer_list<Entry> entries)
{
    // Going through set keeps names unique for lists given in braces as well: A 5, B 2, A 7 is
    // stored as A 7, B 2.
    for (const Entry &entry : entries)
        set(entry.first, entry.second);
}

void ExtraPrices::set(const QString &name, const Money &price)
{
    for (Entry &entry : m_entries) {
        if (entry.first == name) {
            entry.second = price;
            return;
        }
    }
    m_entries.append({name, price});
}

std::optional<Money> ExtraPrices::value(const QString &name) const
{
    for (const Entry &entry : m_entries) {
        if (entry.first == name)
            return entry.second;
    }
    // Nothing means the hall has no price for this extra, which differs from a price of zero.
    return std::nullopt;
}

CatalogKind kindOf(const CatalogSpecifics &specifics)
{
    // Reads the constant of the type held, not a stored value. A new alternative of the variant
    // must therefore declare its own kind, or this does not compile.
    return std::visit([](const auto &part) { return std::decay_t<decltype(part)>::kind; }, specifics);
}

QList<CatalogExtra> extrasOf(const CatalogSpecifics &specifics)
{
    if (const auto *food = std::get_if<FoodSpecifics>(&specifics))
        return food->extras;
    if (const auto *drinks = std::get_if<DrinkSpecifics>(&specifics))
        return drinks->extras;
    return {};
}

bool CatalogItemDetails::showsOnBookingLink() const
{
    if (onBookingLink)
        return *onBookingLink;
    // Without an explicit choice, services and equipment stay off the link. An explicit false
    // above also hides a food item.
    const CatalogKind own = kind();
    return own == CatalogKind::packages || own == CatalogKind::food || own == CatalogKind::drinks;
}

bool operator==(const CatalogItem &a, const CatalogItem &b)
{
    // The sizes are compared first so that the loop can index both lists. Photos are compared by
    // position, so the same photos in another order make the items unequal; the first one is the
    // cover.
    if (a.id != b.id || !(a.details == b.details) || a.images.size() != b.images.size())
        return false;
    for (qsizetype i = 0; i < a.images.size(); ++i) {
        const MediaItem &x = a.images.at(i);
        const MediaItem &y = b.images.at(i);
        if (x.id != y.id || x.url != y.url || x.thumbnailUrl != y.thumbnailUrl)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

QString CatalogFields::hallId(qsizetype hall) { return itemKey(hallPrices, hall, QStringLiteral("hallId")); }
QString CatalogFields::hallPrice(qsizetype hall) { return itemKey(hallPrices, hall, price); }
QString CatalogFields::hallExtras(qsizetype hall) { return itemKey(hallPrices, hall, extras); }
// Built in two steps: hall 1 gives "hallPrices.1.extras", which then serves as the list name for
// extra 0 and gives "hallPrices.1.extras.0.price".
QString CatalogFields::hallExtraPrice(qsizetype hall, qsizetype extra) { return itemKey(hallExtras(hall), extra, price); }
QString CatalogFields::extraName(qsizetype extra) { return itemKey(extras, extra, name); }
QString CatalogFields::extraUnit(qsizetype extra) { return itemKey(extras, extra, priceUnit); }

namespace {

namespace F = CatalogFields;

void checkGuests(Validator &validator, const std::optional<GuestRange> &guests)
{
    if (!guests)
        return;
    // The lower end may be 0, the upper must be at least 1 and not below the lower. 0 to 1 passes;
    // 0 to 0 and 50 to 30 both fail at the upper end's key, while -1 to 10 fails only at the
    // lower.
    validator.check(guests->minGuests >= 0, F::minGuests, ValidationReason::outOfRange);
    validator.check(guests->maxGuests >= 1 && guests->maxGuests >= guests->minGuests, F::maxGuests,
                    ValidationReason::invalidRange);
}

void checkExtras(Validator &validator, const QList<CatalogExtra> &extras)
{
    QSet<QString> seen;
    for (qsizetype i = 0; i < extras.size(); ++i) {
        const CatalogExtra &extra = extras.at(i);
        const QString nameKey = F::extraName(i);
        // Duplicates are compared trimmed, so "Tea" and "Tea " clash. Only the later one is
        // marked, at its own position.
        const QString trimmed = extra.name.trimmed();
        // This runs before the duplicate check because the first reason per key is kept: a second
        // blank name is reported as required, not as a duplicate.
        validator.required(extra.name, nameKey);
        validator.maxLength(extra.name, catalogExtraNameMaxLength, nameKey);
        validator.check(!seen.contains(trimmed), nameKey, ValidationReason::duplicate);
        seen.insert(trimmed);
        validator.check(extraUnits().contains(extra.price.unit), F::extraUnit(i),
                        ValidationReason::invalidFormat);
    }
}

void checkHallPrices(Validator &validator, const QList<HallPrice> &hallPrices, const QList<CatalogExtra> &extras)
{
    QSet<QString> halls;
    for (qsizetype i = 0; i < hallPrices.size(); ++i) {
        const HallPrice &hallPrice = hallPrices.at(i);
        validator.check(!halls.contains(hallPrice.hallId), F::hallId(i),
                        ValidationReason::duplicate);
        halls.insert(hallPrice.hallId);
        validator.check(!hallPrice.money.isNegative(), F::hallPrice(i),
                        ValidationReason::outOfRange);
        // Extras exist only for food and drinks: every one of them needs its price in every hall.
        const QString extrasAt = F::hallExtras(i);
        // The price is looked up by the extra's name exactly as held, without trimming. All extras
        // of one hall share a key, so a missing price, checked first, hides a negative one in the
        // same hall.
        for (const CatalogExtra &extra : extras)
            validator.check(hallPrice.extras.contains(extra.name), extrasAt, ValidationReason::required);
        for (const ExtraPrices::Entry &entry : hallPrice.extras.entries())
            validator.check(!entry.second.isNegative(), extrasAt, ValidationReason::outOfRange);
    }
}

// The rules of each kind.
struct KindRules {
    // One overload per kind, chosen by std::visit; a new kind of specifics needs its own here
    // before the visit compiles.
    Validator &validator;

    void operator()(const FoodSpecifics &food) const
    {
        checkExtras(validator, food.extras);
        checkGuests(validator, food.guests);
    }
    void operator()(const DrinkSpecifics &drinks) const { checkExtras(validator, drinks.extras); }
    void operator()(const ServiceSpecifics &service) const
    {
        // An in-house service passes whatever its partner name holds, since the name only counts
        // for a partner.
        if (service.serviceProvider != ServiceProvider::partner)
            return;
        validator.required(service.partnerName, F::partnerName);
        validator.maxLength(service.partnerName, catalogPartnerMaxLength, F::partnerName);
    }
    void operator()(const PackageSpecifics &package) const
    {
        // Counted as a set, so the same item listed twice is one component: two equal ids give 1
        // and fail, two different ones pass.
        const QSet<QString> distinct(package.componentIds.cbegin(), package.componentIds.cend());
        validator.check(distinct.size() >= 2, F::componentIds, ValidationReason::notEnough);
        checkGuests(validator, package.guests);
    }
    void operator()(const EquipmentSpecifics &equipment) const
    {
        // Both ends are allowed, 1 and 100000. The default of 0 fails, so a quantity has to be
        // given.
        validator.check(equipment.quantity >= 1 && equipment.quantity <= catalogMaxQuantity, F::quantity,
                        ValidationReason::outOfRange);
    }
};

} // namespace

ValidationFailurePtr CatalogItemDetails::validate() const
{
    Validator validator;
    validator.required(name, F::name);
    validator.maxLength(name, catalogNameMaxLength, F::name);
    validator.maxLength(description, catalogDescriptionMaxLength, F::description);
    validator.check(!price.money.isNegative(), F::price, ValidationReason::outOfRange);
    // An absent cost is valid; only one that is set must not be negative.
    validator.check(!cost || !cost->isNegative(), F::cost, ValidationReason::outOfRange);
    validator.maxLength(supplier, catalogSupplierMaxLength, F::supplier);
    // Equipment priced per guest, for example, fails here, because its list holds only per unit
    // and flat.
    validator.check(allowedUnits(kind()).contains(price.unit), F::priceUnit,
                    ValidationReason::invalidFormat);
    // For services, packages and equipment the list of extras is empty, so no hall is asked for
    // extra prices; negative ones are still refused.
    checkHallPrices(validator, hallPrices, extrasOf(specifics));
    std::visit(KindRules{validator}, specifics);
    return validator.failure();
}

} // namespace velmora
