// Recovery files: every bit of a document comes back, a damaged file is
// refused, an interrupted write keeps the previous file, and a running
// editor's files are not offered to another.
#include "io/Recovery.h"
#include "io/ImageDocument.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Copies the 32-bit pattern into a float with memcpy, so the denormal and the NaN with a payload
// below can be written as bit patterns without pointer casts.
float FromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Values a float editor must keep: signed zero, a denormal, the extremes,
// a value without a short decimal form, a NaN with a payload.
const float Special[] = {-0.0f,       FromBits(0x00000001), 3.4028235e38f, -3.4028235e38f,
                         1.0f / 3.0f, FromBits(0x7fc12345), 1e-30f,        65504.5f};

// i grows by 4 per pixel, so red, green and blue take Special[0..2] at even pixel counts and
// Special[4..6] at odd ones. Alpha is x / width - 0.25, e.g. -0.25 at x = 0, so negative alphas
// are stored as well.
void FillDocument(TImageDocument &doc, int width, int height)
{
    doc.Image = THdrImage(width, height);
    int i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, i += 4) {
            TPixelHdr &p = doc.Image.Pixel(x, y);
            p = {Special[i % 8], Special[(i + 1) % 8], Special[(i + 2) % 8], float(x) / float(width) - 0.25f};
        }
    doc.FileName = "/home/u/Fotos/Straße 1.tif";
    doc.HasFile = true;
    doc.Resolution = 300.25f;
    doc.AlphaEnabled = true;
    doc.HdrState = 1;
    // Three tag shapes: an ASCII value whose count includes its terminating zero, raw bytes
    // containing 0 and 0xff, and an entry with an empty key and no value bytes.
    doc.Metadata.push_back({mdComments, "Comment", 0, ttAscii, 6, {'h', 'e', 'l', 'l', 'o', 0}});
    doc.Metadata.push_back({mdIptc, "Headline", 0x0269, ttUndefined, 4, {0, 0xff, 0, 7}});
    doc.Metadata.push_back({mdExifExif, "", 0x9286, ttUndefined, 0, {}});
}

// Compares raw row bytes instead of floats, because == calls -0.0 equal to 0.0 and any NaN unequal
// to itself. Each row is Width x 16 bytes, four 4-byte floats per pixel. A failed ASSERT here
// returns only from this helper.
void ExpectSameBits(const THdrImage &a, const THdrImage &b)
{
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y)
        ASSERT_EQ(std::memcmp(a.Row(y), b.Row(y), size_t(a.Width()) * 16), 0) << "row " << y;
}

std::vector<char> ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::string &path, const std::vector<char> &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

TEST(Recovery, EveryFieldComesBackToTheBitWhateverTheSlices)
{
    TTempDir dir;
    TImageDocument doc;
    FillDocument(doc, 13, 9);
    // The writer runs one row per step, in uneven slices (9 rows as 4, 4, 1) and in a single step,
    // and each run must come back identical.
    for (int rows : {1, 4, INT_MAX}) {
        SCOPED_TRACE(rows);
        // The subfolders do not exist yet, so Begin has to create them for this to pass.
        const std::string path = dir.File("sub/folder/1-1.lrec");
        TRecoveryWriter writer;
        ASSERT_TRUE(writer.Begin(path, doc, doc.FileName, 1700000000)) << writer.Error();
        while (!writer.Done())
            ASSERT_TRUE(writer.Step(doc, rows));
        ASSERT_TRUE(writer.Finish()) << writer.Error();
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // Only the owner may read or write the file.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // magic + version + length, header, checksum, pixels, checksum
        const std::string name = doc.FileName;
        // Each metadata entry costs 22 fixed bytes plus its key and value bytes: 22 + 7 + 6 = 35
        // for "Comment", 22 + 8 + 4 = 34 for "Headline" and 22 for the third, which has neither.
        // That makes 91 in all.
        const size_t tags = (4 + 4 + 7 + 2 + 4 + 4 + 4 + 6) + (4 + 4 + 8 + 2 + 4 + 4 + 4 + 4) + (4 + 4 + 2 + 4 + 4 + 4);
        // name.size() counts bytes, so a non-ASCII character in the name adds more than one byte.
        const size_t header = 8 + 4 + name.size() + 1 + 8 + 4 + 2 + 4 + tags;
        // 24 bytes of magic, version and length come first. Then follow the header, its 8-byte
        // checksum, 13 x 9 pixels of 16 bytes (1872) and the pixel checksum. The exact size shows
        // that no slice mode writes anything extra.
        EXPECT_EQ(size_t(st.st_size), 24 + header + 8 + 13 * 9 * 16 + 8);

        TImageDocument back;
        TRecoveryInfo info;
        std::string error;
        ASSERT_TRUE(ReadRecoveryFile(path, back, info, error)) << error;
        ExpectSameBits(doc.Image, back.Image);
        EXPECT_EQ(back.FileName, doc.FileName);
        EXPECT_TRUE(back.HasFile);
        EXPECT_EQ(back.Resolution, 300.25f);
        EXPECT_TRUE(back.AlphaEnabled);
        EXPECT_EQ(back.HdrState, 1);
        ASSERT_EQ(back.Metadata.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(back.Metadata[i].Model, doc.Metadata[i].Model);
            EXPECT_EQ(back.Metadata[i].Key, doc.Metadata[i].Key);
            EXPECT_EQ(back.Metadata[i].ID, doc.Metadata[i].ID);
            EXPECT_EQ(back.Metadata[i].TagType, doc.Metadata[i].TagType);
            EXPECT_EQ(back.Metadata[i].Count, doc.Metadata[i].Count);
            EXPECT_EQ(back.Metadata[i].Value, doc.Metadata[i].Value);
        }
        // A recovered document counts as changed, so it still has to be saved.
        EXPECT_TRUE(back.IsModified());
        EXPECT_EQ(info.FileName, doc.FileName);
        EXPECT_EQ(info.Time, 1700000000);
        EXPECT_EQ(info.Width, 13);
        EXPECT_EQ(info.Height, 9);
        TRecoveryInfo header2;
        // Reads the header alone, and records in Path the file it came from.
        ASSERT_TRUE(ReadRecoveryInfo(path, header2, error)) << error;
        EXPECT_EQ(header2.FileName, doc.FileName);
        EXPECT_EQ(header2.Path, path);
    }
}

