/*
 * Posts an accessibility reorder event for the view, and only while accessibility is active.
 */
#include "kit/design_system/app_painted_view.h"

#include <QAccessible>

namespace velmora {

void AppPaintedView::itemsChanged()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

} // namespace velmora
