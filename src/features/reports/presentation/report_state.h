#pragma once

// The state of the reports: the period the reports page shows (shared with any other report page
// shown at the same time), the finance report of each period for the finance venue and space, and
// where each figure of the summary leads for the signed-in member.

#include "features/accounts/domain/auth_session.h"
#include "features/reports/domain/finance_report.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

#include <QString>

#include <optional>

namespace velmora {

class ReportsTexts;

// The figures of the finance summary, in the order the full grid shows them.
enum class FinanceFigure { booked, collected, expenses, net, outstanding, overdue, occupancy };

// The label of a period in the current language.
QString reportPeriodLabel(const ReportsTexts &texts, ReportPeriod period);

// Where a figure of `report` leads: only to a module open to `session`, never without one. Booked
// to the bookings that make it (the chosen venue or "all", the chosen space when one is), Collected
// to the payments received in the report's days, Expenses to the expenses of those days,
// Outstanding and Overdue to the dues; Net and Occupancy lead nowhere.
std::optional<QString> financeFigureLink(FinanceFigure figure, const FinanceReport &report,
                                         const std::optional<AuthSession> &session,
                                         const std::optional<QString> &venueId, const std::optional<QString> &spaceId);

// The chosen period: "Last 3 months" to start; released when no page listens.
extern const NotifierProvider<Choice<ReportPeriod>> reportPeriodProvider;
// The report of a period on the organization's business day, for the finance venue and space;
// loads again on a booking or expense write and on a change of the venue or space. A failure is
// the provider's error. Each member is released when no page listens.
extern const FutureProviderFamily<FinanceReport, ReportPeriod> financeReportProvider;

// The kinds the item profit shows: empty for every kind. Released when no page listens, so a new
// visit starts with every kind again.
class ItemProfitKinds final : public Notifier<QSet<CatalogKind>> {
public:
    QSet<CatalogKind> build(Ref ref) override;
    void set(QSet<CatalogKind> kinds) { setState(std::move(kinds)); }
};
extern const NotifierProvider<ItemProfitKinds> itemProfitKindsProvider;

// What each item sold, cost and earned in a period on the organization's business day, for the
// finance venue (a chosen hall does not narrow it) and the chosen kinds; loads again on a booking or
// expense write and on a change of the venue or the kinds. A failure is the provider's error.
// Each member is released when no page listens.
extern const FutureProviderFamily<QList<ItemProfit>, ReportPeriod> itemProfitProvider;

} // namespace velmora
