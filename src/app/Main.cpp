#include "app/Main.h"

#include "io/FreeHdr.h"

#include <QGuiApplication>
#include <QScreen>

TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(ApplicationTitle);
    setMinimumSize(600, 400);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(DefaultBounds(screen->availableGeometry()));
    InitImageLibrary();
}

TFrmMain::~TFrmMain()
{
    DoneImageLibrary();
}

QRect TFrmMain::DefaultBounds(const QRect &workArea)
{
    const int h = workArea.height() * 3 / 4;
    int w = h * 16 / 9;
    if (workArea.width() < w)
        w = workArea.width();
    const int left = (workArea.width() - w) / 2;
    const int top = (workArea.height() - h) / 2;
    return QRect(workArea.left() + left, workArea.top() + top, w, h);
}
