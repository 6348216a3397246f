// The staff state over fake repositories: the team of a venue (every page, kept, reloaded on the
// operations revision, dropped when the session changes), the staff page's list (its query per tab,
// chip and search, and what reloads it), the controller of member writes and the one submit
// controller of schedule, time-off and pay writes with the revisions each bumps.

#include "features/accounts/providers/auth_providers.h"
#include "features/staff/data/staff_mapper.h"
#include "network/api_client.h"
#include "platform/async/event_loop.h"
#include "features/staff/presentation/staff_pay_state.h"
#include "features/staff/presentation/staff_state.h"
#include "features/staff/presentation/details/pay_state.h"
#include "features/staff/presentation/details/staff_profile_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "features/staff/providers/staff_providers.h"
#include "shared/state/revision.h"
#include "support/network/settle.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// The id and first name both come from n, so member 4 is "stf-4" named "Member 4", and a test can
// tell from an id which place in the list it had. All else keeps its default, which is why such a
// member serves below as one without an account.
StaffMember memberOf(int n)
{
    StaffMember member;
    member.id = QStringLiteral("stf-%1").arg(n);
    member.details.firstName = QStringLiteral("Member %1").arg(n);
    return member;
}

// Carries the account id alone, which is the part the access writes are addressed by and the part
// the write log shows.
StaffAccess accountOf(const QString &id)
{
    StaffAccess access;
    access.accountId = id;
    return access;
}

// A team of `total` members in pages; records each request.
class FakeStaff final : public StaffRepository {
public:
    // Read afresh by each list request, so a test can change it between two reads and see from the
    // size which read a list came from.
    int total = 3;
    // Takes the list requests only, with the filter and page exactly as they arrived. The other
    // methods write to the text log further down.
    QList<std::pair<StaffFilter, PageRequest>> calls;
    // Null means success. Listing, the profile, the presets and the password reset look at it,
    // each after recording its call, so a failed request still counts in the logs. The other
    // writes ignore it.
    FailurePtr failure;

    QCoro::Task<Result<Paged<StaffMember>>> listStaff(StaffFilter filter, PageRequest page) override
    {
        calls.append({filter, page});
        if (failure)
            co_return Err{failure};
        Paged<StaffMember> paged;
        // Pages count from 1. With 250 members and 100 a page, page 3 starts at 200 and the loop
        // stops at 250, giving the last 50. A page past the end gives no items.
        const int first = (page.page - 1) * page.perPage;
        for (int i = first; i < std::min(total, first + page.perPage); ++i)
            paged.items.append(memberOf(i));
        // The last number is the page count, rounded up: 250 members at 100 a page give (250 + 99)
        // / 100 = 3. With no members the division gives 0, and the lower bound of 1 keeps an empty
        // team at one page.
        paged.meta = PageMeta{page.page, total, std::max(1, (total + page.perPage - 1) / page.perPage)};
        co_return Ok{std::move(paged)};
    }
    // One line of text for each call, in call order. The profile and preset reads are logged here
    // too, so comparing the whole list also proves that no further request was made.
    QStringList writes;
    QCoro::Task<Result<StaffMember>> createStaff(StaffDetails details) override
    {
        writes.append("create " + details.name());
        // Suspends after logging, so the create is still running when the caller gets control
        // back. That gap is what lets a test see the controller busy and try a second write; the
        // update and the activation answer without it.
        co_await afterCurrentStep();
        co_return Ok{memberOf(0)};
    }
    QCoro::Task<Result<StaffMember>> updateStaff(QString id, StaffDetails) override
    {
        writes.append("update " + id);
        co_return Ok{memberOf(0)};
    }
    QCoro::Task<Result<StaffMember>> setActive(QString id, bool active) override
    {
        writes.append(QStringLiteral("active %1 %2").arg(id, active ? "true" : "false"));
        co_return Ok{memberOf(0)};
    }
    QCoro::Task<Result<StaffProfile>> getStaff(QString id) override
    {
        writes.append("get " + id);
        if (failure)
            co_return Err{failure};
        StaffProfile profile;
        profile.member = memberOf(0);
        profile.member.id = id;
        // The length of the log, this call included, stands in for the open tasks. The third read
        // answers 3, so a test can tell a fresh profile from a kept one.
        profile.openTasks = int(writes.size());
        co_return Ok{std::move(profile)};
    }
    QCoro::Task<Result<QList<RolePreset>>> rolePresets() override
    {
        writes.append(QStringLiteral("presets"));
        if (failure)
            co_return Err{failure};
        co_return Ok{QList<RolePreset>{{UserRole::sales, {PermissionKey::bookings}}}};
    }
    QCoro::Task<Result<AccessGranted>> grantAccess(QString memberId, AccessInput) override
    {
        writes.append("grant " + memberId);
        // Keeps the grant running for an event-loop step, so that another access write can be
        // tried in the meantime.
        co_await afterCurrentStep();
        // The password differs from the one a reset answers, so the result shows which of the two
        // calls it came from.
        co_return Ok{AccessGranted{.access = accountOf(QStringLiteral("acc-new")), .password = QStringLiteral("Temp1234")}};
    }
    QCoro::Task<Result<StaffAccess>> changeAccess(QString accountId, AccessInput) override
    {
        writes.append("change " + accountId);
        co_return Ok{accountOf(accountId)};
    }
    QCoro::Task<Result<Unit>> revokeAccess(QString accountId) override
    {
        writes.append("revoke " + accountId);
        co_return Ok{Unit{}};
    }
    QCoro::Task<Result<AccessGranted>> resetPassword(QString accountId) override
    {
        writes.append("reset " + accountId);
        if (failure)
            co_return Err{failure};
        co_return Ok{AccessGranted{.access = accountOf(accountId), .password = QStringLiteral("Temp5678")}};
    }
};

