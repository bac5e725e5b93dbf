/*
 * Shows the core's messages as modal Qt message boxes. InstallQtMessageBoxes registers
 * ShowQtMessageBox as the core's handler, and the QString overload converts its text and passes it
 * to the core's ShowMessageBox.
 */
#include "app/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

static int ShowQtMessageBox(const QString &title, const QString &text, int kind)
{
    // The box is parented to the active window, and an empty title becomes the application title.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? QString(ApplicationTitle) : title);
    QString shown = text;
    // Carriage returns become line feeds, so a "\r\n" pair yields two line breaks.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    switch (kind) {
    case mkWarning: box.setIcon(QMessageBox::Warning); break;
    case mkError: box.setIcon(QMessageBox::Critical); break;
    case mkInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::Question); break;
    }
    switch (kind) {
    case mkYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case mkYesCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel); break;
    case mkYesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::Ok: return mrOk;
    // Any other result, such as a close by Escape, maps to cancel for kinds from mkYesCancel up,
    // to no for mkYesNo, and to ok otherwise.
    default: return kind >= mkYesCancel ? mrCancel : (kind == mkYesNo ? mrNo : mrOk);
    }
}

int ShowMessageBox(const QString &title, const QString &text, int kind)
{
    return ShowMessageBox(title.toStdString(), text.toStdString(), kind);
}

void InstallQtMessageBoxes()
{
    SetMessageHandler([](const std::string &title, const std::string &text, int kind) {
        return ShowQtMessageBox(QString::fromStdString(title), QString::fromStdString(text), kind);
    });
}
