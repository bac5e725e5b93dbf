// A widget as shown, for tests that look at what the user sees; saved as
// name.png when LUMINI_SCREENSHOTS names a folder (to look at under Xvfb).
#pragma once

#include <QApplication>
#include <QImage>
#include <QWidget>

inline QImage Shot(QWidget *widget, const char *name)
{
    QApplication::processEvents();
    const QImage shot = widget->grab().toImage();
    if (const QByteArray folder = qgetenv("LUMINI_SCREENSHOTS"); !folder.isEmpty())
        shot.save(QString::fromUtf8(folder) + "/" + name + ".png");
    return shot;
}
