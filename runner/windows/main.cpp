// The program `velmora_events` on Windows: prepares the process, starts the application module in
// the main window and runs the message loop until that window is closed.

#include "engine_window.h"
#include "utils.h"

#include "platform/engine/engine_client.h"

#include <objbase.h>
#include <windows.h>

#include <memory>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    // A console only when started from one, or under a debugger.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        velmora::CreateAndAttachConsole();

    // COM for the plugins and the engine; its result is not needed.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    velmora::engine::EngineProject project("data");
    project.setEntryPointArguments(velmora::GetCommandLineArguments());

    auto window = std::make_unique<velmora::EngineWindow>(project);
    if (!window->Create(L"Velmora Events", velmora::Win32Window::Point(80, 60),
                        velmora::Win32Window::Size(1440, 900))) {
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
