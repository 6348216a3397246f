#pragma once

// Start-up measurement. With VELMORA_FIRST_FRAME_PROBE set in the environment, the program writes
// the line "first-frame" to its standard output once its first frame has been painted and flushed
// to the window on screen, and then quits. The start-up benchmark starts the program and a bare Qt
// window this way and times both from process start to that line.

#include <QApplication>
#include <QEvent>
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
        if (m_reported)
            return false;
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            // Only a paint that reaches the screen counts; a widget drawn off screen is not a frame.
            const QWidget *widget = static_cast<const QWidget *>(watched);
            const QWindow *window = widget->window()->windowHandle();
            if (widget->isVisible() && window && window->isExposed())
                m_painted = true;
            return false;
        }
        // A window's widgets are painted and flushed to the screen while it handles an expose or an
        // update request. The probe hands that event on itself, so that it knows the moment the
        // flush is done: a queued call would run only after whatever else is already waiting.
        const bool topLevel = watched->isWindowType()
                              || (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow());
        const bool paintsAFrame =
            topLevel && (event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest);
        if (!paintsAFrame || m_handing)
            return false;
        m_handing = true;
        QCoreApplication::sendEvent(watched, event);
        m_handing = false;
        if (m_painted) {
            m_reported = true;
            std::fputs("first-frame\n", stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return true;
    }

private:
    bool m_handing = false;
    bool m_painted = false;
    bool m_reported = false;
};

} // namespace velmora
