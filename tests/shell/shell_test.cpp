// The signed-in frame: which navigation each window width gets, the counts on it, the way back
// to "More", sign-out, the news check's timing and the page's layout after a route change.

#include "shell/shell_world.h"

#include "features/booking_requests/presentation/widgets/request_sheets.h"
#include "features/booking_requests/providers/market_request_providers.h"
#include "platform/async/fire_and_forget.h"
#include "support/network/settled_result.h"
#include "support/overlays.h"

#include "shell/account_menu.h"
#include "shell/app_shell.h"
#include "shared/widgets/count_badge.h"
#include "shell/more_page.h"
#include "shell/shell_navigation.h"
#include "shell/shell_pages.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_icon.h"
#include "features/offline_copy/presentation/offline_banner.h"
#include "features/notifications/presentation/notification_bell.h"
#include "features/notifications/presentation/notification_state.h"
#include "support/network/settle.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_nav_tile.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_sheet.h"
#include "kit/design_system/render_support.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

const QSet<PermissionKey> bookingsOnly{PermissionKey::bookings};

QStringList tabLabels(const ShellBottomBar *bar)
{
    QStringList labels;
    for (const ShellNavTab *tab : bar->tabs())
        labels.append(tab->label());
    return labels;
}

QStringList tileLabels(const ShellSidebar *sidebar)
{
    QStringList labels;
    for (const AppNavTile *tile : sidebar->tiles())
        labels.append(tile->label());
    return labels;
}

int badgeOf(const AppNavTile *tile)
{
    const CountBadge *badge = tile->findChild<CountBadge *>();
    return badge && !badge->isHidden() ? badge->count() : 0;
}

// A module page as the router would build it: a page frame titled by the location.
QWidget *pageFor(const QString &location)
{
    auto *page = new AppPage(location);
    page->addContent(new QWidget);
    return page;
}

} // namespace

class AppShellTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        m_world.reset();
        useKitTheme(QStringLiteral("en"));
    }

    // A member who holds only the bookings permission, on a narrow window: Bookings, Requests and
    // More; the two waiting requests show on Requests (badge and tooltip) and not on More, which
    // counts the unread notifications alone.
    void aBookingsMemberGetsTheBottomBar_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("en") << "en" << QStringList{"Bookings", "Requests", "More"} << "Requests, 2 waiting";
        QTest::newRow("ar") << "ar" << QStringList{"الحجوزات", "طلبات الحجز", "المزيد"}
                            << "طلبات الحجز، طلبان بانتظار الرد";
    }
    void aBookingsMemberGetsTheBottomBar()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, labels);
        QFETCH(QString, tooltip);
        open(language, 599, sessionWith(bookingsOnly), 2, QStringLiteral("/bookings"));
        ShellBottomBar *bar = m_shell->bottomBar();
        QVERIFY(bar->isVisible());
        QVERIFY(!m_shell->sidebar()->isVisible());
        QCOMPARE(tabLabels(bar), labels);
        ShellNavTab *requests = bar->tab(AppModule::requests);
        QVERIFY(requests);
        QVERIFY(requests->badge()->isVisible());
        QCOMPARE(requests->badge()->count(), 2);
        QCOMPARE(requests->toolTip(), tooltip);
        QCOMPARE(requests->accessibleName(), tooltip);
        ShellNavTab *bookings = bar->tab(AppModule::bookings);
        QVERIFY(bookings->isSelected());
        QVERIFY(!bookings->badge()->isVisible());
        QVERIFY(bookings->toolTip().isEmpty());
        ShellNavTab *more = bar->tab(std::nullopt);
        QVERIFY(!more->isSelected());
        QCOMPARE(more->badge()->count(), 4); // the demo owner's unread notifications, without the requests
    }

    // From 600 the sidebar replaces the bar, collapsed (icons, no section titles); from 1100 it is
    // full, with the titles of only the sections that hold an open module. Requests carry their
    // count as the tile's spoken label.
    void theSidebarFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<int>("sidebarWidth");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("600 collapsed") << 600 << true << 76 << QStringList();
        QTest::newRow("1099 collapsed") << 1099 << true << 76 << QStringList();
        QTest::newRow("1100 full") << 1100 << false << 264 << QStringList{"Sales"};
    }
    void theSidebarFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, collapsed);
        QFETCH(int, sidebarWidth);
        QFETCH(QStringList, sections);
        open(QStringLiteral("en"), width, sessionWith(bookingsOnly), 2, QStringLiteral("/requests"));
        ShellSidebar *sidebar = m_shell->sidebar();
        QVERIFY(sidebar->isVisible());
        QVERIFY(!m_shell->bottomBar()->isVisible());
        QCOMPARE(sidebar->isCollapsed(), collapsed);
        QCOMPARE(sidebar->width(), sidebarWidth);
        QCOMPARE(sidebar->sectionTitles(), sections);
        QCOMPARE(tileLabels(sidebar), (QStringList{"Bookings", "Requests", "Settings"}));
        QCOMPARE(sidebar->venueSwitcher() != nullptr, !collapsed);
        AppNavTile *requests = sidebar->tile(AppModule::requests);
        QVERIFY(requests->isSelected());
        QCOMPARE(requests->isCollapsed(), collapsed);
        QCOMPARE(badgeOf(requests), 2);
        QCOMPARE(requests->semanticLabel(), QStringLiteral("Requests, 2 waiting"));
        QCOMPARE(badgeOf(sidebar->tile(AppModule::bookings)), 0);
        QVERIFY(sidebar->tile(AppModule::bookings)->semanticLabel().isEmpty());
        QCOMPARE(sidebar->bell()->count(), 4);
        QCOMPARE(sidebar->bell()->accessibleLabel(), QStringLiteral("4 unread"));
    }

    // A sheet over a page dims the whole window, the sidebar as much as the page, in both
    // languages; a click on the dimmed sidebar is a click on the dim (it reaches no tile).
    void aSheetDimsTheSidebarToo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("ar") << QStringLiteral("ar");
    }
    void aSheetDimsTheSidebarToo()
    {
        QFETCH(QString, language);
        AppMotion::setEnabled(false);
        const auto motion = qScopeGuard([] { AppMotion::setEnabled(true); });
        open(language, 1280, sessionWith(bookingsOnly), 0, QStringLiteral("/bookings"));
        ShellSidebar *sidebar = m_shell->sidebar();
        const QPoint inSidebar = sidebar->mapTo(m_window.get(), QPoint(sidebar->width() / 2, sidebar->height() - 24));
        const QPoint inPage = m_page->mapTo(m_window.get(), QPoint(m_page->width() / 2, m_page->height() - 8));
        const QImage before = m_window->grab().toImage();

        AppOverlayRoute *route = openAppSheet(m_page, new AppFormSheet(QStringLiteral("Edit"), QStringLiteral("Save"),
                                                                     QStringLiteral("Cancel")));
        settle();
        const QImage dimmed = m_window->grab().toImage();
        QVERIFY(!savePngIn(QStringLiteral("shell"), m_window.get(), QStringLiteral("shell_sheet_") + language).isEmpty());
        // The same scrim over both: each grey level falls by about the same amount.
        const int pageDimmedBy = qGray(before.pixel(inPage)) - qGray(dimmed.pixel(inPage));
        const int sidebarDimmedBy = qGray(before.pixel(inSidebar)) - qGray(dimmed.pixel(inSidebar));
        QVERIFY(pageDimmedBy > 40);
        QVERIFY2(std::abs(sidebarDimmedBy - pageDimmedBy) <= 8,
                 qPrintable(QStringLiteral("page %1, sidebar %2").arg(pageDimmedBy).arg(sidebarDimmedBy)));

        QWidget *hit = m_window->childAt(inSidebar);
        QVERIFY(hit && !sidebar->isAncestorOf(hit));
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(m_window.get(), inSidebar));
        QVERIFY(!route->isOpen());
        QCOMPARE(m_shell->sidebar()->tile(AppModule::bookings)->isSelected(), true);
    }

    // After a move to another page the focus is on the new page, not on what comes next in the
    // window (the sidebar's venue switcher); a sheet that closes gives the focus back to the
    // control that opened it, or to its page when a reload took that control away.
    void theFocusStaysWithThePage()
    {
        AppMotion::setEnabled(false);
        const auto motion = qScopeGuard([] { AppMotion::setEnabled(true); });
        open(QStringLiteral("en"), 1280, sessionWith(bookingsOnly), 0, QStringLiteral("/bookings"));
        m_window->activateWindow();
        auto *opener = new AppButton(QStringLiteral("Open"), AppButtonVariant::primary, AppButtonSize::medium);
        static_cast<AppPage *>(m_page.data())->addContent(opener);
        settle();
        opener->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), opener);

        AppOverlayRoute *route = openAppSheet(opener, new AppFormSheet(QStringLiteral("Edit"), QStringLiteral("Save"),
                                                                     QStringLiteral("Cancel")));
        settle();
        route->dismiss();
        settle();
        QCOMPARE(QApplication::focusWidget(), opener);

        // The page reloads while the sheet is open: the control that opened it goes.
        route = openAppSheet(opener, new AppFormSheet(QStringLiteral("Edit"), QStringLiteral("Save"), QStringLiteral("Cancel")));
        settle();
        QPointer<QWidget> page = m_page;
        delete opener;
        route->dismiss();
        settle();
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QVERIFY(focused == page || page->isAncestorOf(focused));
    }

    // A wide window that narrows switches to the bar, and back, keeping the page.
    void resizingSwitchesTheNavigation()
    {
        open(QStringLiteral("en"), 1280, sessionWith(bookingsOnly), 0, QStringLiteral("/bookings"));
        QWidget *page = m_page;
        m_window->resize(500, 720);
        QTRY_VERIFY(m_shell->bottomBar()->isVisible());
        QVERIFY(!m_shell->sidebar()->isVisible());
        m_window->resize(1280, 720);
        QTRY_VERIFY(m_shell->sidebar()->isVisible());
        QCOMPARE(m_page.data(), page);
        QVERIFY(page->isVisible());
    }

    // On a narrow window a module reached from the More page gets the back target "More"; a
    // primary module and a detail path do not.
    void aModuleOpenedFromMoreLeadsBackToIt_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("back");
        QTest::newRow("settings") << "/settings" << true;
        QTest::newRow("notifications") << "/notifications" << true;
        QTest::newRow("primary module") << "/bookings" << false;
        QTest::newRow("detail path") << "/bookings/bk-1" << false;
    }
    void aModuleOpenedFromMoreLeadsBackToIt()
    {
        QFETCH(QString, location);
        QFETCH(bool, back);
        open(QStringLiteral("en"), 599, sessionWith(bookingsOnly), 0, location);
        auto *page = qobject_cast<AppPage *>(m_page.data());
        QCOMPARE(page->backButton()->isVisible(), back);
        if (!back)
            return;
        QCOMPARE(page->backButton()->label(), QStringLiteral("More"));
        QTest::mouseClick(page->backButton(), Qt::LeftButton);
        QCOMPARE(*m_world->visited, QStringList{"/more"});
        QVERIFY(m_shell->bottomBar()->tab(std::nullopt)->isSelected());
    }

    void primaryModulesAndTheWayBack_data()
    {
        QTest::addColumn<QList<AppModule>>("modules");
        QTest::addColumn<QList<AppModule>>("primary");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("fromMore");
        const QList<AppModule> many{AppModule::dashboard, AppModule::calendar, AppModule::bookings,
                                    AppModule::requests, AppModule::customers, AppModule::venues,
                                    AppModule::events, AppModule::tasks, AppModule::staff, AppModule::settings};
        const QList<AppModule> first3{AppModule::dashboard, AppModule::calendar, AppModule::bookings};
        const QList<AppModule> settingsFirst{AppModule::settings, AppModule::events};
        QTest::newRow("fourth module") << many << first3 << "/requests" << true;
        QTest::newRow("primary") << many << first3 << "/calendar" << false;
        QTest::newRow("settings") << many << first3 << "/settings" << true;
        QTest::newRow("detail of a non-primary") << many << first3 << "/requests/r1" << false;
        QTest::newRow("my work") << many << first3 << "/my-work" << true;
        QTest::newRow("more itself") << many << first3 << "/more" << false;
        QTest::newRow("settings never primary") << settingsFirst << QList<AppModule>{AppModule::events} << "/events"
                                                << false;
        QTest::newRow("module not open") << settingsFirst << QList<AppModule>{AppModule::events} << "/payroll"
                                         << false;
    }
    void primaryModulesAndTheWayBack()
    {
        QFETCH(QList<AppModule>, modules);
        QFETCH(QList<AppModule>, primary);
        QFETCH(QString, path);
        QFETCH(bool, fromMore);
        QCOMPARE(AppShell::primaryModules(modules), primary);
        QCOMPARE(AppShell::reachedFromMore(path, modules), fromMore);
    }

    // The More page lists the open modules beyond the first three (never settings among them),
    // with the waiting requests on the Requests row whatever the marketplace switch says, and
    // the unread notifications on their row; without a staff record there is no "My work".
    void theMorePageListsTheOtherModulesWithTheirCounts()
    {
        const QSet<PermissionKey> four{PermissionKey::dashboard, PermissionKey::calendar, PermissionKey::bookings,
                                       PermissionKey::staff};
        open(QStringLiteral("en"), 599, sessionWith(four), 2, QStringLiteral("/more"), true);
        auto *more = qobject_cast<MorePage *>(m_page.data());
        QVERIFY(more);
        QVERIFY(!more->moduleRow(AppModule::bookings));
        QVERIFY(!more->moduleRow(AppModule::settings));
        MorePageRow *requests = more->moduleRow(AppModule::requests);
        QVERIFY(requests);
        QVERIFY(requests->badge()->isVisible());
        QCOMPARE(requests->badge()->label(), QStringLiteral("2"));
        QVERIFY(more->moduleRow(AppModule::staff));
        QVERIFY(!more->moduleRow(AppModule::staff)->badge()->isVisible());
        QCOMPARE(more->notificationsRow()->badge()->label(), QStringLiteral("4"));
        QVERIFY(!more->myWorkRow());
        QVERIFY(more->settingsRow());
        QVERIFY(m_shell->bottomBar()->tab(std::nullopt)->isSelected());
        QCOMPARE(m_shell->bottomBar()->tab(std::nullopt)->badge()->count(), 6); // unread and the requests
        QTest::mouseClick(requests, Qt::LeftButton);
        QCOMPARE(*m_world->visited, QStringList{"/requests"});
    }

    // The account menu: no "My work" without a staff record; a tap opens it, another closes it;
    // choosing Settings goes there.
    void theAccountMenuOffersWhatTheMemberHas()
    {
        open(QStringLiteral("en"), 1280, sessionWith(bookingsOnly), 0, QStringLiteral("/bookings"));
        auto *button = m_shell->sidebar()->findChild<AccountMenuButton *>();
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QStringLiteral("Account"));
        QCOMPARE(button->menuEntries(), (QStringList{"Settings", "English", "العربية", "Sign out"}));
        AuthSession staff = sessionWith(bookingsOnly);
        staff.user.staffId = QStringLiteral("stf-7");
        m_container->read(widgetSessionForTest.notifier()).set(staff);
        settle();
        button = m_shell->sidebar()->findChild<AccountMenuButton *>();
        QCOMPARE(button->menuEntries().first(), QStringLiteral("My work"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(AppOverlayRoute::openIn(m_window.get()).size(), 1);
        // Lines part the member's pages, the languages and signing out; every row shows whole
        // under them, and the pointer finds each row where it is drawn.
        auto *list = qobject_cast<AppMenuList *>(AppOverlayRoute::openIn(m_window.get()).first()->content());
        QVERIFY(list);
        QCOMPARE(list->dividersBefore(), (QList<int>{2, 4}));
        for (const int divider : list->dividersBefore()) {
            const QRect line = list->dividerRect(divider);
            QVERIFY(!line.isEmpty());
            QVERIFY(line.top() > list->rowRect(divider - 1).bottom());
            QVERIFY(line.bottom() < list->rowRect(divider).top());
        }
        QVERIFY(list->height() > list->rowRect(4).bottom());
        QTest::mouseMove(list, list->rowRect(4).center());
        QCOMPARE(list->highlighted(), 4);
        QTest::mouseMove(list, QPoint(list->width() / 2, list->rowRect(4).bottom() - 1));
        QCOMPARE(list->highlighted(), 4);
        QVERIFY(!savePngIn(QStringLiteral("shell"), m_window.get(), QStringLiteral("account_menu_en")).isEmpty());
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(AppOverlayRoute::openIn(m_window.get()).size(), 0);
        // The keyboard opens it too.
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        QTRY_VERIFY(button->menu() && button->menu()->isOpen());
        button->menu()->close(1); // Settings
        QTRY_COMPARE(*m_world->visited, QStringList{"/settings"});
    }

    // Sign-out asks first; "Cancel" leaves the member signed in and sends nothing.
    void signOutAsksFirstAndCancelChangesNothing()
    {
        open(QStringLiteral("en"), 599, sessionWith(bookingsOnly), 0, QStringLiteral("/more"), true);
        auto *more = qobject_cast<MorePage *>(m_page.data());
        QVERIFY(more);
        QVERIFY(more->signOutButton());
        QTest::mouseClick(more->signOutButton(), Qt::LeftButton);
        QTRY_COMPARE(AppOverlayRoute::openIn(m_window.get()).size(), 1);
        AppButton *cancel = buttonLabelled(QStringLiteral("Cancel"));
        QVERIFY(buttonLabelled(QStringLiteral("Sign out")));
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_COMPARE(AppOverlayRoute::openIn(m_window.get()).size(), 0);
        settle();
        QVERIFY(m_container->read(sessionProvider).has_value());
        QCOMPARE(m_world->world.demo->backend->count("POST", QStringLiteral("/auth/logout")), 0);
        QVERIFY(m_world->visited->isEmpty());
    }

    // Location changes at 0 s, 10 s and 31 s ask for both counts exactly twice more: the first
    // change checks, the one 10 s later is too soon, the one at 31 s checks again. Creating the
    // frame checks nothing by itself.
    void locationChangesCheckForNewsAtMostEvery30Seconds()
    {
        open(QStringLiteral("en"), 1280, sessionWith(bookingsOnly), 1, QStringLiteral("/bookings"));
        const int unreadBefore = m_world->unreadRequests();
        const int pendingBefore = *m_world->pendingBuilds;
        QCOMPARE(unreadBefore, 1); // the first watcher's load, no check
        QCOMPARE(pendingBefore, 1);

        go(QStringLiteral("/requests"));
        m_world->advance(10);
        go(QStringLiteral("/bookings"));
        m_world->advance(21);
        go(QStringLiteral("/requests"));
        QTRY_COMPARE(m_world->unreadRequests(), unreadBefore + 2);
        QCOMPARE(*m_world->pendingBuilds, pendingBefore + 2);
        // Nothing more comes of it.
        settle();
        QCOMPARE(m_world->unreadRequests(), unreadBefore + 2);
    }

    // Returning to the foreground checks at once, but not again within the foreground interval.
    void returningToTheForegroundChecksOncePerInterval()
    {
        open(QStringLiteral("en"), 1280, sessionWith(bookingsOnly), 1, QStringLiteral("/bookings"));
        const int before = m_world->unreadRequests();
        m_shell->returnedToForeground();
        QTRY_COMPARE(m_world->unreadRequests(), before + 1);
        m_world->advance(int(AppShell::foregroundRefreshInterval.count()) - 1);
        m_shell->returnedToForeground();
        settle();
        QCOMPARE(m_world->unreadRequests(), before + 1);
        m_world->advance(1);
        m_shell->returnedToForeground();
        QTRY_COMPARE(m_world->unreadRequests(), before + 2);
    }

    // The page of a new location has its final place before it is first painted, whatever the
    // router does with the page before it.
    void aNewPageIsLaidOutAtOnce()
    {
        open(QStringLiteral("en"), 1280, sessionWith(bookingsOnly), 0, QStringLiteral("/bookings"));
        QPointer<QWidget> before = m_page;
        QWidget *next = pageFor(QStringLiteral("/requests"));
        m_shell->showPage(next, matchOf(QStringLiteral("/requests")));
        // No event has run yet: the new page fills the page area already.
        QCOMPARE(next->geometry(), m_shell->pageArea()->rect());
        QVERIFY(next->isVisible());
        QVERIFY(!before->isVisible());
        delete before;
    }

    // The banner shows only while the offline copy is in use, saying whether anything was saved.
    void theOfflineBannerFollowsTheOfflineCopy()
    {
        open(QStringLiteral("en"), 1280, sessionWith(bookingsOnly), 0, QStringLiteral("/bookings"));
        OfflineBannerFrame *frame = m_shell->offlineFrame();
        QVERIFY(!frame->banner()->isVisible());
        const QRect online = m_page->geometry();
        m_world->offline->set(OfflineCopyState{true, std::nullopt});
        settle();
        QVERIFY(frame->banner()->isVisible());
        QVERIFY(frame->bannerText()->text().startsWith(QStringLiteral("You’re offline, and nothing is saved")));
        QVERIFY(m_page->mapTo(frame, QPoint(0, 0)).y() >= frame->banner()->height());
        m_world->offline->set(OfflineCopyState{true, QDateTime(QDate(2026, 3, 1), QTime(18, 30), Qt::UTC)});
        settle();
        QVERIFY(frame->bannerText()->text().startsWith(QStringLiteral("You’re offline: showing what was saved ")));
        m_world->offline->set(OfflineCopyState{});
        settle();
        QVERIFY(!frame->banner()->isVisible());
        QCOMPARE(m_page->geometry(), online);
    }

    // The banner in both languages: at least 48 tall across the top, the cloud-off icon at the
    // start (the right in Arabic), the saved time in the text, announced by its accessible name.
    void theOfflineBannerInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("opening");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("You’re offline: showing what was saved ");
        QTest::newRow("ar") << QStringLiteral("ar") << QStringLiteral("أنت غير متصل: تُعرض البيانات المحفوظة في ");
    }
    void theOfflineBannerInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QString, opening);
        open(language, 1280, sessionWith(bookingsOnly), 0, QStringLiteral("/bookings"));
        OfflineBannerFrame *frame = m_shell->offlineFrame();
        m_world->offline->set(OfflineCopyState{true, QDateTime(QDate(2026, 3, 1), QTime(18, 30), Qt::UTC)});
        settle();
        OfflineBanner *banner = frame->banner();
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->mapTo(frame, QPoint(0, 0)), QPoint(0, 0));
        QCOMPARE(banner->width(), frame->width());
        QVERIFY(banner->height() >= 48);
        const QString text = frame->bannerText()->text();
        QVERIFY2(text.startsWith(opening), qPrintable(text));
        QCOMPARE(banner->accessibleName(), text);
        // The icon stands at the start side, the text after it.
        auto *icon = banner->findChild<AppIconView *>();
        QVERIFY(icon);
        const int iconCentre = icon->geometry().center().x();
        const int textCentre = frame->bannerText()->geometry().center().x();
        QCOMPARE(iconCentre < textCentre, language == QStringLiteral("en"));
        QVERIFY(!writePicture(m_window->grab().toImage(), QStringLiteral("shell"),
                              QStringLiteral("offline_banner_") + language)
                     .isEmpty());
    }

    // "Go to dashboard" leads a member home; without a session the page offers nothing.
    void noAccessLeadsHomeOnlyWithASession()
    {
        open(QStringLiteral("en"), 1280, sessionWith(bookingsOnly), 0, QStringLiteral("/bookings"));
        auto *page = new NoAccessPage(m_window.get());
        m_window->layout()->addWidget(page);
        settle();
        QCOMPARE(page->message()->titleText()->text(), QStringLiteral("No access"));
        QVERIFY(page->message()->actionButton()->isVisible());
        QTest::mouseClick(page->message()->actionButton(), Qt::LeftButton);
        QCOMPARE(*m_world->visited, QStringList{"/bookings"});
        m_container->read(widgetSessionForTest.notifier()).set(std::nullopt);
        settle();
        QVERIFY(!page->message()->actionButton()->isVisible());
    }

    // Pictures of the frame at three widths in both languages.
    // The Requests badge shows the demo's waiting requests, and follows an answer given in the
    // accept or the decline sheet (the real count, reloaded through the requests revision).
    void theRequestsBadgeFollowsTheAnswers()
    {
        useKitTheme(QStringLiteral("en"));
        m_world = std::make_unique<ShellWorld>(QStringLiteral("en"), pictureInstant());
        m_container = std::make_unique<ProviderContainer>(m_world->world.overrides());
        m_window = windowWith(*m_container, QStringLiteral("en"), 1200, 900);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_shell = new AppShell(m_window.get());
        layout->addWidget(m_shell);
        m_page = pageFor(QStringLiteral("/requests"));
        m_shell->showPage(m_page, matchOf(QStringLiteral("/requests")));
        AppNavTile *requests = m_shell->sidebar()->tile(AppModule::requests);
        QTRY_COMPARE(badgeOf(requests), 12);

        // Waiting requests nothing clashes with, as the inbox lists them.
        const Paged<MarketRequest> waiting = valueOf(m_container->read(listMarketRequestsProvider)
                                                         .call(MarketRequestFilter{{MarketRequestStatus::pending}, {}, {}},
                                                               PageRequest{1, 100}));
        QStringList free;
        for (const MarketRequest &request : waiting.items) {
            if (request.conflicts.isEmpty())
                free.append(request.id);
        }
        QVERIFY(free.size() >= 2);
        const auto answerInSheet = [this](const QString &requestId, bool accept) {
            const MarketRequest request = valueOf(m_container->read(getMarketRequestProvider).call(requestId));
            fireAndForget(accept ? acceptRequest(m_page, request) : declineRequest(m_page, request), "an answer");
            settle();
            // The route and its sheet go once the sheet has closed: held weakly.
            const QPointer<AppOverlayRoute> route = topRoute(m_window.get());
            QVERIFY(route && route->isOpen());
            const QPointer<AppFormSheet> sheet = qobject_cast<AppFormSheet *>(route->content());
            QVERIFY(sheet);
            settle();
            QTest::mouseClick(sheet->submitButton(), Qt::LeftButton, {}, sheet->submitButton()->rect().center());
            QTRY_VERIFY2(!route || !route->isOpen(), qPrintable(sheet ? sheet->error() : QString()));
        };
        answerInSheet(free.at(0), true);
        QTRY_COMPARE(badgeOf(requests), 11);
        QCOMPARE(m_world->visited->size(), 1);
        answerInSheet(free.at(1), false);
        QTRY_COMPARE(badgeOf(requests), 10);
        QCOMPARE(m_world->world.app.requests("GET", QStringLiteral("/booking-requests/pending-count")), 3);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
            for (int width : {599, 800, 1280})
                QTest::newRow(qPrintable(language + QString::number(width))) << language << width;
        }
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        QSet<PermissionKey> many{PermissionKey::dashboard, PermissionKey::calendar, PermissionKey::bookings,
                                 PermissionKey::customers, PermissionKey::events, PermissionKey::inventory,
                                 PermissionKey::payments, PermissionKey::reports};
        open(language, width, sessionWith(many), 2, QStringLiteral("/bookings"));
        QVERIFY(!savePngIn(QStringLiteral("shell"), m_window.get(),
                           QStringLiteral("shell_%1_%2").arg(width).arg(language))
                     .isEmpty());
    }

