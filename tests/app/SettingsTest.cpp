/*
 * Tests the settings store: where its ini file is placed, defaults when the file is missing, a
 * save and load round trip that keeps foreign sections and keys, refusal to overwrite a file too
 * large to read, and the checking of stored values on reading, ending with a fuzz loop. SetUp
 * gives each test a fresh temporary folder and points the settings path at it, and TearDown clears
 * that path again. WriteFile, ReadFile and Key work on the file on disk directly, so assertions
 * see exactly what SaveSettings wrote. WorkArea is passed to every LoadSettings call as the 1920 x
 * 1040 area that restored window bounds are clamped into.
 */
#include "app/Settings.h"
#include "io/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Prefers /dev/shm when it is writable; QTemporaryDir replaces the XXXXXX of the template with
    // random characters, so parallel runs get distinct folders.
    void SetUp() override
    {
        // Many rewrites in the fuzz test: a memory file system keeps them quick.
        Dir = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                  ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/lumini-XXXXXX"))
                  : std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(Dir->isValid());
        // An empty file name selects the default name, lumini.ini, as the first test checks.
        SetSettingsFile(QString(), Dir->path());
    }
    // With the path cleared, SaveSettings has no file and returns false, as WhereTheFileLives
    // shows, so nothing outlives the fixture's folder.
    void TearDown() override { ClearSettingsFile(); }
    void WriteFile(const std::string &text)
    {
        // Truncates and writes the text verbatim, with no newline added, so each test controls
        // every byte of the file.
        std::ofstream out(SettingsFile().toStdString(), std::ios::trunc);
        out << text;
    }
    std::string ReadFile()
    {
        std::ifstream in(SettingsFile().toStdString());
        // Reads the whole file as raw bytes; a missing file gives an empty string because the
        // failed stream yields no characters.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string Key(const char *key)
    {
        TIniFile ini;
        ini.Load(SettingsFile().toStdString());
        // Parses the file afresh and returns "E!" when the key is absent from [Main].
        return ini.ReadString("Main", key, "E!");
    }

    std::unique_ptr<QTemporaryDir> Dir;
    const QRect WorkArea{0, 0, 1920, 1040};
};

} // namespace

TEST_F(SettingsTest, WhereTheFileLives)
{
    EXPECT_EQ(SettingsFile(), QDir(Dir->path()).filePath("lumini.ini"));
    // A trailing slash on the folder still yields the same path.
    SetSettingsFile("other.ini", Dir->path() + "/");
    EXPECT_EQ(SettingsFile(), QDir(Dir->path()).filePath("other.ini"));
    // No folder, or one that does not exist: beside the program, unless
    // that folder cannot be written.
    SetSettingsFile(QString(), Dir->path() + "/missing");
    const QString programDir = QCoreApplication::applicationDirPath();
    if (QFileInfo(programDir).isWritable())
        EXPECT_EQ(SettingsFile(), QDir(programDir).filePath("lumini.ini"));
    else
        EXPECT_FALSE(SettingsFile().startsWith(programDir));
    // With no file in effect, LoadSettings leaves the passed values untouched (ToolWindows stays
    // 7) and SaveSettings fails.
    ClearSettingsFile();
    QWidget w;
    TMainSettings values;
    values.ToolWindows = 7;
    LoadSettings(w, values, &WorkArea);
    EXPECT_EQ(values.ToolWindows, 7);
    EXPECT_FALSE(SaveSettings(w, values));
}

TEST_F(SettingsTest, MissingFileGivesDefaults)
{
    QWidget w;
    w.setGeometry(10, 20, 700, 500);
    TMainSettings values;
    values.ToolWindows = 1;
    values.Tools.BrushSize = 99;
    // Unlike the cleared case, a set path without a file resets every field to its default: 1
    // becomes 503 and the brush size 99 is dropped, while the widget keeps its geometry.
    LoadSettings(w, values, &WorkArea);
    EXPECT_EQ(w.geometry(), QRect(10, 20, 700, 500));
    EXPECT_FALSE(w.isMaximized());
    EXPECT_EQ(values.ToolWindows, 503);
    EXPECT_EQ(values.Tools, TToolSettings{});
    EXPECT_TRUE(values.FolderOpen.isEmpty());
}

