#pragma once

// The main window of the Linux runner: the counterpart of the Windows runner's EngineWindow, with
// the same order of creation and the same window channel. It is a Qt window, since Qt is this
// platform's toolkit.

#include "platform/engine/engine_client.h"
#include "platform/engine/method_channel.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

namespace velmora {

class EngineWindow : public QWidget {
public:
    // The smallest size, in logical pixels; Qt scales it to the screen.
    static constexpr int minimumWidth = 900;
    static constexpr int minimumHeight = 640;

    explicit EngineWindow(engine::EngineProject project);
    ~EngineWindow() override;

    // Creates the window hidden at `origin` with `size` (logical pixels), starts the engine in it
    // and opens the window channel. The window shows itself after the engine's first frame.
    // False when the engine yields no view.
    bool Create(const std::string &title, QPoint origin, QSize size);
    // Closing the window then ends the event loop.
    void SetQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }

    // Screen capture cannot be prevented here: the window records what the application asked for.
    std::optional<bool> requestedCaptureProtection() const { return m_captureProtection; }
    engine::ViewController *viewController() { return m_viewController.get(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool OnCreate();
    void OnDestroy();
    void HandleWindowChannel(const engine::MethodCall &call,
                             std::unique_ptr<engine::MethodResult> result);

    engine::EngineProject m_project;
    std::unique_ptr<engine::ViewController> m_viewController;
    std::unique_ptr<engine::MethodChannel> m_windowChannel;
    bool m_quitOnClose = false;
    std::optional<bool> m_captureProtection;
};

} // namespace velmora