// Schedules and time off that answer after an event-loop step, so a second write can meet a busy one.
class FakeSchedules final : public WorkScheduleRepository {
public:
    QStringList writes;
    FailurePtr failure;

    QCoro::Task<Result<WorkSchedule>> schedule(QString) override { co_return Ok{WorkSchedule{}}; }
    QCoro::Task<Result<WorkSchedule>> saveSchedule(QString staffId, WorkSchedule schedule) override
    {
        writes.append("schedule " + staffId);
        // The only suspension among these methods. The call is logged before it, so a write that
        // reached the repository is visible even while it has not answered yet.
        co_await afterCurrentStep();
        if (failure)
            co_return Err{failure};
        // Marks the answer as stored. The test looks at this flag to see that the repository's
        // schedule comes back, not merely the week it passed in.
        schedule.set = true;
        co_return Ok{schedule};
    }
    QCoro::Task<Result<Paged<TimeOff>>> listTimeOff(TimeOffFilter, PageRequest) override
    {
        co_return Ok{Paged<TimeOff>{}};
    }
    QCoro::Task<Result<TimeOff>> createTimeOff(TimeOffInput input) override
    {
        writes.append("create time off " + input.staffId);
        // The type is dereferenced without a check, so an input must have one by the time it gets
        // here. Each created entry has the same id, which the later update and removal in the test
        // rely on.
        co_return Ok{TimeOff{QStringLiteral("tof-1"), input.staffId, *input.type, {}, input.firstDay, input.lastDay, {}, {}}};
    }
    QCoro::Task<Result<TimeOff>> updateTimeOff(QString id, TimeOffInput input) override
    {
        writes.append("update time off " + id);
        co_return Ok{TimeOff{id, input.staffId, *input.type, {}, input.firstDay, input.lastDay, {}, {}}};
    }
    QCoro::Task<Result<Unit>> deleteTimeOff(QString id) override
    {
        writes.append("delete time off " + id);
        co_return Ok{Unit{}};
    }
    QCoro::Task<Result<WorkSchedule>> mySchedule() override { co_return Ok{WorkSchedule{}}; }
    QCoro::Task<Result<Paged<TimeOff>>> myTimeOff(QDate, PageRequest, std::optional<QDate>) override
    {
        co_return Ok{Paged<TimeOff>{}};
    }
};

// Pay records and the month's adjustments: each list answers its summary, or the failure set for
// it; records every list request and removal.
class FakePay final : public CompensationRepository {
public:
    // Keeps both lists' requests in one sequence, so their order can be compared as well as their
    // contents.
    QStringList calls;
    // One failure for each list, so a test can fail either or both and see which of them the
    // totals report.
    FailurePtr bonusFailure;
    FailurePtr deductionFailure;
    // The count and total change when a bonus is deleted, so totals read after the removal differ
    // from those read before it.
    int bonusCount = 2;
    qint64 bonusTotal = 4500;

    QCoro::Task<Result<CompensationHistory>> addCompensation(QString, CompensationInput) override
    {
        co_return Ok{CompensationHistory{}};
    }
    QCoro::Task<Result<Bonus>> addBonus(QString, BonusInput) override { co_return Ok{Bonus{}}; }
    QCoro::Task<Result<Deduction>> addDeduction(QString, DeductionInput) override { co_return Ok{Deduction{}}; }
    QCoro::Task<Result<Unit>> deleteDeduction(QString, QString) override { co_return Ok{Unit{}}; }
    QCoro::Task<Result<CompensationHistory>> compensation(QString) override { co_return Ok{CompensationHistory{}}; }
    QCoro::Task<Result<BonusPage>> listBonuses(QString staffId, QDate from, PageRequest page, QDate to) override
    {
        // Writes the date range, page and page size into the log as text, so one comparison covers
        // the month's bounds and the single item asked for.
        calls.append(QStringLiteral("bonuses %1 %2..%3 page %4/%5")
                         .arg(staffId, from.toString(Qt::ISODate), to.toString(Qt::ISODate))
                         .arg(page.page)
                         .arg(page.perPage));
        // Answers only after a step, and looks at the failure after that. Both lists can therefore
        // be asked before either has answered, even when the first is going to fail.
        co_await afterCurrentStep();
        if (bonusFailure)
            co_return Err{bonusFailure};
        // The item list is empty while the summary counts two bonuses, so totals added up from the
        // items would come out wrong and the test would notice.
        co_return Ok{BonusPage{{}, Money(bonusTotal, sar()), bonusCount}};
    }
    QCoro::Task<Result<DeductionPage>> listDeductions(QString staffId, QDate from, PageRequest page, QDate to) override
    {
        calls.append(QStringLiteral("deductions %1 %2..%3 page %4/%5")
                         .arg(staffId, from.toString(Qt::ISODate), to.toString(Qt::ISODate))
                         .arg(page.page)
                         .arg(page.perPage));
        co_await afterCurrentStep();
        if (deductionFailure)
            co_return Err{deductionFailure};
        co_return Ok{DeductionPage{{}, Money(700, sar()), 1}};
    }
    QCoro::Task<Result<Unit>> deleteBonus(QString staffId, QString bonusId) override
    {
        calls.append(QStringLiteral("delete bonus %1 %2").arg(staffId, bonusId));
        // One bonus of 1500 goes: 2 bonuses and 4500 become 1 and 3000. The id is not checked, so
        // calling this twice takes off two.
        bonusCount -= 1;
        bonusTotal -= 1500;
        co_return Ok{Unit{}};
    }

    // Public, so the expected amounts in the tests are built with the same currency as the answers
    // they are compared with.
    static Currency sar() { return Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2}; }
};

// An owner's session with a chosen user and organization. Both ids are parameters, so signing in
// someone else can change the two together.
AuthSession sessionOf(const QString &userId, const QString &organizationId)
{
    AuthSession session;
    session.user.id = userId;
    session.organization = Organization{organizationId, QStringLiteral("Org"), QStringLiteral("SA"), {}, {}, {}};
    session.role = UserRole::owner;
    return session;
}

