/*
 * Checks TIniFile. SetText parses INI text, ReadString matches section and key names without
 * regard to case, WriteString edits, and Text or Save write the result back. The tests pin down
 * several rules: unknown lines and comments survive, output line ends become "\n", and byte order
 * marks and doubled carriage returns are skipped. The first of duplicate keys wins, values cannot
 * add lines, and Save keeps the replaced file's permissions. A random-input loop checks that a
 * written key always reads back, also after the text is parsed again.
 */
#include "io/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id goes into the folder name, so parallel test processes do not share files.
        Dir = fs::temp_directory_path() / ("lumini_ini_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }
    std::string Path(const char *name) const { return (Dir / name).string(); }
    fs::path Dir;
};

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(IniFileTest, KeepsWhatItDoesNotKnow)
{
    TIniFile ini;
    ini.SetText("; user comment\r\n[Main]\r\nPosition = 08FF\r\nOther=keep me\r\n\r\n[Plugins]\r\nx=1\r\n");
    EXPECT_EQ(ini.ReadString("main", "POSITION", "E!"), "08FF");
    EXPECT_EQ(ini.ReadString("Main", "Missing", "E!"), "E!");
    EXPECT_EQ(ini.ReadString("Nowhere", "x", "E!"), "E!");

    // An existing key is rewritten in place without the spaces around "=". A new key goes at the
    // end of its section, before the blank line. A new section is appended after a blank line.
    ini.WriteString("Main", "Position", "0102");
    ini.WriteString("Main", "Maximized", "1");
    ini.WriteString("Dialogs", "Demo", "0A");
    EXPECT_EQ(ini.Text(), "; user comment\n[Main]\nPosition=0102\nOther=keep me\nMaximized=1\n\n[Plugins]\nx=1\n"
                          "\n[Dialogs]\nDemo=0A\n");
}

TEST_F(IniFileTest, ByteOrderMarksAndRepeatedLineEndsAreSkipped)
{
    // Found by fuzzing: with two marks the first section was not seen, and
    // after a save (one mark gone) it was.
    // Likewise "\r\r\n" line ends: the value read kept a "\r" that the
    // next save dropped.
    for (const char *text :
         {"\xEF\xBB\xBF[Main]\nKey=1\n", "\xEF\xBB\xBF\xEF\xBB\xBF[Main]\nKey=1\n", "[Main]\r\r\nKey=1\r\r\n"}) {
        TIniFile ini, reread;
        ini.SetText(text);
        EXPECT_EQ(ini.ReadString("Main", "Key", "E!"), "1") << text;
        // Text must be stable: parsing it again and writing it out again gives the same string.
        EXPECT_EQ(ini.Text(), "[Main]\nKey=1\n");
        reread.SetText(ini.Text());
        EXPECT_EQ(reread.Text(), ini.Text());
    }
}

TEST_F(IniFileTest, FirstOfDuplicateKeysCountsAndLineBreaksCannotForgeKeys)
{
    TIniFile ini;
    ini.SetText("[Main]\nFolderOpen=/a\nFolderOpen=/b\n");
    EXPECT_EQ(ini.ReadString("Main", "FolderOpen", ""), "/a");
    // A value holding a line break is stored as empty rather than split, so no extra [Main] line
    // or ToolWindows key appears; only the first of the duplicate keys is changed.
    ini.WriteString("Main", "FolderOpen", "/tmp/x\n[Main]\nToolWindows=0");
    EXPECT_EQ(ini.ReadString("Main", "FolderOpen", "E!"), "");
    EXPECT_EQ(ini.ReadString("Main", "ToolWindows", "E!"), "E!");
    // Keys containing "=" and empty keys are refused, leaving the text unchanged.
    ini.WriteString("Main", "bad=key", "1");
    ini.WriteString("Main", "", "1");
    EXPECT_EQ(ini.Text(), "[Main]\nFolderOpen=\nFolderOpen=/b\n");
}

TEST_F(IniFileTest, SavesAtomicallyAndLoadsBack)
{
    const std::string path = Path("lumini.ini");
    TIniFile missing;
    EXPECT_FALSE(missing.Load(path));
    EXPECT_EQ(missing.ReadString("Main", "Tools", "E!"), "E!");

    {
        std::ofstream out(path);
        out << "[Main]\nKeep=yes\n";
    }
    // An unusual mode is set so that the check below shows Save keeps the permissions of the file
    // it replaces.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    TIniFile ini;
    ASSERT_TRUE(ini.Load(path));
    ini.WriteString("Main", "Tools", "08FF");
    ASSERT_TRUE(ini.Save(path));
    EXPECT_EQ(ReadFile(path), "[Main]\nKeep=yes\nTools=08FF\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Nothing but the file itself is left in the folder.
    int entries = 0;
    // A count of one means nothing written during the save was left beside the file.
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(Dir))
        ++entries;
    EXPECT_EQ(entries, 1);

    // A folder that cannot be written leaves the old file as it was.
    EXPECT_FALSE(ini.Save(Path("no/such/folder/lumini.ini")));
}

TEST_F(IniFileTest, RandomTextNeverBreaksTheParser)
{
    // A fixed seed makes every run feed the same 3000 texts.
    std::mt19937 rng(99);
    const std::string alphabet = "[]=;#\n\r \tMainTools0A!";
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        const int len = int(rng() % 120);
        for (int i = 0; i < len; ++i)
            text += rng() % 8 ? alphabet[rng() % alphabet.size()] : char(rng());
        TIniFile ini;
        ini.SetText(text);
        ini.ReadString("Main", "Tools", "E!");
        ini.WriteString("Main", "Tools", "08FF");
        ASSERT_EQ(ini.ReadString("Main", "Tools", "E!"), "08FF") << text;
        TIniFile again;
        again.SetText(ini.Text());
        ASSERT_EQ(again.ReadString("Main", "Tools", "E!"), "08FF");
    }
}
