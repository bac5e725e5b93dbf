// Program entry: command-line conversion and script runs without any
// window, or the editor.
#include "app/Main.h"
#include "app/MessageBox.h"
#include "app/ToolkitCodec.h"
#include "app/headless/Convert.h"
#include "app/headless/ScriptCommands.h"

#include <QApplication>

int main(int argc, char **argv)
{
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
