// The catalog item form against the demo backend, opened from the catalog page as a member opens
// it: the fields of each kind, a menu with hall prices and an extra, "Same prices in every hall",
// a package of three components, cost fields by permission, unreadable numbers, and a price for a
// hall the form does not list.

#include "catalog_page_world.h"
#include "features/catalog/presentation/catalog_components_picker.h"
#include "features/catalog/presentation/catalog_item_card.h"
#include "features/catalog/presentation/catalog_item_form.h"
#include "features/catalog/presentation/catalog_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "features/catalog/presentation/catalog_page.h"
#include "features/catalog/presentation/catalog_price_editors.h"
#include "features/halls/presentation/hall_state.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_tag_editor.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/render_support.h"
#include "platform/async/fire_and_forget.h"
#include "kit/widgets/paged_sliver_list.h"

#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace velmora;
using namespace velmora::test;

namespace {

// These tests drive the real catalog page and item form in a window and then check what reached
// the demo backend. CatalogWorld supplies the window, the session and the backend; openPage loads
// a list, openNew or openSaved opens the form from it, and click and type fill it in. After a
// submit, a test waits for the form to close and reads the stored JSON, or, for a refused one,
// checks the error and that nothing was saved. The form fills in stages, so the helpers wait for
// the list and for the halls before they return.
const QString catalogPath = QStringLiteral("/catalog-items");

// Clicks a view once the layout has placed it (views made by a rebuild have no size before).
void click(QWidget *widget)
{
    settle();
    QTest::mouseClick(widget, Qt::LeftButton);
}

// The page of the palace, its list loaded, in the world's window.
CatalogPage *openPage(CatalogWorld &w, CatalogKind kind = CatalogKind::food)
{
    // The window is the page's parent and deletes it, so tests do not free the page.
    auto *page = new CatalogPage(w.window.get());
    page->resize(w.window->size());
    page->show();
    page->selectKind(kind);
    // Waits for the items to show and for paging to stop, so that cards are not added while a test
    // looks for one. A timeout gives a warning and the test goes on to its own checks.
    if (!QTest::qWaitFor([page] {
            return page->list() && page->list()->shown() == PagedListView::Shown::items && !page->list()->isAppending();
        }))
        qWarning("the catalog list did not load");
    return page;
}

// Opens the form for a new item of the page's kind and waits until its halls are priced.
CatalogItemForm *openNew(CatalogWorld &w, CatalogPage *page)
{
    click(page->newButton());
    // The form appears before its halls have loaded, and the hall prices editor exists only once
    // they have, so both are awaited. The form is looked up again on each try because it may not
    // exist yet.
    if (!QTest::qWaitFor([&w] {
            auto *form = w.window->findChild<CatalogItemForm *>();
            return form && form->hallPricesEditor();
        }))
        qWarning("the form did not open with its halls");
    return w.window->findChild<CatalogItemForm *>();
}

// Opens a saved item by clicking the card that shows this name, so the name must be in the page's
// current language and the card in the loaded list.
CatalogItemForm *openSaved(CatalogWorld &w, CatalogPage *page, const QString &name)
{
    for (int i = 0; i < page->list()->itemCount(); ++i) {
        // The cast gives null for a row that is not an item card, and such rows are passed over.
        auto *card = qobject_cast<CatalogItemCard *>(page->list()->itemView(i));
        if (card && card->item().name() == name)
            click(card);
    }
    if (!QTest::qWaitFor([&w] {
            auto *form = w.window->findChild<CatalogItemForm *>();
            return form && form->hallPricesEditor();
        }))
        qWarning("the form did not open with its halls");
    return w.window->findChild<CatalogItemForm *>();
}

// Types into the field without emptying it first. A test that replaces a saved value clears the
// text itself.
void type(AppTextField *field, const QString &text)
{
    field->editor()->setFocus();
    typeText(field->editor(), text);
}

// Returns the price stored for the hall, or -1 when the item has no price there. A price of 0
// therefore stays distinct from a missing hall.
double hallPrice(const QJsonObject &item, const QString &hallId)
{
    for (const QJsonValue &price : item.value("hall_prices").toArray()) {
        if (price.toObject().value("hall_id") == hallId)
            return price.toObject().value("price").toDouble();
    }
    return -1;
}

// Keeps the stored order, so comparing the result also checks the order in which the halls were
// saved.
QStringList hallIds(const QJsonObject &item)
{
    QStringList ids;
    for (const QJsonValue &price : item.value("hall_prices").toArray())
        ids.append(price.toObject().value("hall_id").toString());
    return ids;
}

// Finds the extra by name within one hall's price, and returns -1 when either the hall or the
// extra is missing.
double hallExtraPrice(const QJsonObject &item, const QString &hallId, const QString &extra)
{
    for (const QJsonValue &price : item.value("hall_prices").toArray()) {
        if (price.toObject().value("hall_id") != hallId)
            continue;
        for (const QJsonValue &entry : price.toObject().value("extras").toArray()) {
            const QJsonValue name = entry.toObject().value("name");
            // The name may be stored as plain text or as an object with a text per language.
            // QJsonValue gives an empty result for the wrong type, so trying both forms needs no
            // type check.
            if (name.toString() == extra || name.toObject().value("en").toString() == extra)
                return entry.toObject().value("price").toDouble();
        }
    }
    return -1;
}

} // namespace

