// Qt side of the program's messages: every message of the editor goes
// through ShowMessageBox, which shows a Qt message box of the given kind.
#pragma once

#include "io/MessageBox.h"

#include <QString>

// Kinds and results as in io/MessageBox.h.
int ShowMessageBox(const QString &title, const QString &text, int kind);
inline int ShowMessageBox(const char *title, const char *text, int kind)
{
    return ShowMessageBox(std::string(title), std::string(text), kind);
}
// Routes the core's messages to Qt message boxes.
void InstallQtMessageBoxes();
