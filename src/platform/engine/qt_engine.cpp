// The engine's exported functions, implemented with Qt: the engine loads the application module as
// a shared library, runs its entry point on the event loop and shows the module's root view inside
// its own view widget, which the runner embeds in its window.

#include "platform/engine/app_host.h"
#include "platform/engine/engine_c_api.h"
#include "platform/engine/messenger_state.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLibrary>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <exception>
#include <map>
#include <memory>

#if defined(Q_OS_WIN)
#include <shellscalingapi.h>
#endif

namespace velmora::engine {

class QtEngine;

namespace {

class Host final : public AppHost {
public:
    explicit Host(QtEngine &engine) : m_engine(engine) {}
    const std::vector<std::string> &arguments() const override;
    BinaryMessenger *messenger() override;
    void runApp(QWidget *root) override;

private:
    QtEngine &m_engine;
};

} // namespace

class QtEngine : public QObject {
public:
    explicit QtEngine(const VelmoraEngineProperties &properties);
    ~QtEngine() override;

    bool start(int width, int height);
    QWidget *view() const { return m_view; }

    MessengerCore &core() { return *m_core; }
    VelmoraMessengerRef messengerHandle() const { return m_messenger; }
    VelmoraPluginRegistrarRef registrar(const std::string &pluginName);

    void setNextFrameCallback(VelmoraNextFrameCallback callback, void *userData);
    void forceRedraw();
    void setContent(QWidget *root);

    const std::vector<std::string> &arguments() const { return m_arguments; }

private:
    void runEntryPoint();
    void scheduleFrame();
    void drawFrame();

    std::string m_modulePath;
    std::string m_entryPointName;
    std::vector<std::string> m_arguments;

    // The toolkit, when the engine had to start it (the Windows runner has no Qt of its own).
    int m_qtArgc = 1;
    char m_programName[16] = "velmora_events";
    char *m_qtArgv[2] = {m_programName, nullptr};
    std::unique_ptr<QApplication> m_ownedApplication;

    std::unique_ptr<MessengerCore> m_core;
    VelmoraMessengerRef m_messenger = nullptr;
    std::map<std::string, std::unique_ptr<VelmoraPluginRegistrarState>> m_registrars;
    Host m_host{*this};

