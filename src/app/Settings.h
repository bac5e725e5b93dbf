// The settings file "lumini.ini": section "Main" for the main window, the
// folders and the tools, section "Dialogs" for the remembered values of the
// parameter dialogs.
//
// Nothing is read or written until SetSettingsFile has run (the command-line
// conversion never calls it). Every call opens the file, reads or writes its
// keys and closes it; writing replaces the file atomically and keeps every
// key the program does not know. A missing, unreadable or damaged value
// leaves its setting at the default.
#pragma once

#include "io/ArrayStream.h"
#include "io/SettingsCodec.h"

#include <QRect>
#include <QString>

#include <memory>

class QWidget;

// What section "Main" holds besides the window's placement.
struct TMainSettings {
    QString FolderOpen;
    QString FolderSave;
    TToolSettings Tools;
    int32_t ToolWindows = DefaultToolWindows;
};

// fileName empty: "lumini.ini"; folder empty or missing: the program's
// folder; a folder that cannot be written: the user's configuration folder.
// Also registers the dialogs' load and save hooks.
void SetSettingsFile(const QString &fileName = QString(), const QString &folder = QString());
QString SettingsFile();
// Forgets the path and the dialog hooks.
void ClearSettingsFile();

// Places (and maybe maximizes) the window and fills the values from the
// file. Folders are taken only when they exist; the work area defaults to
// the available geometry of the window's screen.
void LoadSettings(QWidget &window, TMainSettings &values, const QRect *workArea = nullptr);
// Writes section "Main"; a maximized window keeps the stored "Position".
bool SaveSettings(const QWidget &window, const TMainSettings &values);

void SaveDialogState(const TArrayStream *stream, const QString &name);
void LoadDialogState(std::unique_ptr<TArrayStream> &stream, const QString &name);
