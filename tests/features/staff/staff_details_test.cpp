// A member's page against the demo backend, driven as a member would: a member opened from the
// staff page, the overview's cards (profile, contact, upcoming crew calls with their warnings,
// sign-in), each tab by its address and by the tab bar, the tabs a reader without the payroll
// permission sees, the header's actions (deactivate and reactivate with the staff list following,
// sign-in given from the header), a pay slip opened from the pay slips tab; pictures of the
// overview, of a member who does not sign in and of the pay slips tab in English and Arabic.

#include "features/payroll/presentation/widgets/payslip_views.h"
#include "features/staff/presentation/details/pay_tab.h"
#include "features/staff/presentation/details/staff_details_page.h"
#include "features/staff/presentation/details/staff_overview.h"
#include "features/staff/presentation/schedule/schedule_tab.h"
#include "features/staff/presentation/staff_page.h"
#include "features/staff/presentation/staff_state.h"
#include "features/staff/presentation/widgets/crew_warning_badges.h"
#include "features/staff/presentation/widgets/staff_access_sheets.h"
#include "features/staff/presentation/widgets/staff_tile.h"
#include "features/staff/providers/staff_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_tap_area.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"
#include "kit/widgets/snack_bar.h"
#include "shared/navigation/routes.h"
#include "shared/widgets/widget_world.h"
#include "support/overlays.h"
#include "support/network/settle.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