    AppEntryPoint m_entryPoint = nullptr;
    QPointer<QWidget> m_view;
    bool m_hasContent = false;
    bool m_entryFailed = false;
    bool m_frameScheduled = false;
    VelmoraNextFrameCallback m_nextFrame = nullptr;
    void *m_nextFrameData = nullptr;
};

namespace {

const std::vector<std::string> &Host::arguments() const
{
    return m_engine.arguments();
}

BinaryMessenger *Host::messenger()
{
    return &m_engine.core().appMessenger();
}

void Host::runApp(QWidget *root)
{
    m_engine.setContent(root);
}

} // namespace

QtEngine::QtEngine(const VelmoraEngineProperties &properties)
    : m_modulePath(properties.app_module_path ? properties.app_module_path : ""),
      m_entryPointName(properties.entry_point ? properties.entry_point : VELMORA_DEFAULT_ENTRY_POINT)
{
    for (int i = 0; i < properties.entry_point_argc; ++i) {
        const char *argument = properties.entry_point_argv[i];
        m_arguments.emplace_back(argument ? argument : "");
    }
    if (!QCoreApplication::instance()) {
        // Qt gets only the program's name: the arguments belong to the application.
        m_ownedApplication = std::make_unique<QApplication>(m_qtArgc, m_qtArgv);
    }
    // Messages and answers travel on the event loop, never during the call that sent them.
    m_core = std::make_unique<MessengerCore>([this](MessengerCore::Task task) {
        QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
    });
    m_messenger = createMessengerHandle(m_core.get());
}

QtEngine::~QtEngine()
{
    // The application's widgets go first, while everything they may still call exists.
    delete m_view.data();
    for (auto &[name, registrar] : m_registrars)
        registrar->destroyPlugins();
    detachMessengerHandle(m_messenger);
    m_core.reset();
    // The module stays loaded: Qt keeps type registrations that point into it.
    m_ownedApplication.reset();
}

VelmoraPluginRegistrarRef QtEngine::registrar(const std::string &pluginName)
{
    auto &slot = m_registrars[pluginName];
    if (!slot) {
        slot = std::make_unique<VelmoraPluginRegistrarState>();
        slot->pluginName = pluginName;
        slot->messenger = m_messenger;
    }
    return slot.get();
}

bool QtEngine::start(int width, int height)
{
    QString path = QString::fromStdString(m_modulePath);
    if (QDir::isRelativePath(path))
        path = QDir(QCoreApplication::applicationDirPath()).filePath(path);
    path = QDir::cleanPath(path);

    QLibrary module(path);
    if (!module.load()) {
        std::fprintf(stderr, "The application module %s could not be loaded: %s\n",
                     qPrintable(QDir::toNativeSeparators(path)), qPrintable(module.errorString()));
        return false;
    }
    m_entryPoint = reinterpret_cast<AppEntryPoint>(module.resolve(m_entryPointName.c_str()));
    if (!m_entryPoint) {
        std::fprintf(stderr, "The application module %s has no entry point %s\n",
                     qPrintable(QDir::toNativeSeparators(path)), m_entryPointName.c_str());
        return false;
    }

    m_view = new QWidget();
    m_view->setObjectName(QStringLiteral("velmoraEngineView"));
    auto *layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
#if defined(Q_OS_WIN)
    // The view is a native child window that the runner puts inside its own window.
    m_view->setWindowFlags(Qt::FramelessWindowHint);
    HWND child = reinterpret_cast<HWND>(m_view->winId());
    LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    style &= ~LONG_PTR(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU);
    style |= WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    SetWindowLongPtrW(child, GWL_STYLE, style);
    const qreal ratio = m_view->devicePixelRatioF();
    m_view->resize(int(width / ratio), int(height / ratio));
#else
    m_view->resize(width, height);
#endif

    // The entry point runs once the runner has finished creating its window and its channel.
    QTimer::singleShot(0, this, [this] { runEntryPoint(); });
    return true;
}

void QtEngine::runEntryPoint()
{
    try {
        m_entryPoint(&m_host);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "The application's entry point failed: %s\n", error.what());
        m_entryFailed = true;
    } catch (...) {
        std::fputs("The application's entry point failed.\n", stderr);
        m_entryFailed = true;
    }
    // A failed start still draws, so the window appears and can be closed.
    if (m_entryFailed)
        scheduleFrame();
}

void QtEngine::setContent(QWidget *root)
{
    if (!m_view || !root)
        return;
    QLayout *layout = m_view->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    root->setParent(m_view);
    layout->addWidget(root);
    root->show();
    m_hasContent = true;
    scheduleFrame();
}

void QtEngine::setNextFrameCallback(VelmoraNextFrameCallback callback, void *userData)
{
    m_nextFrame = callback;
    m_nextFrameData = userData;
}

void QtEngine::forceRedraw()
{
    scheduleFrame();
}

void QtEngine::scheduleFrame()
{
    // Like any engine, this one draws nothing before the application has given it content.
    if (!m_view || (!m_hasContent && !m_entryFailed) || m_frameScheduled)
        return;
    m_frameScheduled = true;
    QTimer::singleShot(0, this, [this] { drawFrame(); });
}

void QtEngine::drawFrame()
{
    m_frameScheduled = false;
    if (!m_view)
        return;
#if defined(Q_OS_WIN)
    // Once the runner has made the view its child, the view is shown inside it; it appears when
    // the runner shows its window.
    if (!m_view->isVisible() && GetParent(reinterpret_cast<HWND>(m_view->winId())))
        m_view->show();
#endif
    m_view->ensurePolished();
    if (QLayout *layout = m_view->layout())
        layout->activate();
    // A window that is still hidden is not drawn here: the runner shows it from the next-frame
    // callback, and it is then painted once, on screen. Drawing it off screen first would paint
    // the whole first frame twice before anyone sees it.
    if (m_view->isVisible() && m_view->window()->windowHandle()
        && m_view->window()->windowHandle()->isExposed())
        m_view->repaint();
    if (VelmoraNextFrameCallback callback = std::exchange(m_nextFrame, nullptr))
        callback(std::exchange(m_nextFrameData, nullptr));
}

} // namespace velmora::engine

