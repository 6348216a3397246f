// The unread count, the feed and its read step, where a notification leads, and the
// notifications page driven through its widgets on the demo backend.

#include "shared/widgets/count_badge.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/notifications/presentation/notification_providers.h"
#include "features/notifications/presentation/notification_state.h"
#include "features/notifications/presentation/notifications_page.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/state/view_binding.h"
#include "support/app_world.h"
#include "support/network/settle.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"
#include "kit/design_system/design_test_support.h"
#include "kit/design_system/render_support.h"
#include "i18n/localization/app_formatters.h"
#include "kit/widgets/paged_sliver_list.h"

#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// Without an organization the role is left unset as well, so both are present or absent together.
// The user is the same in both forms.
AuthSession ownerSession(bool withOrganization = true)
{
    AuthSession session;
    session.user.id = QStringLiteral("usr-demo-owner");
    session.user.firstName = QStringLiteral("Layla");
    if (withOrganization) {
        Organization organization;
        organization.id = QStringLiteral("org-demo");
        organization.name = QStringLiteral("Al Noor Event Halls");
        session.organization = organization;
        session.role = UserRole::owner;
    }
    return session;
}

// Wraps the shared future in a task that settle() can run. The future is taken by value because
// the coroutine may suspend: its frame then holds a copy that outlives the caller's temporary.
QCoro::Task<int> awaitedCount(SharedFuture<int> count)
{
    const int value = co_await count;
    co_return value;
}

// The session that the tests control. start() makes sessionProvider watch this provider, so
// setting a new value through its notifier changes the session that dependent providers see.
const StateProvider<std::optional<AuthSession>> notificationSessionForTest{std::optional<AuthSession>(ownerSession())};

} // namespace

