#pragma once

// Start-up measurement. With VELMORA_FIRST_FRAME_PROBE set in the environment, the program writes
// the line "first-frame" to its standard output once its first frame has been painted on screen
// (after the paint and the flush to the window) and then quits. The start-up benchmark starts the
// program and a bare Qt window this way and times both from process start to that line.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace velmora {

class FirstFrameProbe final : public QObject {
public:
    using QObject::QObject;

    // Installs the probe on the application when the environment asks for it.
    static void installIfAsked()
    {
        if (qEnvironmentVariableIsSet("VELMORA_FIRST_FRAME_PROBE"))
            qApp->installEventFilter(new FirstFrameProbe(qApp));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        // Only a paint that reaches the screen counts; a widget drawn off screen is not a frame.
        const QWidget *widget = static_cast<const QWidget *>(watched);
        const QWindow *window = widget->window()->windowHandle();
        if (!widget->isVisible() || !window || !window->isExposed())
            return false;
        m_seen = true;
        // The widgets of one frame are painted and flushed in one pass; this runs after it.
        QTimer::singleShot(0, qApp, [] {
            std::fputs("first-frame\n", stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace velmora
