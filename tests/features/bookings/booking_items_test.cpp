// The catalog side of a booking: the venue catalog read (every kind, the keep list), the menu
// picker's list operations, stepper limits and controls, the own-costs editor, and the items and
// costs cards of a booking, with their pictures in both languages.

#include "features/bookings/presentation/booking_costs_card.h"
#include "features/bookings/presentation/booking_items_card.h"
#include "features/bookings/presentation/item_costs_editor.h"
#include "features/bookings/presentation/menu_picker.h"
#include "features/bookings/presentation/venue_catalog.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_quantity_stepper.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/design_test_support.h"
#include "kit/design_system/render_support.h"
#include "platform/async/event_loop.h"
#include "support/network/settle.h"
#include "support/test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// Fixed catalog items, selections and one stored booking are built from plain values, then run
// through the selection functions, the paged catalog read and the widgets. Expected values are
// mostly compared as whole selections, so a field that should not have changed counts as much as
// one that should. The picker and the costs editor report edits by emitting a complete new list of
// selections. A test that wants to see the next state puts such a list back through setInputs,
// which sets the order of steps in the longer tests. List positions in the fixtures matter, since
// many checks reach chips, rows and lines by index.
const Currency itemsSar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// Amounts are in minor units with two decimals, so sarOf(25000) is SAR 250 and sarOf(250) is SAR
// 2.50.
Money sarOf(qint64 minor)
{
    return Money(minor, itemsSar);
}

// Cost, supplier and hall prices keep their defaults here; tests that need them set them on their
// own copy of the catalog.
CatalogItem catalogItem(const QString &id, const QString &name, CatalogSpecifics specifics, Price price,
                        bool active = true)
{
    CatalogItem item;
    item.id = id;
    item.details.name = name;
    item.details.specifics = std::move(specifics);
    item.details.price = price;
    item.details.isActive = active;
    return item;
}

// A venue's catalog: two food menus (the first with two extras), a package, two services (one per
// hour), and equipment owned 60 and 49 times.
VenueCatalog sampleCatalog()
{
    // One extra is priced per guest and one flat. Their order is relied on: extra chip 0 is the
    // dessert table and chip 1 the coffee corner.
    FoodSpecifics royal;
    royal.extras = {CatalogExtra{QStringLiteral("Dessert table"), Price{sarOf(1500), PricingUnit::perGuest}},
                    CatalogExtra{QStringLiteral("Coffee corner"), Price{sarOf(80000), PricingUnit::flat}}};
    VenueCatalog catalog;
    // The second menu is inactive. The picker still has to show it, marked as no longer offered,
    // while a read of active items leaves it out.
    catalog.insert(CatalogKind::food,
                   {catalogItem(QStringLiteral("f1"), QStringLiteral("Royal buffet"), royal, {sarOf(25000), PricingUnit::perGuest}),
                    catalogItem(QStringLiteral("f2"), QStringLiteral("Classic dinner"), FoodSpecifics{},
                                {sarOf(18000), PricingUnit::perGuest}, false)});
    catalog.insert(CatalogKind::packages,
                   {catalogItem(QStringLiteral("p1"), QStringLiteral("Gold package"), PackageSpecifics{},
                                {sarOf(5000000), PricingUnit::flat})});
    // The hourly service comes first and the flat one second; the switchItem checks pick them by
    // these positions.
    catalog.insert(CatalogKind::services,
                   {catalogItem(QStringLiteral("s1"), QStringLiteral("Photographer"), ServiceSpecifics{},
                                {sarOf(60000), PricingUnit::perHour}),
                    catalogItem(QStringLiteral("s2"), QStringLiteral("Flower arch"), ServiceSpecifics{},
                                {sarOf(150000), PricingUnit::flat})});
    // 60 and 49 lie on either side of the step rule: 60 owned steps by ten, 49 by one. No entry is
    // made for drinks, so looking that kind up gives an empty list.
    catalog.insert(CatalogKind::equipment,
                   {catalogItem(QStringLiteral("e1"), QStringLiteral("Chairs"), EquipmentSpecifics{60}, {sarOf(500), PricingUnit::perUnit}),
                    catalogItem(QStringLiteral("e2"), QStringLiteral("Stage lights"), EquipmentSpecifics{49},
                                {sarOf(10000), PricingUnit::perUnit})});
    return catalog;
}

// The defaults are the plainest selection: one piece, no hours, no extras and no cost of its own.
// Comparing with pick(id) therefore also proves that nothing else was carried over.
ItemSelection pick(const QString &id, int quantity = 1, std::optional<int> hours = std::nullopt, QStringList extras = {},
                   std::optional<LineCost> cost = std::nullopt)
{
    ItemSelection selection;
    selection.itemId = id;
    selection.quantity = quantity;
    selection.hours = hours;
    selection.extras = std::move(extras);
    selection.cost = std::move(cost);
    return selection;
}

// Keeps the list order, so a comparison also checks where a selection ended up.
QStringList idsOf(const QList<ItemSelection> &selections)
{
    QStringList ids;
    for (const ItemSelection &selection : selections)
        ids << selection.itemId;
    return ids;
}

// Lists each kind from a table of items; one kind can fail; every call is recorded.
class KindCatalog final : public CatalogRepository {
public:
    // A kind without an entry lists as empty, not as a failure.
    QHash<CatalogKind, QList<CatalogItem>> items;
    // Looking up a kind that is not in the hash gives a null pointer, which listItems takes as no
    // failure.
    QHash<CatalogKind, FailurePtr> failures;
    struct Call {
        CatalogKind kind;
        int page;
        bool activeOnly;
        std::optional<QString> space;
    };
    // Grows over the whole test; clear it between two reads if only the later one is to be
    // checked.
    QList<Call> calls;

