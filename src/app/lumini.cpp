// Program entry: command-line conversion and script runs without any
// window, or the editor.
#include "app/Main.h"
#include "app/MessageBox.h"
#include "app/ToolkitCodec.h"
#include "app/headless/Convert.h"
#include "app/headless/ScriptCommands.h"

#include "io/IoWorker.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <utility>

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], IoWorkerSwitch) == 0)
        RunIoWorker();
    // Every file the image library opens is opened in a copy of this
    // program. Through /proc the copy is this very build even when an
    // update has replaced the file since the start.
    SetIoWorkerProgram("/proc/self/exe");
    using TSetLimit = void (*)(std::chrono::milliseconds);
    const std::pair<const char *, TSetLimit> limits[] = {
        {"LUMINI_IO_WORKER_TIME_LIMIT", SetIoWorkerTimeLimit},
        {"LUMINI_IO_WORKER_HEADER_TIME_LIMIT", SetIoWorkerHeaderTimeLimit}};
    for (const auto &[variable, set] : limits)
        if (const char *limit = std::getenv(variable)) {
            const double seconds = std::strtod(limit, nullptr);
            if (seconds > 0 && seconds < 86400)
                set(std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
        }
    // Qt's image readers need no display: the command-line modes use them
    // when the image library is missing, without creating any Qt GUI object.
    InstallToolkitCodec();
    const int converted = RunCommandLine(std::vector<std::string>(argv, argv + argc));
    if (converted >= 0)
        return converted;
    const int scripted = RunScriptCommandLine(std::vector<std::string>(argv, argv + argc));
    if (scripted >= 0)
        return scripted;

    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    InstallQtMessageBoxes();
    TFrmMain window;
    if (argc > 1)
        window.SetStartFile(argv[1]);
    window.show();
    return app.exec();
}
