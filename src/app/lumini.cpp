// Program entry: command-line conversion without any window, or the editor.
#include "app/Main.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    TFrmMain window;
    window.show();
    return app.exec();
}
