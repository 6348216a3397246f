#pragma once

// The when step of the flow: the hall's month with its free and taken days, the time on the
// chosen day (one of the hall's sessions, or a span of whole hours when the hall takes bookings by
// the hour), the number of guests and the kind of event.

#include "features/public_booking/presentation/book_flow_state.h"

#include <QWidget>

namespace velmora {

// The view of the when step; the flow shows it only with a chosen hall.
QWidget *makeBookWhenStep(BookFlowState &state);

} // namespace velmora