// Each test builds its own CatalogWorld on the stack, so its window, page and backend last for
// that test or row alone.
class CatalogFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test and row, so motion that was switched off in one does not stay off for
    // the next.
    void cleanup() { AppMotion::setEnabled(true); }

    // A new item of each kind shows exactly its kind's fields, starts on the kind's first unit,
    // available to book, on booking links by the kind's default, with every active hall on.
    void newItemOfEachKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("onLinks");
        QTest::addColumn<QString>("fields"); // i included, x extras, g guests, p provider, c components, q quantity
        // Letters present mean the field must exist, letters absent mean it must not. Food with
        // "ixg" has included items, extras and a guest limit, and no provider, components or
        // quantity.
        QTest::addRow("food") << int(CatalogKind::food) << int(PricingUnit::perGuest) << true << "ixg";
        QTest::addRow("drinks") << int(CatalogKind::drinks) << int(PricingUnit::perGuest) << true << "ix";
        QTest::addRow("services") << int(CatalogKind::services) << int(PricingUnit::flat) << false << "p";
        QTest::addRow("packages") << int(CatalogKind::packages) << int(PricingUnit::perGuest) << true << "cig";
        QTest::addRow("equipment") << int(CatalogKind::equipment) << int(PricingUnit::perUnit) << false << "q";
    }
    void newItemOfEachKind()
    {
        QFETCH(int, kind);
        QFETCH(int, unit);
        QFETCH(bool, onLinks);
        QFETCH(QString, fields);
        CatalogWorld w;
        CatalogPage *page = openPage(w, CatalogKind(kind));
        CatalogItemForm *form = openNew(w, page);
        QVERIFY(form);
        QCOMPARE(form->titleText()->text(), CatalogLabels::catalogNewItemLabel(AppLocalizations::of(form), CatalogKind(kind)));
        QVERIFY(form->unit() == PricingUnit(unit));
        // The expected label comes from the app's own texts, so the check is that the field shows
        // its unit, not how that unit is worded.
        QCOMPARE(form->unitField()->currentText(), CatalogLabels::pricingUnit(AppLocalizations::of(form), PricingUnit(unit)));
        QVERIFY(form->activeSwitch()->value());
        QCOMPARE(form->bookingLinkSwitch()->value(), onLinks);
        // Compares two booleans, so a surplus field fails just as a missing one does.
        QCOMPARE(form->includedEditor() != nullptr, fields.contains('i'));
        QCOMPARE(form->extrasEditor() != nullptr, fields.contains('x'));
        QCOMPARE(form->limitGuestsSwitch() != nullptr, fields.contains('g'));
        QCOMPARE(form->providerTabs() != nullptr, fields.contains('p'));
        QCOMPARE(form->componentsPicker() != nullptr, fields.contains('c'));
        QCOMPARE(form->quantityField() != nullptr, fields.contains('q'));
        // A new item has neither photos nor delete; the owner sees the cost fields.
        QVERIFY(!form->gallery());
        // The delete control may be absent or merely hidden; both count as not offered.
        QVERIFY(!form->deleteControl() || form->deleteControl()->isHidden());
        QVERIFY(form->costField());
        const QList<AppSwitchTile *> halls = form->hallPricesEditor()->switches();
        // One switch for each hall of the palace, in the order Crystal, Pearl, Terrace. The other
        // tests address halls by these positions.
        QCOMPARE(halls.size(), 3);
        for (AppSwitchTile *hall : halls)
            QVERIFY(hall->value());
    }

    // A menu priced in two of the three halls, with one extra priced in both.
    void createMenuWithTwoHallPricesAndAnExtra()
    {
        CatalogWorld w;
        CatalogPage *page = openPage(w);
        CatalogItemForm *form = openNew(w, page);
        QVERIFY(form);
        type(form->nameField(), QStringLiteral("Wedding Feast"));
        CatalogHallPricesEditor *halls = form->hallPricesEditor();
        click(halls->switches().at(2)); // Garden Terrace off
        QVERIFY(!halls->switches().at(2)->value());
        // A hall that is switched off has no price field at all, so priceField returns null for
        // it. Tests must not type into that position.
        QVERIFY(!halls->priceField(2));
        type(halls->priceField(0), QStringLiteral("250"));
        type(halls->priceField(1), QStringLiteral("300.5"));
        click(form->extrasEditor()->addButton());
        // One new extra adds one price field to each hall that is switched on.
        QCOMPARE(halls->extraPriceFields(0).size(), 1);
        // Until the extra is named, its price fields are labelled by position. Typing the name
        // relabels them at once, as the check after it shows.
        QCOMPARE(halls->extraPriceFields(0).first()->label(), QStringLiteral("Extra 1"));
        type(form->extrasEditor()->nameFields().first(), QStringLiteral("Lamb Ouzi"));
        QCOMPARE(halls->extraPriceFields(0).first()->label(), QStringLiteral("Lamb Ouzi"));
        type(halls->extraPriceFields(0).first(), QStringLiteral("40"));
        type(halls->extraPriceFields(1).first(), QStringLiteral("45"));
        // Closing may delete the form. QPointer turns null when that happens, so the wait below
        // can test it, where the plain pointer would dangle.
        QPointer<CatalogItemForm> open(form);
        click(form->submitButton());
        QTRY_VERIFY(!open || !open->isVisible());

        const std::optional<QJsonObject> saved = w.storedNamed(QStringLiteral("Wedding Feast"));
        QVERIFY(saved);
        // Terrace was switched off and is missing from the save; it is not stored with a zero
        // price.
        QCOMPARE(hallIds(*saved), (QStringList{"hall-crystal", "hall-pearl"}));
        QCOMPARE(hallPrice(*saved, "hall-crystal"), 250.0);
        QCOMPARE(hallPrice(*saved, "hall-pearl"), 300.5);
        QCOMPARE(hallExtraPrice(*saved, "hall-crystal", "Lamb Ouzi"), 40.0);
        QCOMPARE(hallExtraPrice(*saved, "hall-pearl", "Lamb Ouzi"), 45.0);
        // The item's own price is the lowest of its hall prices: of 250 and 300.5, 250. The form
        // has no entry for it here.
        QCOMPARE(saved->value("price").toDouble(), 250.0);
        // The page's list reloads with the new card.
        QTRY_VERIFY([page] {
            // The whole lambda runs again on each try and asks for the list anew, because the
            // reload may replace it or leave none for a moment.
            for (int i = 0; page->list() && i < page->list()->itemCount(); ++i) {
                auto *card = qobject_cast<CatalogItemCard *>(page->list()->itemView(i));
                if (card && card->item().name() == QStringLiteral("Wedding Feast"))
                    return true;
            }
            return false;
        }());
    }

    // The first hall switched on gives its prices to every hall, which all end switched on.
    void samePricesInEveryHall()
    {
        CatalogWorld w;
        CatalogPage *page = openPage(w, CatalogKind::drinks);
        CatalogItemForm *form = openNew(w, page);
        QVERIFY(form);
        type(form->nameField(), QStringLiteral("Lemonade Bar"));
        CatalogHallPricesEditor *halls = form->hallPricesEditor();
        // Added while all three halls are on. Crystal and Terrace are switched off afterwards and
        // must still get the extra's price from the copy.
        click(form->extrasEditor()->addButton());
        type(form->extrasEditor()->nameFields().first(), QStringLiteral("Mint"));
        // With Crystal and Terrace off, Pearl at position 1 is the first hall switched on and so
        // the source of the copy.
        click(halls->switches().at(0)); // Crystal off
        click(halls->switches().at(2)); // Terrace off
        QVERIFY(halls->copyButton()->isEnabled());
        type(halls->priceField(1), QStringLiteral("120"));
        type(halls->extraPriceFields(1).first(), QStringLiteral("9"));
        click(halls->copyButton());
        // Crystal and Terrace had no price field a moment ago. After the copy they are on, and
        // their fields hold Pearl's 120 and its 9 for the extra.
        for (int h = 0; h < 3; ++h) {
            QVERIFY(halls->switches().at(h)->value());
            QCOMPARE(halls->priceField(h)->text(), QStringLiteral("120"));
            QCOMPARE(halls->extraPriceFields(h).first()->text(), QStringLiteral("9"));
        }
        QPointer<CatalogItemForm> open(form);
        click(form->submitButton());
        QTRY_VERIFY(!open || !open->isVisible());
        const std::optional<QJsonObject> saved = w.storedNamed(QStringLiteral("Lemonade Bar"));
        QVERIFY(saved);
        QCOMPARE(hallIds(*saved), (QStringList{"hall-crystal", "hall-pearl", "hall-terrace"}));
        // Checks the stored item as well, since the texts in the fields alone do not show that the
        // copied prices were sent.
        for (const QString &hall : hallIds(*saved)) {
            QCOMPARE(hallPrice(*saved, hall), 120.0);
            QCOMPARE(hallExtraPrice(*saved, hall, "Mint"), 9.0);
        }
    }

    // With every hall off the copy button shows disabled.
    void copyNeedsAHallOn()
    {
        CatalogWorld w;
        CatalogPage *page = openPage(w, CatalogKind::services);
        CatalogItemForm *form = openNew(w, page);
        QVERIFY(form);
        CatalogHallPricesEditor *halls = form->hallPricesEditor();
        for (int h = 0; h < 3; ++h)
            click(halls->switches().at(h));
        // The button has to stay visible and be disabled, so the two states are checked
        // separately.
        QVERIFY(!halls->copyButton()->isHidden());
        QVERIFY(!halls->copyButton()->isEnabled());
        // The tile holds other texts besides this line, so the sentence is searched for among all
        // of them.
        const QList<AppText *> lines = halls->switches().at(0)->findChildren<AppText *>();
        QVERIFY(std::any_of(lines.cbegin(), lines.cend(),
                            [](const AppText *line) { return line->text() == QStringLiteral("Not offered in this hall"); }));
    }

    // A package needs two components: one is refused under the picker, a second tap clears that
    // error, a third makes three, saved in the order chosen.
    void packageFromThreeComponents()
    {
        CatalogWorld w;
        CatalogPage *page = openPage(w, CatalogKind::packages);
        CatalogItemForm *form = openNew(w, page);
        QVERIFY(form);
        type(form->nameField(), QStringLiteral("Engagement Evening"));
        // Prices are filled in for all halls so that the number of components is the one thing
        // wrong with the first submit.
        for (int h = 0; h < 3; ++h)
            type(form->hallPricesEditor()->priceField(h), QStringLiteral("400"));
        CatalogComponentsPicker *picker = form->componentsPicker();
        // The components load after the form has opened, so the test waits for the first chips.
        QTRY_VERIFY(!picker->chips().isEmpty());
        // Finds a chip by its label on each use, so no chip pointer is kept across a click. Null
        // means the picker does not offer the item.
        const auto chip = [picker](const QString &name) -> AppChip * {
            for (AppChip *each : picker->chips()) {
                if (each->label() == name)
                    return each;
            }
            return nullptr;
        };
        QVERIFY(!chip(QStringLiteral("Royal Wedding Package"))); // never a package
        QVERIFY(chip(QStringLiteral("Ramadan Iftar Menu")));      // inactive items are offered
        click(chip(QStringLiteral("Mocktail Bar")));
        QVERIFY(chip(QStringLiteral("Mocktail Bar"))->isSelected());
        click(form->submitButton());
        QTRY_VERIFY(!picker->errorText()->isHidden());
        QCOMPARE(form->errorBanner()->message(), QStringLiteral("Check the fields marked below."));
        // No POST was made, so the form itself refused the package before anything was sent.
        QCOMPARE(w.writes("POST", catalogPath), 0);

        click(chip(QStringLiteral("Zaffa Band")));
        // The error goes away with the second tap, without another submit, because two components
        // are enough.
        QVERIFY(picker->errorText()->isHidden());
        click(chip(QStringLiteral("Gold Chiavari Chairs")));
        // The components come from three kinds, drinks, services and equipment, and stand in the
        // order they were tapped.
        QCOMPARE(form->components(),
                 (QStringList{"cat-palace-mocktails", "cat-palace-zaffa", "cat-palace-chiavari"}));
        QPointer<CatalogItemForm> open(form);
        click(form->submitButton());
        QTRY_VERIFY(!open || !open->isVisible());
        const std::optional<QJsonObject> saved = w.storedNamed(QStringLiteral("Engagement Evening"));
        QVERIFY(saved);
        // Order matters in this comparison: the server must store the components as chosen, not
        // sorted by kind or name.
        QCOMPARE(saved->value("component_ids").toVariant().toStringList(),
                 (QStringList{"cat-palace-mocktails", "cat-palace-zaffa", "cat-palace-chiavari"}));
    }

    // Cost and supplier only for members with the expenses permission; without it the details
    // carry no cost, an empty supplier and no access to write them.
    void costFieldsByPermission_data()
    {
        QTest::addColumn<bool>("expenses");
        QTest::addRow("with expenses") << true;
        QTest::addRow("without") << false;
    }
    void costFieldsByPermission()
    {
        QFETCH(bool, expenses);
        CatalogWorld w;
        // The catalog permission is in both rows, since the member needs it to add an item. The
        // rows differ in the expenses permission alone.
        QSet<PermissionKey> permissions{PermissionKey::catalog};
        if (expenses)
            permissions.insert(PermissionKey::expenses);
        // The member is signed in before the page is opened, so the page and the form are built
        // for these permissions.
        w.signInAs(memberWith(permissions));
        CatalogPage *page = openPage(w, CatalogKind::equipment);
        CatalogItemForm *form = openNew(w, page);
        QVERIFY(form);
        QCOMPARE(form->costAccess(), expenses);
        QCOMPARE(form->costField() != nullptr, expenses);
        // Without the permission the fields do not exist, so the test may type into them only in
        // the row that has it.
        QCOMPARE(form->supplierField() != nullptr, expenses);
        type(form->nameField(), QStringLiteral("Stage Lights"));
        for (int h = 0; h < 3; ++h)
            type(form->hallPricesEditor()->priceField(h), QStringLiteral("150"));
        type(form->quantityField(), QStringLiteral("4"));
        if (expenses) {
            type(form->costField(), QStringLiteral("75"));
            type(form->supplierField(), QStringLiteral("Riyadh Rentals"));
        }
        // Reads the details straight from the form without submitting, so the check is on what the
        // form would send, before the server applies its own rules.
        const std::optional<CatalogItemDetails> details = form->readDetails();
        QVERIFY(details);
        QCOMPARE(details->costAccess, expenses);
        QCOMPARE(details->cost.has_value(), expenses);
        QCOMPARE(details->supplier, expenses ? QStringLiteral("Riyadh Rentals") : QString());
        QCOMPARE(std::get<EquipmentSpecifics>(details->specifics).quantity, 4);
    }

    // An empty or broken number is marked "Enter a number." and nothing is sent; editing the field
    // takes the mark away.
    void unreadableNumbers_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("marked"); // "quantity" or "cost"
        QTest::addRow("quantity empty") << "" << "" << "quantity";
        // A lone decimal point is text but not a number, so it must be marked and not be read as
        // zero or as no cost.
        QTest::addRow("cost only a point") << "3" << "." << "cost";
    }
    void unreadableNumbers()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, cost);
        QFETCH(QString, marked);
        CatalogWorld w;
        CatalogPage *page = openPage(w, CatalogKind::equipment);
        CatalogItemForm *form = openNew(w, page);
        QVERIFY(form);
        type(form->nameField(), QStringLiteral("Spotlights"));
        // Valid hall prices leave the field under test as the reason for the refusal.
        for (int h = 0; h < 3; ++h)
            type(form->hallPricesEditor()->priceField(h), QStringLiteral("10"));
        type(form->quantityField(), quantity);
        type(form->costField(), cost);
        click(form->submitButton());
        settle();
        // The two fields have different types, and the conditional needs one common type, hence
        // the cast of the cost field to AppTextField.
        AppTextField *field = marked == QLatin1String("cost") ? static_cast<AppTextField *>(form->costField())
                                                               : form->quantityField();
        QCOMPARE(field->error(), QStringLiteral("Enter a number."));
        // One unreadable number holds back the whole save, not just its own field.
        QCOMPARE(w.writes("POST", catalogPath), 0);
        type(field, QStringLiteral("5"));
        QCOMPARE(field->error(), QString());
    }

    // A new item's form starts in Name, ready for typing; the description is three lines tall
    // from the start, with nothing to scroll.
    void aNewItemStartsInItsName()
    {
        CatalogWorld w;
        CatalogPage *page = openPage(w, CatalogKind::food);
        CatalogItemForm *form = openNew(w, page);
        QVERIFY(form);
        settle();
        // Focus may arrive a little after the form has opened, so it is awaited instead of checked
        // once.
        QTRY_VERIFY(form->nameField()->editor()->hasFocus());
        AppTextField *description = form->descriptionField();
        const double line = QFontMetricsF(description->textEdit()->font()).lineSpacing();
        QVERIFY(description->box()->height() >= int(3 * line));
        // A scroll bar whose maximum is 0 has nowhere to scroll, so the empty field fits its box
        // completely.
        QCOMPARE(description->textEdit()->verticalScrollBar()->maximum(), 0);
    }

    // A new item saved at once marks the price of every hall switched on.
    void emptyHallPricesAreMarked()
    {
        CatalogWorld w;
        CatalogPage *page = openPage(w, CatalogKind::services);
        CatalogItemForm *form = openNew(w, page);
        QVERIFY(form);
        type(form->nameField(), QStringLiteral("Ushers"));
        click(form->hallPricesEditor()->switches().at(1)); // Pearl off
        click(form->submitButton());
        settle();
        CatalogHallPricesEditor *halls = form->hallPricesEditor();
        QCOMPARE(halls->priceField(0)->error(), QStringLiteral("Enter a number."));
        // A hall that is switched off has no field to mark, so its missing price does not count as
        // an error.
        QVERIFY(!halls->priceField(1));
        QCOMPARE(halls->priceField(2)->error(), QStringLiteral("Enter a number."));
        QCOMPARE(w.writes("POST", catalogPath), 0);
        // Switching a hall forgets every hall mark.
        click(halls->switches().at(1));
        // Crystal is still empty, yet its mark is gone. Hall errors are numbered among the halls
        // switched on: with Pearl off, Terrace is number 1, and with Pearl on it is number 2. A
        // mark kept over the switch would end up on the wrong hall.
        QCOMPARE(halls->priceField(0)->error(), QString());
    }

    // When the form's list of halls lacks a hall the item is priced in (the list is stale), that
    // price is carried into the save unchanged.
    void priceOfAHallMissingFromTheListIsKept()
    {
        WidgetWorld halls;
        QList<Hall> palaceHalls;
        // Two of the palace's three halls. Terrace is left out on purpose, although the saved menu
        // has a price there.
        for (const char *id : {"hall-crystal", "hall-pearl"}) {
            Hall hall;
            hall.id = QString::fromLatin1(id);
            hall.venueId = QStringLiteral("ven-palace");
            hall.details.name = hall.id == QLatin1String("hall-crystal") ? QStringLiteral("Crystal Hall") : QStringLiteral("Pearl Hall");
            palaceHalls.append(hall);
        }
        // The override replaces the palace's halls in this world, so the form gets the short list
        // while the backend still knows all three halls.
        CatalogWorld w(QStringLiteral("en"), 1200, 900,
                       {hallsProvider.overrideMemberWithValue(QStringLiteral("ven-palace"), palaceHalls)});
        CatalogPage *page = openPage(w);
        CatalogItemForm *form = openSaved(w, page, QStringLiteral("Royal Dinner Buffet"));
        QVERIFY(form);
        QCOMPARE(form->titleText()->text(), QStringLiteral("Edit item"));
        // A saved item has a gallery; for a new one this is null.
        QVERIFY(form->gallery());
        QCOMPARE(form->hallPricesEditor()->switches().size(), 2);
        // The saved price of 285.00 is shown without decimals because it is a whole amount.
        QCOMPARE(form->hallPricesEditor()->priceField(0)->text(), QStringLiteral("285"));
        AppTextField *crystal = form->hallPricesEditor()->priceField(0);
        // The field holds 285 and type() does not empty it, so the old text is cleared before 290
        // is typed.
        crystal->setText(QString());
        type(crystal, QStringLiteral("290"));
        QPointer<CatalogItemForm> open(form);
        click(form->submitButton());
        QTRY_VERIFY(!open || !open->isVisible());
        const std::optional<QJsonObject> saved = w.stored(QStringLiteral("cat-palace-royal-dinner"));
        QVERIFY(saved);
        // Halls the form lists come first, and the carried price of Terrace follows them.
        QCOMPARE(hallIds(*saved), (QStringList{"hall-crystal", "hall-pearl", "hall-terrace"}));
        QCOMPARE(hallPrice(*saved, "hall-crystal"), 290.0);
        QCOMPARE(hallPrice(*saved, "hall-terrace"), 240.0);
        // The extras of the carried price are kept too, not just its amount.
        QCOMPARE(hallExtraPrice(*saved, "hall-terrace", "Live kunafa station"), 2800.0);
    }

    // Without a session, or for a session without an organization, the form has no currency to
    // price in: it closes at once instead of opening empty.
    void closesWithoutAnOrganization_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addRow("no session") << false;
        QTest::addRow("platform staff") << true;
    }
    void closesWithoutAnOrganization()
    {
        QFETCH(bool, signedIn);
        CatalogWorld w;
        std::optional<AuthSession> session;
        if (signedIn) {
            // A signed-in session with its organization and role removed, which is what the second
            // row stands for.
            session = demoSession();
            session->organization.reset();
            session->role.reset();
        }
        w.container->read(widgetSessionForTest.notifier()).set(session);
        // The form is opened directly on a plain widget, because the test is about the form's own
        // reaction to the session and does not need the page.
        auto *host = new QWidget(w.window.get());
        host->resize(w.window->size());
        host->show();
        // The call's result is not awaited here. The outcome is read from the overlays of the
        // window instead.
        fireAndForget(showCatalogItemForm(host, std::nullopt, CatalogKind::food, QStringLiteral("ven-palace")), "the form");
        settle();
        QTRY_VERIFY(AppOverlayRoute::openIn(w.window.get()).isEmpty());
        // The form must give up before it asks for the halls, so not one request for them is
        // counted.
        QCOMPARE(w.writes("GET", QStringLiteral("/halls")), 0);
    }

    // A failure of the server shows its sentence at the top; the sheet stays open with every entry.
    void serverFailureKeepsTheSheet()
    {
        CatalogWorld w;
        CatalogPage *page = openPage(w, CatalogKind::services);
        CatalogItemForm *form = openNew(w, page);
        QVERIFY(form);
        type(form->nameField(), QStringLiteral("Ushers"));
        for (int h = 0; h < 3; ++h)
            type(form->hallPricesEditor()->priceField(h), QStringLiteral("300"));
        // Only the next POST to the catalog fails, with this sentence in its answer. The fields
        // are all valid, so the request does go out.
        w.world.demo->backend->failNext("POST", catalogPath,
                                        demo::DemoFault::status(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("The kitchen is closed.")));
        click(form->submitButton());
        QTRY_COMPARE(form->errorBanner()->message(), QStringLiteral("The kitchen is closed."));
        // The sheet stays open, so the form pointer is still good after the submit, unlike in the
        // tests where saving closes it.
        QVERIFY(form->isVisible());
        QCOMPARE(form->nameField()->text(), QStringLiteral("Ushers"));
        QCOMPARE(form->hallPricesEditor()->priceField(2)->text(), QStringLiteral("300"));
        // The failed request left nothing behind in the store.
        QVERIFY(!w.storedNamed(QStringLiteral("Ushers")));
    }

    // Deleting asks first; once confirmed the sheet closes and the page says so.
    void deleteAfterConfirming()
    {
        CatalogWorld w;
        CatalogPage *page = openPage(w, CatalogKind::equipment);
        CatalogItemForm *form = openSaved(w, page, QStringLiteral("Round Tables (10 seats)"));
        QVERIFY(form);
        QPointer<CatalogItemForm> open(form);
        // Emits the form's request to delete directly, which starts the same question without a
        // click on the control.
        Q_EMIT form->deleteRequested();
        AppOverlayRoute *dialog = nullptr;
        // Two overlays are open now, the form's sheet and the question. The question is the route
        // that does not belong to the form, and the lambda runs until it has appeared.
        QTRY_VERIFY((dialog = [&w, form] {
            for (AppOverlayRoute *route : AppOverlayRoute::openIn(w.window.get())) {
                if (route != AppOverlayRoute::of(form))
                    return route;
            }
            // The cast gives both returns of the lambda the same type; a bare nullptr would not
            // match the pointer returned above.
            return static_cast<AppOverlayRoute *>(nullptr);
        }()));
        // Closing the question with true is the answer that confirms; the form's sheet then closes
        // by itself.
        dialog->close(std::any(true));
        QTRY_VERIFY(!open || !open->isVisible());
        QVERIFY(!w.stored(QStringLiteral("cat-palace-round-tables")));
    }

    // Pictures of the form of each kind, in both languages.
    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("item");
        for (const char *language : {"en", "ar"}) {
            // An item id opens that saved item, and an empty one opens a new item's form. The
            // pictures thus cover both, in ten rows: five kinds in two languages.
            QTest::addRow("%s food", language) << QString::fromLatin1(language) << int(CatalogKind::food) << "cat-palace-royal-dinner";
            QTest::addRow("%s drinks", language) << QString::fromLatin1(language) << int(CatalogKind::drinks) << "";
            QTest::addRow("%s services", language) << QString::fromLatin1(language) << int(CatalogKind::services) << "cat-palace-photography";
            QTest::addRow("%s packages", language) << QString::fromLatin1(language) << int(CatalogKind::packages) << "cat-palace-royal-wedding";
            QTest::addRow("%s equipment", language) << QString::fromLatin1(language) << int(CatalogKind::equipment) << "";
        }
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(int, kind);
        QFETCH(QString, item);
        useKitTheme(language);
        // A tall window, so that much of the form fits into the picture of the window too.
        CatalogWorld w(language, 900, 2400);
        CatalogPage *page = openPage(w, CatalogKind(kind));
        CatalogItemForm *form = nullptr;
        if (item.isEmpty()) {
            form = openNew(w, page);
        } else {
            // openSaved looks for the name on the card, which depends on the language, so the id
            // is first turned into the name shown.
            QString name;
            for (int i = 0; i < page->list()->itemCount(); ++i) {
                auto *card = qobject_cast<CatalogItemCard *>(page->list()->itemView(i));
                if (card && card->item().id == item)
                    name = card->item().name();
            }
            form = openSaved(w, page, name);
        }
        QVERIFY(form);
        // Switches on the optional parts, the guest limit and a first extra, so that the picture
        // includes their fields.
        if (form->limitGuestsSwitch() && !form->limitGuestsSwitch()->value())
            click(form->limitGuestsSwitch());
        if (form->extrasEditor() && form->extrasEditor()->nameFields().isEmpty())
            click(form->extrasEditor()->addButton());
        // The chips load later than the form; without the wait the picture could show an empty
        // picker.
        if (form->componentsPicker())
            QTRY_VERIFY(!form->componentsPicker()->chips().isEmpty());
        // The whole form, unscrolled, in one picture.
        form->body()->widget()->adjustSize();
        // The widget inside the scroll area is grabbed, not the area itself, so parts that would
        // be scrolled out of view are in the picture.
        QWidget *content = form->body()->widget();
        // The kind's name is the part of toString() after the first dot. With the language added,
        // no two rows write to the same file.
        const QString name = QStringLiteral("catalog_form_%1_%2").arg(toString(CatalogKind(kind)).section('.', 1), language);
        settle();
        // An empty result means that no picture was written, and that alone fails the test. How
        // the form looks is not compared here.
        QVERIFY(!writePicture(content->grab().toImage(), QStringLiteral("catalog"), name).isEmpty());
        QVERIFY(!savePngIn(QStringLiteral("catalog"), w.window.get(), name + QStringLiteral("_window")).isEmpty());
    }
};

VELMORA_TEST_CLASS(CatalogFormTest)

#include "catalog_form_test.moc"
