/*
 * Wraps the engine's C handles in C++ objects that release them in the right order. A project
 * supplies the paths and arguments from which an Engine is created, and a ViewController then
 * hands that engine to the native controller, which owns it from there on. Messages cross the C
 * boundary as plain function pointers with a heap-allocated std::function as user data. Much of
 * the code therefore settles who frees that object, and makes sure the engine lets go of a handler
 * before it is destroyed.
 */
#include "platform/engine/engine_client.h"

#include <cstdio>

namespace velmora::engine {

namespace {
#if defined(_WIN32)
constexpr char separator = '\\';
#else
constexpr char separator = '/';
#endif
} // namespace

// The separator is added unconditionally, so the folder comes without a trailing one: "data" gives
// "data/app.so" where the separator is a slash.
EngineProject::EngineProject(const std::string &dataFolder)
    : m_assetsPath(dataFolder + separator + assetsFolderName),
      m_icuDataPath(dataFolder + separator + "icudtl.dat"),
      m_appModulePath(dataFolder + separator + "app.so")
{
}

// Messenger

namespace {

// Keeps a messenger handle while an answer may still be sent through it.
struct HeldMessenger {
    explicit HeldMessenger(VelmoraMessengerRef m) : ref(VelmoraMessengerAddRef(m)) {}
    ~HeldMessenger() { VelmoraMessengerRelease(ref); }
    // A copy would release the same reference a second time.
    HeldMessenger(const HeldMessenger &) = delete;
    HeldMessenger &operator=(const HeldMessenger &) = delete;
    VelmoraMessengerRef ref;
};

void onPlatformMessage(VelmoraMessengerRef messenger, const VelmoraPlatformMessage *message,
                       void *userData)
{
    auto *handler = static_cast<BinaryMessageHandler *>(userData);
    // Shared, because std::function needs a copyable callable: all copies of the reply use one
    // reference, released when the last copy goes.
    auto held = std::make_shared<HeldMessenger>(messenger);
    const VelmoraMessageResponseHandle *handle = message->response_handle;
    // The once-wrapper also answers with no bytes when the handler drops the reply, which keeps
    // the rule that each response handle is answered exactly once.
    BinaryReply reply = makeOnceReply([held, handle](const std::uint8_t *data, std::size_t size) {
        // The handle is freed either way; an engine that is gone delivers nothing.
        VelmoraMessengerSendResponse(held->ref, handle, data, size);
    });
    (*handler)(message->message, message->message_size, std::move(reply));
}

// Takes back the reply that send allocated, so it is freed even if the call throws.
void onReply(const uint8_t *data, size_t size, void *userData)
{
    std::unique_ptr<BinaryReply> reply(static_cast<BinaryReply *>(userData));
    (*reply)(data, size);
}

} // namespace

EngineMessenger::EngineMessenger(VelmoraMessengerRef messenger)
    : m_messenger(VelmoraMessengerAddRef(messenger))
{
}

EngineMessenger::~EngineMessenger()
{
    // The engine holds raw pointers to the handlers in m_handlers. They are unregistered here,
    // before the members are destroyed; once the engine is gone there is nothing to unregister and
    // only the reference is released.
    if (VelmoraMessengerIsAvailable(m_messenger)) {
        for (const auto &[channel, handler] : m_handlers)
            VelmoraMessengerSetCallback(m_messenger, channel.c_str(), nullptr, nullptr);
    }
    VelmoraMessengerRelease(m_messenger);
}

void EngineMessenger::send(const std::string &channel, const std::uint8_t *message,
                           std::size_t size, BinaryReply reply)
{
    if (!reply) {
        VelmoraMessengerSendWithReply(m_messenger, channel.c_str(), message, size, nullptr, nullptr);
        return;
    }
    // The answer arrives after this call has returned, so the reply needs a place on the heap.
    // onReply frees it when the message was accepted; otherwise it is freed here.
    auto *owned = new BinaryReply(std::move(reply));
    if (!VelmoraMessengerSendWithReply(m_messenger, channel.c_str(), message, size, onReply, owned))
        delete owned;
}

void EngineMessenger::setMessageHandler(const std::string &channel, BinaryMessageHandler handler)
{
    if (!handler) {
        // Unregister before erasing, or the engine would keep a pointer to a freed handler.
        VelmoraMessengerSetCallback(m_messenger, channel.c_str(), nullptr, nullptr);
        m_handlers.erase(channel);
        return;
    }
    auto owned = std::make_unique<BinaryMessageHandler>(std::move(handler));
    // The engine switches to the new handler before the assignment below destroys the old one.
    // Moving the unique_ptr into the map leaves the handler's address unchanged.
    VelmoraMessengerSetCallback(m_messenger, channel.c_str(), onPlatformMessage, owned.get());
    m_handlers[channel] = std::move(owned);
}

PluginRegistrar::PluginRegistrar(VelmoraPluginRegistrarRef registrar)
    : m_registrar(registrar), m_messenger(VelmoraPluginRegistrarGetMessenger(registrar))
{
}

// Engine

Engine::Engine(const EngineProject &project)
{
    // Holds pointers only, so the argument strings must last until VelmoraEngineCreate returns.
    std::vector<const char *> argv;
    for (const std::string &argument : project.entryPointArguments())
        argv.push_back(argument.c_str());
    VelmoraEngineProperties properties{};
    properties.assets_path = project.assetsPath().c_str();
    properties.icu_data_path = project.icuDataPath().c_str();
    properties.app_module_path = project.appModulePath().c_str();
    // An empty name becomes null, which selects the module's default entry point.
    properties.entry_point = project.entryPoint().empty() ? nullptr : project.entryPoint().c_str();
    properties.entry_point_argc = int(argv.size());
    properties.entry_point_argv = argv.data();
    m_engine = VelmoraEngineCreate(&properties);
    if (m_engine)
        m_messenger = std::make_unique<EngineMessenger>(VelmoraEngineGetMessenger(m_engine));
}

Engine::~Engine()
{
    // The messenger's handlers go before the engine that calls them.
    m_messenger.reset();
    if (m_engine && m_owned)
        VelmoraEngineDestroy(m_engine);
}

BinaryMessenger *Engine::messenger()
{
    return m_messenger.get();
}

VelmoraPluginRegistrarRef Engine::registrarForPlugin(const std::string &pluginName)
{
    return VelmoraEngineGetPluginRegistrar(m_engine, pluginName.c_str());
}

void Engine::setNextFrameCallback(std::function<void()> callback)
{
    // There is one slot: a second call before the frame is drawn replaces the first callback. The
    // engine is given this object's address, so the object must still exist when the frame comes.
    m_nextFrame = std::move(callback);
    VelmoraEngineSetNextFrameCallback(
        m_engine,
        [](void *userData) {
            auto *self = static_cast<Engine *>(userData);
            // Moved out before it runs, so the callback can set a new one for the following frame
            // without overwriting itself while running.
            std::function<void()> callback = std::move(self->m_nextFrame);
            self->m_nextFrame = nullptr;
            if (callback)
                callback();
        },
        this);
}

void Engine::reloadSystemFonts()
{
    VelmoraEngineReloadSystemFonts(m_engine);
}

// Gives up ownership but keeps the handle, so this wrapper still works on the engine while its
// destructor leaves it alone.
VelmoraEngineRef Engine::relinquish()
{
    m_owned = false;
    return m_engine;
}

// View controller

ViewController::ViewController(int width, int height, const EngineProject &project)
    : m_engine(std::make_unique<Engine>(project))
{
    if (!m_engine->valid()) {
        std::fputs("The engine could not be created.\n", stderr);
        m_engine.reset();
        return;
    }
    // Ownership is given up before the call because the controller takes the engine even when it
    // fails; otherwise the reset below would destroy it a second time.
    m_controller = VelmoraViewControllerCreate(width, height, m_engine->relinquish());
    if (!m_controller) {
        // The controller took the engine over and destroyed it.
        std::fputs("The engine could not start the application module.\n", stderr);
        m_engine.reset();
        return;
    }
    if (VelmoraViewRef view = VelmoraViewControllerGetView(m_controller))
        m_view = std::make_unique<View>(view);
}

ViewController::~ViewController()
{
    // The wrappers go while the native view and engine still exist; the controller destroys both
    // last.
    m_view.reset();
    // The wrapper's messenger handlers go before the engine they belong to.
    m_engine.reset();
    if (m_controller)
        VelmoraViewControllerDestroy(m_controller);
}

void ViewController::forceRedraw()
{
    if (m_controller)
        VelmoraViewControllerForceRedraw(m_controller);
}

#if defined(_WIN32)
std::optional<LRESULT> ViewController::handleTopLevelWindowProc(HWND window, UINT message,
                                                                WPARAM wparam, LPARAM lparam)
{
    // The optional keeps a handled message whose result is 0 apart from one that nobody handled.
    LRESULT result = 0;
    if (m_controller
        && VelmoraViewControllerHandleTopLevelWindowProc(m_controller, window, message, wparam,
                                                         lparam, &result))
        return result;
    return std::nullopt;
}
#endif

} // namespace velmora::engine
