// The real program killed in the middle of a save, and the image-library
// workers it leaves (none) when it ends.
#include "io/FileFormats.h"
#include "io/FreeHdr.h"

#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/prctl.h>
#include <thread>

namespace {

struct KilledSaveTest : ::testing::Test {
    static void SetUpTestSuite() { InitImageLibrary(); }
    void SetUp() override
    {
        if (!IsLibraryLoaded())
            GTEST_SKIP() << "the image library is not installed";
    }
    // Noise: compresses badly, so that writing the PNG takes a while.
    static void WriteNoise(const std::string &name, int w, int h)
    {
        THdrImage img(w, h);
        std::mt19937 random(7);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.Pixel(x, y) = {float(random() & 255) / 255, float(random() & 255) / 255,
                                   float(random() & 255) / 255, 1};
        TFreeExtraData extra;
        ASSERT_TRUE(SaveImageFile(&img, name, extra)) << extra.Error;
    }
    TTempDir Source, Target;
};

} // namespace

TEST_F(KilledSaveTest, AKilledSaveLeavesTheOldFileOrTheNewOneAndNothingElse)
{
    // A bitmap loads quickly; the PNG written from it takes most of the run.
    const std::string source = Source.File("big.bmp"), target = Target.File("photo.png");
    WriteNoise(source, 2400, 1600);
    WriteNoise(target, 16, 16);
    const std::string old = ReadBytes(target);
    const std::vector<std::string> convert{LUMINI_EXE, "-convert", source, target};

    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunProcess(convert).ExitCode, 0);
    const auto whole = std::chrono::steady_clock::now() - start;
    const std::string complete = ReadBytes(target);
    ASSERT_NE(complete, old);

    std::mt19937 random(2024);
    int kept = 0, replaced = 0;
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        WriteBytes(target, old);
        const pid_t pid = StartProcess(convert);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(whole * std::uniform_real_distribution<double>(0.2, 1.0)(random));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_EQ(Target.Names(), std::vector<std::string>{"photo.png"});
        const std::string now = ReadBytes(target);
        EXPECT_TRUE(now == old || now == complete);
        kept += now == old;
        replaced += now == complete;
    }
    std::printf("20 kills: %d left the old file, %d the complete new one\n", kept, replaced);
}

TEST_F(KilledSaveTest, TheProgramWaitsForItsWorkersBeforeItEnds)
{
    WriteNoise(Source.File("a.png"), 64, 64);
    // This process's own workers, which answered and are ending, would
    // count below.
    while (waitpid(-1, nullptr, 0) > 0) {
    }
    // Orphans of the program would come to this process.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const TProcessResult r = RunProcess({LUMINI_EXE, "-convert", Source.File("a.png"), Target.File("a.jpg")});
    EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}
