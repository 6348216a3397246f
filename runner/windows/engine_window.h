#pragma once

#include "platform/engine/engine_client.h"
#include "platform/engine/method_channel.h"
#include "win32_window.h"

#include <memory>

namespace velmora {

// The program's main window: hosts the engine's view, keeps itself out of screen captures and
// answers the window channel "velmora/window".
class EngineWindow : public Win32Window {
public:
    // The smallest outer size, in logical pixels.
    static constexpr int minimumWidth = 900;
    static constexpr int minimumHeight = 640;

    explicit EngineWindow(const engine::EngineProject &project);
    ~EngineWindow() override;

    // The channel's handler: "setCaptureProtection" with true protects the window, with anything
    // else removes the protection; every other method is not implemented.
    void HandleWindowChannel(const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result);

protected:
    bool OnCreate() override;
    void OnDestroy() override;
    LRESULT MessageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;

private:
    std::unique_ptr<engine::EngineProject> project_;
    std::unique_ptr<engine::ViewController> view_controller_;
    std::unique_ptr<engine::MethodChannel> window_channel_;
};

// Excludes `window` from screen capture, or, where the system refuses that, shows it black in
// captured images.
void ProtectFromCapture(HWND window);

} // namespace velmora
