// The inventory page, the stock item page and the two stock sheets, driven as a member would:
// clicks and typing on the real views, over the demo backend through the program's pipeline.

#include "features/inventory/presentation/inventory_state.h"
#include "features/inventory/presentation/stock_forms.h"
#include "platform/async/fire_and_forget.h"
#include "stock_world.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/design_system/app_tone.h"
#include "kit/language/interface_language.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"

#include <QLineEdit>

using namespace velmora;
using namespace velmora::test;

namespace {

// Clicks the middle of a widget with a real mouse event and lets the page settle before the caller
// looks. A failed check returns from this helper alone, so the test records the failure and
// carries on. Results that need an answer from the backend are still awaited by the caller with
// QTRY macros.
void click(QWidget *widget)
{
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

// The row views of a grouped list, inside their grouped rows.
template <typename Tile>
QList<Tile *> rowsOf(const PagedListView *list)
{
    QList<Tile *> tiles;
    // A view that is not a grouped row, or that holds another kind of child, gives a null entry
    // instead of being skipped, so that position i here is still row i of the list.
    for (int i = 0; i < list->itemCount(); ++i) {
        const auto *row = qobject_cast<AppGroupedRow *>(list->itemView(i));
        tiles.append(row ? qobject_cast<Tile *>(row->child()) : nullptr);
    }
    return tiles;
}

QList<StockTile *> tilesOf(const InventoryPage *page)
{
    return rowsOf<StockTile>(page->list());
}

QList<MovementTile *> tilesOf(const StockItemPage *page)
{
    return rowsOf<MovementTile>(page->movements());
}

// The button labelled `label` in the dialog on top of the window.
AppButton *dialogButton(QWidget *window, const QString &label)
{
    // The routes are searched from the last one opened, so a dialog is found before the sheet or
    // page content beneath it.
    const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(window);
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        // A route can still be listed after it has stopped being open, and its buttons must not be
        // found.
        if (!(*it)->isOpen())
            continue;
        for (AppButton *button : (*it)->content()->findChildren<AppButton *>()) {
            if (button->label() == label)
                return button;
        }
    }
    // Null is an ordinary answer here: callers poll with QTRY_VERIFY until the dialog is up.
    return nullptr;
}

QString snackOn(QWidget *host)
{
    const AppSnackBar *snack = AppSnackBar::shownOn(host);
    // No snack bar gives an empty text instead of a null access, so a caller can wait with
    // QTRY_COMPARE until one appears.
    return snack ? snack->message() : QString();
}

// The colour is looked up through the view because it depends on the theme that view is shown in.
QColor errorColour(const QWidget *view)
{
    return AppTones::foregroundOf(AppTone::error, view);
}

// An item built by hand for opening the edit sheet; the demo backend has no record of it. The ids
// in details and the ids in the category and unit lookups have to agree, as the sheet's fields are
// expected to show those names.
StockItem sampleItem(double reorderLevel)
{
    StockItem item;
    item.id = QStringLiteral("stk-sample");
    item.details.venueId = QStringLiteral("ven-palace");
    item.details.name = QStringLiteral("Ice cubes (bag)");
    item.details.category = QStringLiteral("1");
    item.details.unit = QStringLiteral("4");
    item.details.reorderLevel = reorderLevel;
    item.category = Lookup{QStringLiteral("1"), QStringLiteral("Beverages")};
    item.unit = Lookup{QStringLiteral("4"), QStringLiteral("Pack")};
    item.venueName = QStringLiteral("Al Noor Palace");
    item.onHand = 7;
    return item;
}

} // namespace

