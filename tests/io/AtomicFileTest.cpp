// Replacing files: what the folder shows while a save runs and after it
// fails, stale temporaries, protected targets, and saves on a full disk.
#include "io/AtomicFile.h"
#include "io/FileFormats.h"
#include "io/FreeHdr.h"
#include "io/IniFile.h"
#include "io/IoWorker.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Lists only the entry names of one folder, sorted so the result can equal a fixed vector whatever
// order the directory gives.
std::vector<std::string> Listed(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return Sorted(names);
}

bool WriteText(const TTemporaryFile &file, const std::string &text)
{
    // True only when one write call takes every byte; a short write counts as failure.
    return ::write(file.Fd, text.data(), text.size()) == ssize_t(text.size());
}

struct AtomicFileTest : ::testing::Test {
    // The unnamed-temporary setting outlives each test, so it is put back here after tests that
    // switch it off.
    void TearDown() override { SetUnnamedTemporaryFiles(true); }
    TTempDir Dir;
};

// A noisy image that compresses badly: megabytes in any format.
THdrImage Noise(int w, int h)
{
    THdrImage img(w, h);
    // Each channel takes the top 8 bits of a linear congruential step divided by 255, so values
    // fall in 0 to 1 with no pattern a compressor can use.
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v[3];
            for (float &c : v) {
                seed = seed * 1664525u + 1013904223u;
                c = float(seed >> 24) / 255.0f;
            }
            img.Pixel(x, y) = {v[0], v[1], v[2], 1};
        }
    return img;
}

// Runs `check` in a child process (for mounts and limits that must not
// touch this one); its result is the failure text, empty when all held.
std::string InChild(const std::function<std::string()> &check)
{
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    // The check runs after fork, so mounts, namespaces and file limits it sets end with the child.
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        const std::string failure = check();
        ssize_t n = ::write(out[1], failure.data(), failure.size());
        (void)n;
        // _exit skips exit handlers and test teardown inherited from the parent; the piped text is
        // the only result.
        _exit(0);
    }
    // The parent closes its write end first, or read would never see end of file and the loop
    // would block.
    close(out[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof(buf))) > 0;)
        text.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal, such as SIGXFSZ from a size limit, reports that instead of an
    // empty text.
    if (!WIFEXITED(status))
        return "the child ended by signal " + std::to_string(WTERMSIG(status)) + ": " + text;
    return text;
}

void WriteFile(const std::string &name, const std::string &text)
{
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ssize_t n = ::write(fd, text.data(), text.size());
    (void)n;
    close(fd);
}

// A 256 KiB tmpfs over `folder` in a mount namespace of this (child)
// process; false where the system allows none.
bool MountSmallDisk(const std::string &folder)
{
    if (geteuid() != 0) {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        // Without root, a new user namespace maps the current ids onto themselves, which allows a
        // private mount namespace.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        // Writing deny to setgroups must come before gid_map, which the kernel refuses otherwise
        // for an unprivileged process.
        WriteFile("/proc/self/setgroups", "deny");
        WriteFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
        WriteFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
    } else if (unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    // Marking every mount private first keeps the tmpfs from propagating back to the parent's
    // namespace.
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") == 0;
}

} // namespace

