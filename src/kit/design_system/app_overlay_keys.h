#pragma once

// What Enter does in an overlay and where an overlay stays when its content changes height: the
// parts of the overlay host (app_overlay.h) that only the views setting them need.

class QAbstractButton;
class QWidget;

namespace velmora {

class AppOverlayRoute;

// The overlay's default action: Enter or Return that no view inside the overlay took presses it
// (a form's submit, a question's confirm, a picker's OK) while it is shown and enabled. A busy
// button and a destructive one (`AppButtonVariant::destructive`) are never pressed that way: the
// member says that with a click or Space on the button itself.
void setOverlayDefaultAction(AppOverlayRoute *route, QAbstractButton *button);
// The default action of the overlay showing `view`, or null.
QAbstractButton *overlayDefaultAction(const QWidget *view);
// A view inside the overlay showing `view` acted on the Enter being delivered now (a field whose
// owner submits on Enter): the overlay leaves that key press alone.
void overlayEnterTaken(const QWidget *view);

// From now on a change of the content's height keeps the panel's bottom edge (and the actions
// along it) where it is; the panel grows or shrinks at its top. A sheet asks for this before a
// banner comes or goes, so nothing under the pointer moves. A bottom sheet always does this.
void keepOverlayBottomEdge(AppOverlayRoute *route);

} // namespace velmora