// The opaque handles of the exported functions.
struct VelmoraEngineState final : velmora::engine::QtEngine {
    using QtEngine::QtEngine;
};

struct VelmoraViewControllerState {
    std::unique_ptr<VelmoraEngineState> engine;
};

namespace {

VelmoraViewRef viewHandle(VelmoraViewControllerRef controller)
{
    // The view is the engine's; its handle is the controller's address under another type.
    return reinterpret_cast<VelmoraViewRef>(controller);
}

VelmoraViewControllerRef controllerOf(VelmoraViewRef view)
{
    return reinterpret_cast<VelmoraViewControllerRef>(view);
}

} // namespace

extern "C" {

VelmoraEngineRef VelmoraEngineCreate(const VelmoraEngineProperties *properties)
{
    if (!properties || !properties->app_module_path
        || (properties->entry_point_argc > 0 && !properties->entry_point_argv))
        return nullptr;
    return new VelmoraEngineState(*properties);
}

bool VelmoraEngineDestroy(VelmoraEngineRef engine)
{
    delete engine;
    return true;
}

VelmoraMessengerRef VelmoraEngineGetMessenger(VelmoraEngineRef engine)
{
    return engine ? engine->messengerHandle() : nullptr;
}

VelmoraPluginRegistrarRef VelmoraEngineGetPluginRegistrar(VelmoraEngineRef engine,
                                                          const char *plugin_name)
{
    return engine && plugin_name ? engine->registrar(plugin_name) : nullptr;
}

void VelmoraEngineSetNextFrameCallback(VelmoraEngineRef engine, VelmoraNextFrameCallback callback,
                                       void *user_data)
{
    if (engine)
        engine->setNextFrameCallback(callback, user_data);
}

void VelmoraEngineReloadSystemFonts(VelmoraEngineRef engine)
{
    if (!engine)
        return;
    // Widgets re-resolve their fonts on this event, picking up fonts installed meanwhile.
    QCoreApplication::postEvent(QCoreApplication::instance(),
                                new QEvent(QEvent::ApplicationFontChange));
}

VelmoraViewControllerRef VelmoraViewControllerCreate(int width, int height, VelmoraEngineRef engine)
{
    std::unique_ptr<VelmoraEngineState> owned(engine);
    if (!owned || !owned->start(width, height))
        return nullptr;
    auto *controller = new VelmoraViewControllerState;
    controller->engine = std::move(owned);
    return controller;
}

void VelmoraViewControllerDestroy(VelmoraViewControllerRef controller)
{
    delete controller;
}

VelmoraEngineRef VelmoraViewControllerGetEngine(VelmoraViewControllerRef controller)
{
    return controller ? controller->engine.get() : nullptr;
}

VelmoraViewRef VelmoraViewControllerGetView(VelmoraViewControllerRef controller)
{
    return controller && controller->engine->view() ? viewHandle(controller) : nullptr;
}

void VelmoraViewControllerForceRedraw(VelmoraViewControllerRef controller)
{
    if (controller)
        controller->engine->forceRedraw();
}

#if defined(_WIN32)
bool VelmoraViewControllerHandleTopLevelWindowProc(VelmoraViewControllerRef, HWND, UINT, WPARAM,
                                                   LPARAM, LRESULT *)
{
    // Qt receives the messages of its own windows; the runner's window has nothing for it.
    return false;
}

HWND VelmoraViewGetHWND(VelmoraViewRef view)
{
    QWidget *widget = view ? controllerOf(view)->engine->view() : nullptr;
    return widget ? reinterpret_cast<HWND>(widget->winId()) : nullptr;
}

UINT VelmoraGetDpiForMonitor(HMONITOR monitor)
{
    UINT x = 96, y = 96;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)))
        return 96;
    return x;
}
#else
void *VelmoraViewGetWidget(VelmoraViewRef view)
{
    return view ? controllerOf(view)->engine->view() : nullptr;
}
#endif

void VelmoraResyncOutputStreams(void)
{
    // Qt writes its messages through the C runtime's streams, which the runner has just reopened;
    // the engine keeps no stream of its own to follow them.
}

} // extern "C"
