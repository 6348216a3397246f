#pragma once

// The details step of the flow: the contractor's name, phone and e-mail, the couple, an event
// title and a message to the venue. What is typed stays in the flow's texts; the errors under the
// fields come from Next's check or a refused send.

#include "features/public_booking/presentation/book_flow_state.h"

#include <QWidget>

namespace velmora {

QWidget *makeBookDetailsStep(BookFlowState &state);

} // namespace velmora
