// The one way the program shows a message: kind 0 warning with Ok, 1 error
// with Ok, 2 information with Ok, 3 question Yes/No, 4 question Yes/Cancel,
// 5 question Yes/No/Cancel. An empty title means the application title.
// Returns the QMessageBox::StandardButton that closed the box.
#pragma once

#include <QString>

int ShowMessageBox(const QString &title, const QString &text, int kind);
