// The public page window: a member opening a booking link's public page gets it in a window of its
// own over theirs, so looking at what a visitor sees never leaves the member's page.

#include "app/router/public_page_window.h"
#include "features/public_booking/presentation/book_page.h"
#include "features/public_booking/presentation/request_status_page.h"
#include "features/public_booking/presentation/widgets/public_frame.h"
#include "kit/design_system/app_button.h"
#include "kit/language/locale_controller.h"
#include "platform/routing/router.h"
#include "platform/routing/router_view.h"
#include "shared/navigation/routes.h"
#include "shared/widgets/widget_world.h"

#include <QPointer>

using namespace velmora;
using namespace velmora::test;

class PublicPageWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The page opens in a window over the member's; a move inside it ("See your request" of a used
    // link) stays in that window and never moves the member's router; a member's location there is
    // not found; closing it leaves the member's window as it was.
    void opensBesideTheMembersWindow()
    {
        WidgetWorld world(QStringLiteral("en"), pictureInstant());
        ProviderContainer container(world.overrides());
        std::unique_ptr<QWidget> member = windowWith(container, QStringLiteral("en"), 1200, 900);

        openPublicPageWindow(member.get(), Routes::book(QStringLiteral("MZ5K8NCA")));
        settle();
        QCOMPARE(PublicPageWindow::opened().size(), 1);
        const QPointer<PublicPageWindow> window = PublicPageWindow::opened().first();
        QVERIFY(window->isWindow());
        QCOMPARE(window->parentWidget(), member.get());
        const auto bookPage = [&window] { return qobject_cast<BookPage *>(window->view()->currentPage()); };
        QTRY_VERIFY_WITH_TIMEOUT(bookPage() && bookPage()->message(), patience(10000));
        QCOMPARE(bookPage()->message()->title(), QStringLiteral("You’ve sent your request"));

        const qsizetype visited = world.app.visited->size();
        AppButton *see = bookPage()->message()->actionButton();
        QVERIFY(see);
        QTest::mouseClick(see, Qt::LeftButton, Qt::NoModifier, see->rect().center());
        settle();
        QVERIFY(window->router()->location().startsWith(QStringLiteral("/book/status/")));
        QCOMPARE(world.app.visited->size(), visited);
        const auto statusPage = [&window] { return qobject_cast<RequestStatusPage *>(window->view()->currentPage()); };
        QTRY_VERIFY_WITH_TIMEOUT(statusPage() && statusPage()->statusView(), patience(10000));

        window->router()->go(QStringLiteral("/bookings"));
        settle();
        QVERIFY(!bookPage());
        QVERIFY(!statusPage());

        window->close();
        QTRY_VERIFY(!window);
        QVERIFY(PublicPageWindow::opened().isEmpty());
        QVERIFY(member->isVisible());
    }
};

VELMORA_TEST_CLASS(PublicPageWindowTest)
#include "public_page_window_test.moc"