TEST_F(SettingsTest, RoundTripKeepsUnknownKeys)
{
    // The file holds a comment line, an unknown key inside [Main] and two other sections, all of
    // which must survive the save.
    WriteFile("; mine\n[Main]\nColour=blue\n[Plugins]\nx=1\n[Dialogs]\nToneMap=0A\n");
    QWidget w;
    w.setGeometry(100, 80, 900, 700);
    TMainSettings values;
    values.FolderOpen = Dir->path();
    values.FolderSave = "/no/such/folder";
    values.Tools.FirstColor = 0x123456;
    values.Tools.LineStyle = 3;
    values.ToolWindows = 31;
    ASSERT_TRUE(SaveSettings(w, values));
    const std::string text = ReadFile();
    EXPECT_NE(text.find("; mine\n[Main]\nColour=blue\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Plugins]\nx=1\n"), std::string::npos);
    EXPECT_NE(text.find("ToneMap=0A"), std::string::npos);
    EXPECT_EQ(Key("Maximized"), "0");
    EXPECT_EQ(Key("ToolWindows"), "31");
    // Position stores right and bottom edges: 100 + 900 = 1000 and 80 + 700 = 780.
    EXPECT_EQ(Key("Position"), EncodeWindowBounds({100, 80, 1000, 780}));
    // The save leaves no backup or temporary file beside the settings file.
    EXPECT_EQ(QDir(Dir->path()).entryList(QDir::Files), QStringList{"lumini.ini"});

    QWidget again;
    TMainSettings back;
    LoadSettings(again, back, &WorkArea);
    EXPECT_EQ(again.geometry(), QRect(100, 80, 900, 700));
    EXPECT_EQ(back.FolderOpen, Dir->path());
    EXPECT_TRUE(back.FolderSave.isEmpty()); // not an existing folder
    EXPECT_EQ(back.Tools, values.Tools);
    EXPECT_EQ(back.ToolWindows, 31);
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsNotOverwritten)
{
    // The file is MaxFileSize + 15 bytes: 14 for the two header lines, the filler, and the final
    // newline; an unchanged size afterwards proves neither save wrote.
    WriteFile("[Main]\nKeep=1\n" + std::string(TIniFile::MaxFileSize, ';') + "\n");
    QWidget w;
    TMainSettings values;
    LoadSettings(w, values, &WorkArea);
    EXPECT_EQ(values.ToolWindows, 503);
    EXPECT_FALSE(SaveSettings(w, values));
    TArrayStream s;
    s.WriteByte(1);
    SaveDialogState(&s, "Demo");
    EXPECT_EQ(QFileInfo(SettingsFile()).size(), qint64(TIniFile::MaxFileSize + 15));
}

TEST_F(SettingsTest, MaximizedExitKeepsTheStoredPosition)
{
    QWidget w;
    w.setGeometry(50, 60, 800, 600);
    TMainSettings values;
    ASSERT_TRUE(SaveSettings(w, values));
    const std::string position = Key("Position");

    w.move(0, 0);
    w.setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(w.isMaximized());
    // Saving while maximized stores the flag but keeps the Position written from the normal
    // geometry.
    ASSERT_TRUE(SaveSettings(w, values));
    EXPECT_EQ(Key("Maximized"), "1");
    EXPECT_EQ(Key("Position"), position);

    QWidget next;
    TMainSettings back;
    LoadSettings(next, back, &WorkArea);
    EXPECT_TRUE(next.isMaximized());
    // Some platforms report no valid normal geometry for a maximized widget, hence the fallback to
    // geometry().
    EXPECT_EQ(next.normalGeometry().isValid() ? next.normalGeometry() : next.geometry(), QRect(50, 60, 800, 600));
}

