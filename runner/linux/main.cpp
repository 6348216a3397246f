// The program `velmora_events` on Linux: the same start as on Windows, with Qt as the window
// system. It loads the application module from data/app.so beside the program.

#include "command_line.h"
#include "engine_window.h"
#include "first_frame_probe.h"
#include "../common/window_placement.h"

#include <QApplication>
#include <QDBusConnection>
#include <QScreen>
#include <QThread>

#include <memory>

int main(int argc, char **argv)
{
    // The toolkit comes first here, because the window itself is a Qt window. It gets only the
    // program's name: the arguments belong to the application.
    int toolkitArgc = 1;
    char *toolkitArgv[] = {argv[0], nullptr};
    QApplication toolkit(toolkitArgc, toolkitArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    velmora::FirstFrameProbe::installIfAsked();

    // When the event loop starts, Qt's accessibility bridge connects to the session bus and the
    // UI thread waits for it: 20 ms where no bus runs yet and D-Bus starts one. A worker makes
    // that connection now, while the application module loads and the window is made; the bridge
    // then finds it made.
    const auto joined = [](QThread *thread) {
        thread->wait();
        delete thread;
    };
    std::unique_ptr<QThread, decltype(joined)> sessionBus(QThread::create([] { QDBusConnection::sessionBus(); }), joined);
    sessionBus->start();

    velmora::engine::EngineProject project("data");
    project.setEntryPointArguments(velmora::GetCommandLineArguments(argc, argv));

    // The window opens on the primary screen, fitted to its available area and centred.
    velmora::WindowPlacement available;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        available = {area.x(), area.y(), area.width(), area.height()};
    }
    const velmora::WindowPlacement place = velmora::placeMainWindow(available);

    auto window = std::make_unique<velmora::EngineWindow>(project);
    if (!window->Create("Velmora Events", QPoint(place.x, place.y), QSize(place.width, place.height)))
        return 1;
    window->SetQuitOnClose(true);

    QApplication::exec();
    window.reset();
    return 0;
}
