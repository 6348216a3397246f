// The program `velmora_events` on Linux: the same start as on Windows, with Qt as the window
// system. It loads the application module from data/app.so beside the program.

#include "command_line.h"
#include "engine_window.h"
#include "first_frame_probe.h"

#include <QApplication>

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

    velmora::engine::EngineProject project("data");
    project.setEntryPointArguments(velmora::GetCommandLineArguments(argc, argv));

    auto window = std::make_unique<velmora::EngineWindow>(project);
    if (!window->Create("Velmora Events", QPoint(80, 60), QSize(1440, 900)))
        return 1;
    window->SetQuitOnClose(true);

    QApplication::exec();
    window.reset();
    return 0;
}
