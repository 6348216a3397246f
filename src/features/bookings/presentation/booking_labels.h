#pragma once

// The texts that say when a booking's event takes place, shared by every module that shows one.

#include "core/time_spans.h"

#include <QString>

#include <optional>

class QWidget;

namespace velmora {

// The session's name (when given) and the window's time range ("8:00 PM – 1:00 AM"), joined by
// the language's detail separator; empty parts are skipped.
QString slotText(const QWidget *context, const EventWindow &window,
                 const std::optional<QString> &sessionName = std::nullopt);

} // namespace velmora
