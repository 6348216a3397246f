#pragma once

// The views of the flow's steps and of the side column beside them on expanded windows. Each step
// acts on the flow only through `BookFlowState`: it sets its part of the choice with `update` (or
// `editGuests` / `editItems`, which do not draw the step again), keeps typed texts with `edit`,
// and shows the errors of its fields from `shownFailure`. Each step's view has a file of its own.

#include "features/public_booking/presentation/book_flow_state.h"

#include <QWidget>

namespace velmora {

// The view of `step`; it follows the state's errors while it lives. On an `expanded` window the
// side column holds the choice and the estimate, which the steps then leave out.
QWidget *makeBookStepView(BookFlowState &state, BookStep step, bool expanded);

// The side column of an expanded window: what the visitor has chosen so far and the estimate.
QWidget *makeBookSideColumn(BookFlowState &state);

} // namespace velmora
