#pragma once

#include "platform/routing/route_table.h"

#include <QWidget>

namespace velmora {

// The frame of a shell route (the signed-in area's sidebar and navigation, say): one widget that
// stays, with its state, while the location moves between the shell's children. The router view
// makes it when the location first enters the shell and destroys it when the location leaves.
class RouteShellFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Shows `page`, the page of the matched child route for `match` (called on every location
    // inside the shell, the first one included). The frame places the page in its own layout; it
    // must neither keep nor delete the page shown before, which the router view hides once this
    // returns and deletes, or keeps hidden in the frame for a return (router_view.h): `page` may be
    // one the frame showed before, already in its layout.
    virtual void showPage(QWidget *page, const RouteMatch &match) = 0;
};

} // namespace velmora