void pressOn(QWidget *widget)
{
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    QVERIFY(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

QList<StaffTile *> staffTilesOf(const StaffPage *page)
{
    QList<StaffTile *> tiles;
    const PagedListView *list = page->list();
    for (int i = 0; i < list->itemCount(); ++i) {
        const auto *row = qobject_cast<AppGroupedRow *>(list->itemView(i));
        if (auto *tile = row ? qobject_cast<StaffTile *>(row->child()) : nullptr)
            tiles.append(tile);
    }
    return tiles;
}

QList<PayslipTile *> payslipTilesOf(const MemberPayslipsView *view)
{
    QList<PayslipTile *> tiles;
    for (int i = 0; i < view->list()->itemCount(); ++i) {
        if (auto *tile = qobject_cast<PayslipTile *>(view->list()->itemView(i)))
            tiles.append(tile);
    }
    return tiles;
}

} // namespace

class StaffDetailsTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<WidgetWorld> m_world;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    QVBoxLayout *m_column = nullptr;

    void open(const QString &language, int width = 1200, int height = 1000)
    {
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_window = windowWith(*m_container, language, width, height);
        m_column = new QVBoxLayout(m_window.get());
        m_column->setContentsMargins(0, 0, 0, 0);
    }

    QStringList &visited() const { return *m_world->app.visited; }

    // The member's page as the router builds it from a location: the path's id and the "tab".
    StaffDetailsPage *showLocation(const QString &location)
    {
        const QUrl address(location);
        const QString path = address.path();
        const QString id = QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
        const QUrlQuery query(address);
        const std::optional<QString> tab =
            query.hasQueryItem(QStringLiteral("tab")) ? std::optional<QString>(query.queryItemValue(QStringLiteral("tab")))
                                                      : std::nullopt;
        auto *page = new StaffDetailsPage(id, tab, m_window.get());
        m_column->addWidget(page);
        settle();
        if (!QTest::qWaitFor([page] { return page->tabContent() != nullptr; }, patience(5000)))
            qWarning("the member's page showed no tab");
        return page;
    }

    StaffDetailsPage *showMember(const QString &id, const std::optional<QString> &tab = std::nullopt)
    {
        return showLocation(tab ? Routes::staffMemberTab(id, *tab) : Routes::staffMember(id));
    }

    StaffProfile profileOf(const QString &id) const
    {
        const auto read = settle(m_container->read(getStaffProvider).call(id));
        return read.ok() && read.value->isOk() ? read.value->value() : StaffProfile{};
    }

private Q_SLOTS:
    void init() { AppMotion::setEnabled(false); }
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        m_world.reset();
        AppMotion::setEnabled(true);
    }

    // A row of the staff page opens the member's page; the overview shows the four cards from the
    // server's answer, the crew calls on the venue's clock with their warnings; pictured.
    void theOverviewOfAMemberOpenedFromTheList_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void theOverviewOfAMemberOpenedFromTheList()
    {
        QFETCH(QString, language);
        open(language);
        auto *list = new StaffPage(m_window.get());
        m_column->addWidget(list);
        settle();
        QTRY_VERIFY(!staffTilesOf(list).isEmpty());
        StaffTile *khalidRow = nullptr;
        for (StaffTile *tile : staffTilesOf(list)) {
            if (tile->member().id == QLatin1String("stf-palace-khalid"))
                khalidRow = tile;
        }
        QVERIFY(khalidRow);
        pressOn(khalidRow);
        QCOMPARE(visited().last(), Routes::staffMember(QStringLiteral("stf-palace-khalid")));
        delete list;

        const StaffProfile expected = profileOf(QStringLiteral("stf-palace-khalid"));
        StaffDetailsPage *page = showLocation(visited().last());
        const AppLocalizations &texts = AppLocalizations::of(page);
        const AppFormatters &formatters = AppFormatters::of(page);
        QCOMPARE(page->pageHeader()->titleText()->text(), expected.member.name());
        QCOMPARE(page->openTab(), ProfileTab::overview);
        QCOMPARE(page->visibleTabs(),
                 (QList<ProfileTab>{ProfileTab::overview, ProfileTab::schedule, ProfileTab::pay, ProfileTab::payslips}));
        QCOMPARE(page->tabBar()->count(), 4);
        QCOMPARE(page->tabBar()->tabAt(3)->label(), texts.staffProfilePayslips());

        auto *overview = qobject_cast<StaffOverview *>(page->tabContent());
        QVERIFY(overview);
        // The profile: hired 15 September 2022, born 2 March 1990, seen on 15 December 2026.
        const QStringList profile = overview->profileCard()->texts();
        QVERIFY(profile.contains(expected.member.name()));
        const QString tenure = texts.staffTenureJoin(texts.staffTenureYears(4, formatters.number(4)),
                                                     texts.staffTenureMonths(3, formatters.number(3)));
        QVERIFY2(profile.contains(formatters.details({formatters.date(QDate(2022, 9, 15)), tenure})),
                 qPrintable(profile.join(" | ")));
        QVERIFY(profile.contains(formatters.details({formatters.date(QDate(1990, 3, 2)),
                                                     texts.staffAge(36, formatters.number(36))})));
        // Contact: two venues joined, a WhatsApp chat with the phone's digits.
        QVERIFY(overview->contactCard()->texts().contains(expected.member.venueNames.join(formatters.comma() + " ")));
        pressOn(overview->contactCard()->whatsAppButton());
        QCOMPARE(m_world->opened->last().scheme(), QStringLiteral("https"));
        QCOMPARE(m_world->opened->last().path(),
                 QLatin1Char('/') + QString(expected.member.details.phone).remove(QRegularExpression("[^0-9]")));
        // Crew calls: as many rows as the server's, in its order, with their warnings; a tap opens
        // the event.
        QVERIFY(!expected.shifts.isEmpty());
        const QList<AppTapArea *> rows = overview->shiftsCard()->rows();
        QCOMPARE(rows.size(), expected.shifts.size());
        const Shift first = expected.shifts.first();
        QVERIFY(overview->shiftsCard()->texts().contains(first.eventTitle));
        QVERIFY(overview->shiftsCard()->texts().contains(texts.staffOpenTasks(expected.openTasks,
                                                                              formatters.number(expected.openTasks))));
        bool someWarning = false;
        for (const Shift &shift : expected.shifts)
            someWarning = someWarning || !shift.warnings.isEmpty();
        QVERIFY2(someWarning, "no crew call of the member carries a warning");
        QCOMPARE(overview->shiftsCard()->findChildren<CrewWarningBadges *>().isEmpty(), !someWarning);
        QVERIFY(rows.first()->isTapEnabled());
        pressOn(rows.first());
        QCOMPARE(visited().last(), Routes::event(first.eventId));
        // Sign-in: the role and the areas of a sales account.
        QVERIFY(overview->accessCard()->areaLabels().contains(texts.moduleBookings()));
        QVERIFY(!overview->accessCard()->areaLabels().contains(texts.modulePayroll()));
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("staff_details_overview_") + language)
                     .isEmpty());

        // Choosing a tab goes to its address; the open one goes nowhere.
        const qsizetype visits = visited().size();
        page->chooseTab(ProfileTab::overview);
        QCOMPARE(visited().size(), visits);
        pressOn(page->tabBar()->tabAt(1));
        QCOMPARE(visited().last(), Routes::staffMemberTab(QStringLiteral("stf-palace-khalid"), QStringLiteral("schedule")));
    }

    // A member who does not sign in: no area badges, the crew-only line; pictured.
    void aMemberWithoutSignIn_data() { theOverviewOfAMemberOpenedFromTheList_data(); }
    void aMemberWithoutSignIn()
    {
        QFETCH(QString, language);
        open(language);
        StaffDetailsPage *page = showMember(QStringLiteral("stf-palace-rania"));
        const AppLocalizations &texts = AppLocalizations::of(page);
        auto *overview = qobject_cast<StaffOverview *>(page->tabContent());
        QVERIFY(overview);
        QCOMPARE(overview->accessCard()->texts(), (QStringList{texts.staffSignInCard(), texts.staffCrewOnly()}));
        QVERIFY(overview->accessCard()->areaLabels().isEmpty());
        QVERIFY(page->actionButton(StaffAction::grantAccess)->isVisible());
        QVERIFY(!page->actionButton(StaffAction::changeAccess)->isVisible());
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("staff_details_no_sign_in_") + language)
                     .isEmpty());
    }

    // Each tab opens from its address; the pay slips tab lists the member's slips of every status
    // and month and opens one; pictured.
    void theTabsByAddress_data() { theOverviewOfAMemberOpenedFromTheList_data(); }
    void theTabsByAddress()
    {
        QFETCH(QString, language);
        open(language);
        const QString id = QStringLiteral("stf-palace-khalid");
        for (const ProfileTab tab : {ProfileTab::schedule, ProfileTab::pay}) {
            StaffDetailsPage *page = showMember(id, profileTabName(tab));
            QCOMPARE(page->openTab(), tab);
            QCOMPARE(page->tabBar()->selectedIndex(), int(page->visibleTabs().indexOf(tab)));
            if (tab == ProfileTab::pay)
                QVERIFY(qobject_cast<StaffPayTab *>(page->tabContent()));
            else
                QVERIFY(qobject_cast<StaffScheduleTab *>(page->tabContent()));
            delete page;
        }
        StaffDetailsPage *page = showMember(id, QStringLiteral("payslips"));
        auto *slips = qobject_cast<MemberPayslipsView *>(page->tabContent());
        QVERIFY(slips);
        QTRY_VERIFY(!payslipTilesOf(slips).isEmpty());
        QSet<PayslipStatus> statuses;
        for (const PayslipTile *tile : payslipTilesOf(slips)) {
            QCOMPARE(tile->summary().staffId, id);
            QVERIFY(!tile->showsMember());
            statuses.insert(tile->summary().status);
        }
        QVERIFY2(statuses.size() > 1, "only one status listed: the tab filters by status");
        QVERIFY(m_world->app.requests("GET", QStringLiteral("/payslips")) >= 1);
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("staff_details_payslips_") + language)
                     .isEmpty());
        PayslipTile *first = payslipTilesOf(slips).first();
        pressOn(first);
        QCOMPARE(visited().last(), Routes::payslip(first->summary().id));
    }

    // Without the payroll permission there is no pay slips tab, and its address opens the
    // overview; a member without pay slips sees the empty card.
    void tabsFollowThePermissions()
    {
        open(QStringLiteral("en"));
        AuthSession session = demoSession();
        session.role = UserRole::operations;
        session.permissions = {PermissionKey::staff, PermissionKey::events};
        m_container->read(widgetSessionForTest.notifier()).set(session);
        StaffDetailsPage *page = showMember(QStringLiteral("stf-palace-khalid"), QStringLiteral("payslips"));
        QCOMPARE(page->openTab(), ProfileTab::overview);
        QVERIFY(!page->visibleTabs().contains(ProfileTab::payslips));
        QCOMPARE(page->tabBar()->count(), int(page->visibleTabs().size()));
        delete page;

        m_container->read(widgetSessionForTest.notifier()).set(demoSession());
        page = showMember(QStringLiteral("stf-palace-sami"), QStringLiteral("payslips"));
        auto *slips = qobject_cast<MemberPayslipsView *>(page->tabContent());
        QVERIFY(slips);
        QTRY_VERIFY(slips->list()->shown() == PagedListView::Shown::empty);
        QVERIFY(payslipTilesOf(slips).isEmpty());
    }

    // Deactivating asks first and says so; the page and the staff list follow the server, and
    // reactivating (no question) brings the member back.
    void deactivateAndReactivate()
    {
        open(QStringLiteral("en"));
        auto *list = new StaffPage(m_window.get());
        m_column->addWidget(list);
        settle();
        QTRY_VERIFY(!staffTilesOf(list).isEmpty());
        const int before = list->list()->itemCount();
        QPointer<StaffDetailsPage> page = showMember(QStringLiteral("stf-palace-yousef"));
        QVERIFY(page->actionButton(StaffAction::deactivate)->isVisible());
        QVERIFY(!page->actionButton(StaffAction::activate)->isVisible());
        const QString statusPath = QStringLiteral("/staff/stf-palace-yousef/status");

        pressOn(page->actionButton(StaffAction::deactivate));
        QVERIFY(answerConfirmation(m_window.get(), false));
        settle();
        QCOMPARE(m_world->app.requests("PATCH", statusPath), 0);

        pressOn(page->actionButton(StaffAction::deactivate));
        QVERIFY(answerConfirmation(m_window.get(), true));
        QTRY_VERIFY(AppSnackBar::shownOn(AppSnackBar::hostFor(page)));
        QCOMPARE(AppSnackBar::shownOn(AppSnackBar::hostFor(page))->message(),
                 profileOf(QStringLiteral("stf-palace-yousef")).member.name() + QStringLiteral(" is inactive."));
        QTRY_VERIFY(page->actionButton(StaffAction::activate)->isVisible());
        QVERIFY(!page->actionButton(StaffAction::deactivate)->isVisible());
        QTRY_COMPARE(list->list()->itemCount(), before - 1);
        // The overview is built again from the new answer: today's badge says so.
        const auto todayBadge = [&page]() -> QString {
            auto *overview = page ? qobject_cast<StaffOverview *>(page->tabContent()) : nullptr;
            auto *badge = overview ? overview->profileCard()->findChild<StaffTodayBadge *>() : nullptr;
            return badge && !badge->isHidden() ? badge->badge()->label() : QString();
        };
        QTRY_COMPARE(todayBadge(), QStringLiteral("Inactive"));

        pressOn(page->actionButton(StaffAction::activate));
        QVERIFY(!topRoute(m_window.get()));
        QTRY_VERIFY(page->actionButton(StaffAction::deactivate)->isVisible());
        QTRY_COMPARE(list->list()->itemCount(), before);
        QCOMPARE(m_world->app.requests("PATCH", statusPath), 2);
    }

    // Sign-in given from the header's button: the access form, then the one-time password; the
    // page then offers a change of access instead.
    void grantAccessFromTheHeader()
    {
        open(QStringLiteral("en"));
        StaffDetailsPage *page = showMember(QStringLiteral("stf-palace-rania"));
        QCOMPARE(page->shownActions().first(), page->actionButton(StaffAction::edit));
        pressOn(page->actionButton(StaffAction::grantAccess));
        auto *form = topContent<AccessForm>(m_window.get());
        QVERIFY(form);
        QTRY_VERIFY(!form->roleOptions().isEmpty());
        form->chooseRole(UserRole::staff);
        settle();
        pressOn(form->submitButton());
        QTRY_VERIFY(topContent<OneTimePasswordSheet>(m_window.get()));
        QCOMPARE(m_world->app.requests("POST", QStringLiteral("/accounts")), 1);
        QTRY_VERIFY(page->actionButton(StaffAction::changeAccess)->isVisible());
        QVERIFY(!page->actionButton(StaffAction::grantAccess)->isVisible());
    }
};

VELMORA_TEST_CLASS(StaffDetailsTest)

#include "staff_details_test.moc"
