#pragma once

#include "features/dashboard/data/dashboard_models.h"
#include "features/dashboard/domain/dashboard.h"
#include "network/wire_zone.h"

namespace velmora {

// The dashboard's wire model to its record; no state. Every row goes through its own feature's
// mapper (venues, booking summaries, event summaries, tasks, dues, the finance report), in the
// answer's order; an overview the answer left out stays absent.
class DashboardMapper {
public:
    Dashboard toDomain(const DashboardModel &model, const Currency &currency, const Zones &zones) const;
};

} // namespace velmora
