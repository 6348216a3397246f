#pragma once

// The period tabs of the report pages: the four periods in order with their labels; choosing one
// sets the period the report pages share (`reportPeriodProvider`).

#include "features/reports/domain/finance_report.h"

#include <QList>

class QWidget;

namespace velmora {

class AppTabBar;

// The periods in the order the tabs offer them.
const QList<ReportPeriod> &everyReportPeriod();

// The tabs for `page`, `selected` chosen; the labels in the page's language.
AppTabBar *reportPeriodTabs(QWidget *page, ReportPeriod selected);
// Writes the labels again in the language of `page`, keeping the chosen tab.
void relabelReportPeriodTabs(AppTabBar *tabs, const QWidget *page);

} // namespace velmora
