#pragma once

// The report values the reports' tests put in their tables of cases.

#include "core/money.h"
#include "features/reports/domain/finance_report.h"

#include <QMetaType>
#include <QString>

#include <optional>

Q_DECLARE_METATYPE(velmora::ReportPeriod)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(velmora::Currency)