private:
    void open(const QString &language, int width, const AuthSession &session, int pending, const QString &location,
              bool realPage = false)
    {
        useKitTheme(language);
        m_world = std::make_unique<ShellWorld>(language);
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_container->read(widgetSessionForTest.notifier()).set(session);
        m_container->read(pendingForTest.notifier()).set(pending);
        m_window = windowWith(*m_container, language, width, 720);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_shell = new AppShell(m_window.get());
        layout->addWidget(m_shell);
        QWidget *page = realPage ? static_cast<QWidget *>(new MorePage(m_shell)) : pageFor(location);
        m_page = page;
        m_shell->showPage(page, matchOf(location));
        // The counts arrive.
        QTRY_VERIFY(!m_container->read(unreadNotificationsProvider).isLoading());
        settle();
    }

    // Moves the frame on, as the router does: the page before is hidden and deleted.
    void go(const QString &location)
    {
        QPointer<QWidget> before = m_page;
        QWidget *page = pageFor(location);
        m_shell->showPage(page, matchOf(location));
        m_page = page;
        delete before;
        settle();
    }

    AppButton *buttonLabelled(const QString &label) const
    {
        for (AppButton *button : m_window->findChildren<AppButton *>()) {
            if (button->label() == label && button->isVisible())
                return button;
        }
        // Overlays live in their own layer of the window.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            for (AppButton *button : top->findChildren<AppButton *>()) {
                if (button->label() == label && button->isVisible() && button->window() == m_window.get())
                    return button;
            }
        }
        return nullptr;
    }

    std::unique_ptr<ShellWorld> m_world;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    AppShell *m_shell = nullptr;
    QPointer<QWidget> m_page;
};

VELMORA_TEST_CLASS(AppShellTest)

#include "shell_test.moc"