TEST_F(SettingsTest, StoredValuesAreCheckedOnReading)
{
    TArrayStream tools;
    tools.WriteBool(true);
    tools.WriteInt(0);
    tools.WriteInt(0xFFFFFF);
    // The fields are written in the order the reader expects; 7 is above the largest shape, which
    // is 5.
    tools.WriteByte(7); // selection shape
    tools.WriteByte(0);
    tools.WriteWord(12);
    tools.WriteByte(0);
    tools.WriteWord(1000); // brush size
    WriteFile("[Main]\nPosition=" + EncodeWindowBounds({1800, 50, 2600, 650}) +
              "\nMaximized=yes\nTools=" + EncodeStream(tools) + "\nToolWindows=abc\nFolderOpen=/no/such\n");
    QWidget w;
    TMainSettings values;
    values.FolderOpen = "/keep";
    LoadSettings(w, values, &WorkArea);
    // The stored window is 800 wide with its right edge at 2600, past 1920, so it is moved left to
    // 1920 - 800 = 1120.
    EXPECT_EQ(w.geometry(), QRect(1120, 50, 800, 600));
    EXPECT_FALSE(w.isMaximized());
    EXPECT_EQ(values.Tools.SelectionShape, 5);
    EXPECT_EQ(values.Tools.BrushSize, 400);
    EXPECT_EQ(values.Tools.BrushPressure, 9); // beyond the stream: default
    EXPECT_EQ(values.ToolWindows, 503);
    // A folder that does not exist leaves the existing value in place.
    EXPECT_EQ(values.FolderOpen, "/keep");

    // Too large for the work area: shrunk to it.
    WriteFile("[Main]\nPosition=" + EncodeWindowBounds({-500, -500, 3000, 2000}) + "\n");
    LoadSettings(w, values, &WorkArea);
    EXPECT_EQ(w.geometry(), QRect(0, 0, 1920, 1040));
    // Fewer than 16 bytes: ignored.
    WriteFile("[Main]\nPosition=0A0B\n");
    w.setGeometry(5, 6, 700, 500);
    LoadSettings(w, values, &WorkArea);
    // The geometry set just before loading is left as it was.
    EXPECT_EQ(w.geometry(), QRect(5, 6, 700, 500));
}

TEST_F(SettingsTest, RandomAndMutatedValuesForEveryKey)
{
    // A fixed seed makes every generated file reproducible from a failure.
    std::mt19937 rng(2024);
    const char *keys[] = {"Position", "Maximized", "FolderOpen", "FolderSave", "Tools", "ToolWindows"};
    const std::string alphabet = "0123456789ABCDEFabcdef!-+ E/.=[]";
    TToolSettings someTools;
    someTools.BrushSize = 300;
    const std::string seeds[] = {
        EncodeWindowBounds({10, 10, 900, 700}), EncodeTools(someTools), "1", "503", Dir->path().toStdString(), "0907"};
    QWidget w;
    for (int n = 0; n < 3000; ++n) {
        std::string file = "[Main]\n";
        for (const char *key : keys) {
            // Each key is left out with a chance of one in four.
            if (rng() % 4 == 0)
                continue;
            std::string v;
            if (rng() % 2) {
                // Random values are up to 47 characters, each drawn from the alphabet nine times
                // in ten and otherwise any byte.
                for (int i = int(rng() % 48); i > 0; --i)
                    v += rng() % 10 ? alphabet[rng() % alphabet.size()] : char(rng() % 256);
            } else {
                // Otherwise a valid value gets one to three edits, each replacing or inserting one
                // alphabet character.
                v = seeds[rng() % std::size(seeds)];
                for (int e = 1 + int(rng() % 3); e > 0; --e) {
                    // An empty value forces an insertion at position 0, since replacing needs an
                    // existing character.
                    const size_t at = v.empty() ? 0 : rng() % v.size();
                    if (rng() % 2 && !v.empty())
                        v[at] = alphabet[rng() % alphabet.size()];
                    else
                        v.insert(at, 1, alphabet[rng() % alphabet.size()]);
                }
            }
            // Line breaks would split a value onto a line of its own, so they become spaces.
            for (char &c : v)
                if (c == '\n' || c == '\r')
                    c = ' ';
            file += std::string(key) + "=" + v + "\n";
        }
        WriteFile(file);
        w.setWindowState(Qt::WindowNoState);
        w.setGeometry(10, 10, 700, 500);
        TMainSettings values;
        LoadSettings(w, values, &WorkArea);
        // Whatever the file holds, the window must end inside the work area and at least 600 wide,
        // and each tool setting must stay within its range.
        ASSERT_TRUE(WorkArea.contains(w.geometry())) << file;
        ASSERT_GE(w.width(), 600);
        ASSERT_LE(values.Tools.SelectionShape, 5);
        ASSERT_LE(values.Tools.BrushSize, 400);
        ASSERT_GE(values.Tools.LineWidth, 1);
        ASSERT_LE(values.Tools.ClonePressure, 9);
    }
}
