// -batch spread over processes by GNU parallel, as the README's recipe
// runs it: the same files as one serial run, exit codes that count the
// failed jobs, and no job replacing the file of another.
#include "io/FreeHdr.h"

#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

struct ParallelBatchTest : ::testing::Test {
    static void SetUpTestSuite() { InitImageLibrary(); }
    void SetUp() override
    {
        if (!IsLibraryLoaded())
            GTEST_SKIP() << "the image library is not installed";
        Parallel = FindProgram("parallel");
        ASSERT_FALSE(Parallel.empty()) << "GNU parallel is not installed (scripts/setup.sh installs it)";
        fs::create_directory(Dir.File("in"));
    }
    // Copies of test files of every kind the batch meets: 8-bit, alpha,
    // float with values beyond 1, EXIF.
    std::vector<std::string> Sources(int count)
    {
        const char *files[] = {"pngsuite_basn2c08_rgb8.png", "bmpsuite_g_rgb24.bmp", "pngsuite_basn6a08_rgba8.png",
                               "oiio_grid-small_half_rgba_neg_gt1.exr", "exiftool_GPS_exif_gps_iptc.jpg"};
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            const std::string file = files[i % std::size(files)];
            char name[32];
            std::snprintf(name, sizeof name, "photo_%02d", i);
            names.push_back(Dir.File("in/" + std::string(name) + file.substr(file.rfind('.'))));
            fs::copy_file(TestData(file), names.back());
        }
        return names;
    }
    std::string Script(const std::string &folder, const std::string &options = "")
    {
        fs::create_directory(Dir.File(folder));
        const std::string name = Dir.File(folder + ".txt");
        WriteBytes(name, "define destination \"" + Dir.File(folder) + "\" .png " + options +
                             "\nfit 48 48\ncontrast 20\nrotate 10\n");
        return name;
    }
    TProcessResult RunParallel(const std::string &script, const std::vector<std::string> &files)
    {
        std::vector<std::string> args{Parallel, "--will-cite", "-j", "2", LUMINI_EXE, "-batch", script, ":::"};
        args.insert(args.end(), files.begin(), files.end());
        return RunProcess(args, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    }
    std::map<std::string, std::string> Contents(const std::string &folder)
    {
        std::map<std::string, std::string> files;
        for (const auto &e : fs::directory_iterator(Dir.File(folder)))
            files[e.path().filename().string()] = ReadBytes(e.path().string());
        return files;
    }
    std::string Parallel;
    TTempDir Dir;
};

} // namespace

TEST_F(ParallelBatchTest, TwoJobsAtATimeWriteTheFilesOfOneSerialRunByteForByte)
{
    const std::vector<std::string> sources = Sources(20);
    std::vector<std::string> serial{LUMINI_EXE, "-batch", Script("serial")};
    serial.insert(serial.end(), sources.begin(), sources.end());
    const TProcessResult one = RunProcess(serial, {"DISPLAY="});
    ASSERT_EQ(one.ExitCode, 0) << one.StdErr;
    const TProcessResult jobs = RunParallel(Script("parallel"), sources);
    ASSERT_EQ(jobs.ExitCode, 0) << jobs.StdOut << jobs.StdErr;

    const auto expected = Contents("serial"), written = Contents("parallel");
    ASSERT_EQ(expected.size(), 20u);
    ASSERT_EQ(written.size(), 20u);
    for (const auto &[name, bytes] : expected) {
        ASSERT_TRUE(written.count(name)) << name;
        EXPECT_TRUE(written.at(name) == bytes) << name << " differs";
    }
}

TEST_F(ParallelBatchTest, TheExitCodeCountsFailedJobsAndNoJobReplacesAnothersFile)
{
    std::vector<std::string> sources = Sources(6);
    fs::copy_file(TestData("damaged/empty.png"), Dir.File("in/photo_99.png"));
    sources.push_back(Dir.File("in/photo_99.png"));
    // Each job reports its own run; parallel's code is the number that failed.
    const TProcessResult oneBad = RunParallel(Script("names"), sources);
    EXPECT_EQ(oneBad.ExitCode, 1) << oneBad.StdErr;
    EXPECT_NE(oneBad.StdErr.find("photo_99.png"), std::string::npos) << oneBad.StdErr;
    EXPECT_EQ(Contents("names").size(), 6u);

    // With one prefix every job names its first file Same_000.png: the first
    // to finish keeps it, every other job fails instead of replacing it.
    sources.pop_back();
    const TProcessResult clash = RunParallel(Script("clash", "\"prefix=Same\""), sources);
    EXPECT_EQ(clash.ExitCode, 5) << clash.StdErr;
    const auto clashed = Contents("clash");
    ASSERT_EQ(clashed.size(), 1u); // no temporary stays either
    ASSERT_EQ(clashed.begin()->first, "Same_000.png");
    std::set<std::string> own;
    for (const auto &[name, bytes] : Contents("names"))
        own.insert(bytes);
    EXPECT_TRUE(own.count(clashed.begin()->second)) << "Same_000.png is no job's whole output";
}
