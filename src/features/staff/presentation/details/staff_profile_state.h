#pragma once

// The state of one member's page: the member's profile (kept per member while the program runs),
// the page's tabs with which of them a reader may open, and the member's pay slips.

#include "features/payroll/domain/payslip.h"
#include "features/staff/domain/staff.h"
#include "platform/state/paged_list.h"
#include "platform/state/providers.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

class AppFormatters;
class AppLocalizations;

// The member as their page shows them, one entry per member id. Kept once read (not released when
// no page listens); read again after every operations or payroll revision and on invalidation.
// Rebuilt when the signed-in user or the organization changes: signed out it asks nothing and fails
// as unauthorized, so the next member to sign in never sees the last one's answer. A failure is the
// provider's error.
extern const FutureProviderFamily<StaffProfile, QString> staffProfileProvider;

// Whole years from `birth` to `today`: one less while this year's birthday has not come (someone
// born on 29 February turns a year older on 1 March in a common year).
int ageOn(QDate birth, QDate today);
// Whole months of service from `hired` to `today` (negative before the hire date).
int tenureMonths(QDate hired, QDate today);
// The period of service: "Less than a month", else the years and months texts ("4 years, 11 months").
QString tenureText(const AppLocalizations &texts, const AppFormatters &formatters, QDate hired, QDate today);

// The tabs of a member's page, in their order.
enum class ProfileTab { overview, schedule, pay, payslips };

QList<ProfileTab> allProfileTabs();
// "overview", "schedule", "pay", "payslips": what the address's "tab" holds.
QString profileTabName(ProfileTab tab);
// The tab whose name is exactly `text` (case counts), or none.
std::optional<ProfileTab> profileTabNamed(const QString &text);
// The tabs a reader may open, in order: overview and schedule always, pay when the member's answer
// carried their pay, pay slips when the reader holds the payroll permission.
QList<ProfileTab> visibleProfileTabs(bool payVisible, bool maySeePayslips);
// The tab the address names when it is one of `visible`, else the overview.
ProfileTab openProfileTab(const QList<ProfileTab> &visible, const std::optional<QString> &tab);

// Every pay slip of one member, of every status and month, in the server's order: 30 a page, from
// the first page again on every payroll revision. Released when no view listens.
class MemberPayslips final : public PagedList<PayslipSummary> {
public:
    explicit MemberPayslips(QString staffId) : m_staffId(std::move(staffId)) {}
    const QString &staffId() const { return m_staffId; }

protected:
    QCoro::Task<Result<Paged<PayslipSummary>>> fetch(Ref ref, PageRequest request) override;

private:
    QString m_staffId;
};

// The query of a member's slips: the member only, nothing else.
PayslipFilter memberPayslipFilter(const QString &staffId);

extern const AsyncNotifierProviderFamily<MemberPayslips, QString> memberPayslipsProvider;

} // namespace velmora
