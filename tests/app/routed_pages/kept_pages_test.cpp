// Module pages kept for a return, in the whole program over the demo backend: a page left for
// another and opened again is the same page with its scroll position and tab, holding the data a
// change made while it was hidden brought; it follows the venue and reads the language chosen
// meanwhile; its overlays
// close when it is left; signing out ends every kept page. Settings is kept only while nothing
// typed in it waits to be saved. And opening a page asks the server for nothing twice.

#include "../startup/program_run.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/bookings/presentation/booking_actions.h"
#include "features/bookings/presentation/booking_card.h"
#include "features/bookings/presentation/bookings_page.h"
#include "features/calendar/presentation/calendar_page.h"
#include "features/settings/presentation/settings_page.h"
#include "features/settings/presentation/widgets/settings_form.h"
#include "features/accounts/presentation/widgets/account_settings.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/render_support.h"
#include "kit/language/locale_controller.h"
#include "network/http_client.h"
#include "shared/navigation/app_module.h"
#include "shared/state/venue_scope.h"
#include "shell/app_shell.h"
#include "shell/shell_navigation.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

using namespace velmora;
using namespace velmora::test;

namespace {

// Passes every request on to the demo backend and writes down what was asked: the method, the
// path and the query.
class RecordingTransport final : public HttpTransport {
public:
    explicit RecordingTransport(std::shared_ptr<HttpTransport> inner) : m_inner(std::move(inner)) {}
    QCoro::Task<TransportResponse> send(HttpRequest request) override
    {
        const QUrl url = request.url();
        sent.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + url.path()
                    + (url.hasQuery() ? QLatin1Char('?') + url.query() : QString()));
        return m_inner->send(std::move(request));
    }
    QStringList sent;

private:
    std::shared_ptr<HttpTransport> m_inner;
};

// The program on the demo backend, the demo owner signed in, every request written down.
struct KeptPagesProgram {
    Machine machine;
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>(machine.backend);
    Run run;

    bool start(int width = 1280, int height = 800)
    {
        StartupPlatform platform = machine.platform();
        platform.transport = transport;
        auto launched = settle(launchApp(&run.host, demoConfig(), platform, [](const QString &) {}));
        run.root = launched.ok() ? *launched.value : nullptr;
        if (!run.root || !run.waitFor(QStringLiteral("/login?from=%2Fdashboard")))
            return false;
        run.app()->resize(width, height);
        auto signIn = settle(run.container().read(authControllerProvider.notifier()).signIn(
            {QStringLiteral("demo@velmoraevents.com"), QStringLiteral("VelmoraDemo2024")}));
        if (!signIn.ok() || !run.waitFor(QStringLiteral("/dashboard")))
            return false;
        settleAll();
        return true;
    }
    // Started, on the bookings list; null when either failed.
    BookingsPage *startOnBookings(int width = 1280, int height = 800)
    {
        if (!start(width, height))
            return nullptr;
        go(QStringLiteral("/bookings"));
        return bookings();
    }
    void go(const QString &location)
    {
        run.app()->router().go(location);
        settleAll();
    }
    // Lets the loads, the deletions of pages left and the layouts finish.
    void settleAll() const
    {
        run.app()->routerView()->finishTransition();
        for (int i = 0; i < 5; ++i) {
            settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
    }
    BookingsPage *bookings() const { return qobject_cast<BookingsPage *>(run.page()); }
    QStringList keptLocations() const { return run.app()->routerView()->keptLocations(); }
};

QStringList tabLabels(const AppTabBar *bar)
{
    QStringList labels;
    for (int i = 0; i < bar->count(); ++i)
        labels.append(bar->tabAt(i)->label());
    return labels;
}

QStringList cardIds(const BookingsPage *page)
{
    QStringList ids;
    for (const BookingCard *card : page->cards())
        ids.append(card->summary().id);
    return ids;
}

// The requests in `sent` made more than once.
QStringList repeated(const QStringList &sent)
{
    QStringList twice;
    for (const QString &request : sent) {
        if (sent.count(request) > 1 && !twice.contains(request))
            twice.append(request);
    }
    return twice;
}

} // namespace

class KeptPagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AppMotion::setEnabled(false); }
    void cleanup()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Bookings, then the calendar, then bookings again: the same page, on the tab and at the
    // scroll position it was left at, and a hold cancelled meanwhile has left its tab (the hidden
    // page reloaded when the bookings changed, before it was shown again).
    void aKeptPageComesBackWithItsStateAndFreshData()
    {
        KeptPagesProgram program;
        const QPointer<BookingsPage> page = program.startOnBookings(1280, 560);
        QVERIFY(page);
        const int holds = 1;
        QTest::mouseClick(page->tabBar()->tabAt(holds), Qt::LeftButton);
        program.settleAll();
        QTRY_COMPARE(page->tabBar()->selectedIndex(), holds);
        QTRY_VERIFY(page->cards().size() > 1);
        QScrollBar *scroll = page->scrollArea()->verticalScrollBar();
        QVERIFY2(scroll->maximum() > 120, qPrintable(QStringLiteral("%1 holds, scrolls to %2").arg(page->cards().size()).arg(scroll->maximum())));
        scroll->setValue(120);
        const QString cancelled = page->cards().first()->summary().id;

        program.go(QStringLiteral("/calendar"));
        QVERIFY(qobject_cast<CalendarPage *>(program.run.page()));
        QVERIFY(page && !page->isVisible());
        QCOMPARE(program.keptLocations(), (QStringList{"/bookings", "/dashboard"}));

        // The hold is cancelled while the list is hidden: the list asks again at once.
        const qsizetype before = program.transport->sent.size();
        ProviderContainer &root = program.run.container();
        const ProviderSubscription held = root.listen(bookingActionsProvider, [](const auto &) {});
        Booking booking;
        booking.id = cancelled;
        const auto outcome = settle(root.read(bookingActionsProvider.notifier()).cancel(booking, QStringLiteral("Moved abroad")));
        QVERIFY(outcome.ok() && outcome.value);
        QVERIFY2(outcome.value->isOk(), qPrintable(outcome.value->failure() ? outcome.value->failure()->code().value_or(QStringLiteral("failed")) : QStringLiteral("not run")));
        program.settleAll();
        QTRY_VERIFY(!cardIds(page).contains(cancelled));
        const QStringList whileHidden = program.transport->sent.mid(before);
        QVERIFY2(!whileHidden.filter(QRegularExpression(QStringLiteral("^GET \\S*/bookings\\?"))).isEmpty(),
                 qPrintable(whileHidden.join(QLatin1Char('\n'))));

        program.go(QStringLiteral("/bookings"));
        QCOMPARE(program.bookings(), page.data());
        QVERIFY(page->isVisible());
        QCOMPARE(page->tabBar()->selectedIndex(), holds);
        // Where it was left, as far as the list one card shorter still reaches.
        const QScrollBar *back = page->scrollArea()->verticalScrollBar();
        QVERIFY(back->maximum() > 0);
        QCOMPARE(back->value(), std::min(120, back->maximum()));
        QVERIFY(!cardIds(page).contains(cancelled));
        QCOMPARE(program.keptLocations(), (QStringList{"/calendar", "/dashboard"}));
        QVERIFY(!savePngIn(QStringLiteral("routed"), program.run.app(), QStringLiteral("kept_bookings_back")).isEmpty());
    }

    // A kept page hears the language change as a shown one does: back on it, its texts are those
    // of the page built afresh in the new language.
    void aKeptPageReadsTheLanguageChosenWhileItWasHidden()
    {
        KeptPagesProgram program;
        const QPointer<BookingsPage> page = program.startOnBookings();
        QVERIFY(page);
        const QStringList english = tabLabels(page->tabBar());
        program.go(QStringLiteral("/calendar"));

        program.run.container().read(localeProvider.notifier()).select(QLocale(QStringLiteral("ar")));
        program.settleAll();
        program.go(QStringLiteral("/bookings"));
        QCOMPARE(program.bookings(), page.data());
        const QStringList arabic = tabLabels(page->tabBar());
        QVERIFY(arabic != english);
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);

        // A location with a query is built afresh.
        program.go(QStringLiteral("/bookings?tab=upcoming"));
        QVERIFY(program.bookings() && program.bookings() != page);
        QCOMPARE(tabLabels(program.bookings()->tabBar()), arabic);
    }

    // Another venue chosen in the sidebar while a list is kept: the list follows it at once, as a
    // shown one does, and shows that venue's bookings when it comes back.
    void aKeptListFollowsTheVenueChosenMeanwhile()
    {
        KeptPagesProgram program;
        const QPointer<BookingsPage> page = program.startOnBookings();
        QVERIFY(page);
        QTRY_VERIFY(!page->cards().isEmpty());
        const QStringList palace = cardIds(page);
        QString other;
        for (const QJsonObject &venue : program.machine.backend->store().readCollection(QStringLiteral("venues"))) {
            if (venue.value(QStringLiteral("id")).toString() != QStringLiteral("ven-palace"))
                other = venue.value(QStringLiteral("id")).toString();
        }
        QVERIFY(!other.isEmpty());
        program.go(QStringLiteral("/calendar"));

        const qsizetype before = program.transport->sent.size();
        program.run.container().read(selectedVenueIdProvider.notifier()).select(other);
        program.settleAll();
        const QStringList asked = program.transport->sent.mid(before).filter(QStringLiteral("/bookings?"));
        QVERIFY2(!asked.isEmpty() && asked.last().contains(QStringLiteral("venue_id=") + other),
                 qPrintable(asked.join(QLatin1Char('\n'))));

        program.go(QStringLiteral("/bookings"));
        QCOMPARE(program.bookings(), page.data());
        // Every booking is at one venue: none of the first venue's is listed any more.
        const QStringList shown = cardIds(page);
        QVERIFY(shown != palace);
        for (const QString &id : shown)
            QVERIFY2(!palace.contains(id), qPrintable(id));
    }

    // An overlay opened from a page ends when the page is left for another, kept or not; the
    // kept page itself stays.
    void overlaysCloseWhenTheirPageIsLeft()
    {
        KeptPagesProgram program;
        const QPointer<BookingsPage> page = program.startOnBookings();
        QVERIFY(page);
        const QPointer<AppOverlayRoute> sheet =
            openAppOverlay(page->newButton(), new QLabel(QStringLiteral("A sheet")), AppOverlayKind::sheet);
        QVERIFY(sheet && sheet->isOpen());

        program.go(QStringLiteral("/calendar"));
        QVERIFY(!sheet || !sheet->isOpen());
        QVERIFY(AppOverlayRoute::openIn(program.run.app()).isEmpty());
        QVERIFY(page);
    }

    // Settings left with nothing typed is kept; shown again it asks for the organization's record
    // once more, so a rename made meanwhile on another device shows. Left with something typed
    // in either form (or a refund tier added), it goes, and the next visit starts from the record.
    void settingsIsKeptOnlyWhileNothingTypedWaits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("the business name") << QStringLiteral("name");
        QTest::newRow("a refund tier added") << QStringLiteral("tier");
        QTest::newRow("the member's first name") << QStringLiteral("profile");
    }
    void settingsIsKeptOnlyWhileNothingTypedWaits()
    {
        QFETCH(QString, typed);
        KeptPagesProgram program;
        QVERIFY(program.start());
        program.go(QStringLiteral("/settings"));
        const QPointer<SettingsPage> page = qobject_cast<SettingsPage *>(program.run.page());
        QVERIFY(page);
        QTRY_VERIFY(page->findChild<SettingsForm *>());
        program.go(QStringLiteral("/dashboard"));
        QVERIFY(page && !page->isVisible());
        QVERIFY(program.keptLocations().contains(QStringLiteral("/settings")));

        auto &store = program.machine.backend->store();
        std::optional<QJsonObject> stored = store.find(QStringLiteral("organization_settings"), QStringLiteral("org-demo"));
        QVERIFY(stored);
        stored->insert(QStringLiteral("name"), QStringLiteral("Nile Garden Halls"));
        QVERIFY(store.replace(QStringLiteral("organization_settings"), *stored));
        const qsizetype before = program.transport->sent.size();
        program.go(QStringLiteral("/settings"));
        QCOMPARE(program.run.page(), page.data());
        const QStringList asked = program.transport->sent.mid(before);
        QCOMPARE(asked.filter(QStringLiteral("/settings/organization")).size(), 1);
        QTRY_COMPARE(page->findChild<SettingsForm *>()->nameField()->text(), QStringLiteral("Nile Garden Halls"));
        QVERIFY(!page->hasUnsavedChanges());

        SettingsForm *form = page->findChild<SettingsForm *>();
        if (typed == QLatin1String("name")) {
            form->nameField()->lineEdit()->setFocus();
            QTest::keyClicks(form->nameField()->lineEdit(), QStringLiteral(" Ltd"));
        } else if (typed == QLatin1String("tier")) {
            QTest::mouseClick(form->addTierButton(), Qt::LeftButton);
        } else {
            AccountProfileForm *profile = page->generalTab()->accountSettings()->profileForm();
            QVERIFY(profile);
            profile->firstNameField()->lineEdit()->setFocus();
            QTest::keyClicks(profile->firstNameField()->lineEdit(), QStringLiteral("a"));
        }
        QVERIFY(page->hasUnsavedChanges());
        program.go(QStringLiteral("/dashboard"));
        QVERIFY(!program.keptLocations().contains(QStringLiteral("/settings")));
        QVERIFY(!page);

        program.go(QStringLiteral("/settings"));
        auto *fresh = qobject_cast<SettingsPage *>(program.run.page());
        QVERIFY(fresh);
        QTRY_VERIFY(fresh->findChild<SettingsForm *>());
        QCOMPARE(fresh->findChild<SettingsForm *>()->nameField()->text(), QStringLiteral("Nile Garden Halls"));
        QVERIFY(!fresh->hasUnsavedChanges());
        QVERIFY(!savePngIn(QStringLiteral("routed"), program.run.app(), QStringLiteral("kept_settings_afresh_") + typed).isEmpty());
    }

    // Signing out ends every kept page and its page state; signing in again builds them afresh.
    void signingOutEndsTheKeptPages()
    {
        KeptPagesProgram program;
        QVERIFY(program.start());
        program.go(QStringLiteral("/bookings"));
        const QPointer<QWidget> bookings = program.run.page();
        program.go(QStringLiteral("/calendar"));
        const QPointer<QWidget> calendar = program.run.page();
        program.go(QStringLiteral("/payments"));
        QCOMPARE(program.keptLocations(), (QStringList{"/calendar", "/bookings", "/dashboard"}));
        QVERIFY(bookings && calendar);

        auto signedOut = settle(program.run.container().read(authControllerProvider.notifier()).signOut());
        QVERIFY(signedOut.ok());
        QVERIFY(program.run.waitFor(QStringLiteral("/login")) || program.run.location().startsWith(QStringLiteral("/login")));
        program.settleAll();
        QVERIFY(!bookings && !calendar);
        QVERIFY(program.keptLocations().isEmpty());
    }

    // Opening each page of the sidebar (from the dashboard, as a member comes to it) sends no
    // request twice.
    void openingAPageAsksForNothingTwice()
    {
        KeptPagesProgram program;
        QVERIFY(program.start());
        AppShell *shell = qobject_cast<AppShell *>(program.run.app()->routerView()->currentShell());
        QVERIFY(shell);
        QStringList failures;
        int opened = 0;
        for (const AppModule module : AppModule::available()) {
            if (!shell->sidebar()->tile(module) || module == AppModule::dashboard)
                continue;
            program.go(AppModule(AppModule::dashboard).path());
            const qsizetype before = program.transport->sent.size();
            program.go(module.path());
            QCOMPARE(program.run.location(), module.path());
            const QStringList sent = program.transport->sent.mid(before);
            const QStringList twice = repeated(sent);
            if (!twice.isEmpty())
                failures.append(QStringLiteral("%1: %2").arg(module.path(), twice.join(QStringLiteral(", "))));
            ++opened;
        }
        QVERIFY(opened >= 10);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }
};

VELMORA_TEST_CLASS(KeptPagesTest)
#include "kept_pages_test.moc"