TEST_F(AtomicFileTest, TemporaryNamesFollowOnePattern)
{
    // A temporary is a dot, the target name, the marker suffix and exactly six letters or digits.
    // Five or seven characters, an underscore, no leading dot or no target name all fail.
    const struct {
        const char *Name;
        bool Temporary;
    } cases[] = {{".a.png.lumini-Ab12Cd", true},  {".settings.ini.lumini-000000", true},
                 {".a.png.lumini-Ab12C", false},  {".a.png.lumini-Ab12Cd7", false},
                 {".a.png.lumini-Ab_2Cd", false}, {"a.png.lumini-Ab12Cd", false},
                 {".lumini-Ab12Cd", false},       {".bashrc.backup", false},
                 {".a.png.Ab12Cd", false},        {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsTemporaryFileName(c.Name), c.Temporary) << c.Name;
}

TEST_F(AtomicFileTest, NothingShowsWhileWritingAndNothingStaysAfterAFailure)
{
    const std::string name = Dir.File("a.txt");
    WriteBytes(name, "old");
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        SetUnnamedTemporaryFiles(unnamed);
        std::vector<std::string> during;
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(name, error, [&](const TTemporaryFile &file) {
            // Captures the folder while the temporary is open and written, before it is renamed
            // into place.
            during = Dir.Names();
            return WriteText(file, "new");
        })) << error;
        EXPECT_EQ(ReadBytes(name), "new");
        EXPECT_EQ(Dir.Names(), std::vector<std::string>{"a.txt"});
        // An unnamed file is invisible; the fallback shows its temporary.
        if (unnamed) {
            EXPECT_EQ(during, std::vector<std::string>{"a.txt"});
        } else {
            ASSERT_EQ(during.size(), 2u);
            // The named temporary starts with a dot, which sorts before "a.txt", so it is the
            // first of the two names.
            EXPECT_TRUE(IsTemporaryFileName(Sorted(during)[0])) << Sorted(during)[0];
        }
        // A writer that fails after writing leaves the old content alone.
        error.clear();
        EXPECT_FALSE(WriteFileAtomically(name, error, [&](const TTemporaryFile &file) {
            WriteText(file, "partial");
            return false;
        }));
        EXPECT_EQ(error, "the file could not be written");
        EXPECT_EQ(ReadBytes(name), "new");
        EXPECT_EQ(Dir.Names(), std::vector<std::string>{"a.txt"});
        // Restores the old content so the second pass starts from the same file.
        WriteBytes(name, "old");
    }
}

TEST_F(AtomicFileTest, StaleTemporariesOfTheProgramGoOnTheNextSave)
{
    const auto age = [&](const std::string &file, int hours) {
        WriteBytes(Dir.File(file), "x");
        // Sets both access and modification times the given number of hours back.
        const timespec t[2] = {{time(nullptr) - hours * 3600, 0}, {time(nullptr) - hours * 3600, 0}};
        utimensat(AT_FDCWD, Dir.File(file).c_str(), t, 0);
    };
    age(".a.png.lumini-Ab12Cd", 25);  // stale: goes
    // This one is kept at 23 hours while the 25-hour one goes, so the cut-off lies between them.
    age(".b.png.lumini-Xy34Zw", 23);  // another save may still be writing it
    age(".bashrc.backup", 1000);      // the user's own files stay
    age(".a.png.Qw12Er", 1000);       // and the older naming is not guessed at
    age("c.png.lumini-Ab12Cd", 1000); // not hidden: not a temporary
    std::string error;
    ASSERT_TRUE(
        WriteFileAtomically(Dir.File("new.txt"), error, [](const TTemporaryFile &f) { return WriteText(f, "n"); }));
    EXPECT_EQ(Sorted(Dir.Names()), (std::vector<std::string>{".a.png.Qw12Er", ".b.png.lumini-Xy34Zw", ".bashrc.backup",
                                                             "c.png.lumini-Ab12Cd", "new.txt"}));
}

TEST_F(AtomicFileTest, AReadOnlyTargetIsNotReplaced)
{
    const std::string name = Dir.File("locked.png");
    WriteBytes(name, "original bytes");
    // Mode 0444 makes the target read-only; the save must refuse rather than rename over it.
    chmod(name.c_str(), 0444);
    InitImageLibrary();
    const THdrImage img = Noise(8, 8);
    TFreeExtraData extra;
    EXPECT_FALSE(SaveImageFile(&img, name, extra));
    EXPECT_EQ(extra.Error, "the file is read-only");
    EXPECT_EQ(ReadBytes(name), "original bytes");
    EXPECT_EQ(Dir.Names(), std::vector<std::string>{"locked.png"});
}

