// Program entry: command-line conversion and script runs without any
// window, or the editor.
#include "app/Main.h"
#include "app/MessageBox.h"
#include "app/ToolkitCodec.h"
#include "app/headless/CommandLine.h"

#include "io/IoWorker.h"

#include <QApplication>
#include <QIcon>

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
    const TCommandLine commandLine = RunCommandLineModes(std::vector<std::string>(argv, argv + argc));
    if (commandLine.ExitCode >= 0)
        return commandLine.ExitCode;

    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    // The desktop entry and the icon the install puts in place: desktops
    // match the window to its entry by this name.
    QApplication::setDesktopFileName(LUMINI_APP_ID);
    QApplication::setWindowIcon(QIcon::fromTheme(LUMINI_APP_ID));
    InstallQtMessageBoxes();
    TFrmMain window;
    if (!commandLine.StartFile.empty())
        window.SetStartFile(commandLine.StartFile);
    window.show();
    return app.exec();
}
