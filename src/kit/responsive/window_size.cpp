/*
 * Sorts window widths into size classes and tells a view when its class changes. The watcher
 * filters the events of its widget and of the window around it: a resize of the window leads to a
 * check, while a show or a new parent first moves the filter to the window that now applies. The
 * callback runs when a check finds a class other than the stored one.
 */
#include "kit/responsive/window_size.h"

#include "kit/responsive/text_scale.h"

#include <QEvent>
#include <QWidget>

namespace velmora {

WindowSize windowSizeFor(double width)
{
    // The widest bound is tested first, since 1200 also passes the medium one.
    if (width >= WindowWidths::expanded)
        return WindowSize::expanded;
    if (width >= WindowWidths::medium)
        return WindowSize::medium;
    return WindowSize::compact;
}

int pageSideInset(WindowSize size)
{
    switch (size) {
    case WindowSize::compact: return 16;
    case WindowSize::medium: return 24;
    case WindowSize::expanded: return 32;
    }
    return 16;
}

WindowSize WindowSizeContext::windowSize(const QWidget *widget)
{
    if (!widget)
        return WindowSize::compact;
    // `window()` gives the widget itself when it has no parent window, so its own width counts
    // then.
    return windowSizeFor(widget->window()->width());
}

bool WindowSizeContext::largeText(const QWidget *)
{
    return TextScale::isLarge(TextScale::applied());
}

WindowSizeWatcher *WindowSizeWatcher::watch(QWidget *widget, std::function<void(WindowSize)> onChange)
{
    return new WindowSizeWatcher(widget, std::move(onChange));
}

WindowSizeWatcher::WindowSizeWatcher(QWidget *widget, std::function<void(WindowSize)> onChange)
    : QObject(widget), m_widget(widget), m_onChange(std::move(onChange)),
      m_current(WindowSizeContext::windowSize(widget))
{
    // This filter stays for the watcher's whole life, because the widget's show and parent events
    // reveal a change of window.
    widget->installEventFilter(this);
    followWindow();
}

void WindowSizeWatcher::followWindow()
{
    QWidget *window = m_widget->window();
    if (window == m_window)
        return;
    // When the widget was its own window, removing the filter would also end the watch for its
    // show and parent events.
    if (m_window && m_window != m_widget)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window != m_widget)
        m_window->installEventFilter(this);
}

bool WindowSizeWatcher::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        if (watched == m_widget) {
            followWindow();
            check();
        }
        break;
    case QEvent::Resize:
        if (watched == m_window)
            check();
        break;
    default:
        break;
    }
    // Events are observed and passed on, so the widget and window still handle them.
    return false;
}

void WindowSizeWatcher::check()
{
    const WindowSize now = WindowSizeContext::windowSize(m_widget);
    if (now == m_current)
        return;
    // Stored before the callback, so a check set off from inside it compares with the new class
    // and does not report it twice.
    m_current = now;
    if (m_onChange)
        m_onChange(now);
}

} // namespace velmora
