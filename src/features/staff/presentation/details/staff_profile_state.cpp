/*
 * Loads one member's profile and pay slips through providers, and turns dates and tab names into
 * what the member's page shows. Both loads watch the payroll revision, so a payroll change makes
 * them ask again. The other functions keep no state and take today's date from the caller. Tab
 * names travel both ways: profileTabName writes them, profileTabNamed reads them back, and
 * openProfileTab accepts the result only if visibleProfileTabs listed it.
 */
#include "features/staff/presentation/details/staff_profile_state.h"

#include "features/payroll/providers/payroll_providers.h"
#include "features/staff/providers/staff_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"

namespace velmora {

const FutureProviderFamily<StaffProfile, QString> staffProfileProvider{
    [](Ref ref, QString staffId) -> QCoro::Task<StaffProfile> {
        // The two revisions are watched for their changes alone; their values are not used.
        ref.watch(operationsRevisionProvider);
        ref.watch(payrollRevisionProvider);
        const bool signedIn = ref.watch(signedInUserIdProvider).has_value();
        const bool inOrganization = ref.watch(sessionOrganizationIdProvider).has_value();
        if (!signedIn || !inOrganization)
            UnauthorizedFailure::make()->raise();
        const GetStaff get = ref.watch(getStaffProvider);
        QCoro::Task<Result<StaffProfile>> loading = get.call(std::move(staffId));
        Result<StaffProfile> profile = co_await std::move(loading);
        co_return valueOrRaise(std::move(profile));
    },
    {.name = "staffProfileProvider"}};

int ageOn(QDate birth, QDate today)
{
    int years = today.year() - birth.year();
    // Born 20 June 1990: on 19 June 2024 the years differ by 34, less one is 33; on 20 June it is
    // 34.
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    return years;
}

int tenureMonths(QDate hired, QDate today)
{
    // Hired 31 January 2024: on 29 February the difference is 1, but day 29 is before 31, so it
    // counts 0; on 1 March it is 2 less one, so 1.
    int months = 12 * (today.year() - hired.year()) + (today.month() - hired.month());
    if (today.day() < hired.day())
        --months;
    return months;
}

QString tenureText(const AppLocalizations &texts, const AppFormatters &formatters, QDate hired, QDate today)
{
    const int months = tenureMonths(hired, today);
    // Also catches the negative counts of a future hire date, so below this at least one of years
    // and rest is above zero. 59 months split into 4 years and 11 months.
    if (months < 1)
        return texts.staffLessThanMonth();
    const int years = months / 12;
    const int rest = months % 12;
    const QString yearsText = texts.staffTenureYears(years, formatters.number(years));
    const QString monthsText = texts.staffTenureMonths(rest, formatters.number(rest));
    if (years == 0)
        return monthsText;
    if (rest == 0)
        return yearsText;
    return texts.staffTenureJoin(yearsText, monthsText);
}

QList<ProfileTab> allProfileTabs()
{
    return {ProfileTab::overview, ProfileTab::schedule, ProfileTab::pay, ProfileTab::payslips};
}

QString profileTabName(ProfileTab tab)
{
    switch (tab) {
    case ProfileTab::schedule: return QStringLiteral("schedule");
    case ProfileTab::pay: return QStringLiteral("pay");
    case ProfileTab::payslips: return QStringLiteral("payslips");
    // Leaves the switch for the return below it, which also gives every path a result.
    case ProfileTab::overview: break;
    }
    return QStringLiteral("overview");
}

std::optional<ProfileTab> profileTabNamed(const QString &text)
{
    // Comparing against profileTabName keeps one spelling for both directions; a tab absent from
    // allProfileTabs would not be found here.
    for (const ProfileTab tab : allProfileTabs()) {
        if (profileTabName(tab) == text)
            return tab;
    }
    return std::nullopt;
}

QList<ProfileTab> visibleProfileTabs(bool payVisible, bool maySeePayslips)
{
    QList<ProfileTab> tabs{ProfileTab::overview, ProfileTab::schedule};
    if (payVisible)
        tabs.append(ProfileTab::pay);
    if (maySeePayslips)
        tabs.append(ProfileTab::payslips);
    return tabs;
}

ProfileTab openProfileTab(const QList<ProfileTab> &visible, const std::optional<QString> &tab)
{
    // A missing name and an unknown one both end as no tab. A known but hidden one, such as "pay"
    // when only overview and schedule are visible, falls back in the next line.
    const std::optional<ProfileTab> named = tab ? profileTabNamed(*tab) : std::nullopt;
    return named && visible.contains(*named) ? *named : ProfileTab::overview;
}

PayslipFilter memberPayslipFilter(const QString &staffId)
{
    PayslipFilter filter;
    filter.staffId = staffId;
    return filter;
}

QCoro::Task<Result<Paged<PayslipSummary>>> MemberPayslips::fetch(Ref ref, PageRequest request)
{
    ref.watch(payrollRevisionProvider);
    const ListPayslips list = ref.watch(listPayslipsProvider);
    return list.call(memberPayslipFilter(m_staffId), request);
}

const AsyncNotifierProviderFamily<MemberPayslips, QString> memberPayslipsProvider{
    {.name = "memberPayslipsProvider", .autoDispose = true}};

} // namespace velmora
