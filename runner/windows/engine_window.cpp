/*
 * Runs the engine's view inside a Win32 window. Create reaches OnCreate once the handle exists;
 * that builds the view, attaches it as child content, applies the capture protection and opens the
 * channel, and the window appears when a frame is ready. Messages go to the engine first, then to
 * the cases here, then to the base class. Teardown takes the channel first, then the view
 * controller.
 */
#include "engine_window.h"

#include "runner/common/plugin_registrant.h"
#include "runner/common/window_channel.h"
#include "system_calls.h"

namespace velmora {

void ProtectFromCapture(HWND window)
{
    if (!systemCalls().setWindowDisplayAffinity(window, affinityExcludeFromCapture))
        systemCalls().setWindowDisplayAffinity(window, affinityMonitor);
}

EngineWindow::EngineWindow(const engine::EngineProject &project)
    : project_(std::make_unique<engine::EngineProject>(project))
{
}

EngineWindow::~EngineWindow()
{
    // The base destructor can no longer reach this class's OnDestroy, so the members are released
    // here. The channel goes before the controller whose engine supplied its messenger. After a
    // normal close both are already empty and reset does nothing.
    window_channel_.reset();
    view_controller_.reset();
    project_.reset();
}

bool EngineWindow::OnCreate()
{
    if (!Win32Window::OnCreate())
        return false;

    const RECT frame = GetClientArea();
    // The view is as large as the client area, in physical pixels.
    view_controller_ = std::make_unique<engine::ViewController>(frame.right - frame.left,
                                                                frame.bottom - frame.top, *project_);
    if (!view_controller_->engine() || !view_controller_->view())
        return false;
    RegisterPlugins(view_controller_->engine());
    SetChildContent(view_controller_->view()->nativeWindow());

    // The window is still hidden here, so this runs before the frame callback can show it.
    ProtectFromCapture(GetHandle());

    window_channel_ = std::make_unique<engine::MethodChannel>(view_controller_->engine()->messenger(),
                                                              windowChannelName);
    window_channel_->setMethodCallHandler(
        [this](const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result) {
            HandleWindowChannel(call, std::move(result));
        });

    view_controller_->engine()->setNextFrameCallback([this] { Show(); });
    // A frame follows even when the engine drew its first one before the callback existed.
    view_controller_->forceRedraw();
    return true;
}

void EngineWindow::HandleWindowChannel(const engine::MethodCall &call,
                                       std::unique_ptr<engine::MethodResult> result)
{
    // An empty optional means another method, while a request for false is a present value, so
    // presence is tested before the value.
    const std::optional<bool> request = captureProtectionRequest(call);
    if (!request) {
        result->notImplemented();
        return;
    }
    if (*request)
        ProtectFromCapture(GetHandle());
    else
        systemCalls().setWindowDisplayAffinity(GetHandle(), affinityNone);
    result->success();
}

void EngineWindow::OnDestroy()
{
    // project_ stays, because Create calls Destroy, and so this method, before OnCreate
    // dereferences it.
    window_channel_.reset();
    view_controller_.reset();
    Win32Window::OnDestroy();
}

LRESULT EngineWindow::MessageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (view_controller_) {
        if (std::optional<LRESULT> result =
                view_controller_->handleTopLevelWindowProc(window, message, wparam, lparam))
            return *result;
    }
    switch (message) {
    case WM_FONTCHANGE:
        if (view_controller_ && view_controller_->engine())
            view_controller_->engine()->reloadSystemFonts();
        break;
    case WM_GETMINMAXINFO: {
        const UINT dpi = GetDpiForWindow(window);
        auto *info = reinterpret_cast<MINMAXINFO *>(lparam);
        // At 144 DPI the smallest size is 900 * 144 / 96 = 1350 by 640 * 144 / 96 = 960 physical
        // pixels.
        info->ptMinTrackSize.x = MulDiv(minimumWidth, static_cast<int>(dpi), 96);
        info->ptMinTrackSize.y = MulDiv(minimumHeight, static_cast<int>(dpi), 96);
        return 0;
    }
    }
    return Win32Window::MessageHandler(window, message, wparam, lparam);
}

} // namespace velmora
