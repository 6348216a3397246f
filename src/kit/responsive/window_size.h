#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace velmora {

// The three window size classes that pages, sheets and the shell choose their layout by.
enum class WindowSize { compact, medium, expanded };

// Widths in logical pixels where the classes change.
struct WindowWidths {
    static constexpr double medium = 600;
    static constexpr double expanded = 1100;
};

// compact below 600, medium from 600, expanded from 1100 logical pixels.
WindowSize windowSizeFor(double width);

// The space at the start and end of a page's content (and of the strips that span it): 16 in a
// compact window, 24 in a medium one, 32 in an expanded one.
int pageSideInset(WindowSize size);

// What a view asks of its window: its size class and whether the user's text is large.
struct WindowSizeContext {
    // The class of the window `widget` is shown in (the widget's own width when it has no window).
    static WindowSize windowSize(const QWidget *widget);
    static bool isCompact(const QWidget *widget) { return windowSize(widget) == WindowSize::compact; }
    // True when the applied text scale is above 1.3: pages stack side-by-side parts then.
    static bool largeText(const QWidget *widget);
};

// Tells a view when the size class of its window changes. Follows the widget into whatever window
// it is shown in; the callback runs once the class differs from the last one reported (and after
// the widget moves to another window). Lives as a child of the widget.
class WindowSizeWatcher final : public QObject {
    Q_OBJECT
public:
    // Starts watching `widget`; `onChange` gets the new class. The watcher belongs to `widget`.
    static WindowSizeWatcher *watch(QWidget *widget, std::function<void(WindowSize)> onChange);

    WindowSize current() const { return m_current; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowSizeWatcher(QWidget *widget, std::function<void(WindowSize)> onChange);
    void followWindow();
    void check();

    QWidget *m_widget;
    QPointer<QWidget> m_window;
    std::function<void(WindowSize)> m_onChange;
    WindowSize m_current;
};

} // namespace velmora
