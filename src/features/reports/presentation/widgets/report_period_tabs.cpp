/*
 * Offers the report periods as tabs and writes the chosen one to the provider the report pages
 * share. Building and relabelling both walk the same fixed list, so a tab's index means the same
 * period before and after a language change.
 */
#include "features/reports/presentation/widgets/report_period_tabs.h"

#include "features/reports/presentation/report_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tab_bar.h"
#include "platform/state/view_binding.h"

namespace velmora {

const QList<ReportPeriod> &everyReportPeriod()
{
    static const QList<ReportPeriod> periods{ReportPeriod::thisMonth, ReportPeriod::lastMonth,
                                             ReportPeriod::lastThreeMonths, ReportPeriod::thisYear};
    return periods;
}

AppTabBar *reportPeriodTabs(QWidget *page, ReportPeriod selected)
{
    return AppTabBar::of<ReportPeriod>(
        everyReportPeriod(), selected,
        [page](const ReportPeriod &period) { return reportPeriodLabel(AppLocalizations::of(page), period); }, {},
        [page](const ReportPeriod &period) {
            // The container is looked up when a tab is chosen, not when the tabs are built;
            // without one the choice is dropped.
            if (ProviderContainer *scope = findContainer(page))
                scope->read(reportPeriodProvider.notifier()).set(period);
        });
}

void relabelReportPeriodTabs(AppTabBar *tabs, const QWidget *page)
{
    const AppLocalizations &texts = AppLocalizations::of(page);
    QList<AppTabBar::Tab> labels;
    for (ReportPeriod period : everyReportPeriod())
        labels.append({reportPeriodLabel(texts, period), AppIcon()});
    // Read before the tabs are replaced and set again afterwards, so the choice does not depend on
    // what `setTabs` does to it.
    const int selected = tabs->selectedIndex();
    tabs->setTabs(labels);
    tabs->setSelectedIndex(selected);
}

} // namespace velmora
