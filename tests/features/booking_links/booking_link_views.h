#pragma once

// What the booking link pages' tests share: a page of the program's own rows on the demo backend in
// a window of a language, clicking as a member would (scrolled into view first), and the overlay on
// top of the window.

#include "kit/design_system/app_overlay.h"
#include "kit/design_system/design_test_support.h"
#include "shared/widgets/widget_world.h"

#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace velmora::test {

inline void scrollTo(QWidget *widget)
{
    for (QWidget *above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(above)) {
            scroll->ensureWidgetVisible(widget);
            break;
        }
    }
    settle();
}

inline void clickOn(QWidget *widget)
{
    QVERIFY2(widget, "no widget");
    scrollTo(widget);
    QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
    QVERIFY(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

// The content of the open overlay on top of `window` when it is a `T`, else null.
template <typename T>
T *openedOverlay(QWidget *window)
{
    const QList<AppOverlayRoute *> routes = AppOverlayRoute::openIn(window);
    return routes.isEmpty() || !routes.last()->isOpen() ? nullptr : qobject_cast<T *>(routes.last()->content());
}

// The demo member signed in at the pictures' instant, and one page filling a window.
struct LinkPageWorld {
    std::unique_ptr<WidgetWorld> world;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;

    template <typename Page, typename... Args>
    Page *open(const QString &language, int width, int height, Args &&...args)
    {
        world = std::make_unique<WidgetWorld>(language, pictureInstant());
        container = std::make_unique<ProviderContainer>(world->overrides());
        window = windowWith(*container, language, width, height);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        auto *page = new Page(std::forward<Args>(args)..., window.get());
        column->addWidget(page);
        settle();
        return page;
    }

    void reset()
    {
        window.reset();
        container.reset();
        world.reset();
    }
};

} // namespace velmora::test