// Tests that need the demo call start(), or openPage(), which calls start() itself; the table
// tests for routes and texts use neither. The helpers fill the members and cleanup() empties them
// after each case.
class NotificationsPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // The order matters: the widgets in the window use the container, and the container was
        // built from the app's overrides, so the users go before what they use. m_demo points into
        // the app and is cleared before the app is destroyed. Resetting an empty pointer does
        // nothing, so this also suits tests that never called start().
        m_window.reset();
        m_container.reset();
        m_demo = nullptr;
        m_app.reset();
        // The kit theme outlives a single test, so a case that ran in Arabic must not leave its
        // language to the next one.
        useKitTheme(QStringLiteral("en"));
    }

    void routeForEveryTarget_data()
    {
        // The target travels as an int and is cast back in the test, so the enum needs no metatype
        // registration for QFETCH.
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("route");
        QTest::newRow("event") << int(NotificationTarget::event) << "evt-1" << "/events/evt-1";
        // Tasks lead to the list at "/tasks", whatever the id; the other targets put the id into
        // the route.
        QTest::newRow("task, id unused") << int(NotificationTarget::task) << "tsk-9" << "/tasks";
        QTest::newRow("stock item") << int(NotificationTarget::stockItem) << "stk-1" << "/inventory/stk-1";
        QTest::newRow("booking") << int(NotificationTarget::booking) << "bk-1" << "/bookings/bk-1";
        QTest::newRow("staff") << int(NotificationTarget::staff) << "stf-1" << "/staff/stf-1";
        QTest::newRow("request") << int(NotificationTarget::bookingRequest) << "req-1" << "/requests/req-1";
        // The id is encoded as one route segment, so a slash or question mark inside it cannot
        // change which page is opened.
        QTest::newRow("encoded id") << int(NotificationTarget::booking) << "a/b?c" << "/bookings/a%2Fb%3Fc";
    }
    void routeForEveryTarget()
    {
        QFETCH(int, target);
        QFETCH(QString, id);
        QFETCH(QString, route);
        QCOMPARE(routeFor(NotificationLink{NotificationTarget(target), id}), route);
    }

    // "1 unread" and the Arabic plural forms of the unread text.
    void theUnreadTextFollowsThePluralForms_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("en 1") << "en" << 1 << "1 unread";
        QTest::newRow("en 12") << "en" << 12 << "12 unread";
        // The rows cover different Arabic plural forms: 1 and 2 are spelled out without a digit, 3
        // takes the plural noun, and 11 and 100 take two further singular forms. From 3 on, the
        // number is shown in Arabic-Indic digits.
        QTest::newRow("ar 1") << "ar" << 1 << "إشعار واحد غير مقروء";
        QTest::newRow("ar 2") << "ar" << 2 << "إشعاران غير مقروءين";
        QTest::newRow("ar 3") << "ar" << 3 << "٣ إشعارات غير مقروءة";
        QTest::newRow("ar 11") << "ar" << 11 << "١١ إشعارًا غير مقروء";
        QTest::newRow("ar 100") << "ar" << 100 << "١٠٠ إشعار غير مقروء";
    }
    void theUnreadTextFollowsThePluralForms()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, text);
        useKitTheme(language);
        // The texts and formatters are looked up through a widget, so a window in the row's
        // language is needed even though no page is shown.
        auto window = makeWindow(200, 100, language);
        QCOMPARE(unreadNotificationsText(AppLocalizations::of(window.get()), AppFormatters::of(window.get()), count), text);
    }

    // Without an organization the count is 0 and nothing is asked.
    void noOrganizationMeansNoCountRequest()
    {
        start();
        // The session is replaced before the count is first read. Read earlier, the provider would
        // start with the organization's session and could send the request that this test rules
        // out.
        m_container->read(notificationSessionForTest.notifier()).set(ownerSession(false));
        auto count = settle(awaitedCount(m_container->read(unreadNotificationsProvider.future())));
        QVERIFY(count.ok());
        QCOMPARE(*count.value, 0);
        // A count of 0 could also be a server's answer, so the backend's request counter is what
        // shows that nothing was asked.
        QCOMPARE(m_demo->backend->count("GET", QStringLiteral("/notifications/unread-count")), 0);
    }

    // A booking notification: the booking opens at once, the server marks it read, the count is
    // asked again and the feed shows it read.
    void tappingABookingNotificationOpensItAndMarksItRead()
    {
        openPage();
        NotificationTile *tile = tileOf(QStringLiteral("ntf-102"));
        QVERIFY(tile);
        QVERIFY(tile->unreadDot()->isVisible());
        // Opening the page has already asked for the count, so the check below is relative to this
        // number and not to zero.
        const int countsBefore = m_demo->backend->count("GET", QStringLiteral("/notifications/unread-count"));
        QTest::mouseClick(tile, Qt::LeftButton);
        // Compared without waiting: the route must be opened during the click itself, not after
        // the server has answered. The later checks wait because they depend on answers.
        QCOMPARE(*m_visited, QStringList{"/bookings/bkg-shammari-engagement"});
        QTRY_VERIFY(isReadOnServer(QStringLiteral("ntf-102")));
        QTRY_COMPARE(m_demo->backend->count("GET", QStringLiteral("/notifications/unread-count")), countsBefore + 1);
        // The tile is looked up again because the feed may have rebuilt its widgets since the
        // click, so the old pointer must not be used. The first half of the condition covers a
        // moment when no such tile is shown.
        QTRY_VERIFY(tileOf(QStringLiteral("ntf-102")) && tileOf(QStringLiteral("ntf-102"))->notification().isRead);
        QTRY_COMPARE(m_page->pageHeader()->subtitleText()->text(), QStringLiteral("3 unread"));
    }

    // A notification whose target has no id leads nowhere and is still marked read.
    void aNotificationWithoutItsTargetIsOnlyMarkedRead()
    {
        openPage();
        NotificationTile *tile = tileOf(QStringLiteral("ntf-107"));
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        // Waiting for the server first means that the click has been fully handled before the list
        // of visited routes is found empty.
        QTRY_VERIFY(isReadOnServer(QStringLiteral("ntf-107")));
        QVERIFY(m_visited->isEmpty());
    }

    // An unknown kind gets the neutral bell.
    void anUnknownKindShowsTheNeutralBell()
    {
        openPage();
        NotificationTile *unknown = tileOf(QStringLiteral("ntf-108"));
        NotificationTile *known = tileOf(QStringLiteral("ntf-102"));
        QVERIFY(unknown && known);
        QCOMPARE(unknown->kindIcon()->icon().name(), QStringLiteral("notifications_none"));
        // The expected colour is resolved on the same tile, so both sides of the comparison use
        // the same theme.
        QCOMPARE(unknown->kindIcon()->color(), AppTones::foregroundOf(AppTone::neutral, unknown));
        // The known tile is the counterpart: it shows that a recognised kind has its own icon and
        // that the bell is not used for everything.
        QCOMPARE(known->kindIcon()->icon().name(), QStringLiteral("celebration"));
    }

    // "Mark all read" marks every loaded item read, then leaves with the count.
    void markAllReadReadsEverything()
    {
        openPage();
        QVERIFY(m_page->markAllButton()->isVisible());
        QTest::mouseClick(m_page->markAllButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_page->markAllButton()->isVisible());
        QTRY_COMPARE(m_page->pageHeader()->subtitleText()->text(), QStringLiteral("You’re all caught up"));
        for (NotificationTile *tile : m_page->findChildren<NotificationTile *>())
            QVERIFY(tile->notification().isRead);
    }

    // A refused "Mark all read" says why and marks nothing.
    void aFailedMarkAllReadIsShown()
    {
        openPage();
        // The fault must be set before the click, because it applies to the next matching request.
        // Its message, "Try later.", is what the page is then expected to show.
        m_demo->backend->failNext("POST", QStringLiteral("/notifications/read-all"),
                                  demo::DemoFault::status(409, QStringLiteral("CONFLICT"), QStringLiteral("Try later.")));
        QTest::mouseClick(m_page->markAllButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_page->findChildren<AppText *>().isEmpty()
                    && textShown(QStringLiteral("Try later.")));
        // Checked after the message has appeared, when the refusal has been handled, so an item
        // marked read too early and not restored would be noticed.
        QVERIFY(!tileOf(QStringLiteral("ntf-101"))->notification().isRead);
        QVERIFY(m_page->markAllButton()->isVisible());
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
        // The language goes into both the page and the file name, so the two rows write
        // notifications_en and notifications_ar and do not overwrite each other.
        openPage(language);
        QVERIFY(!savePngIn(QStringLiteral("notifications"), m_window.get(), QStringLiteral("notifications_") + language)
                     .isEmpty());
    }

