/*
 * Reads and writes the INI settings file whose path is held in one file-wide variable.
 * SetSettingsFile sets that path and ClearSettingsFile empties it, and every load and save does
 * nothing while it is empty. Each call loads the whole file into a TIniFile, and each writer saves
 * it back whole, so keys it does not touch survive. Dialog states pass through SaveDialogState and
 * LoadDialogState, which are registered as hooks only while a path is set.
 */
#include "app/Settings.h"

#include "dialogs/DlgParams.h"
#include "io/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

namespace {

QString SettingsPath;

// This is the default given to ReadString to mark a missing key; a stored value equal to it would
// also read as missing.
const char *const NoValue = "E!";

std::string Utf8(const QString &s)
{
    return s.toUtf8().toStdString();
}

TIniFile OpenIni()
{
    TIniFile ini;
    ini.Load(Utf8(SettingsPath));
    return ini;
}

// For writing: false when a file exists that cannot be read (or is too
// large), since rewriting it would lose every key it holds.
bool OpenIniForWriting(TIniFile &ini)
{
    // A missing file is allowed: writing then starts from an empty ini.
    return ini.Load(Utf8(SettingsPath)) || !QFileInfo::exists(SettingsPath);
}

// A value or an empty optional when none is stored.
bool ReadValue(const TIniFile &ini, const char *section, const QString &key, std::string &value)
{
    value = ini.ReadString(section, Utf8(key), NoValue);
    return value != NoValue;
}

QRect WorkAreaOf(const QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

void SetSettingsFile(const QString &fileName, const QString &folder)
{
    const QString name = fileName.isEmpty() ? QStringLiteral("lumini.ini") : fileName;
    QString dir = folder;
    // A folder that is empty or does not exist falls back to the program's folder. If the chosen
    // folder is not writable, the app config location is created and used; if that fails, the
    // unwritable folder stays.
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QCoreApplication::applicationDirPath();
    if (!QFileInfo(dir).isWritable()) {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        if (!config.isEmpty() && QDir().mkpath(config))
            dir = config;
    }
    // A separator is added when missing, so "C:/dir" and "C:/dir/" both give "C:/dir/lumini.ini".
    if (!dir.endsWith(QDir::separator()) && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    SettingsPath = dir + name;
    SetDialogStateHooks(LoadDialogState, SaveDialogState);
}

QString SettingsFile()
{
    return SettingsPath;
}

void ClearSettingsFile()
{
    SettingsPath.clear();
    SetDialogStateHooks(nullptr, nullptr);
}

void LoadSettings(QWidget &window, TMainSettings &values, const QRect *workArea)
{
    if (SettingsPath.isEmpty())
        return;
    const TIniFile ini = OpenIni();
    std::string v;
    if (ReadValue(ini, "Main", QStringLiteral("Position"), v)) {
        const QRect wa = workArea ? *workArea : WorkAreaOf(window);
        TRect bounds;
        // QRect's right and bottom are inclusive, so adding 1 gives exclusive edges: a 1920-wide
        // area at 0 has right 1919, passed as 1920.
        if (DecodeWindowBounds(v, {wa.left(), wa.top(), wa.right() + 1, wa.bottom() + 1}, bounds))
            window.setGeometry(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    }
    if (ReadValue(ini, "Main", QStringLiteral("Maximized"), v) && v == "1")
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    // A folder is taken only if it is non-empty, holds no NUL and is an existing directory;
    // otherwise the value already in values stays.
    for (auto [key, folder] : {std::pair{"FolderOpen", &values.FolderOpen}, {"FolderSave", &values.FolderSave}})
        if (ReadValue(ini, "Main", QString::fromLatin1(key), v)) {
            const QString path = QString::fromUtf8(v.data(), qsizetype(v.size()));
            if (!path.isEmpty() && !path.contains(QChar(0)) && QFileInfo(path).isDir())
                *folder = path;
        }
    // A missing Tools key passes an empty string to DecodeTools.
    values.Tools = DecodeTools(ReadValue(ini, "Main", QStringLiteral("Tools"), v) ? v : std::string());
    // A stored value that is not a number falls back to DefaultToolWindows through StrToIntDef.
    values.ToolWindows = ReadValue(ini, "Main", QStringLiteral("ToolWindows"), v) ? StrToIntDef(v, DefaultToolWindows)
                                                                                  : DefaultToolWindows;
}

bool SaveSettings(const QWidget &window, const TMainSettings &values)
{
    TIniFile ini;
    if (SettingsPath.isEmpty() || !OpenIniForWriting(ini))
        return false;
    const bool maximized = window.isMaximized();
    // A maximized window writes no Position, so the key loaded from the file is saved back
    // unchanged.
    if (!maximized) {
        const QRect g = window.geometry();
        ini.WriteString("Main", "Position", EncodeWindowBounds({g.left(), g.top(), g.right() + 1, g.bottom() + 1}));
    }
    ini.WriteString("Main", "Maximized", maximized ? "1" : "0");
    ini.WriteString("Main", "FolderOpen", Utf8(values.FolderOpen));
    ini.WriteString("Main", "FolderSave", Utf8(values.FolderSave));
    ini.WriteString("Main", "Tools", EncodeTools(values.Tools));
    ini.WriteString("Main", "ToolWindows", std::to_string(values.ToolWindows));
    return ini.Save(Utf8(SettingsPath));
}

void SaveDialogState(const TArrayStream *stream, const QString &name)
{
    TIniFile ini;
    // Nothing is written for a null or empty stream, an empty name, or a file that cannot be
    // safely rewritten.
    if (SettingsPath.isEmpty() || !stream || stream->Size() == 0 || name.isEmpty() || !OpenIniForWriting(ini))
        return;
    ini.WriteString("Dialogs", Utf8(name), EncodeStream(*stream));
    ini.Save(Utf8(SettingsPath));
}

void LoadDialogState(std::unique_ptr<TArrayStream> &stream, const QString &name)
{
    if (SettingsPath.isEmpty() || name.isEmpty())
        return;
    std::string v;
    if (!ReadValue(OpenIni(), "Dialogs", name, v))
        return;
    TArrayStream decoded;
    if (!DecodeStream(v, decoded))
        return;
    // The decoded bytes are appended at the end of the stream, which is created if null, so any
    // existing contents are kept.
    if (!stream)
        stream = std::make_unique<TArrayStream>();
    stream->SeekToEnd();
    stream->WriteBytes(decoded.Data().data(), decoded.Data().size());
}
