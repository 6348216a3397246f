// The dashboard page against the demo backend, signed in as the owner, a sales member and a crew
// member: each sees their own overviews and shortcuts under the greeting of the device's hour;
// a booking card opens its booking; a reload keeps the figures on screen until the new
// answer replaces them; a failure shows the error view with "Try again" to a member with overview
// access and the empty card to one without. The overviews' rules on synthetic answers: which tiles
// show and their tones and links, the lists side by side from 900, the profit's tone. Pictures of
// the owner's, the crew's and an empty dashboard, wide and compact, in both languages.

#include "features/bookings/presentation/booking_card.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/dashboard/presentation/dashboard_state.h"
#include "features/dashboard/presentation/widgets/dashboard_overviews.h"
#include "features/events/presentation/event_card.h"
#include "features/reports/presentation/widgets/finance_summary_grid.h"
#include "features/tasks/presentation/widgets/task_tile.h"
#include "i18n/app_texts/app_localizations.h"
#include "features/payments/presentation/due_card.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"
#include "platform/routing/navigation.h"
#include "platform/routing/router.h"
#include "platform/routing/router_view.h"
#include "shared/state/revision.h"
#include "shared/widgets/widget_world.h"
#include "support/network/settle.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

const Currency dashboardPageRiyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

QWidget *dashboardAddressStandIn(QWidget *host, const RouteMatch &match)
{
    auto *label = new QLabel(match.uri.toString(), host);
    label->setObjectName(QStringLiteral("standIn"));
    return label;
}

void dashboardPress(QWidget *widget)
{
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

// The demo members as the program's session knows them.
AuthSession dashboardSessionOf(const QString &who)
{
    using P = PermissionKey;
    AuthSession session = demoSession();
    if (who == QLatin1String("sales")) {
        session.role = UserRole::sales;
        session.permissions = {P::dashboard, P::calendar, P::bookings, P::customers, P::contracts, P::catalog,
                               P::quotations};
    } else if (who == QLatin1String("crew")) {
        session.role = UserRole::operations;
        session.permissions = {P::calendar, P::events, P::tasks, P::resources, P::inventory};
    } else if (who == QLatin1String("no overviews")) {
        session.role = UserRole::operations;
        session.permissions = {P::tasks};
    }
    return session;
}

QString dashboardEmailOf(const QString &who)
{
    if (who == QLatin1String("sales"))
        return QStringLiteral("sales@velmoraevents.com");
    if (who == QLatin1String("crew"))
        return QStringLiteral("operations@velmoraevents.com");
    return QStringLiteral("demo@velmoraevents.com");
}

BookingSummary dashboardBooking(const QString &id)
{
    BookingSummary booking;
    booking.id = id;
    booking.reference = QStringLiteral("VE-") + id;
    booking.status = BookingStatus::hold;
    booking.window.date = QDate(2026, 12, 15);
    booking.customerName = QStringLiteral("Noura");
    booking.spaceName = QStringLiteral("Crystal Hall");
    booking.total = Money(1500000, dashboardPageRiyal);
    return booking;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<velmora::AppTone>)

class DashboardPagesTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<WidgetWorld> m_world;
    std::shared_ptr<Router> m_router;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    RouterView *m_view = nullptr;

    void open(const QString &who, const QString &language = QStringLiteral("en"), int width = 1200,
              int height = 1000)
    {
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        if (who != QLatin1String("owner") && who != QLatin1String("no overviews")
            && !m_world->demo->signInAs(dashboardEmailOf(who)).isOk())
            QFAIL("the member could not sign in");
        // The member without overviews stands for an organization with nothing to show yet: its
        // dashboard request fails, which such a member never sees.
        if (who == QLatin1String("no overviews"))
            m_world->demo->backend->failNext("GET", QStringLiteral("/dashboard"),
                                             demo::DemoFault::status(500, QStringLiteral("SERVER_ERROR"),
                                                                     QStringLiteral("Down.")),
                                             -1);
        std::vector<RouteDef> routes{
            RouteDef::page(QStringLiteral("/dashboard"),
                           [](QWidget *host, const RouteMatch &) { return new DashboardPage(host); }),
            RouteDef::page(QStringLiteral("/bookings"), &dashboardAddressStandIn),
            RouteDef::page(QStringLiteral("/bookings/:id"), &dashboardAddressStandIn),
            RouteDef::page(QStringLiteral("/events/:id"), &dashboardAddressStandIn),
            RouteDef::page(QStringLiteral("/payments"), &dashboardAddressStandIn),
        };
        m_router = std::make_shared<Router>(
            RouterConfig{.routes = std::move(routes), .initialLocation = QStringLiteral("/dashboard")});
        const std::weak_ptr<Router> going = m_router;
        m_container = std::make_unique<ProviderContainer>(m_world->overrides({accountNavigatorProvider.overrideWithValue(
            AccountNavigator([going](const QString &to) {
                if (const std::shared_ptr<Router> alive = going.lock())
                    alive->go(to);
            }))}));
        m_container->read(widgetSessionForTest.notifier()).set(dashboardSessionOf(who));
        m_window = windowWith(*m_container, language, width, height);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new RouterView(*m_router, m_window.get());
        layout->addWidget(m_view);
        settle();
    }
    DashboardPage *page() const { return qobject_cast<DashboardPage *>(m_view->currentPage()); }
    QString shownAddress() const
    {
        auto *label = qobject_cast<QLabel *>(m_view->currentPage());
        return label ? label->text() : QString();
    }
    // Waits for the first answer.
    void waitForDashboard()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_container->read(dashboardProvider).hasValue()
                                     && !m_container->read(dashboardProvider).isLoading(),
                                 20000);
        settle();
    }
    // A window of `width` for one overview, in `language`.
    template <typename View>
    View *placed(View *view, int width = 1000, const QString &language = QStringLiteral("en"))
    {
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_window = windowWith(*m_container, language, width, 900);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        layout->addStretch();
        settle();
        return view;
    }