// A disk that fills up during the save: every writer notices, the old file
// stays and nothing else is left; a read-only file system is refused.
TEST_F(AtomicFileTest, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    InitImageLibrary();
    if (!IsLibraryLoaded())
        GTEST_SKIP() << "the image library is not installed";
    const THdrImage small = Noise(4, 4), big = Noise(600, 600); // 1 MB as PNG
    const std::string folder = Dir.Path();
    // Runs in a child so neither the mount nor the size limit reaches the test process.
    const std::string failure = InChild([&]() -> std::string {
        const bool mounted = MountSmallDisk(folder);
        // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the
        // child.
        if (!mounted) {
            // No mount allowed: a file-size limit fails the writes the same way.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{256 * 1024, 256 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        const std::string name = folder + "/photo.png", ini = folder + "/lumini.ini";
        TFreeExtraData first;
        // The small save gives an old file whose bytes every failed save below must leave
        // unchanged.
        if (!SaveImageFile(&small, name, first))
            return "the small file was not saved: " + first.Error;
        const std::string old = ReadBytes(name);
        TIniFile settings;
        settings.WriteString("Main", "A", "1");
        if (!settings.Save(ini))
            return "the settings were not saved";
        std::string report;
        for (const bool worker : {false, true}) {
#ifdef LUMINI_EXE
            // The second pass saves through the worker program given at build time; an empty path
            // turns the worker off.
            SetIoWorkerProgram(worker ? LUMINI_EXE : "");
#else
            if (worker)
                continue;
#endif
            TFreeExtraData extra;
            if (SaveImageFile(&big, name, extra))
                report += "a save onto a full disk succeeded; ";
            // The exact no-space text is required only for the in-process save on the mounted
            // disk; other runs need just some error.
            if (mounted && !worker && extra.Error != "cannot write the file: No space left on device")
                report += "error \"" + extra.Error + "\"; ";
            if (extra.Error.empty())
                report += "no error; ";
            if (ReadBytes(name) != old)
                report += "the old file changed; ";
        }
        // 400000 bytes exceed the 256 KiB space, so this save must fail, and the file must still
        // hold A=1.
        settings.WriteString("Main", "B", std::string(400000, 'b'));
        if (settings.Save(ini) || ReadBytes(ini).find("A=1") == std::string::npos)
            report += "the settings file was lost; ";
        // Exactly the two saved files may remain; any leftover temporary fails the check.
        if (Listed(folder) != std::vector<std::string>{"lumini.ini", "photo.png"})
            report += "files were left behind; ";
        // Remounting read-only checks that a save then reports the read-only file system error.
        if (mounted && mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0) {
            TFreeExtraData extra;
            if (SaveImageFile(&small, name, extra) || extra.Error.find("Read-only file system") == std::string::npos)
                report += "read-only file system: \"" + extra.Error + "\"; ";
        }
        return report;
    });
    EXPECT_EQ(failure, "");
}

TEST_F(AtomicFileTest, WithoutReplaceAnExistingFileStaysEvenOneCreatedWhileWriting)
{
    const std::string name = Dir.File("a.txt");
    const auto mine = [](const TTemporaryFile &file) { return WriteText(file, "mine"); };
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        SetUnnamedTemporaryFiles(unnamed);
        WriteBytes(name, "theirs");
        std::string error;
        // The fourth argument false forbids replacing, so an existing target fails with "the file
        // exists".
        EXPECT_FALSE(WriteFileAtomically(name, error, mine, false));
        EXPECT_EQ(error, "the file exists");
        EXPECT_EQ(ReadBytes(name), "theirs");

        // Another process creates the file between the check and the rename.
        std::filesystem::remove(name);
        error.clear();
        EXPECT_FALSE(WriteFileAtomically(
            name, error,
            [&](const TTemporaryFile &file) {
                // The writer creates the target itself, so the file appears after any existence
                // check but before the rename.
                WriteBytes(name, "theirs");
                return mine(file);
            },
            false));
        EXPECT_EQ(error, "the file exists");
        EXPECT_EQ(ReadBytes(name), "theirs");
        // The refused save removes its temporary too.
        EXPECT_EQ(Dir.Names(), std::vector<std::string>{"a.txt"});

        std::filesystem::remove(name);
        error.clear();
        EXPECT_TRUE(WriteFileAtomically(name, error, mine, false)) << error;
        EXPECT_EQ(ReadBytes(name), "mine");
        EXPECT_EQ(Dir.Names(), std::vector<std::string>{"a.txt"});
        std::filesystem::remove(name);
    }
}
