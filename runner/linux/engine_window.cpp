/*
 * Hosts the engine's view in a Qt window. Create() sets up the window and leaves it hidden;
 * OnCreate() then builds the view controller, registers the plugins, opens the window channel and
 * has the first frame show the window. Closing the window, creating it again and destroying it
 * share one teardown, OnDestroy().
 */
#include "engine_window.h"

#include "runner/common/plugin_registrant.h"
#include "runner/common/window_channel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

EngineWindow::EngineWindow(engine::EngineProject project) : m_project(std::move(project))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

EngineWindow::~EngineWindow()
{
    OnDestroy();
}

bool EngineWindow::Create(const std::string &title, QPoint origin, QSize size)
{
    OnDestroy();
    setWindowTitle(QString::fromStdString(title));
    setMinimumSize(minimumWidth, minimumHeight);
    setGeometry(QRect(origin, size));
    return OnCreate();
}

bool EngineWindow::OnCreate()
{
    // The controller is given device pixels: 1440 x 900 at a ratio of 2 becomes 2880 x 1800.
    const QSize area = size() * devicePixelRatioF();
    m_viewController = std::make_unique<engine::ViewController>(area.width(), area.height(), m_project);
    if (!m_viewController->engine() || !m_viewController->view())
        return false;
    RegisterPlugins(m_viewController->engine());

    auto *view = static_cast<QWidget *>(m_viewController->view()->widget());
    layout()->addWidget(view);
    view->show();
    view->setFocus();

    // There is no capture protection on this platform; the request is recorded.
    m_captureProtection = true;

    m_windowChannel = std::make_unique<engine::MethodChannel>(m_viewController->engine()->messenger(),
                                                              windowChannelName);
    m_windowChannel->setMethodCallHandler(
        [this](const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result) {
            HandleWindowChannel(call, std::move(result));
        });

    // Set before the redraw is forced, so that the forced frame finds the callback in place.
    m_viewController->engine()->setNextFrameCallback([this] { show(); });
    // A frame follows even when the engine drew its first one already.
    m_viewController->forceRedraw();
    return true;
}

void EngineWindow::HandleWindowChannel(const engine::MethodCall &call,
                                       std::unique_ptr<engine::MethodResult> result)
{
    const std::optional<bool> request = captureProtectionRequest(call);
    if (!request) {
        result->notImplemented();
        return;
    }
    m_captureProtection = *request;
    result->success();
}

// Resetting an empty pointer does nothing, so this may run twice, as when the destructor follows
// closeEvent().
void EngineWindow::OnDestroy()
{
    // The channel goes before the view controller, which takes the view and the engine with it.
    m_windowChannel.reset();
    m_viewController.reset();
}

void EngineWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    hide();
    OnDestroy();
    if (m_quitOnClose)
        QCoreApplication::quit();
}

void EngineWindow::changeEvent(QEvent *event)
{
    // A font change can arrive before Create(), after OnDestroy() or when the engine failed to
    // start, hence both tests.
    if (event->type() == QEvent::FontChange && m_viewController && m_viewController->engine())
        m_viewController->engine()->reloadSystemFonts();
    QWidget::changeEvent(event);
}

} // namespace velmora