TEST(Recovery, DocumentWithoutFileKeepsItsTitleButNoFileName)
{
    TTempDir dir;
    TImageDocument doc;
    FillDocument(doc, 2, 2);
    doc.HasFile = false;
    doc.FileName.clear();
    std::string error;
    // With no file, the title handed to the writer comes back as the info's name, while the
    // document's own FileName stays empty.
    ASSERT_TRUE(WriteRecoveryFile(dir.File("a.lrec"), doc, "New [2]", 5, error)) << error;
    TImageDocument back;
    TRecoveryInfo info;
    ASSERT_TRUE(ReadRecoveryFile(dir.File("a.lrec"), back, info, error)) << error;
    EXPECT_EQ(info.FileName, "New [2]");
    EXPECT_FALSE(info.HasFile);
    EXPECT_FALSE(back.HasFile);
    EXPECT_EQ(back.FileName, "");
    EXPECT_TRUE(back.IsModified());
}

TEST(Recovery, DamagedFilesAreRefusedAndLeaveTheDocumentAlone)
{
    TTempDir dir;
    TImageDocument doc;
    FillDocument(doc, 5, 4);
    std::string error;
    const std::string good = dir.File("good.lrec");
    ASSERT_TRUE(WriteRecoveryFile(good, doc, doc.FileName, 7, error)) << error;
    const std::vector<char> bytes = ReadBytes(good);
    // The pixel block starts at the file size minus the 8-byte pixel checksum and 5 x 4 x 16 = 320
    // pixel bytes. So pixelsAt - 1 is the last byte of the header checksum.
    const size_t pixelsAt = bytes.size() - 8 - 5 * 4 * 16;
    struct TCase {
        const char *What;
        std::function<void(std::vector<char> &)> Damage;
        bool HeaderReadable; // only the pixels are damaged
    };
    // Each case damages a fresh copy of the good file. Sizes one byte off in either direction
    // already fail the header read, so that read also checks the total length. Only the two pixel
    // cases leave a readable header.
    const TCase cases[] = {
        {"empty", [](auto &b) { b.clear(); }, false},
        {"magic only", [](auto &b) { b.resize(16); }, false},
        {"wrong magic", [](auto &b) { b[3] ^= 1; }, false},
        {"other version", [](auto &b) { b[16] = 2; }, false},
        {"header length past the end", [](auto &b) { b[23] = char(0x7f); }, false},
        {"header cut", [](auto &b) { b.resize(40); }, false},
        {"a name byte flipped", [](auto &b) { b[24 + 8 + 4] ^= 0x20; }, false},
        {"header checksum flipped", [=](auto &b) { b[pixelsAt - 1] ^= 1; }, false},
        {"pixels cut", [=](auto &b) { b.resize(pixelsAt + 100); }, false},
        {"last byte missing", [](auto &b) { b.pop_back(); }, false},
        {"a byte too many", [](auto &b) { b.push_back(0); }, false},
        {"a pixel bit flipped", [=](auto &b) { b[pixelsAt + 77] ^= 0x10; }, true},
        {"pixel checksum flipped", [](auto &b) { b[b.size() - 3] ^= 1; }, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<char> damaged = bytes;
        c.Damage(damaged);
        const std::string path = dir.File("bad.lrec");
        WriteBytes(path, damaged);
        TRecoveryInfo info;
        error.clear();
        // The header read succeeds exactly when only the pixels are hurt, and Damaged tells the
        // outcomes apart.
        EXPECT_EQ(ReadRecoveryInfo(path, info, error), c.HeaderReadable) << error;
        EXPECT_EQ(info.Damaged, !c.HeaderReadable);
        TImageDocument target;
        target.FileName = "untouched";
        error.clear();
        // A failed full read leaves the target as it was, keeping its name and no image, and its
        // message names the file.
        EXPECT_FALSE(ReadRecoveryFile(path, target, info, error));
        EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_TRUE(info.Damaged);
        EXPECT_EQ(target.FileName, "untouched");
        EXPECT_TRUE(target.Image.IsEmpty());
    }
    TRecoveryInfo info;
    // An absent file gives "cannot open" and does not set Damaged.
    EXPECT_FALSE(ReadRecoveryFile(dir.File("missing.lrec"), doc, info, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    // Not the file's fault: it stays where it is.
    EXPECT_FALSE(info.Damaged);
    EXPECT_FALSE(ReadRecoveryInfo(dir.File("missing.lrec"), info, error));
    EXPECT_FALSE(info.Damaged);
}

TEST(Recovery, AnInterruptedWriteKeepsThePreviousFile)
{
    TTempDir dir;
    TImageDocument doc;
    FillDocument(doc, 6, 6);
    const std::string path = dir.File("1-1.lrec");
    std::string error;
    ASSERT_TRUE(WriteRecoveryFile(path, doc, "first", 1, error)) << error;
    const std::vector<char> before = ReadBytes(path);

    // Changes a pixel so that a completed second write would differ from the reference bytes.
    doc.Image.Pixel(0, 0).Red = 42;
    {
        // Destroying a writer after one step must drop its partial output.
        TRecoveryWriter writer; // dropped half-way
        ASSERT_TRUE(writer.Begin(path, doc, "second", 2));
        ASSERT_TRUE(writer.Step(doc, 3));
    }
    TRecoveryWriter writer;
    ASSERT_TRUE(writer.Begin(path, doc, "third", 3));
    ASSERT_TRUE(writer.Step(doc, 3));
    // A size change between steps makes the next Step fail. After that the writer is no longer
    // busy and Finish refuses.
    doc.Image = THdrImage(6, 7); // the document changed size meanwhile
    EXPECT_FALSE(writer.Step(doc, 3));
    EXPECT_FALSE(writer.Busy());
    EXPECT_FALSE(writer.Finish());

    // The old bytes are unchanged, and no partial file is left beside them.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"1-1.lrec"});
}

TEST(Recovery, ListSkipsTheFilesOfRunningEditors)
{
    TTempDir dir;
    // The child waits in pause() and stands for another running editor, whose process id names its
    // file.
    const pid_t running = fork();
    ASSERT_GE(running, 0);
    if (running == 0) {
        pause();
        _exit(0);
    }
    // Named after this process, which is a running copy of the program, so it is left out too.
    const std::string own = RecoveryFileName(dir.Path(), 3);
    const std::string other = dir.File(std::to_string(running) + "-1.lrec");
    // Each file holds one byte. Listing goes by name and process, not content, as the listed
    // 1-1.lrec shows.
    for (const std::string &name : {own, other, dir.File("1-1.lrec"), dir.File("note.txt"), dir.File("x-1.lrec")})
        WriteBytes(name, {'x'});
    // pid 1 is not a copy of this program; "x-1" names no process
    const std::vector<std::string> expected{dir.File("1-1.lrec"), dir.File("x-1.lrec")};
    // The list is sorted. It keeps only .lrec names whose process is not a running copy of this
    // program.
    EXPECT_EQ(ListRecoveryFiles(dir.Path()), expected);

    kill(running, SIGKILL);
    // Once the child is reaped its process is gone, so its file is offered.
    waitpid(running, nullptr, 0);
    std::vector<std::string> withDead = expected;
    withDead.push_back(other);
    std::sort(withDead.begin(), withDead.end());
    EXPECT_EQ(ListRecoveryFiles(dir.Path()), withDead);
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(ListRecoveryFiles(dir.File("none")).empty());
}

TEST(Recovery, FolderFollowsTheUsersDataFolder)
{
    // Saves both variables so they can be put back at the end.
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    const char *data = getenv("XDG_DATA_HOME");
    const std::string savedData = data ? data : "";
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_DATA_HOME", "/data/place", 1);
    // An absolute XDG_DATA_HOME is used as the data folder; otherwise the folder falls back to
    // HOME/.local/share.
    EXPECT_EQ(RecoveryFolder(), "/data/place/lumini/recovery");
    setenv("XDG_DATA_HOME", "relative", 1); // not absolute: ignored
    EXPECT_EQ(RecoveryFolder(), "/home/someone/.local/share/lumini/recovery");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(RecoveryFolder(), "/home/someone/.local/share/lumini/recovery");
    setenv("HOME", home.c_str(), 1);
    if (data)
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
}

} // namespace
