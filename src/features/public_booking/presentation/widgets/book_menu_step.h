#pragma once

// The menu step of the flow: the packages, food, drinks, services and equipment the link offers in
// the chosen hall, all optional, picked with the bookings' menu picker.

#include "features/public_booking/presentation/book_flow_state.h"

#include <QWidget>

namespace velmora {

// The view of the menu step; the flow shows it only with a chosen hall. Under it, on a window that
// is not `expanded`, the estimate's total (the side column holds it otherwise).
QWidget *makeBookMenuStep(BookFlowState &state, bool expanded);

} // namespace velmora
