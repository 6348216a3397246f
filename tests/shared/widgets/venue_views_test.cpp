// The venue switcher, the venue chips and the finance filter on the demo venues, driven as a member
// would: through clicks on the real views, over the demo backend.

#include "shared/state/finance_space.h"
#include "shared/widgets/finance_venue_filter.h"
#include "shared/widgets/venue_switcher.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_chip_row.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_overlay.h"
#include "widget_world.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

QStringList labelsOf(const QList<AppChip *> &chips)
{
    QStringList labels;
    for (const AppChip *chip : chips)
        labels.append(chip->label());
    return labels;
}

QList<bool> selectionOf(const QList<AppChip *> &chips)
{
    QList<bool> selected;
    for (const AppChip *chip : chips)
        selected.append(chip->isSelected());
    return selected;
}

VenueSummary demoVenue(const char *id, const char *name)
{
    VenueSummary venue;
    venue.id = QString::fromLatin1(id);
    venue.name = QString::fromLatin1(name);
    return venue;
}

void click(QWidget *widget)
{
    QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

} // namespace

class VenueViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_world = std::make_unique<WidgetWorld>();
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_window = windowWith(*m_container);
        m_column = new QVBoxLayout(m_window.get());
    }
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        m_world.reset();
    }

    // The first venue until the member picks one; the menu lists every venue, the chosen one
    // checked; choosing selects and stores it.
    void theSwitcherSwitchesVenues()
    {
        auto *switcher = new VenueSwitcher(*m_container);
        m_column->addWidget(switcher);
        QTRY_VERIFY(switcher->showsVenue());
        QCOMPARE(switcher->button()->name(), QStringLiteral("Al Noor Palace"));
        QCOMPARE(switcher->button()->toolTip(), QStringLiteral("Switch venue"));
        QVERIFY(switcher->button()->height() >= 48);
        // Announced as a button named by the venue it shows.
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(switcher->button());
        QVERIFY(node);
        QCOMPARE(node->role(), QAccessible::Button);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Al Noor Palace"));

        click(switcher->button());
        QVERIFY(switcher->menu());
        auto *list = qobject_cast<AppMenuList *>(switcher->menu()->content());
        QVERIFY(list);
        QCOMPARE(list->highlighted(), 0); // the chosen venue
        const int gardens = 8 + AppMenuList::rowHeight + AppMenuList::rowHeight / 2;
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() / 2, gardens));
        QTRY_COMPARE(switcher->button()->name(), QStringLiteral("Al Noor Gardens"));
        QTRY_VERIFY(!switcher->menu()); // closed once its closing motion has run
        QCOMPARE(m_world->preferences->value(selectedVenueStorageKey()), QVariant(QStringLiteral("ven-gardens")));
        QCOMPARE(m_world->venueRequests(), 1);

        // A second tap closes the menu it opened.
        click(switcher->button());
        QVERIFY(switcher->menu());
        QCOMPARE(qobject_cast<AppMenuList *>(switcher->menu()->content())->highlighted(), 1);
        switcher->toggleMenu();
        QTRY_VERIFY(!switcher->menu());
    }

    // On the dashboard, before its answer, the switcher shows nothing and asks for nothing; the
    // carried list shows it without a request.
    void onTheDashboardTheSwitcherWaitsForTheCarriedVenues()
    {
        auto *switcher = new VenueSwitcher(*m_container, true);
        m_column->addWidget(switcher);
        settle();
        QVERIFY(!switcher->showsVenue());
        QVERIFY(!m_container->exists(venueOptionsProvider));
        QCOMPARE(m_world->venueRequests(), 0);

        m_container->read(carriedVenuesProvider.notifier())
            .set({demoVenue("ven-palace", "Al Noor Palace"), demoVenue("ven-gardens", "Al Noor Gardens")});
        QTRY_VERIFY(switcher->showsVenue());
        QCOMPARE(switcher->options().size(), 2);
        QCOMPARE(m_world->venueRequests(), 0);

        // Leaving the dashboard changes nothing once it follows the venues.
        switcher->setWaitForCarried(false);
        QVERIFY(switcher->showsVenue());
    }

    // Waiting on the dashboard does not hide venues another view has already asked for.
    void venuesAskedForElsewhereShowAtOnce()
    {
        auto *chips = new VenueFilterChips(*m_container, std::nullopt, {});
        m_column->addWidget(chips);
        QTRY_VERIFY(chips->isShowing());
        auto *switcher = new VenueSwitcher(*m_container, true);
        m_column->addWidget(switcher);
        QTRY_VERIFY(switcher->showsVenue());
        QCOMPARE(m_world->venueRequests(), 1);
    }

    // A failed venue list shows no switcher and no chips, not an error.
    void aFailedListShowsNothing()
    {
        m_world->demo->backend->failNext("GET", QStringLiteral("/venues"), demo::DemoFault::status(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("Down")), -1);
        auto *switcher = new VenueSwitcher(*m_container);
        auto *chips = new VenueFilterChips(*m_container, std::nullopt, {});
        m_column->addWidget(switcher);
        m_column->addWidget(chips);
        QTRY_VERIFY(m_container->read(venueOptionsProvider).hasError());
        settle();
        QVERIFY(!switcher->showsVenue());
        QVERIFY(!chips->isShowing());
        QCOMPARE(chips->height(), 0);
    }

    // "All venues" and one chip per venue; a tap reports the venue (also the chosen one again); the
    // selection follows what the owner sets.
    void theVenueChipsReportTaps()
    {
        QList<std::optional<QString>> taps;
        auto *chips = new VenueFilterChips(*m_container, std::nullopt,
                                           [&taps](const std::optional<QString> &id) { taps.append(id); });
        m_column->addWidget(chips);
        QTRY_VERIFY(chips->isShowing());
        QCOMPARE(labelsOf(chips->chips()),
                 (QStringList{"All venues", "Al Noor Palace", "Al Noor Gardens", "Al Noor Seaside"}));
        QCOMPARE(selectionOf(chips->chips()), (QList<bool>{true, false, false, false}));

        click(chips->chips()[2]);
        click(chips->chips()[0]);
        chips->setSelected(QStringLiteral("ven-gardens"));
        QCOMPARE(selectionOf(chips->chips()), (QList<bool>{false, false, true, false}));
        click(chips->chips()[2]);
        QCOMPARE(taps, (QList<std::optional<QString>>{QStringLiteral("ven-gardens"), std::nullopt,
                                                      QStringLiteral("ven-gardens")}));
    }

    // A row of hundreds of entries makes a batch of chips past what it shows, the chosen entry's
    // among them whatever its place; scrolling on (by the scroll bar or by the keyboard's focus)
    // makes the next ones in the entries' order, next in the keyboard's order too, until all are
    // made.
    void aLongRowMakesItsChipsAsItShowsThem_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void aLongRowMakesItsChipsAsItShowsThem()
    {
        QFETCH(Qt::LayoutDirection, direction);
        m_window->setLayoutDirection(direction);
        m_window->resize(600, 200);
        QList<FilterChipRow::Entry> entries;
        QStringList labels{QStringLiteral("All venues")};
        for (int i = 1; i <= 300; ++i) {
            entries.append({QStringLiteral("v-%1").arg(i), QStringLiteral("Venue %1").arg(i), AppIcon::venue()});
            labels.append(entries.last().label);
        }
        auto *row = new FilterChipRow(&AppLocalizations::allVenues, AppIcon::business(), {});
        m_column->addWidget(row);
        row->setEntries(entries);
        settle();
        const qsizetype made = row->chips().size();
        QVERIFY(made > 1 && made < labels.size());
        QVERIFY(row->row()->isScrollable());
        QCOMPARE(labelsOf(row->chips()), labels.mid(0, made));

        // The keyboard reaching the last chip made scrolls the row to it: the next batch is made,
        // and the next Tab walks into it.
        AppChip *beforeLast = row->chips()[made - 2];
        beforeLast->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(beforeLast->hasFocus());
        QTest::keyClick(beforeLast, Qt::Key_Tab);
        AppChip *last = row->chips()[made - 1];
        QTRY_VERIFY(last->hasFocus());
        QTRY_VERIFY(row->chips().size() > made);
        settle();
        QTest::keyClick(last, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(row->chips()[made]));

        row->setChosen(QStringLiteral("v-250"));
        QVERIFY(row->chips().size() > 250);
        QList<bool> selected(row->chips().size(), false);
        selected[250] = true;
        QCOMPARE(selectionOf(row->chips()), selected);

        // Scrolled on to the end (by the bar reading left to right, by the keyboard either way),
        // every chip is made.
        QScrollBar *bar = row->row()->scrollArea()->horizontalScrollBar();
        for (int step = 0; step < 100 && row->chips().size() < labels.size(); ++step) {
            if (direction == Qt::LeftToRight)
                bar->setValue(bar->maximum());
            else
                row->chips().last()->setFocus(Qt::TabFocusReason);
            settle();
        }
        QCOMPARE(labelsOf(row->chips()), labels);
    }

    // With one venue the venue chips hide, and the finance filter offers that venue's spaces: the
    // halls, then the combined space.
    void oneVenueShowsOnlyItsSpaces()
    {
        m_container->read(carriedVenuesProvider.notifier()).set({demoVenue("ven-palace", "Al Noor Palace")});
        auto *filter = new FinanceVenueFilter(*m_container);
        m_column->addWidget(filter);
        QTRY_VERIFY(filter->showsSpaces());
        QVERIFY(!filter->venueChips()->isShowing());
        QCOMPARE(labelsOf(filter->spaceChips()->chips()),
                 (QStringList{"All halls", "Crystal Hall", "Pearl Hall", "Garden Terrace", "Crystal & Pearl"}));
        QCOMPARE(filter->spaceChips()->chips()[4]->icon(), AppIcon::joinedRooms());
        QCOMPARE(filter->spaceChips()->chips()[1]->icon(), AppIcon::meetingRoom());
        QCOMPARE(filter->spaceChips()->y(), 0); // no gap above it

        click(filter->spaceChips()->chips()[2]);
        QCOMPARE(m_container->read(financeSpaceProvider), std::optional<QString>(QStringLiteral("hall-pearl")));
        QCOMPARE(selectionOf(filter->spaceChips()->chips()), (QList<bool>{false, false, true, false, false}));
        click(filter->spaceChips()->chips()[0]);
        QCOMPARE(m_container->read(financeSpaceProvider), std::nullopt);
        QCOMPARE(m_world->venueRequests(), 0);
    }

    // With three venues the spaces wait for a venue; choosing another venue resets the space.
    void theSpacesFollowTheChosenVenue()
    {
        auto *filter = new FinanceVenueFilter(*m_container);
        m_column->addWidget(filter);
        QTRY_VERIFY(filter->venueChips()->isShowing());
        settle();
        QVERIFY(!filter->showsSpaces());

        click(filter->venueChips()->chips()[2]);
        QCOMPARE(m_container->read(financeVenueProvider), std::optional<QString>(QStringLiteral("ven-gardens")));
        QTRY_VERIFY(filter->showsSpaces());
        QCOMPARE(labelsOf(filter->spaceChips()->chips()), (QStringList{"All halls", "Rose Hall", "Jasmine Hall"}));
        QCOMPARE(filter->spaceChips()->y(), filter->venueChips()->height() + 8);
        QCOMPARE(selectionOf(filter->venueChips()->chips()), (QList<bool>{false, false, true, false}));

        click(filter->spaceChips()->chips()[2]);
        QCOMPARE(m_container->read(financeSpaceProvider), std::optional<QString>(QStringLiteral("hall-jasmine")));
        click(filter->venueChips()->chips()[1]);
        QCOMPARE(m_container->read(financeSpaceProvider), std::nullopt);
        QTRY_COMPARE(labelsOf(filter->spaceChips()->chips()).size(), 5);

        click(filter->venueChips()->chips()[0]);
        QTRY_VERIFY(!filter->showsSpaces());
    }

    // Without spaces (payroll, item profit) the filter is the venue chips alone.
    void withoutSpacesOnlyTheVenueChips()
    {
        m_container->read(financeVenueProvider.notifier()).select(QStringLiteral("ven-palace"));
        auto *filter = new FinanceVenueFilter(*m_container, false);
        m_column->addWidget(filter);
        QTRY_VERIFY(filter->venueChips()->isShowing());
        settle();
        QVERIFY(!filter->showsSpaces());
        QVERIFY(!m_container->exists(financeSpacesProvider));
    }

private:
    std::unique_ptr<WidgetWorld> m_world;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    QVBoxLayout *m_column = nullptr;
};

VELMORA_TEST_CLASS(VenueViewsTest)
#include "venue_views_test.moc"
