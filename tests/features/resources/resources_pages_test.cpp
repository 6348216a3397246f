// The resources page, the resource details page and the "Take out of service" sheet against the
// demo backend, driven as a member would: clicks and typing on the real views, in English and
// Arabic, with pictures of each.

#include "shared/widgets/widget_world.h"
#include "features/bookings/presentation/date_tile.h"
#include "features/resources/data/resource_repository_impl.h"
#include "features/resources/presentation/resource_details_page.h"
#include "features/resources/presentation/resource_providers.h"
#include "features/resources/presentation/resource_state.h"
#include "features/resources/presentation/resources_page.h"
#include "features/resources/presentation/widgets/maintenance_form.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_quantity_stepper.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"
#include "kit/design_system/design_test_support.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/render_support.h"
#include "i18n/localization/app_formatters.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"
#include "kit/widgets/snack_bar.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString roundTables = QStringLiteral("res-palace-round-tables");
const QString kosha = QStringLiteral("res-palace-kosha-stage");

void clickOn(QWidget *widget)
{
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    QVERIFY(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

// The text without the marks that isolate a piece of another direction.
QString withoutFormatMarks(QString text)
{
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return text;
}

ResourceCard *cardNamed(ResourcesPage *page, const QString &id)
{
    for (ResourceCard *card : page->cards()) {
        if (card->resource().id == id)
            return card;
    }
    return nullptr;
}

} // namespace

class ResourcesPagesTest : public QObject {
    Q_OBJECT
private:
    void open(const QString &language, int width = 1200, int height = 860)
    {
        // The program's rows: the resource repository, and the clock in the organization's zone with
        // venue zones loaded through the venue source.
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_window = windowWith(*m_container, language, width, height);
        m_column = new QVBoxLayout(m_window.get());
        m_column->setContentsMargins(0, 0, 0, 0);
    }

    ResourcesPage *showList()
    {
        auto *page = new ResourcesPage([this](const QString &location) { m_visited.append(location); }, m_window.get());
        m_column->addWidget(page);
        settle();
        return page;
    }

    ResourceDetailsPage *showDetails(const QString &id)
    {
        auto *page = new ResourceDetailsPage(id, [this](const QString &location) { m_visited.append(location); }, m_window.get());
        m_column->addWidget(page);
        settle();
        return page;
    }

    MaintenanceForm *openSheet(ResourceDetailsPage *page)
    {
        clickOn(page->takeOutButton());
        const QList<AppOverlayRoute *> routes = AppOverlayRoute::openIn(m_window.get());
        if (routes.isEmpty())
            return nullptr;
        return qobject_cast<MaintenanceForm *>(routes.last()->content());
    }

    int repairPosts(const QString &id) const
    {
        return m_world->demo->backend->count("POST", QStringLiteral("/resources/") + id + QStringLiteral("/maintenance"));
    }

private Q_SLOTS:
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        m_world.reset();
        m_visited.clear();
    }

    // A card's lines stand in its text block in order, the name first (beside the repair badge when
    // units are out of service), the bar between the count and the peak, the line of units at an
    // event only when some are.
    void aResourceCardStandsItsLinesInOrder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("outOfService");
        QTest::addColumn<int>("inUseNow");
        QTest::newRow("English") << "en" << 0 << 0;
        QTest::newRow("English, in repair, at an event") << "en" << 2 << 5;
        QTest::newRow("Arabic") << "ar" << 0 << 5;
        QTest::newRow("Arabic, in repair") << "ar" << 2 << 0;
    }
    void aResourceCardStandsItsLinesInOrder()
    {
        QFETCH(QString, language);
        QFETCH(int, outOfService);
        QFETCH(int, inUseNow);
        useKitTheme(language);
        auto window = makeWindow(420, 400, language);
        Resource resource;
        resource.id = QStringLiteral("res-1");
        resource.name = QStringLiteral("Gold <b>chairs</b>");
        resource.quantityOwned = 40;
        resource.outOfService = outOfService;
        resource.inUseNow = inUseNow;
        resource.peakReserved = 12;
        resource.peakDate = QDate(2027, 3, 21);
        auto *card = new ResourceCard(resource);
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(card, 0, Qt::AlignTop);
        card->setFixedWidth(360);
        settle();

        QCOMPARE(card->nameText(), resource.name);
        QCOMPARE(bool(card->repairBadge()), outOfService > 0);
        QCOMPARE(bool(card->inUseText()), inUseNow > 0);
        AppTextBlock *body = card->body();
        const QStringList shown = body->shownTexts();
        // The name is a run of its own without a badge, plain text either way.
        QCOMPARE(shown.contains(resource.name), outOfService == 0);
        const int countRun = int(shown.indexOf(card->countText()->text()));
        const int peakRun = int(shown.indexOf(card->peakText()->text()));
        QVERIFY(countRun >= 0 && peakRun == countRun + 1);
        const QRect count = body->runRect(countRun);
        const QRect peak = body->runRect(peakRun);
        const QRect bar = card->peakBar()->geometry();
        QVERIFY(count.bottom() < bar.top() && bar.bottom() < peak.top());
        if (inUseNow > 0)
            QVERIFY(body->runRect(peakRun + 1).top() > peak.bottom());
        if (outOfService > 0)
            QVERIFY(card->repairBadge()->mapTo(body, QPoint(0, 0)).y() < count.top());
        useKitTheme(QStringLiteral("en"));
    }

    // The selected venue's equipment as cards: repairs, the count in service, the peak bar held to
    // full when the peak exceeds what is left in service, and the way to each resource's page.
    void theResourcesPage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("chairsBadge");
        QTest::addColumn<QString>("chairsCount");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << "en" << "12 in repair" << "588 of 600 in service" << "Resources";
        QTest::newRow("Arabic") << "ar" << "١٢ قيد الصيانة" << "٥٨٨ من ٦٠٠ في الخدمة" << "الموارد";
    }
    void theResourcesPage()
    {
        QFETCH(QString, language);
        QFETCH(QString, chairsBadge);
        QFETCH(QString, chairsCount);
        QFETCH(QString, title);
        open(language);
        ResourcesPage *page = showList();
        QTRY_COMPARE(page->cards().size(), 5);
        QTRY_COMPARE(page->findChild<AppPageHeader *>()->subtitleText()->text(),
                     language == QStringLiteral("ar") ? QStringLiteral("قصر النور") : QStringLiteral("Al Noor Palace"));
        QCOMPARE(page->findChild<AppPageHeader *>()->titleText()->text(), title);

        ResourceCard *chairs = cardNamed(page, QStringLiteral("res-palace-chiavari"));
        QVERIFY(chairs);
        QVERIFY(chairs->repairBadge());
        QCOMPARE(chairs->repairBadge()->label(), chairsBadge);
        QCOMPARE(chairs->countText()->text(), chairsCount);
        QVERIFY(chairs->peakBar()->value() < 1.0);

        // One LED screen left in service, two booked at once for the wedding: a full bar in the
        // warning colour, never beyond full.
        ResourceCard *screens = cardNamed(page, QStringLiteral("res-palace-led-screen"));
        QVERIFY(screens);
        QCOMPARE(screens->peakBar()->value(), 1.0);
        QCOMPARE(screens->peakBar()->fillColor(), AppTones::foregroundOf(AppTone::warning, screens));
        QCOMPARE(screens->peakText()->color(), AppTones::foregroundOf(AppTone::warning, screens));

        // The round tables: nothing in repair, not fully booked.
        ResourceCard *tables = cardNamed(page, roundTables);
        QVERIFY(!tables->repairBadge());
        QCOMPARE(tables->peakText()->color(), AppColors::color(AppColors::mutedInk));
        QVERIFY(!savePngIn(QStringLiteral("resources"), m_window.get(), QStringLiteral("resources_page_") + language).isEmpty());

        QTest::mouseClick(tables, Qt::LeftButton, {}, tables->rect().center());
        QCOMPARE(m_visited, QStringList{QStringLiteral("/resources/res-palace-round-tables")});
    }

    // The main path: take 2 units out through the sheet, see them in repair on both pages, bring
    // them back.
    void takeOutAndBringBack_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("badge");
        QTest::newRow("English") << "en" << "2 units — Wobbly legs" << "Taken out of service." << "Back in service."
                                 << "2 in repair";
        QTest::newRow("Arabic") << "ar" << "وحدتان — Wobbly legs" << "تم الإخراج من الخدمة." << "عادت إلى الخدمة."
                                << "٢ قيد الصيانة";
    }
    void takeOutAndBringBack()
    {
        QFETCH(QString, language);
        QFETCH(QString, units);
        QFETCH(QString, taken);
        QFETCH(QString, back);
        QFETCH(QString, badge);
        open(language);
        ResourceDetailsPage *page = showDetails(roundTables);
        QTRY_VERIFY(page->takeOutButton()->isEnabled());
        const AppFormatters &formatters = AppFormatters::forLanguage(language);
        QCOMPARE(page->ownedTile()->valueText()->text(), formatters.number(60));
        QCOMPARE(page->outOfServiceTile()->valueText()->text(), formatters.number(0));
        QCOMPARE(page->mostBookedTile()->valueText()->text(), formatters.number(45));
        QVERIFY(page->noRepairsText());
        // The bookings that hold tables: the gala (released) and three ahead, in their order.
        QCOMPARE(page->reservationRows().size(), 4);
        const ReservationRow *gala = page->reservationRows().first();
        QCOMPARE(gala->dateTile()->tone(), AppTone::neutral);
        QVERIFY(gala->detailsText()->text().contains(QStringLiteral("BK-1063")));
        QCOMPARE(page->reservationRows().at(1)->dateTile()->tone(), AppTone::info);
        QVERIFY(!savePngIn(QStringLiteral("resources"), m_window.get(), QStringLiteral("resource_details_") + language).isEmpty());

        MaintenanceForm *sheet = openSheet(page);
        QVERIFY(sheet);
        QCOMPARE(sheet->quantityStepper()->value(), 1);
        QVERIFY(!sheet->quantityStepper()->decreaseButton()->isEnabled());
        QVERIFY(sheet->reasonField()->text().isEmpty());
        QVERIFY(sheet->addReturnButton()->isVisible());
        QVERIFY(!sheet->returnField()->isVisible());
        clickOn(sheet->quantityStepper()->increaseButton());
        QCOMPARE(sheet->quantityStepper()->value(), 2);
        sheet->reasonField()->lineEdit()->setFocus();
        typeText(sheet->reasonField()->lineEdit(), QStringLiteral("Wobbly legs"));
        settle();
        QVERIFY(!savePngIn(QStringLiteral("resources"), m_window.get(), QStringLiteral("take_out_sheet_") + language).isEmpty());
        clickOn(sheet->submitButton());
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        QVERIFY(AppSnackBar::shownOn(page));
        QCOMPARE(AppSnackBar::shownOn(page)->message(), taken);

        QTRY_COMPARE(page->outOfServiceTile()->valueText()->text(), formatters.number(2));
        QCOMPARE(page->maintenanceRows().size(), 1);
        MaintenanceRow *row = page->maintenanceRows().first();
        QCOMPARE(withoutFormatMarks(row->unitsText()->text()), units);
        QVERIFY(row->backButton());
        QVERIFY(!row->returnedBadge());
        QVERIFY(!savePngIn(QStringLiteral("resources"), m_window.get(), QStringLiteral("resource_in_repair_") + language).isEmpty());

        // The list shows the repair too.
        page->hide();
        ResourcesPage *list = showList();
        QTRY_VERIFY(cardNamed(list, roundTables));
        QVERIFY(cardNamed(list, roundTables)->repairBadge());
        QCOMPARE(cardNamed(list, roundTables)->repairBadge()->label(), badge);
        list->hide();
        page->show();
        settle();

        clickOn(page->maintenanceRows().first()->backButton());
        QTRY_COMPARE(page->outOfServiceTile()->valueText()->text(), formatters.number(0));
        QVERIFY(AppSnackBar::shownOn(page));
        QCOMPARE(AppSnackBar::shownOn(page)->message(), back);
        row = page->maintenanceRows().first();
        QVERIFY(!row->backButton());
        QVERIFY(row->returnedBadge());
        QCOMPARE(repairPosts(roundTables), 1);
    }

    // The sheet's own rules: a blank reason stops the save under "Why" with nothing sent; the
    // expected return starts a week ahead, within a year, and clearing it sends none.
    void theSheetChecksBeforeSending()
    {
        open(QStringLiteral("en"));
        ResourceDetailsPage *page = showDetails(roundTables);
        QTRY_VERIFY(page->takeOutButton()->isEnabled());
        MaintenanceForm *sheet = openSheet(page);
        QVERIFY(sheet);
        typeText(sheet->reasonField()->lineEdit(), QStringLiteral("   "));
        clickOn(sheet->submitButton());
        QTRY_COMPARE(sheet->reasonField()->error(), QStringLiteral("This field is required."));
        QVERIFY(sheet->errorBanner()->isVisible());
        QCOMPARE(repairPosts(roundTables), 0);

        const QDate today = m_container->read(clockProvider)->today();
        clickOn(sheet->addReturnButton());
        QVERIFY(sheet->returnField()->isVisible());
        QVERIFY(!sheet->addReturnButton()->isVisible());
        QCOMPARE(sheet->returnField()->value(), today.addDays(7));
        QCOMPARE(sheet->input().untilDate, today.addDays(7));
        clickOn(sheet->returnField()->clearButton());
        QVERIFY(sheet->addReturnButton()->isVisible());
        QCOMPARE(sheet->input().untilDate, std::nullopt);

        // Editing the reason drops its message only.
        sheet->reasonField()->lineEdit()->clear();
        typeText(sheet->reasonField()->lineEdit(), QStringLiteral("Scratched tops"));
        settle();
        QCOMPARE(sheet->reasonField()->error(), QString());
        clickOn(sheet->submitButton());
        QTRY_VERIFY(AppOverlayRoute::openIn(m_window.get()).isEmpty());
        QCOMPARE(repairPosts(roundTables), 1);
        const QJsonObject sent = m_world->demo->backend->store().readCollection(QStringLiteral("resource_maintenance")).last();
        QCOMPARE(sent.value(QStringLiteral("reason")).toString(), QStringLiteral("Scratched tops"));
        QVERIFY(sent.value(QStringLiteral("until_date")).isNull());
    }

    // The one Kosha stage is booked for the wedding: the stepper cannot go past it, and the
    // server's refusal shows on the sheet with what was typed kept.
    void bookedUnitsAreRefusedByTheServer()
    {
        open(QStringLiteral("en"));
        ResourceDetailsPage *page = showDetails(kosha);
        QTRY_VERIFY(page->takeOutButton()->isEnabled());
        MaintenanceForm *sheet = openSheet(page);
        QVERIFY(sheet);
        QVERIFY(!sheet->quantityStepper()->increaseButton()->isEnabled());
        QVERIFY(!sheet->quantityStepper()->decreaseButton()->isEnabled());
        typeText(sheet->reasonField()->lineEdit(), QStringLiteral("Loose panel"));
        clickOn(sheet->submitButton());
        QTRY_VERIFY(sheet->errorBanner()->isVisible());
        QCOMPARE(sheet->error(), QStringLiteral("Only 0 can be taken out: the rest are booked for upcoming events."));
        QCOMPARE(sheet->reasonField()->text(), QStringLiteral("Loose panel"));
        QCOMPARE(AppOverlayRoute::openIn(m_window.get()).size(), 1);
    }

    // A failed "Back in service" tells the member in a snack bar, keeps the repair open, and does
    // not show as the banner of the sheet opened next.
    void aFailedReturnStaysOutOfTheNextSheet()
    {
        open(QStringLiteral("en"));
        ResourceDetailsPage *page = showDetails(QStringLiteral("res-palace-chiavari"));
        QTRY_VERIFY(!page->maintenanceRows().isEmpty());
        m_world->demo->backend->failNext("POST", QStringLiteral("/resources/{id}/maintenance/{recordId}/return"),
                                         demo::DemoFault::status(409, QStringLiteral("MAINTENANCE_ALREADY_RETURNED"),
                                                                 QStringLiteral("These units are already back in service.")));
        clickOn(page->maintenanceRows().first()->backButton());
        QTRY_VERIFY(AppSnackBar::shownOn(page));
        QCOMPARE(AppSnackBar::shownOn(page)->message(), QStringLiteral("These units are already back in service."));
        QVERIFY(page->maintenanceRows().first()->backButton());
        QVERIFY(m_container->read(resourceActionsProvider).failure);

        MaintenanceForm *sheet = openSheet(page);
        QVERIFY(sheet);
        QVERIFY(!sheet->errorBanner()->isVisible());
        QCOMPARE(sheet->error(), QString());
    }

    // Another venue in the switcher loads its equipment; choosing the same venue again asks
    // nothing.
    void theListFollowsTheSelectedVenue()
    {
        open(QStringLiteral("en"));
        ResourcesPage *page = showList();
        QTRY_COMPARE(page->cards().size(), 5);
        const auto listRequests = [this] { return m_world->demo->backend->count("GET", QStringLiteral("/resources")); };
        QCOMPARE(listRequests(), 1);
        m_container->read(selectedVenueIdProvider.notifier()).select(QStringLiteral("ven-gardens"));
        QTRY_VERIFY(cardNamed(page, QStringLiteral("res-gardens-heaters")));
        QCOMPARE(page->cards().size(), 4);
        QCOMPARE(listRequests(), 2);
        // Two of the twelve heaters are in repair and the ten left are all booked for the wedding.
        ResourceCard *heaters = cardNamed(page, QStringLiteral("res-gardens-heaters"));
        QCOMPARE(heaters->countText()->text(), QStringLiteral("10 of 12 in service"));
        QCOMPARE(heaters->peakBar()->value(), 1.0);
        m_container->read(selectedVenueIdProvider.notifier()).select(QStringLiteral("ven-gardens"));
        settle();
        QCOMPARE(listRequests(), 2);
    }

    // More equipment than a page: the first 30 cards and the row that asks for more; brought on
    // screen, it adds the rest after the cards shown (those stay) and goes.
    void manyResourcesShowAPageAtATime()
    {
        open(QStringLiteral("en"));
        demo::DemoStore &store = m_world->demo->backend->store();
        const QList<QJsonObject> &catalog = store.readCollection(QStringLiteral("catalog_items"));
        const auto equipment = std::find_if(catalog.cbegin(), catalog.cend(), [](const QJsonObject &item) {
            return item.value(QStringLiteral("kind")).toInt() == 4
                && item.value(QStringLiteral("venue_id")).toString() == QStringLiteral("ven-palace");
        });
        QVERIFY(equipment != catalog.cend());
        QJsonObject copied = *equipment;
        store.change(QStringLiteral("catalog_items"), [&](QList<QJsonObject> &items) {
            for (int i = 0; i < 40; ++i) {
                copied.insert(QStringLiteral("id"), QStringLiteral("cat-copy-%1").arg(i));
                items.append(copied);
            }
        });
        // Each with its resource link, as the demo data and the catalog give every equipment item.
        store.change(QStringLiteral("resources"), [](QList<QJsonObject> &links) {
            for (int i = 0; i < 40; ++i) {
                links.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("res-copy-%1").arg(i)},
                                         {QStringLiteral("catalog_item_id"), QStringLiteral("cat-copy-%1").arg(i)}});
            }
        });
        ResourcesPage *page = showList();
        QTRY_COMPARE(page->cards().size(), 30);
        QVERIFY(page->moreRow() != nullptr);
        QVERIFY(!page->moreRow()->hasAsked());
        ResourceCard *first = page->cards().first();

        auto *scroll = page->findChild<QScrollArea *>();
        QVERIFY(scroll);
        scroll->ensureWidgetVisible(page->moreRow());
        QTRY_COMPARE(page->cards().size(), 45);
        QCOMPARE(page->cards().first(), first);
        QCOMPARE(page->moreRow(), nullptr);
    }

    // A member without the resources permission is refused by the server.
    void membersWithoutThePermissionAreRefused()
    {
        open(QStringLiteral("en"));
        QVERIFY(m_world->demo->signInAs(QStringLiteral("sales@velmoraevents.com")).isOk());
        ResourceRepositoryImpl repository(std::make_shared<RestResourceRemoteDataSource>(m_world->demo->net->pipeline->api()),
                                          m_world->context);
        const auto listed = settle(repository.listResources(QStringLiteral("ven-palace")));
        QVERIFY(listed.value->isErr());
        QCOMPARE(listed.value->failure()->kind(), FailureKind::forbidden);
        const auto taken = settle(repository.startMaintenance(roundTables, MaintenanceInput{1, QStringLiteral("x"), std::nullopt}));
        QVERIFY(taken.value->isErr());
        QCOMPARE(taken.value->failure()->kind(), FailureKind::forbidden);
        QCOMPARE(repairPosts(roundTables), 1);
    }

    // An unknown resource shows the not-found failure with a retry; "Take out of service" stays off.
    void anUnknownResource()
    {
        open(QStringLiteral("en"));
        ResourceDetailsPage *page = showDetails(QStringLiteral("res-nothing"));
        QTRY_COMPARE(page->detailsView()->shown(), AsyncView::Shown::error);
        QVERIFY(!page->takeOutButton()->isEnabled());
    }

private:
    std::unique_ptr<WidgetWorld> m_world;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    QVBoxLayout *m_column = nullptr;
    QStringList m_visited;
};

VELMORA_TEST_CLASS(ResourcesPagesTest)
#include "resources_pages_test.moc"