    // The first text argument and the unnamed optional one are ignored. The space is recorded but
    // does not filter the result.
    QCoro::Task<Result<Paged<CatalogItem>>> listItems(QString, CatalogKind kind, PageRequest page, bool activeOnly,
                                                      std::optional<QString>, std::optional<QString> spaceId) override
    {
        // Recorded before the coroutine can suspend or fail, so failing calls are listed too.
        calls << Call{kind, page.page, activeOnly, spaceId};
        co_await afterCurrentStep();
        if (failures.value(kind))
            co_return Err{failures.value(kind)};
        // The server filters to active items when asked; two items a page shows the paging.
        QList<CatalogItem> listed;
        for (const CatalogItem &item : items.value(kind))
            if (!activeOnly || item.details.isActive)
                listed << item;
        Paged<CatalogItem> paged;
        const int perPage = 2;
        // Pages count from 1. With three items, page 2 starts at index 2 and the loop stops at
        // min(3, 4) = 3, giving one item; a page past the end comes back empty.
        const int first = (page.page - 1) * perPage;
        for (int i = first; i < std::min(int(listed.size()), first + perPage); ++i)
            paged.items << listed[i];
        // Rounds up: three items give (3 + 1) / 2 = 2 pages. No items give (0 + 1) / 2 = 0, raised
        // to 1 so that an empty kind still has one page.
        const int pages = std::max(1, int((listed.size() + perPage - 1) / perPage));
        // The total is counted after the active filter, so the same kind can have fewer pages when
        // only active items are asked for.
        paged.meta = PageMeta{page.page, int(listed.size()), pages};
        co_return Ok{std::move(paged)};
    }
    // The catalog read only lists. The writing calls answer with a failure, so a test that reached
    // one would see an error instead of an invented item.
    QCoro::Task<Result<CatalogItem>> createItem(QString, CatalogItemDetails) override { co_return Err{ServerFailure::make()}; }
    QCoro::Task<Result<CatalogItem>> updateItem(QString, CatalogItemDetails) override { co_return Err{ServerFailure::make()}; }
    QCoro::Task<Result<Unit>> deleteItem(QString) override { co_return Err{ServerFailure::make()}; }
    QCoro::Task<Result<CatalogItem>> setImages(QString, QStringList) override { co_return Err{ServerFailure::make()}; }
};

// The counterpart of idsOf for catalog items, again in list order.
QStringList catalogIds(const QList<CatalogItem> &items)
{
    QStringList ids;
    for (const CatalogItem &item : items)
        ids << item.id;
    return ids;
}

// A stored booking with an equipment item, a food menu with extras, a service by the hour, a
// custom addition, outside vendors and cost figures.
Booking costedBooking()
{
    // The figures below belong together. Change one amount and the totals, the costs and the
    // expectations in costOfLines and cards may need to follow.
    Booking booking;
    booking.id = QStringLiteral("b-1");
    // The total cost of the food is the unit cost times the guests: 9000 x 120 = 1080000. The
    // photographer has hours but no cost, and the last item has no kind. The items card shows its
    // rows in this order.
    booking.items = {BookedItem{pick(QStringLiteral("f1"), 1, std::nullopt, {QStringLiteral("Dessert table"), QStringLiteral("Coffee corner")},
                                     LineCost{sarOf(9000), QStringLiteral("Chef Omar")}),
                                QStringLiteral("Royal buffet"), sarOf(1080000), CatalogKind::food},
                     BookedItem{pick(QStringLiteral("e1"), 1), QStringLiteral("Chairs"), sarOf(20000), CatalogKind::equipment},
                     BookedItem{pick(QStringLiteral("s1"), 1, 3), QStringLiteral("Photographer"), std::nullopt, CatalogKind::services},
                     // A second item of the same name: its line still shows the first one's cost.
                     BookedItem{pick(QStringLiteral("e9"), 4), QStringLiteral("Chairs"), sarOf(99900), std::nullopt}};
    // The vendors are a bare count, not booked items, yet they get a row of their own after the
    // items.
    booking.outsideVendors = 2;
    // The addition is matched to its quote line by title, so this title must equal the line's
    // text.
    booking.customAdditions = {CustomAddition{QStringLiteral("Late finish"), sarOf(100000),
                                              LineCost{sarOf(40000), QStringLiteral("Night crew")}, sarOf(40000)}};
    // Items and additions are tied to lines by name alone. "Unknown charge" and "vendors x2" match
    // nothing on purpose and must cost zero.
    booking.lines = {
        QuoteLine{QuoteLineKind::space, QStringLiteral("Crystal Hall"), 1, PricingUnit::flat, sarOf(1500000), sarOf(1500000)},
        QuoteLine{QuoteLineKind::food, QStringLiteral("Royal buffet"), 120, PricingUnit::perGuest, sarOf(25000), sarOf(3000000)},
        QuoteLine{QuoteLineKind::extra, QStringLiteral("Dessert table"), 120, PricingUnit::perGuest, sarOf(1500), sarOf(180000)},
        QuoteLine{QuoteLineKind::equipment, QStringLiteral("Chairs"), 1, PricingUnit::perUnit, sarOf(500), sarOf(500)},
        QuoteLine{QuoteLineKind::customAddition, QStringLiteral("Late finish"), 1, PricingUnit::flat, sarOf(100000), sarOf(100000)},
        QuoteLine{QuoteLineKind::customAddition, QStringLiteral("Unknown charge"), 1, PricingUnit::flat, sarOf(100), sarOf(100)},
        QuoteLine{QuoteLineKind::outsideVendors, QStringLiteral("vendors x2"), 2, PricingUnit::flat, sarOf(50000), sarOf(100000)},
    };
    // The seven lines add up to 4880600. Ten percent off is 488060, leaving 4392540; 15% of that
    // is 658881, which makes 5051421, and 30% of this is 1515426.3, kept as 1515426. A Rate counts
    // hundredths of a percent, so 1000 is 10%.
    booking.totals = QuoteTotals{sarOf(4880600), Rate{1000}, sarOf(488060), Rate{1500}, sarOf(658881), sarOf(5051421),
                                 Rate{3000}, sarOf(1515426)};
    // The first figure is 1080000 + 20000 + 40000, the costs of the food, the first chairs and the
    // late finish. The second is the discounted subtotal less that: 4392540 - 1140000 = 3252540.
    booking.costs = BookingCosts{sarOf(1140000), sarOf(3252540), Rate{2550}};
    return booking;
}

