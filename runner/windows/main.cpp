// The program `velmora_events` on Windows: prepares the process, starts the application module in
// the main window and runs the message loop until that window is closed.

#include "engine_window.h"
#include "utils.h"
#include "../common/window_placement.h"

#include "platform/engine/engine_c_api.h"
#include "platform/engine/engine_client.h"

#include <objbase.h>
#include <windows.h>

#include <memory>

namespace {

// The placement of the main window on the primary monitor, in logical pixels (the window scales
// them by the monitor's DPI): fitted to the monitor's work area (without the task bar) and centred.
velmora::WindowPlacement mainWindowPlacement()
{
    HMONITOR monitor = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    velmora::WindowPlacement available;
    if (monitor && ::GetMonitorInfoW(monitor, &info)) {
        const double scale = VelmoraGetDpiForMonitor(monitor) / 96.0;
        const RECT &work = info.rcWork;
        available = {static_cast<int>(work.left / scale), static_cast<int>(work.top / scale),
                     static_cast<int>((work.right - work.left) / scale),
                     static_cast<int>((work.bottom - work.top) / scale)};
    }
    return velmora::placeMainWindow(available);
}

} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    // A console only when started from one, or under a debugger.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        velmora::CreateAndAttachConsole();

    // COM for the plugins and the engine; its result is not needed.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    velmora::engine::EngineProject project("data");
    project.setEntryPointArguments(velmora::GetCommandLineArguments());

    const velmora::WindowPlacement place = mainWindowPlacement();
    auto window = std::make_unique<velmora::EngineWindow>(project);
    if (!window->Create(L"Velmora Events", velmora::Win32Window::Point(place.x, place.y),
                        velmora::Win32Window::Size(place.width, place.height))) {
        // No window was shown; COM stays as it is on this path.
        return EXIT_FAILURE;
    }
    window->SetQuitOnClose(true);

    ::MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }

    ::CoUninitialize();
    window.reset();
    return EXIT_SUCCESS;
}
