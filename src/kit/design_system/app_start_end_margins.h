#pragma once

#include <QMargins>

class QLayout;
class QWidget;

namespace velmora {

// Qt lays out a row from the right in a right-to-left widget, but keeps contents margins on the
// side they were set for: a 12 given for the left stays at the left. These take the left of the
// margins as the start side and the right as the end side, and keep them there as the layout
// direction of the widget changes. Symmetric margins need none of this.
void setStartEndMargins(QLayout *layout, const QMargins &startTopEndBottom);
void setStartEndMargins(QWidget *widget, const QMargins &startTopEndBottom);

// The margins last set by `setStartEndMargins` (left = start, right = end); the layout's or the
// widget's own margins when none were set.
QMargins startEndMargins(const QLayout *layout);
QMargins startEndMargins(const QWidget *widget);

} // namespace velmora
