#pragma once

#include <QEvent>
#include <QFocusEvent>

namespace velmora {

// What a tappable view of the kit draws besides itself: whether the pointer is over it and whether
// the keyboard brought the focus to it (a ring shows only then, not after a click).
struct AppTapState {
    bool hovered = false;
    bool keyboardFocus = false;

    // Follows hover and focus events; true when the view should repaint.
    bool follow(const QEvent *event)
    {
        switch (event->type()) {
        case QEvent::HoverEnter:
            hovered = true;
            return true;
        case QEvent::HoverLeave:
            hovered = false;
            return true;
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
            keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                || reason == Qt::ShortcutFocusReason;
            return true;
        }
        case QEvent::FocusOut:
            keyboardFocus = false;
            return true;
        default:
            return false;
        }
    }
};

} // namespace velmora
