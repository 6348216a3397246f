/*
 * Implements the engine's C interface with plain windows and a log, so that the runner can be
 * driven and observed without a real engine. Tests steer it through testEngineConfig() before
 * creating a window, and it records what the runner does as lines in testEngineLog() and, if a
 * path is set, in a file. Creating an engine makes it the current one; creating the view
 * controller takes ownership of it and makes the view window. Messages posted to that window draw
 * frames and run the waiting callback, so progress depends on the runner's message loop.
 */
#include "test_engine.h"

#include "platform/engine/messenger_state.h"
#include "platform/engine/plugins/plugin_registrations.h"

#include <shellscalingapi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace velmora::test {
namespace {

constexpr UINT frameMessage = WM_APP + 1;
constexpr UINT closeMessage = WM_APP + 2;

// Empty means the records stay in memory only.
std::string logPath;

// The file is opened, appended to and closed for each line, so what was recorded survives however
// the process ends, and a test can read it afterwards.
void record(const std::string &line)
{
    testEngineLog().push_back(line);
    if (logPath.empty())
        return;
    if (FILE *file = std::fopen(logPath.c_str(), "ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

// Either sign is enough: a console window, or a standard output that is a console. GetConsoleMode
// fails for a pipe, so with redirected output the window decides.
bool hasConsole()
{
    DWORD mode = 0;
    return GetConsoleWindow() != nullptr || GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

} // namespace

TestEngineConfig &testEngineConfig()
{
    static TestEngineConfig config;
    return config;
}

std::vector<std::string> &testEngineLog()
{
    static std::vector<std::string> log;
    return log;
}

// Must run before the engine is created, or the first lines miss the file. Unset variables give
// the normal behaviour without a file, and both mode flags are overwritten on each call.
void configureTestEngineFromEnvironment()
{
    const char *mode = std::getenv("VELMORA_TEST_ENGINE");
    const std::string value = mode ? mode : "";
    testEngineConfig().failView = value == "no-view";
    testEngineConfig().closeAfterFrame = value == "close-after-frame";
    const char *path = std::getenv("VELMORA_TEST_ENGINE_LOG");
    logPath = path ? path : "";
}

} // namespace velmora::test

using namespace velmora;
using namespace velmora::test;

struct VelmoraEngineState {
    // Tasks given to the core run at once on the caller's stack, with no queue between them.
    engine::MessengerCore core{[](engine::MessengerCore::Task task) { task(); }};
    VelmoraMessengerRef messenger = engine::createMessengerHandle(&core);
    // Registrars by plugin name, owned by the engine.
    std::map<std::string, std::unique_ptr<VelmoraPluginRegistrarState>> registrars;
    VelmoraNextFrameCallback nextFrame = nullptr;
    void *nextFrameData = nullptr;
    HWND parking = nullptr;
    HWND view = nullptr;

    // The view goes first, because once the runner has moved it under its own window it no longer
    // falls with the parking window. Plugins are destroyed while the messenger is still attached,
    // and the messenger is detached before core, a member, is destroyed after this body.
    ~VelmoraEngineState()
    {
        if (view)
            DestroyWindow(view);
        if (parking)
            DestroyWindow(parking);
        for (auto &[name, registrar] : registrars)
            registrar->destroyPlugins();
        engine::detachMessengerHandle(messenger);
    }

    // The root window is the parking window at first and the runner's window once the view has
    // been moved there. Visibility is read before and after the callback, so the log shows whether
    // the callback made the window visible.
    void drawFrame()
    {
        HWND window = GetAncestor(view, GA_ROOT);
        record(std::string("frame, window ") + (IsWindowVisible(window) ? "visible" : "hidden"));
        // Cleared before the call, so a callback runs once and may set a new one for the following
        // frame.
        if (VelmoraNextFrameCallback callback = std::exchange(nextFrame, nullptr)) {
            callback(std::exchange(nextFrameData, nullptr));
            record(std::string("after the frame, window ") + (IsWindowVisible(window) ? "visible" : "hidden"));
            if (testEngineConfig().closeAfterFrame)
                PostMessageW(view, closeMessage, 0, 0);
        }
    }
};

struct VelmoraViewControllerState {
    std::unique_ptr<VelmoraEngineState> engine;
};

namespace {

// The engine created last, which callPlatform talks to. It is cleared only by the engine it points
// to, so removing an older one leaves a newer one reachable.
VelmoraEngineState *current = nullptr;

LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Null for the parking window, and for the view until its creation has finished; such messages
    // get default handling.
    auto *engine = reinterpret_cast<VelmoraEngineState *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (engine) {
        if (message == frameMessage) {
            engine->drawFrame();
            return 0;
        }
        if (message == closeMessage) {
            // What the application does at start, then the user closes the window.
            auto answer = callPlatform("velmora/window", {"setCaptureProtection", true});
            // A success without a value is logged as "null"; "nothing" covers both a missing
            // answer and any other kind.
            record("capture protection answered "
                   + std::string(answer && answer->kind == engine::MethodAnswer::Kind::Success
                                     ? engine::toDebugString(answer->value)
                                     : "nothing"));
            PostMessageW(GetAncestor(window, GA_ROOT), WM_CLOSE, 0, 0);
            return 0;
        }
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// Both windows share this class, registered once per process and kept.
const wchar_t *viewClass()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSW viewClass{};
        viewClass.lpfnWndProc = viewProc;
        viewClass.hInstance = GetModuleHandleW(nullptr);
        viewClass.lpszClassName = L"VelmoraTestEngineView";
        RegisterClassW(&viewClass);
        registered = true;
    }
    return L"VelmoraTestEngineView";
}

} // namespace

namespace velmora::test {

VelmoraEngineRef currentTestEngine()
{
    return current;
}

// The reply writes into a local variable, so it must arrive before sendToPlatform returns. Without
// a current engine or a reply the result is empty.
std::optional<engine::MethodAnswer> callPlatform(const std::string &channel, const engine::MethodCall &call)
{
    if (!current)
        return std::nullopt;
    const engine::ByteBuffer message = engine::StandardMethodCodec::encodeMethodCall(call);
    std::optional<engine::MethodAnswer> answer;
    current->core.sendToPlatform(channel, message, [&answer](const std::uint8_t *data, std::size_t size) {
        answer = engine::StandardMethodCodec::decodeAnswer(data, size);
    });
    return answer;
}

bool platformChannelOpen(const std::string &channel)
{
    return current && current->core.hasPlatformHandler(channel);
}

} // namespace velmora::test

extern "C" {

VelmoraEngineRef VelmoraEngineCreate(const VelmoraEngineProperties *properties)
{
    if (!properties)
        return nullptr;
    std::string arguments;
    // Brackets make empty arguments visible: "a" and "" give <a><>.
    for (int i = 0; i < properties->entry_point_argc; ++i)
        arguments.append("<").append(properties->entry_point_argv[i]).append(">");
    // Tests rely on the order: console first, engine second, view third.
    record("console " + std::string(hasConsole() ? "present" : "absent"));
    record(std::string("engine created, assets ") + properties->assets_path + ", icu "
           + properties->icu_data_path + ", module " + properties->app_module_path + ", entry "
           + (properties->entry_point ? properties->entry_point : "default") + ", arguments " + arguments);
    auto *engine = new VelmoraEngineState;
    current = engine;
    return engine;
}

// For an engine that was never passed to VelmoraViewControllerCreate; after that call the engine
// has another owner.
bool VelmoraEngineDestroy(VelmoraEngineRef engine)
{
    if (current == engine)
        current = nullptr;
    delete engine;
    record("engine destroyed");
    return true;
}

VelmoraMessengerRef VelmoraEngineGetMessenger(VelmoraEngineRef engine)
{
    return engine->messenger;
}

VelmoraPluginRegistrarRef VelmoraEngineGetPluginRegistrar(VelmoraEngineRef engine, const char *plugin_name)
{
    // The first request for a name creates the registrar; later ones return the same pointer,
    // valid as long as the engine.
    auto &slot = engine->registrars[plugin_name];
    if (!slot) {
        slot = std::make_unique<VelmoraPluginRegistrarState>();
        slot->pluginName = plugin_name;
        slot->messenger = engine->messenger;
    }
    return slot.get();
}

void VelmoraEngineSetNextFrameCallback(VelmoraEngineRef engine, VelmoraNextFrameCallback callback, void *user_data)
{
    engine->nextFrame = callback;
    engine->nextFrameData = user_data;
}

void VelmoraEngineReloadSystemFonts(VelmoraEngineRef)
{
    record("fonts reloaded");
}

// Takes ownership of the engine even on failure: returning null deletes it, so the caller must not
// destroy it again.
VelmoraViewControllerRef VelmoraViewControllerCreate(int width, int height, VelmoraEngineRef engine)
{
    std::unique_ptr<VelmoraEngineState> owned(engine);
    if (testEngineConfig().failView) {
        record("no view");
        if (current == engine)
            current = nullptr;
        return nullptr;
    }
    // A hidden popup that gives the child view a parent until the runner moves it.
    owned->parking = CreateWindowExW(0, viewClass(), L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    owned->view = CreateWindowExW(0, viewClass(), L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                  owned->parking, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(owned->view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned.get()));
    record("view " + std::to_string(width) + "x" + std::to_string(height));
    // Like a real engine, it may draw its first frame before anyone waits for one.
    owned->drawFrame();
    auto *controller = new VelmoraViewControllerState;
    controller->engine = std::move(owned);
    return controller;
}

void VelmoraViewControllerDestroy(VelmoraViewControllerRef controller)
{
    // The channel's state has to be read before the delete, which also destroys the engine.
    record(std::string("view controller destroyed, window channel ")
           + (controller->engine->core.hasPlatformHandler("velmora/window") ? "open" : "closed"));
    if (current == controller->engine.get())
        current = nullptr;
    delete controller;
}

VelmoraEngineRef VelmoraViewControllerGetEngine(VelmoraViewControllerRef controller)
{
    return controller->engine.get();
}

// The view handle is the controller's pointer under another type; VelmoraViewGetHWND casts it
// back, so the two must change together.
VelmoraViewRef VelmoraViewControllerGetView(VelmoraViewControllerRef controller)
{
    return reinterpret_cast<VelmoraViewRef>(controller);
}

void VelmoraViewControllerForceRedraw(VelmoraViewControllerRef controller)
{
    // Posted, not drawn here: the frame comes when the runner pumps messages.
    PostMessageW(controller->engine->view, frameMessage, 0, 0);
}

bool VelmoraViewControllerHandleTopLevelWindowProc(VelmoraViewControllerRef, HWND, UINT message, WPARAM,
                                                   LPARAM, LRESULT *result)
{
    // A claimed message of 0 means that none is claimed; result is written only on a claim.
    if (testEngineConfig().claimedMessage == 0 || message != testEngineConfig().claimedMessage)
        return false;
    *result = testEngineConfig().claimedResult;
    return true;
}

HWND VelmoraViewGetHWND(VelmoraViewRef view)
{
    return reinterpret_cast<VelmoraViewControllerRef>(view)->engine->view;
}

UINT VelmoraGetDpiForMonitor(HMONITOR monitor)
{
    // A non-zero setting overrides the monitor; if the query fails, 96 is used.
    if (testEngineConfig().monitorDpi)
        return testEngineConfig().monitorDpi;
    UINT x = 96, y = 96;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)))
        return 96;
    return x;
}

void VelmoraResyncOutputStreams(void)
{
    record("output streams resynchronised");
}

// Registers nothing real; the recorded name lets tests check which plugins the runner registers,
// and in what order.
static void registerStandIn(VelmoraPluginRegistrarRef registrar)
{
    record("plugin " + registrar->pluginName);
}

void VelmoraFileSelectorPluginRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar)
{
    registerStandIn(registrar);
}

void VelmoraSecureStoragePluginRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar)
{
    registerStandIn(registrar);
}

void VelmoraPrintingPluginRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar)
{
    registerStandIn(registrar);
}

void VelmoraUrlLauncherPluginRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar)
{
    registerStandIn(registrar);
}

} // extern "C"
