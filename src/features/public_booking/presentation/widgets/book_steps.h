#pragma once

// The views of the flow's steps and of the side column beside them on expanded windows. Each step
// acts on the flow only through `BookFlowState`: it sets its part of the choice with `update`,
// keeps typed texts with `edit`, and shows the errors of its fields from `shownFailure`.
//
// The when step has its own view (book_when_step.h); the others are still plain forms: a hall per
// button, the contractor's fields; the richer place, menu, details and review views replace them
// here without the flow changing.

#include "features/public_booking/presentation/book_flow_state.h"

#include <QWidget>

namespace velmora {

// The view of `step`; it follows the state's errors while it lives.
QWidget *makeBookStepView(BookFlowState &state, BookStep step);

// The side column of an expanded window: what the visitor has chosen so far.
QWidget *makeBookSideColumn(BookFlowState &state);

} // namespace velmora