// The session as a value the tests can set, empty meaning signed out. The container's session
// provider watches it, so setting it here reaches all that depends on the session.
const StateProvider<std::optional<AuthSession>> testSessionProvider{std::optional<AuthSession>()};

} // namespace

// Lets the test tables hold these enums as column values. The macro specializes a Qt template, so
// it has to stand outside the unnamed namespace above.
Q_DECLARE_METATYPE(velmora::StaffTab)
Q_DECLARE_METATYPE(velmora::ProfileTab)

class StaffStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and again before each row of its data. Logs,
    // failures and revisions therefore start fresh, and the tests can compare revisions with plain
    // numbers such as 1 or 5.
    void init()
    {
        m_staff = std::make_shared<FakeStaff>();
        m_schedules = std::make_shared<FakeSchedules>();
        m_pay = std::make_shared<FakePay>();
        // The repositories are shared with the container, so the test can change a fake's answers
        // or read its log while the providers use it. The session override watches instead of
        // holding a fixed value; otherwise signing out in a test would have no effect.
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            compensationRepositoryProvider.overrideWithValue(std::shared_ptr<CompensationRepository>(m_pay)),
            staffRepositoryProvider.overrideWithValue(m_staff),
            workScheduleRepositoryProvider.overrideWithValue(m_schedules),
            sessionProvider.overrideWith([](Ref ref) { return ref.watch(testSessionProvider); }),
        });
        // Signed in before any test body runs, since without a session the team is empty and a
        // profile is an error.
        signIn(QStringLiteral("usr-1"), QStringLiteral("org-1"));
    }
    void cleanup()
    {
        // The subscriptions go before the container they listen to, so none of them outlives it.
        m_shown.clear();
        m_container.reset();
    }

    void anUnboundRepositoryNamesItself()
    {
        // A container without overrides, unlike the one made for each test. Reading the time-off
        // list needs the schedule repository, and that is the name the error must carry.
        ProviderContainer bare;
        try {
            bare.read(listTimeOffProvider);
            // Reached only when the read did not throw; without it, a repository that is silently
            // bound would let the test pass.
            QFAIL("read an unbound repository");
        } catch (const UnboundProviderError &error) {
            QVERIFY(QString::fromUtf8(error.what()).startsWith(QStringLiteral("WorkScheduleRepository is not bound.")));
        }
    }

    // Every page of 100 active members of the venue (or of everyone), in the server's order.
    void theTeamReadsEveryPage_data()
    {
        QTest::addColumn<std::optional<QString>>("venueId");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("requests");
        // 250 members at 100 a page take three requests, the last bringing 50.
        QTest::newRow("a venue, three pages") << std::optional<QString>(QStringLiteral("ven-palace")) << 250 << 3;
        QTest::newRow("everyone, one page") << std::optional<QString>() << 3 << 1;
        // Nobody still costs one request, since only the answer can tell that the team is empty.
        QTest::newRow("nobody") << std::optional<QString>() << 0 << 1;
    }
    void theTeamReadsEveryPage()
    {
        QFETCH(std::optional<QString>, venueId);
        QFETCH(int, total);
        QFETCH(int, requests);
        // Set before the provider is listened to, because listening starts the first read.
        m_staff->total = total;
        const auto team = teamProvider(venueId);
        show(team);
        QTRY_VERIFY(m_container->read(team).hasValue());
        const QList<StaffMember> members = m_container->read(team).value();
        QCOMPARE(members.size(), total);
        // An empty list has no first or last member to look at. With 250, the ends are "stf-0" and
        // "stf-249", which shows the pages were joined in order.
        if (total > 0) {
            QCOMPARE(members.first().id, QStringLiteral("stf-0"));
            QCOMPARE(members.last().id, QStringLiteral("stf-%1").arg(total - 1));
        }
        QCOMPARE(m_staff->calls.size(), requests);
        for (int i = 0; i < requests; ++i) {
            // Each request has to repeat the same filter with only the page number moving on: 1,
            // 2, 3 for the largest row.
            const auto &[filter, page] = m_staff->calls.at(i);
            QCOMPARE(filter, teamFilter(venueId));
            QVERIFY(!filter.includeInactive);
            QCOMPARE(page, (PageRequest{i + 1, 100}));
        }
    }

    // Kept with no one listening; read again on the operations revision; a failure is its error.
    void theTeamIsKeptAndReloads()
    {
        const auto team = teamProvider(QStringLiteral("ven-palace"));
        {
            // The subscription ends with this block, leaving the team without a listener once it
            // has been read.
            const ProviderSubscription once = m_container->listen(team, [](const auto &) {});
            QTRY_VERIFY(m_container->read(team).hasValue());
        }
        // Gives any disposal waiting in the event loop the chance to happen. The value still being
        // there after one request shows that the team was kept, not read again.
        QCoreApplication::processEvents();
        QCOMPARE(m_container->read(team).value().size(), 3);
        QCOMPARE(m_staff->calls.size(), 1);

        show(team);
        // A fourth member makes the reload visible in the value as well as in the number of
        // requests.
        m_staff->total = 4;
        m_container->read(operationsRevisionProvider.notifier()).bump();
        // Read again and again until it matches. The 0 stands for a moment without a value, so the
        // list is not asked for its size when there is none.
        QTRY_COMPARE(m_container->read(team).valueOrNull() ? m_container->read(team).value().size() : 0, 4);
        QCOMPARE(m_staff->calls.size(), 2);

        m_staff->failure = NetworkFailure::instance();
        m_container->read(operationsRevisionProvider.notifier()).bump();
        QTRY_VERIFY(m_container->read(team).hasError());
        QCOMPARE(m_container->read(team).error()->kind(), FailureKind::network);
    }

    // Signing out drops the kept team at once (no request while signed out); another organization
    // signing in reads its own.
    void theTeamIsDroppedAtSignOut()
    {
        const auto team = teamProvider(std::nullopt);
        show(team);
        QTRY_VERIFY(m_container->read(team).hasValue());
        QCOMPARE(m_container->read(team).value().size(), 3);

        m_container->read(testSessionProvider.notifier()).set(std::nullopt);
        // Both halves are needed: the old team of three is a value too, so having a value alone
        // would pass before the sign-out took effect. Signed out, the team is an empty list and
        // not an error.
        QTRY_VERIFY(m_container->read(team).hasValue() && m_container->read(team).value().isEmpty());
        QCOMPARE(m_staff->calls.size(), 1);

        // Two differs from the earlier three and from the signed-out zero, so only a new read can
        // meet the condition below.
        m_staff->total = 2;
        signIn(QStringLiteral("usr-2"), QStringLiteral("org-2"));
        QTRY_VERIFY(m_container->read(team).hasValue() && m_container->read(team).value().size() == 2);
        QCOMPARE(m_staff->calls.size(), 2);
    }

    // A member's page shows overview and schedule always, pay only when the answer carried pay,
    // pay slips only with the payroll permission; the address's tab opens only when it is shown
    // and named exactly, else the overview.
    void profileTabsFollowVisibility_data()
    {
        QTest::addColumn<bool>("payVisible");
        QTest::addColumn<bool>("payroll");
        QTest::addColumn<std::optional<QString>>("tab");
        QTest::addColumn<QList<ProfileTab>>("visible");
        QTest::addColumn<ProfileTab>("open");
        using T = ProfileTab;
        // The lists are compared in order, so these fix the order of the tabs as well as which
        // ones are shown.
        const QList<T> all{T::overview, T::schedule, T::pay, T::payslips};
        const QList<T> noPay{T::overview, T::schedule, T::payslips};
        const QList<T> noSlips{T::overview, T::schedule, T::pay};
        const QList<T> least{T::overview, T::schedule};
        QTest::newRow("everything, pay slips asked") << true << true << std::optional<QString>("payslips") << all << T::payslips;
        QTest::newRow("everything, pay asked") << true << true << std::optional<QString>("pay") << all << T::pay;
        QTest::newRow("no tab value") << true << true << std::optional<QString>() << all << T::overview;
        QTest::newRow("pay slips without payroll") << true << false << std::optional<QString>("payslips") << noSlips
                                                   << T::overview;
        QTest::newRow("pay without visible pay") << false << true << std::optional<QString>("pay") << noPay << T::overview;
        // With pay hidden, the pay slips move up from fourth place to third. The tab must be found
        // by its identity; a fixed position would open the wrong one.
        QTest::newRow("payroll without pay: slips third") << false << true << std::optional<QString>("payslips") << noPay
                                                         << T::payslips;
        QTest::newRow("differently cased") << true << true << std::optional<QString>("Pay") << all << T::overview;
        // Only the bare name counts; one with the type in front is as unknown as any other text.
        QTest::newRow("unknown name") << true << true << std::optional<QString>("ProfileTab.pay") << all << T::overview;
        QTest::newRow("schedule for anyone") << false << false << std::optional<QString>("schedule") << least
                                             << T::schedule;
    }
    void profileTabsFollowVisibility()
    {
        QFETCH(bool, payVisible);
        QFETCH(bool, payroll);
        QFETCH(std::optional<QString>, tab);
        QFETCH(QList<ProfileTab>, visible);
        QFETCH(ProfileTab, open);
        const QList<ProfileTab> tabs = visibleProfileTabs(payVisible, payroll);
        QCOMPARE(tabs, visible);
        // The choice is made from the visible tabs, so "pay" opens the overview when pay is hidden
        // although the name itself is valid.
        QCOMPARE(openProfileTab(tabs, tab), open);
        // Each tab must survive the way to its name and back. A tab added without a matching name
        // would fail here, and an address naming it could not open it.
        for (const ProfileTab each : allProfileTabs())
            QCOMPARE(profileTabNamed(profileTabName(each)), std::optional<ProfileTab>(each));
    }

    // Ages turn on the birthday (29 February on 1 March of a common year); service counts whole
    // months, with its years and months texts in each language.
    void agesAndTenure_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        // 2025 has no 29 February, so on the 28th the 25th birthday is still a day off: 24 years
        // and 11 whole months.
        QTest::newRow("leap day, the day before 1 March") << QDate(2000, 2, 29) << QDate(2025, 2, 28) << 24
                                                         << "24 years, 11 months" << "٢٤ سنة و١١ شهرًا";
        // The same birth date one day later. The months are now zero and their part of the text is
        // left out.
        QTest::newRow("leap day, 1 March") << QDate(2000, 2, 29) << QDate(2025, 3, 1) << 25 << "25 years" << "٢٥ سنة";
        QTest::newRow("leap day on a leap year") << QDate(2000, 2, 29) << QDate(2024, 2, 29) << 24 << "24 years"
                                                 << "٢٤ سنة";
        QTest::newRow("the day before the fifth year") << QDate(2020, 1, 15) << QDate(2025, 1, 14) << 4
                                                       << "4 years, 11 months" << "٤ سنوات و١١ شهرًا";
        QTest::newRow("five years to the day") << QDate(2020, 1, 15) << QDate(2025, 1, 15) << 5 << "5 years"
                                               << "٥ سنوات";
        // The 28th comes before the 31st, so the month does not count as complete even though
        // February has ended. Zero whole months have a text of their own.
        QTest::newRow("31 January to 28 February") << QDate(2025, 1, 31) << QDate(2025, 2, 28) << 0
                                                   << "Less than a month" << "أقل من شهر";
        QTest::newRow("hired today") << QDate(2025, 6, 1) << QDate(2025, 6, 1) << 0 << "Less than a month"
                                     << "أقل من شهر";
        // Covers the singular forms, which in Arabic are words with no digit.
        QTest::newRow("one year, one month") << QDate(2023, 5, 10) << QDate(2024, 6, 10) << 1 << "1 year, 1 month"
                                             << "سنة واحدة وشهر واحد";
        // Crosses a new year without completing one: November to February is three months, and the
        // empty years part is left out.
        QTest::newRow("months only") << QDate(2024, 11, 3) << QDate(2025, 2, 3) << 0 << "3 months" << "٣ أشهر";
    }
    void agesAndTenure()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, today);
        QFETCH(int, age);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        // The age and the years in the text must agree, as both count completed years from the
        // same date.
        QCOMPARE(ageOn(from, today), age);
        // The texts come from the localizations and the numbers from the formatters, so both are
        // taken for the same language. The Arabic rows expect Arabic digits and their own plurals:
        // 4 and 5 years take one word, 24 and 25 another.
        QCOMPARE(tenureText(lookupAppLocalizations(QLocale("en")), AppFormatters::forLanguage("en"), from, today), english);
        QCOMPARE(tenureText(lookupAppLocalizations(QLocale("ar")), AppFormatters::forLanguage("ar"), from, today), arabic);
    }

    // A member's profile is kept with no one listening, read again on the operations and payroll
    // revisions, and dropped at sign-out without a request; the next member to sign in reads anew.
    void theProfileIsKeptAndDroppedAtSignOut()
    {
        const auto profile = staffProfileProvider(QStringLiteral("stf-9"));
        {
            const ProviderSubscription once = m_container->listen(profile, [](const auto &) {});
            QTRY_VERIFY(m_container->read(profile).hasValue());
        }
        QCoreApplication::processEvents();
        QVERIFY(m_container->read(profile).hasValue());
        QCOMPARE(m_container->read(profile).value().member.id, QStringLiteral("stf-9"));
        // The log holds the profile reads, so one entry means the value was kept after its
        // listener left.
        QCOMPARE(m_staff->writes, (QStringList{"get stf-9"}));

        show(profile);
        m_container->read(operationsRevisionProvider.notifier()).bump();
        // Waits for this reload before bumping the other revision, so that each is seen to cause a
        // read of its own.
        QTRY_COMPARE(m_staff->writes.size(), 2);
        m_container->read(payrollRevisionProvider.notifier()).bump();
        QTRY_COMPARE(m_staff->writes.size(), 3);
        // The fake's task count equals the number of reads so far, so 3 proves that the value
        // shown is the third answer and not a kept older one.
        QTRY_VERIFY(m_container->read(profile).hasValue() && m_container->read(profile).value().openTasks == 3);

        m_container->read(testSessionProvider.notifier()).set(std::nullopt);
        // Without a session the profile becomes an unauthorized error, where the team becomes an
        // empty list. The unchanged log shows that the error was made without asking the
        // repository.
        QTRY_VERIFY(m_container->read(profile).hasError());
        QCOMPARE(m_container->read(profile).error()->kind(), FailureKind::unauthorized);
        QCOMPARE(m_staff->writes.size(), 3);

        signIn(QStringLiteral("usr-2"), QStringLiteral("org-2"));
        QTRY_VERIFY(m_container->read(profile).hasValue());
        QCOMPARE(m_staff->writes.size(), 4);
    }

    // A saved schedule bumps the payroll and then the operations revision; a second write while one
    // runs does nothing; a refused one keeps its failure and bumps nothing.
    void payActionsBumpTheRevisions()
    {
        const auto &actions = staffPayActionsProvider;
        // Listened to for the whole test, so the controller and its busy and failure state stay in
        // place between the calls.
        show(actions);
        // Both listeners append to this one list, which is what makes the order of the two bumps
        // visible.
        QList<QString> bumps;
        m_shown.push_back(m_container->listen(payrollRevisionProvider, [&bumps](const int &) { bumps.append("payroll"); }));
        m_shown.push_back(
            m_container->listen(operationsRevisionProvider, [&bumps](const int &) { bumps.append("operations"); }));
        StaffPayActions &controller = m_container->read(actions.notifier());
        WorkSchedule week;
        week.hours = {{1, DailyTimeRange{LocalTime(9, 0), LocalTime(17, 0)}}};

        // Started but not awaited: the task runs at once up to the fake's suspension. The
        // controller is therefore busy on the next line before any event has been handled.
        QCoro::Task<Outcome<WorkSchedule>> first = controller.saveSchedule(QStringLiteral("stf-1"), week);
        QVERIFY(m_container->read(actions).busy);
        // The call completes while the first is still suspended, but its outcome is not a success.
        // The log compared below holds "stf-1" only, so this write never reached the repository.
        const auto second = settle(controller.saveSchedule(QStringLiteral("stf-2"), week));
        QVERIFY(second.ok() && !second.value->isOk());
        const auto saved = settle(std::move(first));
        QVERIFY(saved.ok() && saved.value->isOk());
        QVERIFY(saved.value->value().set);
        QCOMPARE(m_schedules->writes, (QStringList{"schedule stf-1"}));
        QCOMPARE(bumps, (QList<QString>{"payroll", "operations"}));
        QCOMPARE(m_container->read(payrollRevisionProvider), 1);
        QCOMPARE(m_container->read(operationsRevisionProvider), 1);
        QVERIFY(!m_container->read(actions).busy);

        // A range that starts and ends at 10:00 has no length. Together with the valid first day
        // it makes the whole week refused, before any request.
        week.hours.insert(3, DailyTimeRange{LocalTime(10, 0), LocalTime(10, 0)});
        const auto refused = settle(controller.saveSchedule(QStringLiteral("stf-1"), week));
        QVERIFY(refused.ok() && !refused.value->isOk());
        QCOMPARE(m_container->read(actions).failure->kind(), FailureKind::validation);
        QCOMPARE(m_container->read(payrollRevisionProvider), 1);

        // The same day kept as the server held it saves.
        const auto kept = settle(controller.saveSchedule(QStringLiteral("stf-1"), week, week));
        QVERIFY(kept.ok() && kept.value->isOk());
        // The refused save left both revisions at 1, so 2 comes from the kept week alone.
        QCOMPARE(m_container->read(operationsRevisionProvider), 2);

        // The type is given because the fake reads it unchecked; the same input then serves the
        // create and the update.
        const TimeOffInput input{QStringLiteral("stf-1"), TimeOffType::sick, QDate(2026, 3, 1), QDate(2026, 3, 2), QString()};
        const auto created = settle(controller.saveTimeOff(input));
        QVERIFY(created.ok() && created.value->isOk());
        // The id makes this an update; the same call without one, just above, creates.
        const auto updated = settle(controller.saveTimeOff(input, QStringLiteral("tof-1")));
        QVERIFY(updated.ok() && updated.value->isOk());
        const auto removed = settle(controller.deleteTimeOff(created.value->value()));
        QVERIFY(removed.ok() && removed.value->isOk());
        // Skips the two schedule saves that reached the repository, the first and the kept one.
        // The blocked and the refused save left no entry.
        QCOMPARE(m_schedules->writes.mid(2),
                 (QStringList{"create time off stf-1", "update time off tof-1", "delete time off tof-1"}));
        // Two schedule saves and three time-off writes make five, and each bumped both revisions
        // once.
        QCOMPARE(m_container->read(payrollRevisionProvider), 5);
        QCOMPARE(m_container->read(operationsRevisionProvider), 5);
    }

    // A month's totals come from both lists' summaries, each asked for one item over the whole
    // month (a leap February to the 29th), both at once; the bonus list's failure is the totals'
    // failure before the deduction list's. Removing a bonus bumps the payroll revision, and the
    // totals read again.
    void aMonthsTotals_data()
    {
        QTest::addColumn<bool>("bonusesFail");
        QTest::addColumn<bool>("deductionsFail");
        QTest::addColumn<QString>("failure"); // the failing list's code, or empty
        QTest::newRow("both answer") << false << false << "";
        QTest::newRow("bonuses fail") << true << false << "BONUSES";
        QTest::newRow("deductions fail") << false << true << "DEDUCTIONS";
        // Both lists fail here and one code must come out, so this row fixes which failure wins.
        QTest::newRow("both fail") << true << true << "BONUSES";
    }
    void aMonthsTotals()
    {
        QFETCH(bool, bonusesFail);
        QFETCH(bool, deductionsFail);
        QFETCH(QString, failure);
        // The failures are put in place before the totals are listened to, since the requests go
        // out at that moment.
        if (bonusesFail)
            m_pay->bonusFailure = NotFoundFailure::make(QStringLiteral("BONUSES"));
        if (deductionsFail)
            m_pay->deductionFailure = NotFoundFailure::make(QStringLiteral("DEDUCTIONS"));
        // 2028 is a leap year, so a month end fixed at the 28th would show in the logged range.
        const PayMonthKey key{QDate(2028, 2, 1), QStringLiteral("stf-1")};
        const auto totals = adjustmentTotalsProvider(key);
        show(totals);
        // No event has been handled since listening began, and the bonus list has not answered
        // yet. Finding both requests already logged proves that they run side by side; one waiting
        // for the other would show only the bonuses.
        QCOMPARE(m_pay->calls, (QStringList{"bonuses stf-1 2028-02-01..2028-02-29 page 1/1",
                                            "deductions stf-1 2028-02-01..2028-02-29 page 1/1"}));
        QTRY_VERIFY(!m_container->read(totals).isLoading());
        const AsyncValue<AdjustmentTotals> value = m_container->read(totals);
        if (!failure.isEmpty()) {
            QVERIFY(value.hasError());
            QCOMPARE(value.error()->code(), std::optional<QString>(failure));
            // The rows with a failure end here, as they have no totals to compare and nothing to
            // reload.
            return;
        }
        QCOMPARE(value.value(), (AdjustmentTotals{Money(4500, FakePay::sar()), 2, Money(700, FakePay::sar()), 1}));

        show(staffPayActionsProvider);
        // The bonus carries its staff id as well as its own, and the removal passes on both.
        Bonus bonus;
        bonus.id = QStringLiteral("bon-1");
        bonus.staffId = QStringLiteral("stf-1");
        const auto removed = settle(m_container->read(staffPayActionsProvider.notifier()).deleteBonus(bonus));
        QVERIFY(removed.ok() && removed.value->isOk());
        // Looks for the one entry instead of comparing the whole log, because the reload adds its
        // two list requests to it.
        QVERIFY(m_pay->calls.contains(QStringLiteral("delete bonus stf-1 bon-1")));
        // The -1 stands for a moment without totals and can never match, so the wait ends only on
        // the reloaded count of 1.
        QTRY_COMPARE(m_container->read(totals).valueOrNull() ? m_container->read(totals).value().bonusCount : -1, 1);
        QCOMPARE(m_container->read(totals).value().bonusTotal, Money(3000, FakePay::sar()));
    }

    // The staff page's query as it goes on the wire, for each tab with each chip and search: the
    // tab's sign-in value, "is_active" unless inactive members are included, "on_leave" only when on,
    // and a search of only spaces sends none.
    void theStaffListsQuery_data()
    {
        QTest::addColumn<StaffTab>("tab");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("onLeave");
        QTest::addColumn<bool>("inactive");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("everyone") << StaffTab::everyone << QString() << false << false << QStringList{"is_active=true"};
        QTest::newRow("sign in") << StaffTab::withAccess << QString() << false << false
                                 << QStringList{"has_account=true", "is_active=true"};
        QTest::newRow("crew") << StaffTab::crew << QString() << false << false
                              << QStringList{"has_account=false", "is_active=true"};
        // Including inactive members drops the parameter altogether; "is_active=false" would ask
        // for the inactive ones alone.
        QTest::newRow("everyone, inactive too") << StaffTab::everyone << QString() << false << true << QStringList{};
        QTest::newRow("crew, inactive too") << StaffTab::crew << QString() << false << true
                                            << QStringList{"has_account=false"};
        QTest::newRow("everyone on leave") << StaffTab::everyone << QString() << true << false
                                           << QStringList{"is_active=true", "on_leave=true"};
        // The search is trimmed before it is sent, and "is_active" is absent although every other
        // filter is on.
        QTest::newRow("sign in, on leave, inactive too, searched")
            << StaffTab::withAccess << QStringLiteral("  Omar ") << true << true
            << QStringList{"search=Omar", "has_account=true", "on_leave=true"};
        QTest::newRow("only spaces") << StaffTab::crew << QStringLiteral("   ") << false << false
                                     << QStringList{"has_account=false", "is_active=true"};
    }
    void theStaffListsQuery()
    {
        QFETCH(StaffTab, tab);
        QFETCH(QString, search);
        QFETCH(bool, onLeave);
        QFETCH(bool, inactive);
        QFETCH(QStringList, sent);
        show(staffListProvider);
        // Lets the first load with the default settings finish, so the changes below meet a
        // settled list.
        QTRY_VERIFY(m_container->read(staffListProvider).hasValue());
        m_container->read(staffTabProvider.notifier()).set(tab);
        m_container->read(staffSearchProvider.notifier()).set(search);
        m_container->read(staffOnLeaveProvider.notifier()).set(onLeave);
        m_container->read(staffIncludeInactiveProvider.notifier()).set(inactive);
        // Having a value is not enough, as the list may still show the earlier one while it
        // reloads. Once loading is over, the last request logged is the one for the final
        // settings.
        QTRY_VERIFY(m_container->read(staffListProvider).hasValue() && !m_container->read(staffListProvider).isLoading());
        const auto [filter, page] = m_staff->calls.last();
        QCOMPARE(page, (PageRequest{1, 30}));
        // Compares with the filter helper first. The wire form is checked separately below, so a
        // mistake in the helper cannot hide behind itself.
        QCOMPARE(filter, staffListFilter(tab, search, onLeave, inactive));
        // Flattens the query to "name=value" texts in the order it is sent, so a missing, extra or
        // misplaced parameter fails the row.
        QStringList present;
        for (const auto &item : cleanQuery(StaffMapper().filterToQuery(filter)))
            present.append(item.first + QLatin1Char('=') + item.second);
        QCOMPARE(present, sent);
    }

    // The list starts again from page 1 on a chip and on either revision; a further page follows
    // on demand with the same query.
    void theStaffListReloads()
    {
        // At 30 a page, 45 members make one full page and a second of 15.
        m_staff->total = 45;
        show(staffListProvider);
        QTRY_VERIFY(m_container->read(staffListProvider).hasValue());
        QCOMPARE(m_container->read(staffListProvider).value().items.size(), 30);
        settle(m_container->read(staffListProvider.notifier()).loadMore());
        // The 15 of the second page are added to the 30 already shown; they do not replace them.
        QCOMPARE(m_container->read(staffListProvider).value().items.size(), 45);
        QCOMPARE(m_staff->calls.last().second, (PageRequest{2, 30}));

        // The reloads are counted from here, so the test does not depend on how many requests the
        // first two pages took.
        const qsizetype before = m_staff->calls.size();
        m_container->read(payrollRevisionProvider.notifier()).bump();
        QTRY_COMPARE(m_staff->calls.size(), before + 1);
        // Back to page 1 although page 2 was the last one read.
        QCOMPARE(m_staff->calls.last().second, (PageRequest{1, 30}));
        m_container->read(operationsRevisionProvider.notifier()).bump();
        QTRY_COMPARE(m_staff->calls.size(), before + 2);
        m_container->read(staffOnLeaveProvider.notifier()).set(true);
        QTRY_COMPARE(m_staff->calls.size(), before + 3);
        QCOMPARE(m_staff->calls.last().first.onLeave, std::optional<bool>(true));
        // Down from 45 to 30: the reload drops the further page instead of keeping it behind the
        // new first one.
        QTRY_COMPARE(m_container->read(staffListProvider).value().items.size(), 30);
    }

    // A member write bumps the operations revision once and nothing else; a second write while one
    // runs is not run; the details rule refuses without a request and bumps nothing.
    void memberWritesBumpTheOperationsRevision()
    {
        show(staffActionsProvider);
        StaffActions &actions = m_container->read(staffActionsProvider.notifier());
        // Complete enough to pass the details rule, so the refusal further down can only come from
        // the one field changed there.
        StaffDetails details;
        details.firstName = QStringLiteral("Fahad");
        details.lastName = QStringLiteral("Al-Otaibi");
        details.phone = QStringLiteral("+966551112233");
        details.positionId = QStringLiteral("2");

        // Left running on purpose. Without an id this is a create, which the fake holds for a
        // step, so the update tried next finds the controller busy.
        QCoro::Task<Outcome<StaffMember>> first = actions.save(details);
        QVERIFY(m_container->read(staffActionsProvider).busy);
        const auto second = settle(actions.save(details, QStringLiteral("stf-1")));
        // A blocked write is told apart from a failed one: it did not run at all, and it has no
        // entry in the log compared at the end.
        QVERIFY(second.ok() && !second.value->ran());
        const auto created = settle(std::move(first));
        QVERIFY(created.ok() && created.value->isOk());
        QCOMPARE(m_container->read(operationsRevisionProvider), 1);
        QCOMPARE(m_container->read(payrollRevisionProvider), 0);

        StaffDetails unnamed = details;
        // A name of spaces counts as missing. An id is passed with it, so the rule is seen to hold
        // for updates as well as creates.
        unnamed.firstName = QStringLiteral("  ");
        const auto refused = settle(actions.save(unnamed, QStringLiteral("stf-1")));
        QVERIFY(refused.ok() && refused.value->isErr());
        QCOMPARE(m_container->read(staffActionsProvider).failure->kind(), FailureKind::validation);
        QCOMPARE(m_container->read(operationsRevisionProvider), 1);

        QVERIFY(settle(actions.save(details, QStringLiteral("stf-1"))).value->isOk());
        // The next write that succeeds clears the failure left by the refused one.
        QVERIFY(!m_container->read(staffActionsProvider).failure);
        QVERIFY(settle(actions.setActive(memberOf(4), false)).value->isOk());
        // Of the five writes tried, three arrive: the blocked update and the refused one are
        // absent. The revision below is 3 for the same reason.
        QCOMPARE(m_staff->writes, (QStringList{"create Fahad Al-Otaibi", "update stf-1", "active stf-4 false"}));
        QCOMPARE(m_container->read(operationsRevisionProvider), 3);
        QCOMPARE(m_container->read(payrollRevisionProvider), 0);
    }

    // The access writes address the account, never the member; a member without an account is
    // answered without a request (a removal succeeds, a reset is not found and bumps nothing); a
    // second write while a grant runs is not run.
    void accessWritesGoByTheAccount()
    {
        show(staffActionsProvider);
        StaffActions &actions = m_container->read(staffActionsProvider.notifier());
        // One member without an account and one with "acc-2", so the log shows which id each write
        // used.
        StaffMember crew = memberOf(1);
        crew.details.email = QStringLiteral("crew@example.com");
        StaffMember signedIn = memberOf(2);
        signedIn.access = accountOf(QStringLiteral("acc-2"));
        const AccessInput sales{UserRole::sales, {PermissionKey::bookings}, std::nullopt};

        // Held open by the fake, so the reset below is tried during the grant. That reset leaves
        // no entry in the log; the one found there comes from the later call.
        QCoro::Task<Outcome<AccessGranted>> granting = actions.grantAccess(crew, sales);
        const auto blocked = settle(actions.resetPassword(signedIn));
        QVERIFY(blocked.ok() && !blocked.value->ran());
        const auto granted = settle(std::move(granting));
        QVERIFY(granted.ok() && granted.value->isOk());
        QCOMPARE(granted.value->value().password, QStringLiteral("Temp1234"));

        QVERIFY(settle(actions.changeAccess(signedIn, sales)).value->isOk());
        QVERIFY(settle(actions.resetPassword(signedIn)).value->isOk());
        QVERIFY(settle(actions.revokeAccess(signedIn)).value->isOk());
        // One bump each for the grant, the change, the reset and the removal; the blocked reset
        // added none.
        QCOMPARE(m_container->read(operationsRevisionProvider), 4);

        // There is nothing to remove, so the removal succeeds without a request, yet it still
        // bumps the revision from 4 to 5.
        QVERIFY(settle(actions.revokeAccess(crew)).value->isOk());
        QCOMPARE(m_container->read(operationsRevisionProvider), 5);
        const auto notFound = settle(actions.resetPassword(crew));
        QVERIFY(notFound.ok() && notFound.value->isErr());
        QCOMPARE(notFound.value->failure()->kind(), FailureKind::notFound);
        QCOMPARE(m_container->read(operationsRevisionProvider), 5);

        // The grant goes by the member's id, as there is no account yet to name; the other three
        // use "acc-2". The removal and the reset tried for the member without an account are not
        // in the list.
        QCOMPARE(m_staff->writes, (QStringList{"grant " + crew.id, "change acc-2", "reset acc-2", "revoke acc-2"}));
    }

    // The presets are read while a form listens and read again by the next one.
    void rolePresetsAreReadForEachForm()
    {
        auto first = m_container->listen(rolePresetsProvider, [](const auto &) {});
        QTRY_VERIFY(m_container->read(rolePresetsProvider).hasValue());
        QCOMPARE(m_container->read(rolePresetsProvider).value().first().role, UserRole::sales);
        // Assigning an empty subscription drops the listener, as closing the form would.
        first = {};
        // Disposes the unlistened presets right here, so the next listener has to start a new read
        // and cannot find the old value.
        m_container->disposeUnused();
        auto second = m_container->listen(rolePresetsProvider, [](const auto &) {});
        QTRY_VERIFY(m_container->read(rolePresetsProvider).hasValue());
        // Two entries prove the second read; a value alone could also have been the kept first
        // answer.
        QTRY_COMPARE(m_staff->writes, (QStringList{"presets", "presets"}));
    }

private:
    // Replaces the whole session, so it serves both the first sign-in and a change to another user
    // and organization.
    void signIn(const QString &userId, const QString &organizationId)
    {
        m_container->read(testSessionProvider.notifier()).set(sessionOf(userId, organizationId));
    }
    // Listening starts the provider, and the subscription is held until cleanup, so it stays in
    // use for the rest of the test as it would on an open page. The callback is empty because the
    // tests read the values from the container.
    template <typename P>
    void show(const P &provider)
    {
        m_shown.push_back(m_container->listen(provider, [](const auto &) {}));
    }

    std::shared_ptr<FakeStaff> m_staff;
    std::shared_ptr<FakeSchedules> m_schedules;
    std::shared_ptr<FakePay> m_pay;
    // Declared before the subscriptions, so that they are destroyed first even where cleanup has
    // not run.
    std::unique_ptr<ProviderContainer> m_container;
    std::vector<ProviderSubscription> m_shown;
};

VELMORA_TEST_CLASS(StaffStateTest)

#include "staff_state_test.moc"
