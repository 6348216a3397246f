#pragma once

// Knows when a window's frames are painted, for the programs that time the real pages to their
// first frame (benchmarks/page_scale, benchmarks/page_switch): a top-level widget paints its
// widgets and flushes them while it handles an update request (or its window an expose). The
// watch, installed as the application's event filter, hands that event on itself, so it knows the
// moment the frame is done, and then asks the waiting caller whether it is the frame it waits for.
// The caller waits in the event loop: nothing spins.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace velmora::bench {

class FrameWatch final : public QObject {
public:
    FrameWatch() { m_clock.start(); }

    qint64 now() const { return m_clock.nsecsElapsed(); }

    // Runs the event loop until a frame of `window` ends with `done()` true (asked after every frame
    // of that window); gives the moment that frame ended, or -1 after `timeoutMs` without one.
    qint64 untilFrame(QWidget *window, const std::function<bool()> &done, int timeoutMs)
    {
        QEventLoop loop;
        qint64 at = -1;
        m_window = window;
        m_afterFrame = [&] {
            if (at < 0 && done()) {
                at = now();
                loop.quit();
            }
        };
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(timeoutMs);
        loop.exec();
        m_afterFrame = nullptr;
        m_window = nullptr;
        return at;
    }

    // Lets whatever is queued run for `ms` (between timed visits: deletions, late answers).
    static void idle(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_window || m_handing)
            return false;
        const bool ofWindow = watched == m_window || watched == static_cast<QObject *>(m_window->windowHandle());
        if (!ofWindow || (event->type() != QEvent::UpdateRequest && event->type() != QEvent::Expose))
            return false;
        m_handing = true;
        QCoreApplication::sendEvent(watched, event);
        m_handing = false;
        if (m_afterFrame)
            m_afterFrame();
        return true;
    }

private:
    QElapsedTimer m_clock;
    QWidget *m_window = nullptr;
    std::function<void()> m_afterFrame;
    bool m_handing = false;
};

} // namespace velmora::bench
