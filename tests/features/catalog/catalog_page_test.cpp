// The catalog page against the demo backend: the kind tabs, the search and its reset, paging, the
// badges of the cards, the empty lists, and what a member without the catalog permission sees.

#include "catalog_page_world.h"
#include "features/catalog/presentation/catalog_item_card.h"
#include "features/catalog/presentation/catalog_labels.h"
#include "features/catalog/presentation/catalog_item_form.h"
#include "features/catalog/presentation/catalog_page.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/render_support.h"
#include "i18n/localization/app_formatters.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace velmora;
using namespace velmora::test;

namespace {

QList<CatalogItemCard *> cardsOf(const CatalogPage *page)
{
    QList<CatalogItemCard *> cards;
    if (!page->list())
        return cards;
    for (int i = 0; i < page->list()->itemCount(); ++i) {
        if (auto *card = qobject_cast<CatalogItemCard *>(page->list()->itemView(i)))
            cards.append(card);
    }
    return cards;
}

CatalogItemCard *cardNamed(const CatalogPage *page, const QString &name)
{
    for (CatalogItemCard *card : cardsOf(page)) {
        if (card->item().name() == name)
            return card;
    }
    return nullptr;
}

QStringList badgeTexts(const CatalogItemCard *card)
{
    QStringList texts;
    for (const AppBadge *badge : card->badges())
        texts.append(badge->label());
    return texts;
}

bool showsItems(const CatalogPage *page)
{
    return page->list() && page->list()->shown() == PagedListView::Shown::items && !page->list()->isAppending();
}

void chooseKind(CatalogPage *page, CatalogKind kind)
{
    QTest::mouseClick(page->kindTabs()->tabAt(int(allCatalogKinds().indexOf(kind))), Qt::LeftButton);
}

// Types into the search field and lets its wait end now.
void search(CatalogPage *page, const QString &text)
{
    AppSearchField *field = page->searchField();
    field->setWait(60000);
    typeText(field->lineEdit(), text);
    QVERIFY(field->isWaiting());
    field->setWait(0);
    QTRY_VERIFY(!field->isWaiting());
}

} // namespace

class CatalogPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { AppMotion::setEnabled(true); }

    // The first venue's food, then each kind through its tab; every card carries its badges in
    // order and its price across the halls.
    void kindTabsAndBadges_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("badges");
        // The price text with its amounts (in riyals) written by the formatters in place of %1, %2.
        QTest::addColumn<QString>("price");
        QTest::addColumn<QList<int>>("amounts");
        QTest::addRow("menu with guests") << int(CatalogKind::food) << "Royal Dinner Buffet"
                                          << QStringList{"100–600 guests"} << "%1 to %2 / guest" << QList<int>{240, 285};
        QTest::addRow("inactive menu") << int(CatalogKind::food) << "Ramadan Iftar Menu"
                                       << QStringList{"Inactive", "80–400 guests"} << "%1 to %2 / guest"
                                       << QList<int>{175, 190};
        QTest::addRow("drinks: no kind badge") << int(CatalogKind::drinks) << "Arabic Coffee & Tea Service"
                                               << QStringList{} << "%1 / guest" << QList<int>{15};
        QTest::addRow("partner service") << int(CatalogKind::services) << "Wedding Photography"
                                         << QStringList{"Partner: Lens & Light Studio"} << "%1" << QList<int>{8500};
        QTest::addRow("in-house service") << int(CatalogKind::services) << "Event Coordinator"
                                          << QStringList{"In-house"} << "%1 to %2" << QList<int>{2000, 2500};
        QTest::addRow("package") << int(CatalogKind::packages) << "Royal Wedding Package"
                                 << QStringList{"5 items", "250–600 guests"} << "%1 to %2 / guest"
                                 << QList<int>{480, 520};
        QTest::addRow("equipment") << int(CatalogKind::equipment) << "Gold Chiavari Chairs"
                                   << QStringList{"600 available"} << "%1 / item" << QList<int>{12};
    }
    void kindTabsAndBadges()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QStringList, badges);
        QFETCH(QString, price);
        QFETCH(QList<int>, amounts);
        CatalogWorld w;
        auto *page = new CatalogPage(w.window.get());
        page->resize(w.window->size());
        page->show();
        QTRY_VERIFY(showsItems(page));
        QCOMPARE(page->pageHeader()->subtitleText()->text(), QStringLiteral("Al Noor Palace"));
        if (CatalogKind(kind) != CatalogKind::food) {
            chooseKind(page, CatalogKind(kind));
            QVERIFY(page->kind() == CatalogKind(kind));
            QTRY_VERIFY(cardNamed(page, name));
        }
        CatalogItemCard *card = cardNamed(page, name);
        QVERIFY(card);
        for (CatalogItemCard *each : cardsOf(page))
            QVERIFY(each->item().kind() == CatalogKind(kind));
        QCOMPARE(badgeTexts(card), badges);
        for (int amount : amounts)
            price = price.arg(AppFormatters::of(card).money(Money(amount * 100, w.world.context->requireCurrency())));
        QCOMPARE(card->priceText()->text(), price);
        QVERIFY(!card->isInert());
        QCOMPARE(page->newButton()->label(),
                 CatalogLabels::catalogNewItemLabel(AppLocalizations::of(page), CatalogKind(kind)));
    }

    // Arabic numbers and plural forms on the badges: two components are "عنصران", eleven take the
    // many form; the quantity in Arabic-Indic digits.
    void arabicBadges_data()
    {
        QTest::addColumn<int>("components");
        QTest::addColumn<QString>("badge");
        QTest::addRow("two") << 2 << QStringLiteral("عنصران");
        QTest::addRow("eleven") << 11 << QStringLiteral("١١ عنصرًا");
        QTest::addRow("three") << 3 << QStringLiteral("٣ عناصر");
    }
    void arabicBadges()
    {
        QFETCH(int, components);
        QFETCH(QString, badge);
        useKitTheme(QStringLiteral("ar"));
        auto window = makeWindow(400, 300, QStringLiteral("ar"));
        CatalogItem item;
        item.id = QStringLiteral("pkg");
        item.details.name = QStringLiteral("باقة");
        QStringList ids;
        for (int i = 0; i < components; ++i)
            ids.append(QStringLiteral("c%1").arg(i));
        item.details.specifics = PackageSpecifics{ids, {}, std::nullopt};
        auto *card = new CatalogItemCard(item, {}, window.get());
        QCOMPARE(badgeTexts(card), QStringList{badge});
        // Without photos the card shows the kind's icon; with none to tap it is inert.
        QVERIFY(card->thumbnail()->showsPlaceholder());
        QCOMPARE(card->thumbnail()->placeholderIcon().name(), catalogKindIcon(CatalogKind::packages).name());
        QVERIFY(card->isInert());
        QVERIFY(!card->isTappable());
    }

    // Changing the kind with a search typed shows the whole list of the new kind and an empty field.
    void searchThenKindChange()
    {
        CatalogWorld w;
        auto *page = new CatalogPage(w.window.get());
        page->resize(w.window->size());
        page->show();
        QTRY_VERIFY(showsItems(page));
        search(page, QStringLiteral("  royal "));
        QCOMPARE(page->search(), QStringLiteral("royal"));
        QTRY_VERIFY(showsItems(page) && cardsOf(page).size() == 1);
        QCOMPARE(cardsOf(page).first()->item().name(), QStringLiteral("Royal Dinner Buffet"));

        chooseKind(page, CatalogKind::drinks);
        QCOMPARE(page->search(), QString());
        QCOMPARE(page->searchField()->text(), QString());
        QTRY_VERIFY(showsItems(page) && cardsOf(page).size() == 2);
        for (CatalogItemCard *card : cardsOf(page))
            QVERIFY(card->item().kind() == CatalogKind::drinks);
    }

    // A search that finds nothing says so (never the empty kind's card, never an action); a kind
    // with no items offers to create one, only to a member who may edit.
    void emptyLists_data()
    {
        QTest::addColumn<bool>("mayEdit");
        QTest::addRow("catalog permission") << true;
        QTest::addRow("without it") << false;
    }
    void emptyLists()
    {
        QFETCH(bool, mayEdit);
        CatalogWorld w;
        w.signInAs(memberWith(mayEdit ? QSet<PermissionKey>{PermissionKey::catalog} : QSet<PermissionKey>{}));
        w.changeItems([](QList<QJsonObject> &items) {
            items.removeIf([](const QJsonObject &item) {
                return item.value("venue_id") == "ven-palace" && item.value("kind") == int(CatalogKind::packages);
            });
        });
        auto *page = new CatalogPage(w.window.get());
        page->resize(w.window->size());
        page->show();
        QTRY_VERIFY(showsItems(page));
        search(page, QStringLiteral("nothing like this"));
        QTRY_COMPARE(page->list()->shown(), PagedListView::Shown::empty);
        QCOMPARE(page->emptyView()->titleText()->text(), QStringLiteral("No matches"));
        QCOMPARE(page->emptyView()->messageText()->text(), QStringLiteral("Try a different word or clear the search."));
        QVERIFY(page->emptyView()->actionButton()->isHidden());

        chooseKind(page, CatalogKind::packages);
        QTRY_COMPARE(page->list()->shown(), PagedListView::Shown::empty);
        QCOMPARE(page->emptyView()->titleText()->text(), QStringLiteral("No items in Packages yet"));
        QCOMPARE(page->emptyView()->messageText()->text(),
                 QStringLiteral("Add what this venue offers so sales can build quotes."));
        QCOMPARE(!page->emptyView()->actionButton()->isHidden(), mayEdit);
        QCOMPARE(page->newButton() != nullptr, mayEdit);
    }

    // A member without the catalog permission sees the list, but no create button and inert cards:
    // a click opens nothing.
    void withoutCatalogPermission()
    {
        CatalogWorld w;
        w.signInAs(memberWith({PermissionKey::bookings}));
        auto *page = new CatalogPage(w.window.get());
        page->resize(w.window->size());
        page->show();
        QTRY_VERIFY(showsItems(page));
        QVERIFY(!page->mayEdit());
        QVERIFY(!page->newButton());
        QVERIFY(!cardsOf(page).isEmpty());
        for (CatalogItemCard *card : cardsOf(page)) {
            QVERIFY(card->isInert());
            QVERIFY(!card->isTappable());
        }
        QTest::mouseClick(cardsOf(page).first(), Qt::LeftButton);
        settle();
        QVERIFY(!w.window->findChild<CatalogItemForm *>());

        // The same card opens the form once the member holds the permission.
        w.signInAs(memberWith({PermissionKey::catalog}));
        QTRY_VERIFY(showsItems(page) && !cardsOf(page).isEmpty() && !cardsOf(page).first()->isInert());
        QVERIFY(page->newButton());
        QTest::mouseClick(cardsOf(page).first(), Qt::LeftButton);
        QTRY_VERIFY(w.window->findChild<CatalogItemForm *>());
    }

    // Thirty items a page: the row at the end asks for the next page once it is scrolled into view.
    void paging()
    {
        CatalogWorld w;
        QJsonObject chairs = *w.stored(QStringLiteral("cat-gardens-chairs"));
        for (int i = 0; i < 35; ++i) {
            chairs.insert("id", QStringLiteral("cat-gardens-extra-%1").arg(i));
            chairs.insert("name", QStringLiteral("Spare chair set %1").arg(i, 2, 10, QLatin1Char('0')));
            w.changeItems([&](QList<QJsonObject> &items) { items.append(chairs); });
        }
        w.selectVenue(QStringLiteral("ven-gardens"));
        auto *page = new CatalogPage(w.window.get());
        page->resize(w.window->size());
        page->show();
        page->selectKind(CatalogKind::equipment);
        QTRY_VERIFY(showsItems(page));
        QCOMPARE(page->list()->itemCount(), 30);
        QVERIFY(qobject_cast<LoadMoreRow *>(page->list()->trailingRow()));
        // Scrolled to the end (again as the layout settles), the row asks for page 2.
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        const auto scrolledToTheEnd = [bar, page] {
            bar->setValue(bar->maximum());
            return page->list()->itemCount() == 4 + 35;
        };
        QTRY_VERIFY(scrolledToTheEnd());
        QVERIFY(!page->list()->trailingRow());
    }

    // The venue switcher stands in the page's actions in compact and medium windows only.
    void venueSwitcherByWindowSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("switcher");
        QTest::addRow("compact") << 400 << true;
        QTest::addRow("medium") << 800 << true;
        QTest::addRow("expanded") << 1200 << false;
    }
    void venueSwitcherByWindowSize()
    {
        QFETCH(int, width);
        QFETCH(bool, switcher);
        CatalogWorld w(QStringLiteral("en"), width);
        auto *page = new CatalogPage(w.window.get());
        page->resize(w.window->size());
        page->show();
        QTRY_VERIFY(showsItems(page));
        QCOMPARE(page->venueSwitcher() != nullptr, switcher);
    }

    // A failure to load the venues shows in the header with a retry that loads them again; a
    // failure of the list shows in the list with its own retry.
    void failuresAndRetries()
    {
        CatalogWorld w;
        const demo::DemoFault down = demo::DemoFault::status(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("Down"));
        w.world.demo->backend->failNext("GET", QStringLiteral("/venues"), down);
        auto *page = new CatalogPage(w.window.get());
        page->resize(w.window->size());
        page->show();
        QTRY_COMPARE(page->venueView()->shown(), AsyncView::Shown::error);
        QVERIFY(!page->list());
        QVERIFY(!page->newButton());
        w.world.demo->backend->failNext("GET", QStringLiteral("/catalog-items"), down);
        QTest::mouseClick(page->venueView()->errorView()->actionButton(), Qt::LeftButton);
        QTRY_COMPARE(page->venueView()->shown(), AsyncView::Shown::content);
        QTRY_VERIFY(page->list() && page->list()->shown() == PagedListView::Shown::error);
        QTest::mouseClick(page->list()->errorView()->actionButton(), Qt::LeftButton);
        QTRY_VERIFY(showsItems(page));
        QVERIFY(page->newButton());
    }

    // Refreshing (F5, or pulling past the top) asks for the shown list again and waits for it.
    void refreshReloadsTheList()
    {
        CatalogWorld w;
        auto *page = new CatalogPage(w.window.get());
        page->resize(w.window->size());
        page->show();
        QTRY_VERIFY(showsItems(page));
        const int before = w.writes("GET", QStringLiteral("/catalog-items"));
        w.changeItems([](QList<QJsonObject> &items) {
            items.removeIf([](const QJsonObject &item) { return item.value("id") == "cat-palace-iftar"; });
        });
        page->refresh();
        QVERIFY(page->isRefreshing());
        QTRY_VERIFY(!page->isRefreshing());
        QCOMPARE(w.writes("GET", QStringLiteral("/catalog-items")), before + 1);
        QTRY_VERIFY(showsItems(page) && !cardNamed(page, QStringLiteral("Ramadan Iftar Menu")));
    }

    // An organization without venues: only the "No venue yet" card, no tabs, no list, no create
    // button.
    void noVenueYet()
    {
        CatalogWorld w;
        w.world.demo->backend->store().change(QStringLiteral("venues"), [](QList<QJsonObject> &venues) { venues.clear(); });
        auto *page = new CatalogPage(w.window.get());
        page->resize(w.window->size());
        page->show();
        QTRY_COMPARE(page->venueView()->shown(), AsyncView::Shown::content);
        QVERIFY(page->noVenueCard()->isVisible());
        QCOMPARE(page->noVenueCard()->view()->titleText()->text(), QStringLiteral("No venue yet"));
        QVERIFY(!page->kindTabs()->isVisible());
        QVERIFY(!page->list());
        QVERIFY(!page->newButton());
    }

    // Pictures of the page in both languages, compact and expanded.
    void pictures_data() { addRenderRows(); }
    void pictures()
    {
        const RenderRow row = renderRow();
        CatalogWorld w(row.language, row.width, 900);
        auto *page = new CatalogPage(w.window.get());
        page->resize(w.window->size());
        page->show();
        page->selectKind(CatalogKind::services);
        QTRY_VERIFY(showsItems(page));
        QVERIFY(!savePngIn(QStringLiteral("catalog"), w.window.get(), QStringLiteral("catalog_page") + row.suffix).isEmpty());
    }
};

VELMORA_TEST_CLASS(CatalogPageTest)

#include "catalog_page_test.moc"