// Most tests here build a StockWorld at an address, act on the real widgets and read back the
// texts, the router's address or the requests sent. Since the backend answers asynchronously, a
// QTRY macro marks each place where the page has to catch up, and a plain QCOMPARE marks what must
// already hold by then. The tests of single tiles use a bare window instead.
class InventoryPagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test and each data row; for the tile tests, which build no world, it resets
    // an empty pointer.
    void cleanup() { m_world.reset(); }

    // "/inventory?low=1" (the dashboard's link) opens on Low and lists only the items at or below
    // their level, each with its badge and its quantity in the error colour; any other address
    // opens on All stock.
    void theAddressChoosesTheTab_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("low");
        QTest::addColumn<QStringList>("names");
        // Both lists are in the order the page shows them, by name, and the second is the low part
        // of the first.
        const QStringList all{QStringLiteral("Arabic coffee beans"), QStringLiteral("Floor cleaner (5 L)"),
                              QStringLiteral("Linen napkins (ivory)"), QStringLiteral("Mineral water (case of 12)"),
                              QStringLiteral("Orange juice (1 L bottle)"), QStringLiteral("Paper cups (pack of 50)"),
                              QStringLiteral("Scented candles"), QStringLiteral("White tablecloth (round, 3 m)")};
        const QStringList low{QStringLiteral("Arabic coffee beans"), QStringLiteral("Orange juice (1 L bottle)"),
                              QStringLiteral("Paper cups (pack of 50)"), QStringLiteral("Scented candles")};
        QTest::newRow("the module") << QStringLiteral("/inventory") << false << all;
        QTest::newRow("low=1") << QStringLiteral("/inventory?low=1") << true << low;
        // The flag is the exact value 1; any other value, even "true", leaves the page on All
        // stock.
        QTest::newRow("low=true is not the flag") << QStringLiteral("/inventory?low=true") << false << all;
    }
    void theAddressChoosesTheTab()
    {
        QFETCH(QString, location);
        QFETCH(bool, low);
        QFETCH(QStringList, names);
        m_world = std::make_unique<StockWorld>(QStringLiteral("en"), 1000, 900, location);
        auto *page = m_world->page<InventoryPage>();
        QVERIFY(page);
        // Both conditions are needed: the first page may be on screen while the next is still
        // being appended, and the names are compared as a full list.
        QTRY_VERIFY(page->list()->shown() == PagedListView::Shown::items && !page->list()->isAppending());
        QCOMPARE(page->tabs()->selectedIndex(), low ? 1 : 0);
        QCOMPARE(page->pageHeader()->subtitleText()->text(), QStringLiteral("Al Noor Palace"));
        QStringList shown;
        for (const StockTile *tile : tilesOf(page)) {
            // rowsOf() leaves a null entry for an unexpected view, so each tile is checked before
            // it is used.
            QVERIFY(tile);
            shown.append(tile->nameText()->text());
            const bool isLow = tile->item().isLow;
            // On the Low tab each tile has to be low. On All stock both kinds occur, and the two
            // checks below follow the item's own flag.
            QVERIFY(!low || isLow);
            // isVisibleTo asks whether the badge is shown within its tile, whatever the state of
            // the window around it.
            QCOMPARE(tile->lowBadge()->isVisibleTo(tile), isLow);
            // Comparing the two truths covers both directions: a low item has the error colour and
            // any other item does not.
            QCOMPARE(tile->onHandText()->color() == errorColour(tile), isLow);
        }
        // The full lists are compared, so a wrong order fails as well as a missing name.
        QCOMPARE(shown, names);
    }

    // The rows: the category and reorder level under the name, what is on hand with its unit.
    void aRowShowsTheItem()
    {
        m_world = std::make_unique<StockWorld>();
        auto *page = m_world->page<InventoryPage>();
        QTRY_VERIFY(page->list()->shown() == PagedListView::Shown::items && !page->list()->isAppending());
        // The list is ordered by name, which puts the coffee first.
        const StockTile *coffee = tilesOf(page).first();
        QCOMPARE(coffee->nameText()->text(), QStringLiteral("Arabic coffee beans"));
        // The level is written without needless decimals, 5 and not 5.0, while the 4.5 on hand
        // keeps its fraction.
        QCOMPARE(coffee->detailsText()->text(), QStringLiteral("Beverages · Reorder at 5"));
        QCOMPARE(coffee->onHandText()->text(), QStringLiteral("4.5 kilograms"));
        QCOMPARE(coffee->lowBadge()->label(), QStringLiteral("Low"));
    }

    // Choosing Low reloads the list without changing the address; a search narrows it (the empty
    // card then says "No matches"); once the search is cleared the Low tab's own empty text stands.
    void tabsAndSearch()
    {
        m_world = std::make_unique<StockWorld>();
        auto *page = m_world->page<InventoryPage>();
        QTRY_COMPARE(page->list()->itemCount(), 8);
        click(page->tabs()->tabAt(1));
        QTRY_COMPARE(page->list()->itemCount(), 4);
        // The address chooses the tab when the page opens, but choosing a tab does not write back
        // to the address.
        QCOMPARE(m_world->router->location(), QStringLiteral("/inventory"));

        page->searchField()->lineEdit()->setFocus();
        typeText(page->searchField()->lineEdit(), QStringLiteral("  nothing-like-this  "));
        // The list showed four items until now, so the wait is for the empty state that the search
        // answer brings.
        QTRY_COMPARE(page->list()->shown(), PagedListView::Shown::empty);
        QCOMPARE(page->emptyCard()->view()->titleText()->text(), QStringLiteral("No matches"));

        // Clearing the search brings back four items and not eight: the tab stays chosen while the
        // search text comes and goes.
        click(page->searchField()->clearButton());
        QTRY_COMPARE(page->list()->itemCount(), 4);
        // The list has items at this point and the card is not what the list shows, yet its title
        // already follows the tab and the search. The same goes for the title read at the end.
        QCOMPARE(page->emptyCard()->view()->titleText()->text(), QStringLiteral("Nothing is running low"));
        click(page->tabs()->tabAt(0));
        QTRY_COMPARE(page->list()->itemCount(), 8);
        QCOMPARE(page->emptyCard()->view()->titleText()->text(), QStringLiteral("No stock items yet"));
    }

    // A row opens the item's page: the on-hand card (low in the error colour with its badge),
    // the item's notes, its movements newest first; the way back leads to the list.
    void aRowOpensTheItem()
    {
        m_world = std::make_unique<StockWorld>();
        auto *list = m_world->page<InventoryPage>();
        QTRY_VERIFY(list->list()->shown() == PagedListView::Shown::items && !list->list()->isAppending());
        click(tilesOf(list).first());
        QTRY_COMPARE(m_world->router->location(), QStringLiteral("/inventory/stk-palace-coffee"));
        auto *page = m_world->page<StockItemPage>();
        QVERIFY(page);
        // The item arrives after the page has opened, so the texts below are read once the content
        // is up.
        QTRY_COMPARE(page->itemView()->shown(), AsyncView::Shown::content);
        QCOMPARE(page->pageHeader()->titleText()->text(), QStringLiteral("Arabic coffee beans"));
        QCOMPARE(page->pageHeader()->subtitleText()->text(), QStringLiteral("Beverages · Al Noor Palace"));
        QCOMPARE(page->onHandText()->text(), QStringLiteral("4.5 kilograms"));
        // 4.5 on hand is under the level of 5, so the card uses the error colour and shows the
        // badge, just as the row in the list did.
        QCOMPARE(page->onHandText()->color(), errorColour(page));
        QCOMPARE(page->reorderText()->text(), QStringLiteral("Reorder at 5"));
        QVERIFY(page->lowBadge()->isVisibleTo(page));
        QVERIFY(page->notesText()->isVisibleTo(page));
        QVERIFY(page->notesText()->text().contains(QStringLiteral("Lightly roasted with cardamom")));

        // The movements are loaded by their own list and need a wait of their own.
        QTRY_COMPARE(page->movements()->itemCount(), 3);
        const QList<MovementTile *> movements = tilesOf(page);
        QCOMPARE(movements.at(0)->titleText()->text(), QStringLiteral("Used"));
        QCOMPARE(movements.at(0)->changeText()->text(), QStringLiteral("-3.25"));
        // The newest movement's balance is the item's current stock, the 4.5 of the card above.
        QCOMPARE(movements.at(0)->balanceText()->text(), QStringLiteral("Balance 4.5"));
        // The details line carries the reference of the event that used the stock, among other
        // text.
        QVERIFY(movements.at(0)->detailsText()->text().contains(QStringLiteral("BK-1063")));
        QCOMPARE(movements.at(2)->titleText()->text(), QStringLiteral("Bought"));
        QCOMPARE(movements.at(2)->changeText()->text(), QStringLiteral("+12.5"));
        // A gain stands in the success colour; a loss such as the first row does not.
        QCOMPARE(movements.at(2)->changeText()->color(), AppTones::foregroundOf(AppTone::success, page));

        QCOMPARE(page->backButton()->label(), QStringLiteral("Inventory"));
        click(page->backButton());
        QTRY_COMPARE(m_world->router->location(), QStringLiteral("/inventory"));
    }

    // A movement of an event opens that event; any other does nothing.
    void onlyEventMovementsLeadAnywhere()
    {
        m_world = std::make_unique<StockWorld>(QStringLiteral("en"), 1000, 900, QStringLiteral("/inventory/stk-palace-water"));
        auto *page = m_world->page<StockItemPage>();
        QTRY_COMPARE(page->movements()->itemCount(), 5);
        const QList<MovementTile *> movements = tilesOf(page);
        QCOMPARE(movements.at(0)->titleText()->text(), QStringLiteral("Waste"));
        // A waste movement belongs to no event, so its tile takes no taps.
        QVERIFY(!movements.at(0)->isTapEnabled());
        click(movements.at(0));
        // Compared at once and without waiting: click() has already let the page settle, and the
        // address must not have moved.
        QCOMPARE(m_world->router->location(), QStringLiteral("/inventory/stk-palace-water"));
        QVERIFY(movements.at(1)->isTapEnabled());
        click(movements.at(1));
        // The address is built from the event's id, not from the reference the tile shows.
        QTRY_COMPARE(m_world->router->location(), QStringLiteral("/events/bkg-palace-gala"));
    }

    // Record a waste movement: the sheet starts on Bought, Waste asks for a reason; after the
    // write the sheet closes, the page says so, and the on-hand card and the list show the balance.
    void recordWasteAndSeeTheBalance()
    {
        m_world = std::make_unique<StockWorld>(QStringLiteral("en"), 1000, 900, QStringLiteral("/inventory/stk-palace-water"));
        auto *page = m_world->page<StockItemPage>();
        QTRY_COMPARE(page->itemView()->shown(), AsyncView::Shown::content);
        QCOMPARE(page->onHandText()->text(), QStringLiteral("94 boxes"));
        click(page->recordButton());
        auto *form = topOverlay<MovementForm>(m_world->window.get());
        QVERIFY(form);
        // The sheet is headed by the item's name, so the member sees what the movement is for.
        QCOMPARE(form->titleText()->text(), QStringLiteral("Mineral water (case of 12)"));
        QCOMPARE(form->onHandText()->text(), QStringLiteral("94 boxes on hand"));
        QCOMPARE(form->typeTabs()->selectedIndex(), 0);
        QCOMPARE(form->typeTabs()->tabAt(0)->label(), QStringLiteral("Bought"));
        // The label tells whether the note is required: bought stock may go without one, while
        // waste and corrections ask for a reason.
        QCOMPARE(form->noteField()->label(), QStringLiteral("Note (optional)"));
        // The choice between fewer and more has a meaning for a count correction and stays hidden
        // for the other kinds.
        QVERIFY(!form->foundRow()->isVisibleTo(form));

        click(form->typeTabs()->tabAt(1));
        QCOMPARE(form->type(), MovementType::waste);
        QCOMPARE(form->noteField()->label(), QStringLiteral("Reason"));
        // The member types a plain 3; the kind chosen makes it a loss.
        typeText(form->quantityField()->editor(), QStringLiteral("3"));
        typeText(form->noteField()->editor(), QStringLiteral("Dropped crate"));
        click(form->submitButton());

        // The sheet stays open until the write has been answered, so its closing is the sign that
        // the movement went through.
        QTRY_VERIFY(!topOverlay<MovementForm>(m_world->window.get()));
        QCOMPARE(snackOn(page), QStringLiteral("Movement recorded."));
        // 94 - 3 = 91. The card is read with a wait, since the page fetches the item again after
        // the write.
        QTRY_COMPARE(page->onHandText()->text(), QStringLiteral("91 boxes"));
        // The tiles are looked up afresh on each try because the list rebuilds its rows; pointers
        // taken before the write could no longer be used.
        QTRY_COMPARE(tilesOf(page).size(), 6);
        const MovementTile *newest = tilesOf(page).first();
        QCOMPARE(newest->titleText()->text(), QStringLiteral("Waste"));
        QCOMPARE(newest->changeText()->text(), QStringLiteral("-3"));
        QCOMPARE(newest->balanceText()->text(), QStringLiteral("Balance 91"));
        QVERIFY(newest->detailsText()->text().contains(QStringLiteral("Dropped crate")));
    }

    // A count correction: "Found fewer" (the start) records the quantity as a negative correction,
    // "Found more" as a positive one.
    void countCorrection_data()
    {
        QTest::addColumn<bool>("foundMore");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("onHand");
        // Both rows type the same 2, so the chip alone decides the sign: 94 - 2 = 92 and 94 + 2 =
        // 96.
        QTest::newRow("found fewer") << false << QStringLiteral("-2") << QStringLiteral("92 boxes");
        QTest::newRow("found more") << true << QStringLiteral("+2") << QStringLiteral("96 boxes");
    }
    void countCorrection()
    {
        QFETCH(bool, foundMore);
        QFETCH(QString, change);
        QFETCH(QString, onHand);
        m_world = std::make_unique<StockWorld>(QStringLiteral("en"), 1000, 900, QStringLiteral("/inventory/stk-palace-water"));
        auto *page = m_world->page<StockItemPage>();
        QTRY_COMPARE(page->itemView()->shown(), AsyncView::Shown::content);
        click(page->recordButton());
        auto *form = topOverlay<MovementForm>(m_world->window.get());
        click(form->typeTabs()->tabAt(2));
        QCOMPARE(form->type(), MovementType::adjust);
        QVERIFY(form->foundRow()->isVisibleTo(form));
        // Fewer is selected when the row appears, so a member who touches neither chip records a
        // loss.
        QVERIFY(form->fewerChip()->isSelected());
        QCOMPARE(form->noteField()->label(), QStringLiteral("Reason"));
        // The other row leaves the chips alone, which tests the starting choice and not a click on
        // it.
        if (foundMore)
            click(form->moreChip());
        // The two chips exclude each other, so exactly one of them is selected in either row.
        QCOMPARE(form->moreChip()->isSelected(), foundMore);
        QCOMPARE(form->fewerChip()->isSelected(), !foundMore);
        typeText(form->quantityField()->editor(), QStringLiteral("2"));
        typeText(form->noteField()->editor(), QStringLiteral("Monthly count"));
        click(form->submitButton());

        QTRY_VERIFY(!topOverlay<MovementForm>(m_world->window.get()));
        QTRY_COMPARE(page->onHandText()->text(), onHand);
        // The five demo movements and the new one, which stands first.
        QTRY_COMPARE(tilesOf(page).size(), 6);
        QCOMPARE(tilesOf(page).first()->titleText()->text(), QStringLiteral("Count correction"));
        QCOMPARE(tilesOf(page).first()->changeText()->text(), change);
    }

    // The rules show under their fields, with the kit's banner, and nothing is sent; editing one
    // field takes its message away while the others keep theirs.
    void movementRulesShowUnderTheirFields()
    {
        m_world = std::make_unique<StockWorld>(QStringLiteral("en"), 1000, 900, QStringLiteral("/inventory/stk-palace-water"));
        const QDate today = m_world->clock->today();
        // The clock is set to noon before the sheet opens, because the sheet takes its starting
        // date and time from it. At noon the minute added below also stays within the same day.
        m_world->clock->set(QDateTime(today, QTime(12, 0)));
        auto *page = m_world->page<StockItemPage>();
        QTRY_COMPARE(page->itemView()->shown(), AsyncView::Shown::content);
        click(page->recordButton());
        auto *form = topOverlay<MovementForm>(m_world->window.get());
        QCOMPARE(form->dateField()->value(), today);
        QCOMPARE(form->timeField()->value(), LocalTime(12, 0));
        click(form->typeTabs()->tabAt(1));
        // The change is announced by the field's own signal, which stands for choosing a time in
        // its picker and drives the sheet in the same way.
        Q_EMIT form->timeField()->changed(LocalTime(12, 1)); // a minute after now
        // The sheet joins the date and the time field into one moment; both are needed to tell
        // whether it lies in the future.
        QCOMPARE(form->at(), QDateTime(today, QTime(12, 1)));
        click(form->submitButton());

        // Three rules are broken at once: no quantity, waste without a reason, and a time one
        // minute after now, whose message stands under the date field.
        QTRY_VERIFY(!form->quantityField()->error().isEmpty());
        QCOMPARE(form->error(), QStringLiteral("Check the fields marked below."));
        QVERIFY(!form->noteField()->error().isEmpty());
        QVERIFY(!form->dateField()->error().isEmpty());
        // The sheet's own rules stop the save, so the backend has not received a single movement.
        QCOMPARE(m_world->requests("POST", QStringLiteral("/inventory/items/stk-palace-water/movements")), 0);

        typeText(form->quantityField()->editor(), QStringLiteral("1"));
        // No wait is used here: the message goes with the edit itself, before the next save.
        QVERIFY(form->quantityField()->error().isEmpty());
        QVERIFY(!form->noteField()->error().isEmpty());
        QVERIFY(!form->dateField()->error().isEmpty());
    }

    // The date picker offers the days from 365 days before today to today.
    void theDatePickerKeepsToTheLastYear()
    {
        m_world = std::make_unique<StockWorld>(QStringLiteral("en"), 1000, 900, QStringLiteral("/inventory/stk-palace-water"));
        auto *page = m_world->page<StockItemPage>();
        QTRY_COMPARE(page->itemView()->shown(), AsyncView::Shown::content);
        click(page->recordButton());
        auto *form = topOverlay<MovementForm>(m_world->window.get());
        // open() returns the route that holds the picker, so the picker can be reached as its
        // content without searching the window.
        AppOverlayRoute *picker = form->dateField()->open();
        settle();
        auto *dates = qobject_cast<AppDatePicker *>(picker->content());
        QVERIFY(dates);
        const QDate today = m_world->clock->today();
        // The picker starts on the current month, and as today is the last day on offer there is
        // no month after it to turn to.
        QVERIFY(!dates->grid()->canGoForward());
        // This month holds the first day on offer, so nothing lies before it.
        dates->grid()->setMonth(today.addDays(-365));
        QVERIFY(!dates->grid()->canGoBack());
        // 300 days back is 65 days after the first day on offer. That is more than two calendar
        // months, so an earlier month is on offer whatever today's date is.
        dates->grid()->setMonth(today.addDays(-300));
        QVERIFY(dates->grid()->canGoBack());
    }

    // Deleting an item the server refuses (it has movements) shows the server's reason and keeps
    // the page.
    void deleteRefusedWithMovements()
    {
        m_world = std::make_unique<StockWorld>(QStringLiteral("en"), 1000, 900, QStringLiteral("/inventory/stk-palace-water"));
        auto *page = m_world->page<StockItemPage>();
        QTRY_COMPARE(page->itemView()->shown(), AsyncView::Shown::content);
        click(page->deleteButton());
        // The delete button only asks; the request goes out after the dialog's own Delete is
        // clicked.
        QTRY_VERIFY(dialogButton(m_world->window.get(), QStringLiteral("Delete")));
        click(dialogButton(m_world->window.get(), QStringLiteral("Delete")));
        QTRY_COMPARE(snackOn(page), QStringLiteral("This item has movements, so it can’t be deleted."));
        QCOMPARE(m_world->router->location(), QStringLiteral("/inventory/stk-palace-water"));
        // The same page object is still there, so the refusal neither left the page nor built it
        // again.
        QCOMPARE(m_world->page<StockItemPage>(), page);
        // One request did go out, so the refusal shown is the server's answer and not a rule of
        // the page.
        QCOMPARE(m_world->requests("DELETE", QStringLiteral("/inventory/items/stk-palace-water")), 1);
    }

    // An item without movements goes: back to the list, which says so and no longer has it.
    void deleteAnItemWithoutMovements()
    {
        m_world = std::make_unique<StockWorld>(QStringLiteral("en"), 1000, 900, QStringLiteral("/inventory/stk-palace-cups"));
        auto *page = m_world->page<StockItemPage>();
        QTRY_COMPARE(page->itemView()->shown(), AsyncView::Shown::content);
        // The empty list confirms what the test relies on: this item has no movements, so the
        // server lets it go.
        QTRY_COMPARE(page->movements()->shown(), PagedListView::Shown::empty);
        click(page->deleteButton());
        QTRY_VERIFY(dialogButton(m_world->window.get(), QStringLiteral("Delete")));
        click(dialogButton(m_world->window.get(), QStringLiteral("Delete")));
        QTRY_COMPARE(m_world->router->location(), QStringLiteral("/inventory"));
        // The message is looked up on the window here and not on the item's page, because that
        // page has been left by the time it shows.
        QCOMPARE(snackOn(m_world->window.get()), QStringLiteral("Paper cups (pack of 50) deleted."));
        auto *list = m_world->page<InventoryPage>();
        // Eight items less the deleted one.
        QTRY_COMPARE(list->list()->itemCount(), 7);
        for (const StockTile *tile : tilesOf(list))
            QVERIFY(tile->item().id != QStringLiteral("stk-palace-cups"));
    }

    // "Add item": the sheet names the selected venue; an empty save shows every rule under its
    // field; a filled one saves, closes, and the list shows the new item.
    void addAnItem()
    {
        m_world = std::make_unique<StockWorld>();
        auto *page = m_world->page<InventoryPage>();
        // The button has to be enabled first, since a click on a disabled one would open no sheet.
        QTRY_VERIFY(page->addButton()->isEnabled());
        click(page->addButton());
        auto *form = topOverlay<StockItemForm>(m_world->window.get());
        QVERIFY(form);
        QCOMPARE(form->titleText()->text(), QStringLiteral("New stock item"));
        // The sheet names the venue selected on the page, and the test waits for that name to be
        // filled in.
        QTRY_COMPARE(form->keptAtText()->text(), QStringLiteral("Kept at Al Noor Palace"));
        // The two dropdowns are opened further down, which needs their options to be there, so the
        // test waits until both are enabled.
        QTRY_VERIFY(form->categoryField()->field()->isEnabled());
        QTRY_VERIFY(form->unitField()->field()->isEnabled());

        click(form->submitButton());
        QTRY_VERIFY(!form->nameField()->error().isEmpty());
        // The empty level gets a message of its own and is not read as zero.
        QVERIFY(!form->reorderField()->error().isEmpty()); // an empty level is no level
        QCOMPARE(form->error(), QStringLiteral("Check the fields marked below."));
        QCOMPARE(m_world->requests("POST", QStringLiteral("/inventory/items")), 0);

        typeText(form->nameField()->editor(), QStringLiteral("Ice cubes (bag)"));
        QVERIFY(form->nameField()->error().isEmpty());
        // Closing the dropdown's route with a value stands for choosing that option in its list,
        // without a click on the popup. The field then shows the option's name.
        form->categoryField()->field()->open()->close(1); // Beverages
        settle();
        QCOMPARE(form->categoryField()->field()->currentText(), QStringLiteral("Beverages"));
        form->unitField()->field()->open()->close(4); // Pack
        settle();
        typeText(form->reorderField()->editor(), QStringLiteral("12.5"));
        click(form->submitButton());

        QTRY_VERIFY(!topOverlay<StockItemForm>(m_world->window.get()));
        QCOMPARE(snackOn(page), QStringLiteral("Stock item saved."));
        // The eight demo items and the new one; the list reloads by itself after the save.
        QTRY_COMPARE(page->list()->itemCount(), 9);
        // The new item is found by its name, since its place in the list is not what matters here.
        // The flag makes the test fail when no tile has that name and the checks in the loop never
        // ran.
        bool found = false;
        for (const StockTile *tile : tilesOf(page)) {
            if (tile->nameText()->text() == QStringLiteral("Ice cubes (bag)")) {
                found = true;
                QCOMPARE(tile->detailsText()->text(), QStringLiteral("Beverages · Reorder at 12.5"));
                // The sheet asks for no quantity: a new item has nothing on hand until a movement
                // is recorded.
                QCOMPARE(tile->onHandText()->text(), QStringLiteral("0 packs"));
            }
        }
        QVERIFY(found);
    }

    // A level that is not a number stays as typed and is refused with "Enter a number." (an empty
    // one too, never "out of range"), and nothing is sent.
    void aLevelThatIsNotANumberIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        // Many number parsers would accept this as a billion; the level field takes plain digits
        // only.
        QTest::newRow("exponent") << QStringLiteral("1e9");
        // The comma is not read as a decimal point, nor dropped to make 125.
        QTest::newRow("decimal comma") << QStringLiteral("12,5");
    }
    void aLevelThatIsNotANumberIsRefused()
    {
        QFETCH(QString, typed);
        m_world = std::make_unique<StockWorld>();
        // The sheet is opened by its function and not by the page's button, so this test does not
        // depend on when that button is enabled. Its outcome is of no interest here and is let go.
        fireAndForget(showStockItemForm(m_world->page<InventoryPage>()), "the stock item form");
        settle();
        auto *form = topOverlay<StockItemForm>(m_world->window.get());
        QVERIFY(form);
        // With a name given, the name rule is out of the way; the category and unit stay unchosen,
        // as the test looks at the level's message alone.
        typeText(form->nameField()->editor(), QStringLiteral("Ice cubes (bag)"));
        typeText(form->reorderField()->editor(), typed);
        // The field does not filter or correct what is typed, so the member can see the text that
        // the message is about.
        QCOMPARE(form->reorderField()->text(), typed);
        click(form->submitButton());
        QTRY_COMPARE(form->reorderField()->error(), QStringLiteral("Enter a number."));
        // The refusal leaves the typed text in place as well, ready to be corrected.
        QCOMPARE(form->reorderField()->text(), typed);
        QCOMPARE(m_world->requests("POST", QStringLiteral("/inventory/items")), 0);
    }

    // Editing starts from the item: its level as a person would type it, its category and unit.
    void editingStartsFromTheItem_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << 12.0 << QStringLiteral("12");
        QTest::newRow("quarter") << 0.25 << QStringLiteral("0.25");
    }
    void editingStartsFromTheItem()
    {
        QFETCH(double, level);
        QFETCH(QString, shown);
        m_world = std::make_unique<StockWorld>();
        auto *page = m_world->page<InventoryPage>();
        // Passing an item turns the same sheet into an edit sheet: its title is "Stock item"
        // instead of "New stock item", and its fields start filled.
        fireAndForget(showStockItemForm(page, sampleItem(level)), "the stock item form");
        settle();
        auto *form = topOverlay<StockItemForm>(m_world->window.get());
        QCOMPARE(form->titleText()->text(), QStringLiteral("Stock item"));
        // The venue comes from the item that was passed in, so the name stands there without a
        // wait.
        QCOMPARE(form->keptAtText()->text(), QStringLiteral("Kept at Al Noor Palace"));
        QCOMPARE(form->nameField()->text(), QStringLiteral("Ice cubes (bag)"));
        QCOMPARE(form->reorderField()->text(), shown);
        // The names of the category and unit appear once the options have loaded, which the plain
        // text fields above do not depend on.
        QTRY_COMPARE(form->categoryField()->field()->currentText(), QStringLiteral("Beverages"));
        QTRY_COMPARE(form->unitField()->field()->currentText(), QStringLiteral("Pack"));
        // The text in the field reads back as the number it came from, so saving without a change
        // keeps the level: 0.25 is shown as "0.25" and returns as 0.25.
        QCOMPARE(form->details().reorderLevel, level);
    }

    // A failure that one sheet's write left is not the banner of the next sheet.
    void aNewSheetStartsWithoutAnEarlierFailure()
    {
        // The test opens three sheets one after the other on the same page: a movement that fails
        // its rules, an edit, and a second movement. Neither of the later two may show what the
        // first one left.
        m_world = std::make_unique<StockWorld>(QStringLiteral("en"), 1000, 900, QStringLiteral("/inventory/stk-palace-water"));
        auto *page = m_world->page<StockItemPage>();
        QTRY_COMPARE(page->itemView()->shown(), AsyncView::Shown::content);
        click(page->recordButton());
        auto *movement = topOverlay<MovementForm>(m_world->window.get());
        click(movement->typeTabs()->tabAt(1));
        typeText(movement->quantityField()->editor(), QStringLiteral("1"));
        click(movement->submitButton()); // waste without a reason
        QTRY_VERIFY(!movement->noteField()->error().isEmpty());
        click(movement->cancelButton());
        QTRY_VERIFY(!topOverlay<MovementForm>(m_world->window.get()));

        click(page->editButton());
        auto *edit = topOverlay<StockItemForm>(m_world->window.get());
        QVERIFY(edit);
        QVERIFY(edit->error().isEmpty());
        // The banner must be hidden as well as empty, or the sheet would open with a blank strip.
        QVERIFY(!edit->errorBanner()->isVisibleTo(edit));
        click(edit->cancelButton());
        QTRY_VERIFY(!topOverlay<StockItemForm>(m_world->window.get()));
        click(page->recordButton());
        auto *again = topOverlay<MovementForm>(m_world->window.get());
        // The same kind of sheet as the failed one, so both its banner and its field messages have
        // to start clear.
        QVERIFY(again->error().isEmpty());
        QVERIFY(again->noteField()->error().isEmpty());
    }

    // A change of the interface language re-words the page and the open sheet in place, keeping
    // what the member typed and the kind chosen.
    void aLanguageChangeKeepsWhatWasTyped()
    {
        m_world = std::make_unique<StockWorld>(QStringLiteral("en"), 1000, 900, QStringLiteral("/inventory/stk-palace-water"));
        auto *page = m_world->page<StockItemPage>();
        QTRY_COMPARE(page->itemView()->shown(), AsyncView::Shown::content);
        click(page->recordButton());
        auto *form = topOverlay<MovementForm>(m_world->window.get());
        click(form->typeTabs()->tabAt(1));
        typeText(form->quantityField()->editor(), QStringLiteral("5"));

        InterfaceLanguage language;
        // English is applied first so that the step to Arabic below is a change from a known
        // language.
        language.apply(QStringLiteral("en"));
        // The language lives in two places, the window's locale and the interface language, and a
        // switch has to set both.
        m_world->window->setLocale(InterfaceLanguage::localeFor(QStringLiteral("ar")));
        language.apply(QStringLiteral("ar"));
        settle();
        QCOMPARE(page->recordButton()->label(), QStringLiteral("تسجيل حركة"));
        QCOMPARE(page->backButton()->label(), QStringLiteral("المخزون"));
        // The number is re-formatted with Arabic-Indic digits. The text is compared up to the
        // space, which leaves the form of the unit's word to the label tests.
        QVERIFY(page->onHandText()->text().startsWith(QStringLiteral("٩٤ ")));
        QCOMPARE(form->typeTabs()->tabAt(1)->label(), QStringLiteral("هالك"));
        // The tab's label has changed but the chosen kind has not, and the note's label below
        // still follows it.
        QCOMPARE(form->typeTabs()->selectedIndex(), 1);
        QCOMPARE(form->noteField()->label(), QStringLiteral("السبب"));
        QCOMPARE(form->submitButton()->label(), QStringLiteral("تسجيل حركة"));
        // What the member typed is not converted: the 5 keeps the digit it was typed with.
        QCOMPARE(form->quantityField()->text(), QStringLiteral("5"));

        // Switching back shows that the open sheet follows more than one change, and leaves the
        // interface in English.
        m_world->window->setLocale(InterfaceLanguage::localeFor(QStringLiteral("en")));
        language.apply(QStringLiteral("en"));
        settle();
        QCOMPARE(form->noteField()->label(), QStringLiteral("Reason"));
    }

    // The signed change: "+" before a gain (in the success colour), the formatter's minus for a
    // loss, nothing before zero; in Arabic with Arabic-Indic digits.
    void theChangeIsSigned_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("change");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("success");
        QTest::newRow("gain") << QStringLiteral("en") << 3.0 << QStringLiteral("+3") << true;
        QTest::newRow("loss") << QStringLiteral("en") << -2.5 << QStringLiteral("-2.5") << false;
        // Zero is neither a gain nor a loss, so it has no sign and not the success colour.
        QTest::newRow("zero") << QStringLiteral("en") << 0.0 << QStringLiteral("0") << false;
        QTest::newRow("Arabic gain") << QStringLiteral("ar") << 12.0 << QStringLiteral("+١٢") << true;
    }
    void theChangeIsSigned()
    {
        QFETCH(QString, language);
        QFETCH(double, change);
        QFETCH(QString, shown);
        QFETCH(bool, success);
        // A single tile needs no backend, just the theme and a plain window in the row's language.
        useKitTheme(language);
        auto window = makeWindow(400, 120, language);
        StockMovement movement;
        movement.id = QStringLiteral("mov-x");
        movement.type = MovementType::adjust;
        movement.change = change;
        movement.balanceAfter = 10;
        movement.occurredAt = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
        // The window is the tile's parent and deletes it, so the raw pointer needs no clean-up.
        auto *tile = new MovementTile(movement, window.get());
        tile->show();
        settle();
        QCOMPARE(tile->changeText()->text(), shown);
        QCOMPARE(tile->changeText()->color() == AppTones::foregroundOf(AppTone::success, tile), success);
        // The text runs left to right in Arabic too, which keeps the sign in front of the digits:
        // "+١٢".
        QCOMPARE(tile->changeText()->effectiveDirection(), Qt::LeftToRight);
    }

    // A kind this client does not know shows the server's name for it, or "Unknown".
    void anUnknownKindShowsItsName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("named") << QStringLiteral(" Transfer ") << QStringLiteral("Transfer");
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("Unknown");
    }
    void anUnknownKindShowsItsName()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        useKitTheme(QStringLiteral("en"));
        auto window = makeWindow(400, 120);
        StockMovement movement;
        movement.type = MovementType::unknown;
        // The name is passed on with its spaces, as the server might send it; the trimming is the
        // tile's part.
        movement.unknownTypeName = name;
        movement.change = -1;
        movement.balanceAfter = 4;
        movement.occurredAt = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
        auto *tile = new MovementTile(movement, window.get());
        // The tile is read without being shown, because its texts are set when it is built.
        QCOMPARE(tile->titleText()->text(), title);
        QCOMPARE(tile->changeText()->text(), QStringLiteral("-1"));
    }

    // When a movement happened is said in the device's time, not the server's UTC.
    void aMovementsTimeIsTheDevices()
    {
        // In force until the end of the test and set before the tile is built, as the tile works
        // out its local time from the zone of the device.
        const DeviceZone auckland("Pacific/Auckland"); // 13 hours ahead in December
        useKitTheme(QStringLiteral("en"));
        auto window = makeWindow(400, 120);
        StockMovement movement;
        movement.type = MovementType::waste;
        movement.change = -1;
        // The moment is given in UTC, so a real conversion is needed: 15:30 plus 13 hours is
        // 28:30, which is 4:30 AM on the next day, 2 December.
        movement.occurredAt = QDateTime(QDate(2026, 12, 1), QTime(15, 30), Qt::UTC);
        auto *tile = new MovementTile(movement, window.get());
        // Only the start of the line is compared, since other details may follow the time; on a
        // failure the full text is printed.
        QVERIFY2(tile->detailsText()->text().startsWith(QStringLiteral("2 Dec, 4:30 AM")), qPrintable(tile->detailsText()->text()));
    }

private:
    std::unique_ptr<StockWorld> m_world;
};

VELMORA_TEST_CLASS(InventoryPagesTest)
#include "inventory_pages_test.moc"