private:
    // Builds everything below the page: theme, demo app, signed-in user and provider container. It
    // stands apart from openPage() so that a test can change the session before any widget reads
    // it.
    void start(const QString &language = QStringLiteral("en"))
    {
        useKitTheme(language);
        m_app = std::make_unique<AppWorld>(language);
        m_demo = m_app->demo.get();
        QVERIFY(m_demo->signIn().isOk());
        m_visited = m_app->visited;
        // The override replaces the app's own session source with the test's provider. Because it
        // watches that provider, a later change of session reaches the container without
        // rebuilding it.
        m_container = std::make_unique<ProviderContainer>(
            m_app->overrides({sessionProvider.overrideWith([](Ref ref) { return ref.watch(notificationSessionForTest); })}));
    }

    void openPage(const QString &language = QStringLiteral("en"))
    {
        start(language);
        m_window = makeWindow(800, 900, language);
        // The container has to be attached to the window before the page is created, since the
        // page finds its providers through the window that is its parent.
        provideContainer(m_window.get(), *m_container);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_page = new NotificationsPage(m_window.get());
        layout->addWidget(m_page);
        // The feed and the unread count come from separate requests, so both are awaited: a tile
        // shows that the first has arrived, the button that the second has. The final settle()
        // lets remaining work finish, so request counts taken by a test start from a quiet state.
        QTRY_VERIFY(tileOf(QStringLiteral("ntf-101")));
        QTRY_VERIFY(m_page->markAllButton()->isVisible());
        settle();
    }

    // Hidden tiles are skipped because findChildren() returns them too. Gives null when no visible
    // tile has the id, which lets callers poll with it while the feed loads.
    NotificationTile *tileOf(const QString &id) const
    {
        for (NotificationTile *tile : m_page->findChildren<NotificationTile *>()) {
            if (tile->notification().id == id && tile->isVisible())
                return tile;
        }
        return nullptr;
    }

    // Reads the demo backend's stored record and not the page, so it tells a change that reached
    // the server from one that is only displayed. A missing record counts as unread.
    bool isReadOnServer(const QString &id) const
    {
        const auto stored = m_demo->backend->store().find(QStringLiteral("notifications"), id);
        return stored && stored->value(QStringLiteral("is_read")).toBool();
    }

    // Searches the whole window, not just the page, and accepts a part of a longer text, so a
    // message is found wherever it is shown and with whatever stands around it.
    bool textShown(const QString &text) const
    {
        for (const AppText *shown : m_window->findChildren<AppText *>()) {
            if (shown->isVisible() && shown->text().contains(text))
                return true;
        }
        return false;
    }

    std::unique_ptr<AppWorld> m_app;
    // Borrowed from m_app, which owns the demo; valid from start() until cleanup().
    Demo *m_demo = nullptr;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    std::shared_ptr<QStringList> m_visited;
    // Owned by m_window as its parent, so it is destroyed with the window and must not be deleted
    // or used after that.
    NotificationsPage *m_page = nullptr;
};

VELMORA_TEST_CLASS(NotificationsPageTest)

#include "notifications_page_test.moc"
