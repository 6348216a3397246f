#pragma once

// Overlays in GUI tests: the route on top of a window, the view it shows, and answering the
// confirmation it asks.
//
//     QVERIFY(answerConfirmation(window, true));   // as the confirm button would

#include "kit/design_system/app_overlay.h"
#include "support/test_support.h"

#include <QTest>
#include <QWidget>

#include <any>

namespace velmora {

// The route on top of `window` (the last opened), or null when none is open.
inline AppOverlayRoute *topRoute(const QWidget *window)
{
    const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(window);
    return open.isEmpty() ? nullptr : open.last();
}

// The view of the route on top of `window` when it is a `T` and still open, else null.
template <typename T>
T *topContent(const QWidget *window)
{
    AppOverlayRoute *route = topRoute(window);
    return route && route->isOpen() ? qobject_cast<T *>(route->content()) : nullptr;
}

// Waits for the next confirmation (a dialog on top of `window`) and ends it with the answer its
// buttons give: true confirms, false cancels. False when no confirmation came.
[[nodiscard]] inline bool answerConfirmation(const QWidget *window, bool confirm)
{
    const auto asking = [window] {
        AppOverlayRoute *route = topRoute(window);
        return route && route->isOpen() && route->kind() == AppOverlayKind::dialog && route->content()
            && route->content()->findChild<QWidget *>(QStringLiteral("confirm"));
    };
    if (!QTest::qWaitFor(asking, test::patience(5000)))
        return false;
    topRoute(window)->close(std::any(confirm));
    return true;
}

} // namespace velmora