// Qt Test runs each private slot as a test, except init and the slots ending in _data, which
// supply the rows for the slot of the same name. Each test builds its own data and window, so none
// depends on another having run.
class BookingItemsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test and every data row, so the English texts compared below
    // hold even after a row that switched the language.
    void init() { useKitTheme(QStringLiteral("en")); }

    void stepperLimits_data()
    {
        QTest::addColumn<int>("quantity");
        QTest::addColumn<int>("freeCount"); // -1: none
        QTest::addColumn<int>("owned");     // -1: not shown
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("step");
        // The step follows the owned count. The rows with 50 and 49 pin the boundary: 50 still
        // steps by ten, 49 by one.
        QTest::newRow("owned 60 steps by ten") << 0 << -1 << 60 << 60 << 10;
        QTest::newRow("owned 50 steps by ten") << 0 << -1 << 50 << 50 << 10;
        QTest::newRow("owned 49 steps by one") << 0 << -1 << 49 << 49 << 1;
        // With neither an owned nor a free count there is nothing to cap the number, so the fixed
        // ceiling applies.
        QTest::newRow("nothing known: 9999") << 3 << -1 << -1 << 9999 << 1;
        // The free count lowers the maximum from 60 to 2, but the step still comes from the 60
        // owned.
        QTest::newRow("free count caps growth") << 1 << 2 << 60 << 2 << 10;
        // The maximum is the larger of the free count and the present quantity, here max(2, 5) =
        // 5. An item already over the free count can stay or go down, but not up.
        QTest::newRow("more than free may stay") << 5 << 2 << 60 << 5 << 10;
        // A free count of zero is a real limit and differs from no count at all: the maximum is 0,
        // not 9999.
        QTest::newRow("none free") << 0 << 0 << -1 << 0 << 1;
    }
    void stepperLimits()
    {
        QFETCH(int, quantity);
        QFETCH(int, freeCount);
        QFETCH(int, owned);
        QFETCH(int, maximum);
        QFETCH(int, step);
        // Turns the -1 of the table into an absent value, so that zero keeps its meaning as a
        // count.
        const MenuStepLimits limits = menuStepLimits(quantity, freeCount < 0 ? std::nullopt : std::optional<int>(freeCount),
                                                     owned < 0 ? std::nullopt : std::optional<int>(owned));
        // The lower limit is zero on every row, because stepping down to zero is how an item is
        // removed.
        QCOMPARE(limits, (MenuStepLimits{0, maximum, step}));
    }

    void listOperations()
    {
        const VenueCatalog catalog = sampleCatalog();
        // Carried on the first selection to show which operations keep a cost and which drop it.
        const LineCost cost{sarOf(9000), QStringLiteral("Chef Omar")};
        // A selection of an item the catalog does not list stays where it is.
        const QList<ItemSelection> start{pick(QStringLiteral("f1"), 1, std::nullopt, {QStringLiteral("Dessert table")}, cost),
                                         pick(QStringLiteral("gone")), pick(QStringLiteral("p1"))};

        // A second food menu replaces the first at the end; the package and the unknown stay.
        const QList<ItemSelection> food = MenuSelections::choose(start, catalog.value(CatalogKind::food), QStringLiteral("f2"));
        // The old menu is taken out and the new one appended, so f2 does not take the place f1 had
        // at the front.
        QCOMPARE(idsOf(food), QStringList({QStringLiteral("gone"), QStringLiteral("p1"), QStringLiteral("f2")}));
        // The extras and cost of the first menu must not pass to the second, since they belong to
        // another item.
        QCOMPARE(food.last(), pick(QStringLiteral("f2")));
        // "None" clears the kind only.
        QCOMPARE(idsOf(MenuSelections::choose(start, catalog.value(CatalogKind::food), std::nullopt)),
                 QStringList({QStringLiteral("gone"), QStringLiteral("p1")}));
        // The chosen menu pressed again is chosen afresh: no extras, no cost.
        const QList<ItemSelection> again = MenuSelections::choose(start, catalog.value(CatalogKind::food), QStringLiteral("f1"));
        // Read from the end because choosing appends, even when the same id was first in the list
        // before.
        QCOMPARE(again.last(), pick(QStringLiteral("f1")));

        // An extra on and off: back to no extras, quantity and cost kept.
        const QList<ItemSelection> on =
            MenuSelections::switchExtra(start, QStringLiteral("f1"), QStringLiteral("Coffee corner"), true);
        QCOMPARE(MenuSelections::selectedOf(on, QStringLiteral("f1"))->extras,
                 QStringList({QStringLiteral("Dessert table"), QStringLiteral("Coffee corner")}));
        // Starts from the list that holds both extras, so the two calls remove them one after the
        // other.
        QList<ItemSelection> off = MenuSelections::switchExtra(on, QStringLiteral("f1"), QStringLiteral("Coffee corner"), false);
        off = MenuSelections::switchExtra(off, QStringLiteral("f1"), QStringLiteral("Dessert table"), false);
        // The whole selection is compared, so this also shows that the extras end up empty and the
        // cost survives.
        QCOMPARE(*MenuSelections::selectedOf(off, QStringLiteral("f1")), pick(QStringLiteral("f1"), 1, std::nullopt, {}, cost));

        // Counted: a quantity keeps the cost; zero removes.
        const QList<ItemSelection> counted{pick(QStringLiteral("e1"), 10, std::nullopt, {}, cost)};
        QCOMPARE(*MenuSelections::selectedOf(MenuSelections::setQuantity(counted, QStringLiteral("e1"), 20), QStringLiteral("e1")),
                 pick(QStringLiteral("e1"), 20, std::nullopt, {}, cost));
        // A selection with quantity zero must not stay in the list; removal is the only form of
        // none.
        QVERIFY(MenuSelections::setQuantity(counted, QStringLiteral("e1"), 0).isEmpty());
        // Setting a quantity for an id that is not in the list adds it with default values.
        QCOMPARE(MenuSelections::setQuantity({}, QStringLiteral("e2"), 3), QList<ItemSelection>({pick(QStringLiteral("e2"), 3)}));

        // A service by the hour switched on has one hour; another service none.
        const VenueCatalog::mapped_type services = catalog.value(CatalogKind::services);
        // switchItem is given the whole catalog item, not just its id, because the pricing unit
        // decides whether the new selection starts with an hour.
        QCOMPARE(MenuSelections::switchItem({}, services[0], true), QList<ItemSelection>({pick(QStringLiteral("s1"), 1, 1)}));
        QCOMPARE(MenuSelections::switchItem({}, services[1], true), QList<ItemSelection>({pick(QStringLiteral("s2"))}));
        // Only the hours change; the quantity of a service stays 1.
        QCOMPARE(MenuSelections::setHours({pick(QStringLiteral("s1"), 1, 1)}, QStringLiteral("s1"), 5),
                 QList<ItemSelection>({pick(QStringLiteral("s1"), 1, 5)}));
    }

    void pickerControls()
    {
        auto window = makeWindow(640, 900);
        // The layout hands the picker to the window as its parent, so the window deletes it and
        // the test must not.
        auto *picker = new MenuPicker;
        (new QVBoxLayout(window.get()))->addWidget(picker);
        // Each check takes its signal out with takeLast, so the next one cannot read an old
        // emission.
        QSignalSpy changes(picker, &MenuPicker::changed);
        // The shortage is keyed by the item's name, not its id: 2 stage lights are free while 5
        // are selected. The flag after it turns on the owned counts.
        MenuPicker::Inputs inputs{sampleCatalog(), {pick(QStringLiteral("f1")), pick(QStringLiteral("e2"), 5)},
                                  {{QStringLiteral("Stage lights"), 2}}, true, {}};
        picker->setInputs(inputs);
        settle();

        // The chosen menu's chip, and its extras.
        const QList<AppChip *> food = picker->choiceChips(CatalogKind::food);
        // "None" comes first, then the two menus, so a menu's chip index is its catalog position
        // plus one. The inactive menu keeps its chip.
        QCOMPARE(food.size(), 3);
        QVERIFY(!food[0]->isSelected());
        QVERIFY(food[1]->isSelected());
        QVERIFY(food[2]->label().contains(QStringLiteral("No longer offered")));
        QCOMPARE(picker->extraChips(CatalogKind::food).size(), 2);
        // No package is selected, and the "None" chip stands for that state.
        QVERIFY(picker->choiceChips(CatalogKind::packages)[0]->isSelected()); // "None"
        QTest::mouseClick(picker->extraChips(CatalogKind::food)[1], Qt::LeftButton);
        QCOMPARE(changes.size(), 1);
        const auto withExtra = changes.takeLast().at(0).value<QList<ItemSelection>>();
        QCOMPARE(MenuSelections::selectedOf(withExtra, QStringLiteral("f1"))->extras, QStringList{QStringLiteral("Coffee corner")});

        // Equipment owned 60 steps by 10 up to 60; the shortage line caps growth at the quantity.
        AppQuantityStepper *chairs = picker->quantityStepper(QStringLiteral("e1"));
        // The chairs are not in the selection, so the stepper stands at zero: it can go up but not
        // down.
        QVERIFY(chairs->increaseButton()->isEnabled());
        QVERIFY(!chairs->decreaseButton()->isEnabled());
        QTest::mouseClick(chairs->increaseButton(), Qt::LeftButton);
        // One press goes from 0 to 10 because 60 are owned. The item was not selected before, so
        // it is appended.
        QCOMPARE(changes.takeLast().at(0).value<QList<ItemSelection>>().last(), pick(QStringLiteral("e1"), 10));
        // Puts the chairs at their maximum of 60 and leaves the lights at 5, above the 2 that are
        // free.
        inputs.selected = {pick(QStringLiteral("e1"), 60), pick(QStringLiteral("e2"), 5)};
        picker->setInputs(inputs);
        QVERIFY(!picker->quantityStepper(QStringLiteral("e1"))->increaseButton()->isEnabled());
        QVERIFY(picker->detailText(QStringLiteral("e1"))->text().contains(QStringLiteral("60 owned")));
        AppQuantityStepper *lights = picker->quantityStepper(QStringLiteral("e2"));
        QVERIFY(picker->shortageText(QStringLiteral("e2"))->isVisible());
        QCOMPARE(picker->shortageText(QStringLiteral("e2"))->text(), QStringLiteral("Only 2 free at this time"));
        // The maximum is max(2, 5) = 5 and the quantity is already 5, so only the way down is
        // open.
        QVERIFY(!lights->increaseButton()->isEnabled());
        QVERIFY(lights->decreaseButton()->isEnabled());

        // A service by the hour: the switch turns it on with one hour; then the hours and "Remove".
        QVERIFY(!picker->removeButton(QStringLiteral("s1"))->isVisible());
        // Raises the switch's signal directly, without a mouse click, so this checks the picker's
        // response to it and not the switch's own mouse handling.
        Q_EMIT picker->itemSwitch(QStringLiteral("s1"))->toggled(true);
        // The emitted list becomes the next input; the hours stepper and the remove button are
        // checked only after it has gone back through setInputs.
        inputs.selected = changes.takeLast().at(0).value<QList<ItemSelection>>();
        QCOMPARE(inputs.selected.last(), pick(QStringLiteral("s1"), 1, 1));
        picker->setInputs(inputs);
        settle();
        QVERIFY(picker->hoursStepper(QStringLiteral("s1"))->isVisible());
        QVERIFY(!picker->itemSwitch(QStringLiteral("s1"))->isVisible());
        QVERIFY(picker->removeButton(QStringLiteral("s1"))->isVisible());
        QCOMPARE(picker->hoursStepper(QStringLiteral("s1"))->valueText()->text(), QStringLiteral("1 hour"));
        // 24 is the top of the hours range, so the increase button must be off at this value.
        inputs.selected.last().hours = 24;
        picker->setInputs(inputs);
        QVERIFY(!picker->hoursStepper(QStringLiteral("s1"))->increaseButton()->isEnabled());
        QTest::mouseClick(picker->removeButton(QStringLiteral("s1")), Qt::LeftButton);
        // selectedOf gives an empty result for an id that is not in the list, which is how the
        // removal is seen.
        QVERIFY(!MenuSelections::selectedOf(changes.takeLast().at(0).value<QList<ItemSelection>>(), QStringLiteral("s1")));

        // The public flow: no owned counts, counted items by one up to 9999.
        picker->setInputs({sampleCatalog(), {}, {}, false, {}});
        QVERIFY(!picker->detailText(QStringLiteral("e1"))->text().contains(QStringLiteral("owned")));
        QVERIFY(picker->quantityStepper(QStringLiteral("e1"))->increaseButton()->isEnabled());
        QTest::mouseClick(picker->quantityStepper(QStringLiteral("e1"))->increaseButton(), Qt::LeftButton);
        QCOMPARE(changes.takeLast().at(0).value<QList<ItemSelection>>(), QList<ItemSelection>({pick(QStringLiteral("e1"), 1)}));

        // Nothing in the catalog: only the empty text.
        picker->setInputs({VenueCatalog{{CatalogKind::food, {}}}, {}, {}, true, {}});
        QVERIFY(picker->emptyText()->isVisible());
        QVERIFY(picker->choiceChips(CatalogKind::food).isEmpty());
    }

    // The chips quote what the booking will be charged: with a space chosen, its halls' price of
    // the item and of its extras (a combined space at its dearest hall's); without one, or where
    // no hall prices the item, the item's own price.
    void chipsShowTheSpacesPrice_data()
    {
        QTest::addColumn<QStringList>("halls");
        QTest::addColumn<QString>("buffet");
        QTest::addColumn<QString>("dessert");
        QTest::addColumn<QString>("chairs");
        // Without a space the item's own prices apply. They equal those of hall-a, so this row and
        // the next expect the same texts.
        QTest::newRow("no space") << QStringList{} << "SAR 240 / guest"
                                  << "SAR 15 / guest"
                                  << "SAR 5 / item";
        QTest::newRow("the cheaper hall") << QStringList{"hall-a"} << "SAR 240 / guest"
                                          << "SAR 15 / guest"
                                          << "SAR 5 / item";
        QTest::newRow("the dearer hall") << QStringList{"hall-b"} << "SAR 285 / guest"
                                         << "SAR 18 / guest"
                                         << "SAR 6 / item";
        // The dearest price is taken for the item and for its extra: max(240, 285) = 285 and
        // max(15, 18) = 18.
        QTest::newRow("both halls combined") << QStringList{"hall-a", "hall-b"} << "SAR 285 / guest"
                                             << "SAR 18 / guest"
                                             << "SAR 6 / item";
        // No price entry names this hall, so the item's own price is the fallback; it must not
        // show as zero or missing.
        QTest::newRow("a hall pricing nothing") << QStringList{"hall-c"} << "SAR 240 / guest"
                                                << "SAR 15 / guest"
                                                << "SAR 5 / item";
    }
    void chipsShowTheSpacesPrice()
    {
        QFETCH(QStringList, halls);
        QFETCH(QString, buffet);
        QFETCH(QString, dessert);
        QFETCH(QString, chairs);
        VenueCatalog catalog = sampleCatalog();
        QList<CatalogItem> food = catalog.value(CatalogKind::food);
        // The sample menu costs SAR 250, so it is lowered to 240 here to match the table.
        food[0].details.price = {sarOf(24000), PricingUnit::perGuest};
        // Each entry holds the hall, the item's price there and its extras' prices by name. The
        // names must equal those of the extras.
        food[0].details.hallPrices = {HallPrice{QStringLiteral("hall-a"), sarOf(24000), {{QStringLiteral("Dessert table"), sarOf(1500)}}},
                                      HallPrice{QStringLiteral("hall-b"), sarOf(28500), {{QStringLiteral("Dessert table"), sarOf(1800)}}}};
        // value() returned a copy, so the changed list has to be inserted again or the picker
        // would still get the sample prices.
        catalog.insert(CatalogKind::food, food);
        QList<CatalogItem> equipment = catalog.value(CatalogKind::equipment);
        equipment[0].details.hallPrices = {HallPrice{QStringLiteral("hall-a"), sarOf(500), {}},
                                           HallPrice{QStringLiteral("hall-b"), sarOf(600), {}}};
        catalog.insert(CatalogKind::equipment, equipment);

        auto window = makeWindow(640, 900);
        auto *picker = new MenuPicker;
        (new QVBoxLayout(window.get()))->addWidget(picker);
        // The last input is the list of halls that make up the chosen space; an empty list means
        // none is chosen.
        picker->setInputs({catalog, {pick(QStringLiteral("f1"))}, {}, true, halls});
        settle();
        // Index 1 because "None" is chip 0. The extras have no such chip, so the dessert table
        // below is at index 0.
        QCOMPARE(picker->choiceChips(CatalogKind::food)[1]->label(), QStringLiteral("Royal buffet · ") + buffet);
        QCOMPARE(picker->extraChips(CatalogKind::food)[0]->label(), QStringLiteral("Dessert table · ") + dessert);
        // Only the start is compared, because the owned count appears in the same text. The full
        // text is printed if the check fails.
        QVERIFY2(picker->detailText(QStringLiteral("e1"))->text().startsWith(chairs),
                 qPrintable(picker->detailText(QStringLiteral("e1"))->text()));
    }

    void venueCatalogKeepsWhatTheBookingHolds()
    {
        auto repository = std::make_shared<KindCatalog>();
        const VenueCatalog sample = sampleCatalog();
        for (auto it = sample.cbegin(); it != sample.cend(); ++it)
            repository->items.insert(it.key(), it.value());
        // Three services: two pages at two a page.
        repository->items[CatalogKind::services] << catalogItem(QStringLiteral("s3"), QStringLiteral("DJ"), ServiceSpecifics{},
                                                                {sarOf(100), PricingUnit::flat}, false);
        const ListCatalogItems list(repository);

        // A new booking: active items only, every kind present, every page read.
        Settled<Result<VenueCatalog>> fresh = settle(readVenueCatalog(list, {QString(), QStringLiteral("hall-1"), QStringLiteral("v1")}));
        QVERIFY(fresh.ok());
        QVERIFY(fresh.value->isOk());
        const VenueCatalog active = fresh.value->value();
        // Kinds with no items must have a key too, so the result covers the full set of kinds even
        // though the sample fills only four.
        QVERIFY(active.keys() == venueCatalogKinds());
        QCOMPARE(catalogIds(active.value(CatalogKind::food)), QStringList{QStringLiteral("f1")});
        QVERIFY(active.value(CatalogKind::drinks).isEmpty());
        // as_const stops the range loop from detaching the shared Qt list, which would copy it.
        for (const KindCatalog::Call &call : std::as_const(repository->calls)) {
            QVERIFY(call.activeOnly);
            QCOMPARE(call.space, std::optional<QString>(QStringLiteral("hall-1")));
        }

        // Editing a booking that holds the inactive menu: that one is kept, the other inactive
        // items are not; all pages of each kind are read, without a space before one is chosen.
        repository->calls.clear();
        // The keep list is text separated by commas. The empty entry and the unknown id x must do
        // no harm. As an inactive item may be needed, the read asks for all items and drops the
        // unwanted ones itself.
        Settled<Result<VenueCatalog>> kept =
            settle(readVenueCatalog(list, {QStringLiteral("f2,,x"), QString(), QStringLiteral("v1")}));
        QVERIFY(kept.value->isOk());
        QCOMPARE(catalogIds(kept.value->value().value(CatalogKind::food)), QStringList({QStringLiteral("f1"), QStringLiteral("f2")}));
        // The third service was fetched but is inactive and not in the keep list, so it is dropped
        // after the read.
        QCOMPARE(catalogIds(kept.value->value().value(CatalogKind::services)), QStringList({QStringLiteral("s1"), QStringLiteral("s2")}));
        int servicePages = 0;
        for (const KindCatalog::Call &call : std::as_const(repository->calls)) {
            QVERIFY(!call.activeOnly);
            // An empty space id must reach the repository as no value, not as an empty text.
            QVERIFY(!call.space);
            servicePages += call.kind == CatalogKind::services ? 1 : 0;
        }
        // Three services at two a page take two calls; a single call would mean the read stopped
        // after the first page.
        QCOMPARE(servicePages, 2);

        // The first failing kind in the fixed order fails the whole.
        repository->failures.insert(CatalogKind::equipment, ServerFailure::make(QStringLiteral("EQUIP")));
        repository->failures.insert(CatalogKind::drinks, ServerFailure::make(QStringLiteral("DRINKS")));
        Settled<Result<VenueCatalog>> failed = settle(readVenueCatalog(list, {QString(), QString(), QStringLiteral("v1")}));
        QVERIFY(failed.value->isErr());
        // The repository's failure comes through with its type and code, so a caller can still
        // tell the cause.
        QCOMPARE(std::dynamic_pointer_cast<const ServerFailure>(failed.value->failure())->code(), std::optional<QString>(QStringLiteral("DRINKS")));
    }

    void costsEditor()
    {
        auto window = makeWindow(640, 600);
        auto *editor = new ItemCostsEditor;
        (new QVBoxLayout(window.get()))->addWidget(editor);
        QSignalSpy changes(editor, &ItemCostsEditor::changed);
        QHash<QString, CatalogItem> catalog = catalogItemsById(sampleCatalog());
        // Gives the first menu a cost and supplier in the catalog only; its selection has none, so
        // the editor has to fall back on these.
        catalog[QStringLiteral("f1")].details.cost = sarOf(9000);
        catalog[QStringLiteral("f1")].details.supplier = QStringLiteral("Chef Omar");
        const QList<ItemSelection> items{pick(QStringLiteral("f1"), 1, std::nullopt, {QStringLiteral("Dessert table")}),
                                         pick(QStringLiteral("e1"), 20, std::nullopt, {}, LineCost{sarOf(250), QStringLiteral("Rentals")})};
        // The first item relies on the catalog and the second brings its own cost, so both sources
        // are shown side by side.
        editor->setInputs(items, catalog, itemsSar);
        settle();

        // Filled from the catalog item, or from the selection's own cost.
        QCOMPARE(editor->costField(QStringLiteral("f1"))->text(), QStringLiteral("90"));
        QCOMPARE(editor->supplierField(QStringLiteral("f1"))->text(), QStringLiteral("Chef Omar"));
        QCOMPARE(editor->costField(QStringLiteral("e1"))->text(), QStringLiteral("2.50"));
        QCOMPARE(editor->nameText(QStringLiteral("e1"))->text().contains(QStringLiteral("Chairs")), true);

        // Typing 12.5 gives 1250 minor units; the rest of the selection stays.
        editor->costField(QStringLiteral("f1"))->setFocus();
        // Selecting the text first makes the typing replace the 90 instead of adding to it.
        editor->costField(QStringLiteral("f1"))->lineEdit()->selectAll();
        typeText(editor->costField(QStringLiteral("f1"))->lineEdit(), QStringLiteral("12.5"));
        // Typing can emit for each key, with values such as 1 and 12 on the way, so only the last
        // list is compared.
        QList<ItemSelection> next = changes.last().at(0).value<QList<ItemSelection>>();
        // The selection had no cost before. Editing the amount alone also writes the supplier
        // shown from the catalog into it.
        QCOMPARE(next[0], pick(QStringLiteral("f1"), 1, std::nullopt, {QStringLiteral("Dessert table")},
                               LineCost{sarOf(1250), QStringLiteral("Chef Omar")}));
        QCOMPARE(next[1], items[1]);
        // Cleared: a cost without a unit cost.
        editor->costField(QStringLiteral("f1"))->lineEdit()->selectAll();
        QTest::keyClick(editor->costField(QStringLiteral("f1"))->lineEdit(), Qt::Key_Backspace);
        next = changes.last().at(0).value<QList<ItemSelection>>();
        // A cleared field leaves a LineCost with an empty unit cost. That differs from no LineCost
        // at all, and it keeps the supplier.
        QCOMPARE(next[0].cost, std::optional<LineCost>(LineCost{std::nullopt, QStringLiteral("Chef Omar")}));

        // The item leaves and comes back: its text is the one typed, not rewritten.
        editor->costField(QStringLiteral("f1"))->setText(QStringLiteral("33"));
        // Leaves the first item out for one update, so its fields are hidden and then shown again.
        editor->setInputs({items[1]}, catalog, itemsSar);
        QCOMPARE(editor->shownIds(), QStringList{QStringLiteral("e1")});
        editor->setInputs(items, catalog, itemsSar);
        QCOMPARE(editor->shownIds(), QStringList({QStringLiteral("f1"), QStringLiteral("e1")}));
        // The selection passed in has no cost and the catalog says 90, so 33 can only come from
        // the kept field. Refilling it on every update would overwrite what the user typed.
        QCOMPARE(editor->costField(QStringLiteral("f1"))->text(), QStringLiteral("33"));
    }

    void costOfLines()
    {
        const Booking booking = costedBooking();
        // One pair of cost and supplier for each quote line, in line order. A line that matches
        // nothing gives zero and an empty supplier.
        const QList<std::pair<Money, QString>> expected{
            {sarOf(0), QString()},                                  // space
            {sarOf(1080000), QStringLiteral("Chef Omar")},          // item by name
            {sarOf(0), QString()},                                  // extra
            {sarOf(20000), QString()},                              // the first "Chairs"
            {sarOf(40000), QStringLiteral("Night crew")},           // addition by title
            {sarOf(0), QString()},                                  // no such addition
            {sarOf(0), QString()},                                  // outside vendors: no item of that name
        };
        // For the "Chairs" line two items match by name; the first one's 20000 is returned, not
        // the 99900 of the second.
        for (qsizetype i = 0; i < booking.lines.size(); ++i)
            QCOMPARE(costOf(booking, booking.lines[i]), expected[i]);
    }

    void cards()
    {
        auto window = makeWindow(560, 900);
        auto *column = new QVBoxLayout(window.get());
        Booking booking = costedBooking();
        auto *items = new BookingItemsCard(booking);
        auto *costs = new BookingCostsCard(booking);
        column->addWidget(items);
        column->addWidget(costs);
        settle();

        // Items: extras under the food; × 1 for equipment; the hours of a service; vendors last.
        const QList<BookingItemsCard::Row> rows = items->rows();
        // Four booked items and one row for the outside vendors.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0].extras->text(), QStringLiteral("+ Dessert table  + Coffee corner"));
        // Food has no count or hours to show, so the end of its row is hidden although its
        // quantity is 1.
        QVERIFY(!rows[0].end->isVisible());
        QCOMPARE(rows[1].end->text(), QStringLiteral("× 1"));
        // The hours take the place of the quantity for a service.
        QCOMPARE(rows[2].end->text(), QStringLiteral("3 hours"));
        // This item has no kind, and its quantity is shown all the same.
        QCOMPARE(rows[3].end->text(), QStringLiteral("× 4"));
        QCOMPARE(rows[4].end->text(), QStringLiteral("× 2"));
        QCOMPARE(rows[4].name->text(), QStringLiteral("Outside vendors"));

        // Costs: the header, seven lines, the subtotal, the discount; profit in the success tone,
        // the margin 25.5%.
        const QList<BookingCostsCard::Row> lines = costs->rows();
        // Index 0 is the header, 1 to 7 are the quote lines in booking order, 8 is the subtotal
        // and 9 the discount. The indexes below rely on this.
        QCOMPARE(lines.size(), 1 + 7 + 2);
        QVERIFY(lines[3].label->text().contains(QStringLiteral("+ Dessert table")));
        QVERIFY(lines[7].label->text().contains(QStringLiteral("Outside vendors")));
        QVERIFY(lines[2].detail->text().contains(QStringLiteral("Chef Omar")));
        // The percentage comes from the stored rate, where 1000 stands for 10%.
        QCOMPARE(lines[9].label->text(), QStringLiteral("Discount (10%)"));
        QCOMPARE(costs->marginRow()->amountText()->text(), QStringLiteral("25.5%"));
        QVERIFY(costs->isVisible());

        // No discount: no row; no margin: no row; no costs: no card.
        booking.totals.discountAmount = sarOf(0);
        // Only the margin goes. The costs themselves stay, so the card must still be built with
        // its other rows.
        booking.costs->margin.reset();
        costs->setBooking(booking);
        QCOMPARE(costs->rows().size(), 1 + 7 + 1);
        QVERIFY(!costs->marginRow());
        // Without costs the card hides itself, so the code that places it does not have to check
        // for them.
        booking.costs.reset();
        costs->setBooking(booking);
        QVERIFY(!costs->isVisible());
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void pictures()
    {
        QFETCH(QString, language);
        // Set before any widget is built, so they are created under the language of this row.
        useKitTheme(language);
        auto window = makeWindow(1200, 1000, language);
        auto *row = new QHBoxLayout(window.get());
        auto *picker = new MenuPicker;
        // Fills the picker with its less common states: 120 chairs against 60 owned, 5 lights with
        // 2 free, and a service with three hours.
        picker->setInputs({sampleCatalog(),
                           {pick(QStringLiteral("f1"), 1, std::nullopt, {QStringLiteral("Dessert table")}),
                            pick(QStringLiteral("e1"), 120), pick(QStringLiteral("e2"), 5), pick(QStringLiteral("s1"), 1, 3)},
                           {{QStringLiteral("Stage lights"), 2}},
                           true,
                           {}});
        picker->setFixedWidth(560);
        row->addWidget(picker, 0, Qt::AlignTop);
        auto *cards = new QVBoxLayout;
        auto *editor = new ItemCostsEditor;
        // These selections have no costs of their own and the sample catalog has none either, so
        // the editor starts without any figures.
        editor->setInputs({pick(QStringLiteral("f1")), pick(QStringLiteral("e1"), 120)}, catalogItemsById(sampleCatalog()), itemsSar);
        cards->addWidget(editor);
        cards->addWidget(new BookingItemsCard(costedBooking()));
        cards->addWidget(new BookingCostsCard(costedBooking()));
        // Takes up the spare height, so the cards stay together at the top beside the picker.
        cards->addStretch(1);
        row->addLayout(cards, 1);
        fitHeight(window.get(), 1200);
        // The language is part of the name, so the second row does not overwrite the first. The
        // check asks only for a result that is not empty; how the picture looks is not compared.
        QVERIFY(!savePngIn(QStringLiteral("bookings"), window.get(), QStringLiteral("booking_items_") + language).isEmpty());
        // Puts English back for anything that runs after the last row without setting a language
        // first.
        useKitTheme(QStringLiteral("en"));
    }
};

} // namespace

// The class has Q_OBJECT inside a .cpp file, so the generated moc code is included after it;
// without that include its meta-object would be missing when linking.
VELMORA_TEST_CLASS(BookingItemsTest)
#include "booking_items_test.moc"
