#include "app/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

int ShowMessageBox(const QString &title, const QString &text, int kind)
{
    using B = QMessageBox::StandardButton;
    QMessageBox::Icon icon = QMessageBox::Question;
    QMessageBox::StandardButtons buttons = B::Ok;
    switch (kind) {
    case 0: icon = QMessageBox::Warning; break;
    case 1: icon = QMessageBox::Critical; break;
    case 2: icon = QMessageBox::Information; break;
    case 3: buttons = B::Yes | B::No; break;
    case 4: buttons = B::Yes | B::Cancel; break;
    default: buttons = B::Yes | B::No | B::Cancel; break;
    }
    QMessageBox box(icon, title.isEmpty() ? QApplication::applicationName() : title, text, buttons,
                    QApplication::activeWindow());
    return box.exec();
}
