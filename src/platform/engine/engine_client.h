#pragma once

// The C++ client wrapper over the engine's exported functions, used by the runners: the engine
// project, the engine, the view controller with its view, the messenger and plugin registrars.
// Plain standard C++ (plus Win32 on Windows).

#include "platform/engine/binary_messenger.h"
#include "platform/engine/engine_c_api.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::engine {

// The description of the application the engine starts: three paths formed from one folder, and
// the arguments of the module's entry point.
class EngineProject {
public:
    // The assets folder's name inside the data folder; the engine fixes it.
    static constexpr const char *assetsFolderName = "velmora_assets";

    explicit EngineProject(const std::string &dataFolder);

    const std::string &assetsPath() const { return m_assetsPath; }
    const std::string &icuDataPath() const { return m_icuDataPath; }
    const std::string &appModulePath() const { return m_appModulePath; }
    // Empty: the module's default entry point.
    const std::string &entryPoint() const { return m_entryPoint; }
    void setEntryPoint(std::string name) { m_entryPoint = std::move(name); }

    const std::vector<std::string> &entryPointArguments() const { return m_arguments; }
    void setEntryPointArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }

    // Test builds point the module somewhere else.
    void setAppModulePath(std::string path) { m_appModulePath = std::move(path); }

private:
    std::string m_assetsPath;
    std::string m_icuDataPath;
    std::string m_appModulePath;
    std::string m_entryPoint;
    std::vector<std::string> m_arguments;
};

// A messenger over the engine's handle, for the platform side: handlers installed here answer the
// application's messages.
class EngineMessenger final : public BinaryMessenger {
public:
    explicit EngineMessenger(VelmoraMessengerRef messenger);
    ~EngineMessenger() override;
    EngineMessenger(const EngineMessenger &) = delete;
    EngineMessenger &operator=(const EngineMessenger &) = delete;

    void send(const std::string &channel, const std::uint8_t *message, std::size_t size,
              BinaryReply reply = nullptr) override;
    void setMessageHandler(const std::string &channel, BinaryMessageHandler handler) override;

private:
    VelmoraMessengerRef m_messenger;
    std::map<std::string, std::unique_ptr<BinaryMessageHandler>> m_handlers;
};

class PluginRegistrar {
public:
    explicit PluginRegistrar(VelmoraPluginRegistrarRef registrar);
    VelmoraPluginRegistrarRef ref() const { return m_registrar; }
    BinaryMessenger *messenger() { return &m_messenger; }

private:
    VelmoraPluginRegistrarRef m_registrar;
    EngineMessenger m_messenger;
};

class Engine {
public:
    // Absent handle when the engine cannot be made; see valid().
    explicit Engine(const EngineProject &project);
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    bool valid() const { return m_engine != nullptr; }
    VelmoraEngineRef ref() const { return m_engine; }

    BinaryMessenger *messenger();
    VelmoraPluginRegistrarRef registrarForPlugin(const std::string &pluginName);
    // `callback` runs once, after the next frame.
    void setNextFrameCallback(std::function<void()> callback);
    void reloadSystemFonts();

    // Hands the handle to a view controller; this object then only wraps it.
    VelmoraEngineRef relinquish();

private:
    VelmoraEngineRef m_engine = nullptr;
    bool m_owned = true;
    std::unique_ptr<EngineMessenger> m_messenger;
    std::function<void()> m_nextFrame;
};

class View {
public:
    explicit View(VelmoraViewRef view) : m_view(view) {}
#if defined(_WIN32)
    HWND nativeWindow() const { return VelmoraViewGetHWND(m_view); }
#else
    // The QWidget of the view.
    void *widget() const { return VelmoraViewGetWidget(m_view); }
#endif

private:
    VelmoraViewRef m_view;
};

class ViewController {
public:
    // Creates the engine from `project` and starts it with a view of width x height physical
    // pixels. engine() and view() are null when that failed.
    ViewController(int width, int height, const EngineProject &project);
    ~ViewController();
    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    Engine *engine() { return m_controller ? m_engine.get() : nullptr; }
    View *view() { return m_view.get(); }
    void forceRedraw();
#if defined(_WIN32)
    std::optional<LRESULT> handleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam,
                                                    LPARAM lparam);
#endif

private:
    std::unique_ptr<Engine> m_engine;
    VelmoraViewControllerRef m_controller = nullptr;
    std::unique_ptr<View> m_view;
};

} // namespace velmora::engine