private Q_SLOTS:
    void init() { AppMotion::setEnabled(false); }
    void cleanup()
    {
        m_window.reset();
        m_router.reset();
        m_container.reset();
        m_world.reset();
    }

    // Each member sees the overviews they may read and their own shortcuts, under the greeting of
    // the device's hour (01:45 in Chatham, while the organization's Riyadh is at 15:00) and the
    // organization's name.
    void eachMemberSeesTheirOwn_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<bool>("operations");
        QTest::addColumn<bool>("finance");
        QTest::addColumn<int>("shortcuts");
        QTest::addColumn<int>("operationTiles");
        QTest::newRow("owner") << "owner" << true << true << true << 17 << 3;
        QTest::newRow("sales") << "sales" << true << false << false << 6 << 0;
        QTest::newRow("crew") << "crew" << false << true << false << 5 << 3;
    }
    void eachMemberSeesTheirOwn()
    {
        QFETCH(QString, who);
        QFETCH(bool, sales);
        QFETCH(bool, operations);
        QFETCH(bool, finance);
        QFETCH(int, shortcuts);
        QFETCH(int, operationTiles);
        const DeviceZone chatham("Pacific/Chatham");
        open(who);
        DashboardPage *dashboard = page();
        QVERIFY(dashboard);
        QCOMPARE(dashboard->pageHeader()->titleText()->text(), QStringLiteral("Good morning, Sara"));
        QCOMPARE(dashboard->pageHeader()->subtitleText()->text(),
                 QStringLiteral("Here’s what’s happening at Al Noor Event Halls."));
        // Before the first answer a member with overview access sees the loading box.
        QVERIFY(dashboard->loadingView() || m_container->read(dashboardProvider).hasValue());
        waitForDashboard();
        QVERIFY(!dashboard->loadingView());
        QCOMPARE(bool(dashboard->salesOverview()), sales);
        QCOMPARE(bool(dashboard->operationsOverview()), operations);
        QCOMPARE(bool(dashboard->financeOverview()), finance);
        QVERIFY(!dashboard->emptyCard());
        QCOMPARE(dashboard->shortcutGrid()->cards().size(), shortcuts);
        if (operations) {
            OperationsOverviewView *view = dashboard->operationsOverview();
            QCOMPARE(view->body()->stats().size(), operationTiles);
            // Crew and owner hold tasks: their own task list shows.
            QVERIFY(view->myTasksSection());
        }
        if (sales) {
            const Dashboard held = m_container->read(dashboardProvider).value();
            SalesOverviewView *view = dashboard->salesOverview();
            QCOMPARE(view->body()->stat(0)->tile()->valueText()->text(), QString::number(held.sales->holdCount));
            QCOMPARE(view->todayList()->cards().size(), held.sales->today.size());
            QCOMPARE(view->holdsList()->cards().size(), held.sales->expiringHolds.size());
            // The sales member may open the bookings: the figures link there.
            QCOMPARE(view->body()->stat(0)->route(), std::optional<QString>("/bookings?tab=holds"));
        }
        // The shortcut grid of an expanded window has 4 columns and opens a module.
        QCOMPARE(dashboard->shortcutGrid()->columns(), 4);
    }

    // A booking card of the sales overview opens its booking, replacing the dashboard.
    void aBookingCardOpensItsBooking()
    {
        open(QStringLiteral("owner"));
        waitForDashboard();
        SalesOverviewView *sales = page()->salesOverview();
        QVERIFY(sales);
        QList<BookingCard *> cards = sales->todayList()->cards() + sales->holdsList()->cards();
        QVERIFY2(!cards.isEmpty(), "the demo has no booking today and no hold ending soon");
        const QString id = cards.first()->summary().id;
        page()->scrollArea()->ensureWidgetVisible(cards.first());
        settle();
        dashboardPress(cards.first());
        QTRY_COMPARE(shownAddress(), QStringLiteral("/bookings/") + id);
    }

    // A reload keeps the overviews on screen, with no loading box, until the new answer comes and
    // replaces them; a failed reload shows the error view, whose "Try again" loads again.
    void aReloadKeepsTheFigures()
    {
        open(QStringLiteral("owner"));
        waitForDashboard();
        QPointer<SalesOverviewView> before = page()->salesOverview();
        QVERIFY(before);
        const int asked = m_world->app.requests("GET", QStringLiteral("/dashboard"));
        m_container->read(bookingsRevisionProvider.notifier()).bump();
        QVERIFY(m_container->read(dashboardProvider).isReloading());
        QCOMPARE(page()->salesOverview(), before.data());
        QVERIFY(!page()->loadingView());
        QTRY_COMPARE(m_world->app.requests("GET", QStringLiteral("/dashboard")), asked + 1);
        QTRY_VERIFY(before.isNull());
        QVERIFY(page()->salesOverview());

        m_world->demo->backend->failNext("GET", QStringLiteral("/dashboard"),
                                         demo::DemoFault::status(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("Down.")));
        m_container->read(bookingsRevisionProvider.notifier()).bump();
        QTRY_VERIFY(page()->errorView());
        QVERIFY(!page()->salesOverview());
        QVERIFY(!page()->emptyCard());
        QVERIFY(page()->workspaceSection()->isVisible());
        QCOMPARE(page()->errorView()->actionButton()->label(), QStringLiteral("Try again"));
        dashboardPress(page()->errorView()->actionButton());
        QTRY_VERIFY(page()->salesOverview());
        QVERIFY(!page()->errorView());
    }

    // A member without overview access sees neither a loading box nor a failure: the empty card.
    void withoutOverviewAccess()
    {
        open(QStringLiteral("no overviews"));
        QVERIFY(!page()->loadingView());
        QTRY_VERIFY(m_container->read(dashboardProvider).hasError() && !m_container->read(dashboardProvider).isLoading());
        QVERIFY(!page()->errorView());
        QVERIFY(page()->emptyCard());
        QCOMPARE(page()->emptyCard()->view()->titleText()->text(), QStringLiteral("Your dashboard is ready"));
        QCOMPARE(page()->shortcutGrid()->modules(), QList<AppModule>{AppModule::tasks});
    }

    // The operations tiles: only "Events this week" without the optional counts; low stock neutral
    // at 0 and a warning from 1; the task list only when the answer has one.
    void theOperationsTiles_data()
    {
        QTest::addColumn<std::optional<qint64>>("myTaskCount");
        QTest::addColumn<std::optional<qint64>>("lowStock");
        QTest::addColumn<bool>("taskList");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<std::optional<AppTone>>("lowTone");
        const std::optional<qint64> none;
        QTest::newRow("neither count") << none << none << false << 1 << std::optional<AppTone>();
        QTest::newRow("no low stock") << std::optional<qint64>(2) << std::optional<qint64>(0) << true << 3
                                      << std::optional<AppTone>(AppTone::neutral);
        QTest::newRow("low stock") << none << std::optional<qint64>(3) << true << 2
                                   << std::optional<AppTone>(AppTone::warning);
    }
    void theOperationsTiles()
    {
        QFETCH(std::optional<qint64>, myTaskCount);
        QFETCH(std::optional<qint64>, lowStock);
        QFETCH(bool, taskList);
        QFETCH(int, tiles);
        QFETCH(std::optional<AppTone>, lowTone);
        OperationsOverview operations;
        operations.eventCount = 4;
        operations.myTaskCount = myTaskCount;
        operations.lowStockCount = lowStock;
        if (taskList)
            operations.myTasks = QList<Task>{};
        // Only the events are open to this member.
        auto *view = placed(new OperationsOverviewView(operations, QStringLiteral("Al Noor Palace"),
                                                       [](AppModule module) { return module == AppModule::events; }));
        QCOMPARE(view->subtitleText()->text(), QStringLiteral("The next 7 days at Al Noor Palace"));
        QCOMPARE(view->body()->stats().size(), tiles);
        QCOMPARE(view->body()->stat(0)->tile()->labelText()->text(), QStringLiteral("Events this week"));
        QCOMPARE(view->body()->stat(0)->route(), std::optional<QString>("/events"));
        for (int i = 1; i < tiles; ++i)
            QVERIFY(!view->body()->stat(i)->route());
        if (lowTone)
            QCOMPARE(view->body()->stats().last()->tile()->tone(), *lowTone);
        QCOMPARE(bool(view->myTasksSection()), taskList);
        if (taskList) {
            QCOMPARE(view->taskList()->emptyText()->text(), QStringLiteral("Nothing on your list."));
            QVERIFY(view->allTasksButton()->isVisible());
        }
        QCOMPARE(view->noEventsText()->text(), QStringLiteral("No events in the next 7 days."));
    }

    // From an available width of 900 the booking lists stand side by side, below it one over the
    // other; the figures' cards are 16 inside from 900, else 12.
    void theListsSideBySide_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("side");
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
    }
    void theListsSideBySide()
    {
        QFETCH(int, width);
        QFETCH(bool, side);
        SalesOverview sales;
        sales.expiringHolds = {dashboardBooking("b1")};
        auto *view = placed(new SalesOverviewView(sales, {}), 1200);
        view->setFixedWidth(width);
        settle();
        QCOMPARE(view->body()->width(), width);
        QCOMPARE(view->body()->sideBySide(), side);
        QCOMPARE(view->body()->stat(0)->inset().left(), side ? 16 : 12);
        QCOMPARE(view->todayList()->emptyText()->text(), QStringLiteral("No events today."));
        QCOMPARE(view->holdsList()->cards().size(), 1);
        // No module test: no figure links anywhere.
        for (DashboardStatCard *stat : view->body()->stats())
            QVERIFY(!stat->route() && !stat->isTappable());
    }

    // The profit's tone (zero is a success), and without the payments module the grid's figures
    // lead nowhere while "All dues" and "Reports" still do.
    void theFinanceOverview_data()
    {
        QTest::addColumn<qint64>("profit");
        QTest::addColumn<bool>("payments");
        QTest::addColumn<AppTone>("tone");
        QTest::newRow("zero, payments open") << qint64(0) << true << AppTone::success;
        QTest::newRow("negative, payments closed") << qint64(-100) << false << AppTone::error;
        QTest::newRow("positive, payments closed") << qint64(5000) << false << AppTone::success;
    }
    void theFinanceOverview()
    {
        QFETCH(qint64, profit);
        QFETCH(bool, payments);
        QFETCH(AppTone, tone);
        FinanceOverview finance;
        const auto riyals = [](qint64 minor) { return Money(minor, dashboardPageRiyal); };
        finance.summary = FinanceSummary{riyals(500000), riyals(100000), riyals(0),     riyals(20000), riyals(80000),
                                         riyals(400000), riyals(50000),  riyals(30000), 7,             3,
                                         Rate{2500}};
        ProfitSummary block{riyals(1000), riyals(1000 - profit), riyals(profit), std::nullopt, {}};
        finance.profit = block;
        DueItem due;
        due.bookingId = QStringLiteral("bk-7");
        due.customerName = QStringLiteral("Noura");
        due.installment.dueDate = QDate(2026, 12, 1);
        due.installment.amount = Money(50000, dashboardPageRiyal);
        due.installment.paid = Money(0, dashboardPageRiyal);
        due.installment.status = InstallmentStatus::overdue;
        finance.overdue = {due};
        auto *view = placed(new FinanceOverviewView(
            finance, [payments](AppModule module) { return payments && module == AppModule::payments; }));
        QCOMPARE(view->grid()->figures(),
                 (QList<FinanceFigure>{FinanceFigure::collected, FinanceFigure::outstanding, FinanceFigure::overdue}));
        QCOMPARE(view->grid()->linkOf(FinanceFigure::collected),
                 payments ? std::optional<QString>("/payments?tab=received") : std::nullopt);
        QCOMPARE(view->grid()->linkOf(FinanceFigure::overdue),
                 payments ? std::optional<QString>("/payments?tab=due&show=overdue") : std::nullopt);
        QCOMPARE(view->profitTone(), std::optional<AppTone>(tone));
        QCOMPARE(view->profitRow()->labelText()->text(), QStringLiteral("Profit this month"));
        QVERIFY(view->allDuesButton() && view->reportsButton());
        QCOMPARE(view->dueCards().size(), 1);
        QVERIFY(view->dueCards().first()->isTappable());
    }

    // The owner's, the crew's and an empty dashboard in both languages, wide and compact.
    void pictures_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const char *who : {"owner", "crew", "no overviews"}) {
            for (const char *language : {"en", "ar"}) {
                QTest::addRow("%s, %s, wide", who, language) << who << language << 1200;
                QTest::addRow("%s, %s, compact", who, language) << who << language << 420;
            }
        }
    }
    void pictures()
    {
        QFETCH(QString, who);
        QFETCH(QString, language);
        QFETCH(int, width);
        open(who, language, width, width > 600 ? 2400 : 4200);
        if (who == QLatin1String("no overviews")) {
            QTRY_VERIFY(m_container->read(dashboardProvider).hasError());
            QVERIFY(page()->emptyCard());
        } else {
            waitForDashboard();
        }
        QVERIFY(page()->isRightToLeft() == (language == QStringLiteral("ar")));
        QCOMPARE(page()->shortcutGrid()->columns(), width > 600 ? 4 : 2);
        QVERIFY(!savePngIn(QStringLiteral("dashboard"), m_window.get(),
                           QStringLiteral("dashboard_%1_%2_%3")
                               .arg(QString(who).replace(QLatin1Char(' '), QLatin1Char('_')), language,
                                    width > 600 ? QStringLiteral("wide") : QStringLiteral("compact")))
                     .isEmpty());
    }
};

VELMORA_TEST_CLASS(DashboardPagesTest)
#include "dashboard_pages_test.moc"
