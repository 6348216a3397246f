#pragma once

// The review step of the flow: the choice, who books and who the event is for, and the estimate,
// once more before the request is sent.

#include "features/public_booking/presentation/book_flow_state.h"

#include <QWidget>

namespace velmora {

// The view of the review step. On a window that is not `expanded` it holds the choice and the full
// estimate itself (the side column holds them otherwise).
QWidget *makeBookReviewStep(BookFlowState &state, bool expanded);

} // namespace velmora
