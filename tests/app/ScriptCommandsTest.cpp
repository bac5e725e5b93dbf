// The real program running scripts without a window: -batch and -vector.
#include "io/FileFormats.h"
#include "io/FreeHdr.h"

#include "NonFiniteExr.h"
#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <thread>

namespace {

// Each test gets a fresh TTempDir holding an "in" folder for sources and an "out" folder that the
// helpers below inspect after running the real executable.
struct ScriptCommandsTest : ::testing::Test {
    // The library is set up once for the whole suite, and SetUp skips each test when it failed to
    // load, so no test runs without an image library.
    static void SetUpTestSuite() { InitImageLibrary(); }
    void SetUp() override
    {
        if (!IsLibraryLoaded())
            GTEST_SKIP() << "the image library is not installed";
        // Both folders must exist before a test starts: scripts name "out" as their destination,
        // and Outputs iterates it even when a run writes nothing.
        std::filesystem::create_directory(Dir.File("in"));
        std::filesystem::create_directory(Dir.File("out"));
    }
    // No display at all: script runs must not need one.
    TProcessResult Lumini(const std::string &mode, std::vector<std::string> args)
    {
        // The executable and the mode come first, so callers pass the script and then the files.
        // The blanked DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM make any attempt to open a
        // window fail.
        args.insert(args.begin(), {LUMINI_EXE, mode});
        return RunProcess(args, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    }
    // Writing under the same name replaces the earlier script, so a test can call this twice with
    // the default name and run the second script.
    std::string Script(const std::string &text, const std::string &name = "script.txt")
    {
        WriteBytes(Dir.File(name), text);
        return Dir.File(name);
    }
    // EXPECT_TRUE rather than ASSERT_TRUE records a failed load but still returns the image, so
    // callers keep running and report their own mismatches.
    static THdrImage Load(const std::string &name)
    {
        THdrImage img;
        TFreeExtraData extra;
        EXPECT_TRUE(LoadImageFile(&img, name, extra)) << name << ": " << extra.Error;
        return img;
    }
    // ASSERT_TRUE inside a void helper returns from the helper only; the calling test goes on
    // after a failed save.
    static void Save(const THdrImage &img, const std::string &name)
    {
        TFreeExtraData extra;
        ASSERT_TRUE(SaveImageFile(&img, name, extra)) << extra.Error;
    }
    // Names are sorted so they can be compared with vector literals whatever order
    // directory_iteration yields.
    std::vector<std::string> Outputs() const
    {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(Dir.File("out")))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TTempDir Dir;
};

} // namespace

TEST_F(ScriptCommandsTest, BatchProcessesAFolderIntoADestinationFolder)
{
    // Five formats from the shared test data, copied into "in" and also loaded directly to compare
    // sizes later.
    const std::vector<std::string> corpus{"pngsuite_basn2c08_rgb8.png", "bmpsuite_g_rgb24.bmp",
                                          "libtiff_rgb-3c-8b.tiff", "recurser_Landscape_1_orientation1.jpg",
                                          "openexr_BrightRings_half_over1000.exr"};
    std::vector<THdrImage> sources;
    for (const std::string &name : corpus) {
        std::filesystem::copy_file(TestData(name), Dir.File("in/" + name));
        sources.push_back(Load(TestData(name)));
    }
    // A non-image file in the source folder: the run still exits 0 with empty stderr and only five
    // outputs, so it is skipped without a message.
    WriteBytes(Dir.File("in/notes.txt"), "not an image");
    // Commands in mixed case and a leading # comment line; the destination's "index" and
    // "prefix=Shot" options give the output names checked below.
    const std::string script = Script("# halve and grey every picture\n"
                                      "define source \"" +
                                      Dir.File("in") +
                                      "\"\n"
                                      "Define Destination \"" +
                                      Dir.File("out") +
                                      "\" .png index \"prefix=Shot\"\n"
                                      "Resize 50x50 percent\n"
                                      "GREY\n"
                                      "message \"Done\" \"Next step\"\n");
    const TProcessResult r = Lumini("-batch", {script});
    EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
    EXPECT_EQ(r.StdErr, "");
    std::string expectedOut;
    // One "message" block per processed image, five in all.
    for (int i = 0; i < 5; ++i)
        expectedOut += "message\n\"Done\"\n\"Next step\"\n";
    EXPECT_EQ(r.StdOut, expectedOut);
    ASSERT_EQ(Outputs(), (std::vector<std::string>{"Shot_000.png", "Shot_001.png", "Shot_002.png", "Shot_003.png",
                                                   "Shot_004.png"}));
    // Sorted without regard to case: bmpsuite, libtiff, openexr, pngsuite, recurser.
    const int order[] = {1, 2, 4, 0, 3};
    for (int i = 0; i < 5; ++i) {
        const THdrImage out = Load(Dir.File("out/Shot_00" + std::to_string(i) + ".png"));
        const THdrImage &in = sources[size_t(order[i])];
        // A 50x50 percent resize halves each side; the expected size passes the halved value
        // through RoundEven.
        EXPECT_EQ(out.Width(), RoundEven(in.Width() / 2.0)) << i;
        EXPECT_EQ(out.Height(), RoundEven(in.Height() / 2.0)) << i;
        // After GREY the centre pixel must have equal red, green and blue.
        const TPixelHdr p = out.Pixel(out.Width() / 2, out.Height() / 2);
        EXPECT_EQ(p.Red, p.Green) << i;
        EXPECT_EQ(p.Green, p.Blue) << i;
    }
}

// Files given on the command line in the order b then A come out as A_000 and b_001, so the index
// follows the sorted order, not the argument order. canvassize 8 4 widens the 6x4 images to 8.
TEST_F(ScriptCommandsTest, BatchFilesNamedOnTheCommandLineAndExtendedSaveFormats)
{
    Save(THdrImage(6, 4), Dir.File("in/b.png"));
    Save(THdrImage(6, 4), Dir.File("in/A.png"));
    const std::string script = Script("define destination \"" + Dir.File("out") +
                                      "\" exr index\n"
                                      "canvassize 8 4\n");
    const TProcessResult r = Lumini("-batch", {script, Dir.File("in/b.png"), Dir.File("in/A.png")});
    EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"A_000.exr", "b_001.exr"}));
    EXPECT_EQ(Load(Dir.File("out/b_001.exr")).Width(), 8);
}

TEST_F(ScriptCommandsTest, ReplacedValuesAreSaidOnceForEachFile)
{
    // Both files carry values that are not finite; the exact stderr note is checked below.
    const std::string nan = Dir.File("in/nan.exr"), inf = Dir.File("in/inf.exr");
    ASSERT_TRUE(WriteGreyExr(nan, NAN));
    ASSERT_TRUE(WriteGreyExr(inf, -INFINITY));
    const std::string script = Script("define destination \"" + Dir.File("out") + "\" .png\n");
    const TProcessResult r = Lumini("-batch", {script, nan, inf});
    EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
    const std::string note = "\": 3 values that were not finite numbers were replaced\n";
    // inf is reported before nan although nan was passed first: files are handled in sorted order,
    // and each file is named exactly once.
    EXPECT_EQ(r.StdErr, "lumini: \"" + inf + note + "lumini: \"" + nan + note);
    // -vector takes a script, one source and one destination, and reports the same note for its
    // source.
    const TProcessResult v = Lumini("-vector", {Script("pen.width=1\n", "v.txt"), nan, Dir.File("out/v.exr")});
    EXPECT_EQ(v.ExitCode, 0) << v.StdErr;
    EXPECT_EQ(v.StdErr, "lumini: \"" + nan + note);
}

TEST_F(ScriptCommandsTest, BatchWithAMissingSourceFileFailsAndWritesNothing)
{
    // Sorted, "missing.png" comes before "x.png", so the load failure stops the run before x.png
    // is negated and saved.
    Save(THdrImage(4, 4), Dir.File("in/x.png"));
    const std::string script = Script("define destination \"" + Dir.File("out") + "\" .png\nnegative\n");
    const TProcessResult r = Lumini("-batch", {script, Dir.File("in/x.png"), Dir.File("in/missing.png")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.StdErr.find("Unable to load image \"" + Dir.File("in/missing.png") + "\""), std::string::npos)
        << r.StdErr;
    EXPECT_NE(r.StdErr.find("does not exist"), std::string::npos) << r.StdErr;
    // Sorted, the missing file comes first: the run stops before any save.
    EXPECT_TRUE(Outputs().empty());

    // A source that names a file which does not exist also ends with exit code 1 and leaves "out"
    // empty.
    const TProcessResult defined =
        Lumini("-batch", {Script("define source \"" + Dir.File("nowhere.png") + "\"\ndefine destination \"" +
                                 Dir.File("out") + "\" .png\n")});
    EXPECT_EQ(defined.ExitCode, 1);
    EXPECT_TRUE(Outputs().empty());
}

// A uniform 10x10 image, so any change by a garbage line would show at the centre pixel.
TEST_F(ScriptCommandsTest, BatchIgnoresGarbageLines)
{
    THdrImage img(10, 10);
    img.FillRect(WholeRect, {0.2f, 0.4f, 0.6f, 1});
    Save(img, Dir.File("in/a.png"));
    // Invalid bytes, bad arguments, a bare define, punctuation, an unterminated quote and a
    // 5000-character line are all ignored. The valid destination line in between still takes
    // effect, since a.bmp is written.
    const std::string script = Script(std::string("\xff\xfe garbage !!\n"
                                                  "resize banana\n"
                                                  "define\n"
                                                  "balance 10,0\n"
                                                  ";;;\n"
                                                  "\"unterminated\n"
                                                  "define destination \"") +
                                      Dir.File("out") + "\" .bmp\n" + std::string(5000, 'x') + "\n");
    const TProcessResult r = Lumini("-batch", {script, Dir.File("in/a.png")});
    EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
    const THdrImage out = Load(Dir.File("out/a.bmp"));
    EXPECT_EQ(out.Width(), 10);
    // Tolerance of half an 8-bit step, because the BMP output keeps 8 bits per channel.
    EXPECT_NEAR(out.Pixel(5, 5).Red, 0.6f, 0.5 / 255);
}

// Without "overwrite" an existing destination stops the run with exit code 1 and leaves its bytes
// untouched; with it the file is replaced.
TEST_F(ScriptCommandsTest, BatchNeverReplacesAFileWithoutOverwrite)
{
    Save(THdrImage(4, 4), Dir.File("in/a.png"));
    WriteBytes(Dir.File("out/a.png"), "precious");
    const std::string dest = "define destination \"" + Dir.File("out") + "\" .png";
    TProcessResult r = Lumini("-batch", {Script(dest + "\n"), Dir.File("in/a.png")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.StdErr.find("Unable to save image"), std::string::npos) << r.StdErr;
    EXPECT_EQ(ReadBytes(Dir.File("out/a.png")), "precious");

    // Script reuses the default name, so this run uses the new script with "overwrite".
    r = Lumini("-batch", {Script(dest + " overwrite\n"), Dir.File("in/a.png")});
    EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
    EXPECT_EQ(Load(Dir.File("out/a.png")).Width(), 4);
    // Nothing but the result is left in the folder.
    EXPECT_EQ(Outputs(), std::vector<std::string>{"a.png"});
}

// In file mode with no destination defined, saving after grey would need a Save As dialog, so the
// run fails and names it.
TEST_F(ScriptCommandsTest, BatchFailsWhereADialogWouldBeNeeded)
{
    Save(THdrImage(4, 4), Dir.File("in/a.png"));
    TProcessResult r = Lumini("-batch", {Script("grey\n"), Dir.File("in/a.png")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.StdErr.find("Save As"), std::string::npos) << r.StdErr;

    // Outside file mode: open and save name their files.
    const std::string out = Dir.File("out/copy.tif");
    r = Lumini("-batch", {Script("open \"" + Dir.File("in/a.png") + "\"\nnegative\nsave \"" + out + "\"\n")});
    EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
    // The negative of the freshly made image has red 1.0, so the saved TIFF went through the open,
    // negative and save steps.
    EXPECT_FLOAT_EQ(Load(out).Pixel(0, 0).Red, 1.0f);
    // A bare "open" would need a dialog and fails the same way.
    r = Lumini("-batch", {Script("open\n")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.StdErr.find("open dialog"), std::string::npos) << r.StdErr;
}

// Usage errors exit with 2: no script, a script that does not exist, a folder as the script,
// -vector without a destination, and an upper-case mode with a missing script.
TEST_F(ScriptCommandsTest, UsageErrors)
{
    EXPECT_EQ(Lumini("-batch", {}).ExitCode, 2);
    EXPECT_EQ(Lumini("-batch", {Dir.File("none.txt")}).ExitCode, 2);
    EXPECT_EQ(Lumini("-batch", {Dir.Path()}).ExitCode, 2);
    EXPECT_EQ(Lumini("-vector", {Script("clear\n"), Dir.File("a.png")}).ExitCode, 2);
    EXPECT_EQ(Lumini("-VECTOR", {Dir.File("none.txt"), "a.png", "b.png"}).ExitCode, 2);
}

TEST_F(ScriptCommandsTest, VectorDrawsAFilledCircleAndADashedPolyline)
{
    THdrImage white(200, 200);
    white.FillRect(WholeRect, WhitePixel);
    Save(white, Dir.File("in/white.png"));
    // Per the script's own comment the hex form orders bytes alpha, blue, green, red, giving a red
    // fill; the three-number pen colour 0, 0, 255 then draws blue. The polygon continues over
    // three lines and lists three points.
    const std::string script = Script("fill.color = 0000ff   # red: alpha, blue, green, red\n"
                                      "pen.color = 0\n"
                                      "circle = 100, 100, 50\n"
                                      "fill.color = none\n"
                                      "pen.color = 0, 0, 255\n"
                                      "pen.style = dash\n"
                                      "polygon = 10, 190,\n"
                                      "          190, 190,\n"
                                      "          190, 10\n");
    const std::string out = Dir.File("out/drawn.png");
    const TProcessResult r = Lumini("-vector", {script, Dir.File("in/white.png"), out});
    EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
    const THdrImage img = Load(out);
    ASSERT_EQ(img.Width(), 200);
    const auto red = [&](int x, int y) {
        const TPixelHdr p = img.Pixel(x, y);
        return p.Red == 1 && p.Green == 0 && p.Blue == 0;
    };
    // (100,52) lies 48 above the centre and (60,100) 40 to its left, both inside radius 50.
    // (60,60) is about 56.6 from the centre, outside, so it stays white.
    EXPECT_TRUE(red(100, 100));
    EXPECT_TRUE(red(100, 52));
    EXPECT_TRUE(red(60, 100));
    EXPECT_TRUE(SamePixel(img.Pixel(60, 60), WhitePixel));
    // The dashed polyline: blue dashes and gaps along the bottom and the
    // right side, nothing on the open left side.
    const auto count = [&](int x0, int y0, int dx, int dy, int &blue, int &gaps) {
        blue = gaps = 0;
        for (int i = 0; i < 160; ++i) {
            const TPixelHdr p = img.Pixel(x0 + i * dx, y0 + i * dy);
            if (p.Blue == 1 && p.Red == 0)
                ++blue;
            else if (SamePixel(p, WhitePixel))
                ++gaps;
        }
    };
    int blue, gaps;
    // Bottom edge y=190 for x 20..179, then right edge x=190 for y 20..179: both must show more
    // than 60 dash pixels and more than 30 gap pixels.
    count(20, 190, 1, 0, blue, gaps);
    EXPECT_GT(blue, 60);
    EXPECT_GT(gaps, 30);
    count(190, 20, 0, 1, blue, gaps);
    EXPECT_GT(blue, 60);
    EXPECT_GT(gaps, 30);
    // Column x=10 stays white, so no segment is drawn along the left side.
    for (int y = 20; y < 180; ++y)
        EXPECT_TRUE(SamePixel(img.Pixel(10, y), WhitePixel)) << y;
}

TEST_F(ScriptCommandsTest, VectorStopsAtADamagedPathFile)
{
    Save(THdrImage(8, 8), Dir.File("in/a.png"));
    // The vertex count in the header is far larger than the bytes that follow it.
    std::string bytes = "Lumenvistra Path" + std::string(32, '\0');
    bytes += std::string("\0\0\0\0\0\0\0\0\xff\xff\xff\x7f", 12); // 2^31 - 1 vertices
    bytes += std::string(16, '\0');
    // The file name contains a space, so the quoted path in lmv= must be read whole.
    WriteBytes(Dir.File("bad path.lmv"), bytes);
    const std::string out = Dir.File("out/a.png");
    const TProcessResult r = Lumini(
        "-vector", {Script("circle=4,4,2\nlmv=\"" + Dir.File("bad path.lmv") + "\"\n"), Dir.File("in/a.png"), out});
    // Exactly one stderr line that names the path, and no output file: the circle drawn before the
    // bad lmv line is never saved either.
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(std::count(r.StdErr.begin(), r.StdErr.end(), '\n'), 1) << r.StdErr;
    EXPECT_NE(r.StdErr.find(Dir.File("bad path.lmv")), std::string::npos) << r.StdErr;
    EXPECT_FALSE(std::filesystem::exists(out));

    // A truncated file with a plausible count is as damaged.
    bytes = "Lumenvistra Path" + std::string(32, '\0') + std::string("\0\0\0\0\0\0\0\0\x10\0\0\0", 12) +
            std::string(40, '\0');
    // Here the header's count is modest, but the trailing 40 bytes are still too few for it, and
    // the run must fail the same way.
    WriteBytes(Dir.File("short.lmv"), bytes);
    EXPECT_EQ(
        Lumini("-vector", {Script("lmv=\"" + Dir.File("short.lmv") + "\"\n"), Dir.File("in/a.png"), out}).ExitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(ScriptCommandsTest, VectorReportsUnreadableSourcesAndUnwritableDestinations)
{
    Save(THdrImage(8, 8), Dir.File("in/a.png"));
    const std::string script = Script("clear\n");
    // A missing source and a destination with a .txt extension each fail with code 1, name the
    // file, and write nothing.
    TProcessResult r = Lumini("-vector", {script, Dir.File("in/none.png"), Dir.File("out/x.png")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.StdErr.find("none.png"), std::string::npos);
    r = Lumini("-vector", {script, Dir.File("in/a.png"), Dir.File("out/x.txt")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.StdErr.find("x.txt"), std::string::npos);
    EXPECT_TRUE(Outputs().empty());
    // .hdr is writable like in Save As; "clear" without alpha is opaque white.
    r = Lumini("-vector", {script, Dir.File("in/a.png"), Dir.File("out/x.hdr")});
    EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
    // Green 1.0 at a pixel inside the 8x8 image confirms the opaque white that "clear" leaves.
    EXPECT_FLOAT_EQ(Load(Dir.File("out/x.hdr")).Pixel(3, 3).Green, 1.0f);
}

// The image library runs in a worker process: a worker that crashes, hangs
// or ends early fails that load or save, which stops the run with its
// message and the reason, and nothing is written.
TEST_F(ScriptCommandsTest, BatchStopsWhenTheImageLibraryFails)
{
    // The run stops at this EXR, which sorts before b.png, so nothing is written. Signal 0 shows
    // the main process itself did not die.
    std::filesystem::copy_file(TestData("oiio_composite_a_float32_rgba_datawindow.exr"),
                               Dir.File("in/a_datawindow.exr"));
    std::filesystem::copy_file(TestData("pngsuite_basn2c08_rgb8.png"), Dir.File("in/b.png"));
    const std::string script = Script("define source \"" + Dir.File("in") + "\"\ndefine destination \"" +
                                      Dir.File("out") + "\" .png\nnegative\n");
    const TProcessResult crashed = Lumini("-batch", {script});
    EXPECT_EQ(crashed.Signal, 0);
    EXPECT_EQ(crashed.ExitCode, 1);
    EXPECT_NE(crashed.StdErr.find("Unable to load image \"" + Dir.File("in/a_datawindow.exr") + "\""),
              std::string::npos)
        << crashed.StdErr;
    EXPECT_NE(crashed.StdErr.find("the image library crashed"), std::string::npos) << crashed.StdErr;
    EXPECT_TRUE(Outputs().empty());

    // With the crashing file gone, each fault is injected through the environment instead.
    std::filesystem::remove(Dir.File("in/a_datawindow.exr"));
    struct {
        const char *Fault, *Message;
    } cases[] = {{"load:crash", "Unable to load image"},
                 {"load:hang", "Unable to load image"},
                 {"save:exit", "Unable to save image"},
                 {"save:crash", "Unable to save image"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Fault);
        // Only a hang waits for the short limit, long enough for a worker
        // to start on a loaded machine.
        std::vector<std::string> env{"DISPLAY=", "LUMINI_IO_WORKER_FAULT=" + std::string(c.Fault)};
        // Only the hang case gets a 5-second time limit.
        if (std::string(c.Fault).find("hang") != std::string::npos)
            env.push_back("LUMINI_IO_WORKER_TIME_LIMIT=5");
        // RunProcess is called directly so the fault variables can be passed; unlike Lumini, only
        // DISPLAY is blanked here.
        const TProcessResult r = RunProcess({LUMINI_EXE, "-batch", script}, env);
        EXPECT_EQ(r.Signal, 0);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_NE(r.StdErr.find(c.Message), std::string::npos) << r.StdErr;
        EXPECT_NE(r.StdErr.find("the image library crashed"), std::string::npos) << r.StdErr;
        // Every case reports "the image library crashed", including the hang and the early exit.
        EXPECT_TRUE(Outputs().empty());
    }
}

// Ctrl+C during a long filter: the run stops between two rows, the file
// saved before stays as it was, the file being processed is not saved.
TEST_F(ScriptCommandsTest, CtrlCStopsALongBatchBetweenRows)
{
    // At 1000 percent the small image becomes 160x120, checked at the end, and the big one becomes
    // 3000x2000.
    THdrImage small(16, 12), big(300, 200);
    small.FillRect(small.BoundsRect(), {0.2f, 0.4f, 0.6f, 1});
    big.FillRect(big.BoundsRect(), {0.6f, 0.4f, 0.2f, 1});
    Save(small, Dir.File("in/a.png"));
    Save(big, Dir.File("in/b.png"));
    // The second file grows to 3000 x 2000 and takes a radius-50 soften
    // over the full square: minutes of work.
    const std::string script =
        Script("define source \"" + Dir.File("in") + "\"\n" + "define destination \"" + Dir.File("out") + "\" .png\n" +
               "resize 1000x1000 percent\n" + "soften 50 5 full\n");
    // kill(-pid, ...) signals the process group whose id is pid, so the child started here must
    // lead its own group.
    const pid_t pid = StartProcess({LUMINI_EXE, "-batch", script}, {"DISPLAY=", "QT_QPA_PLATFORM="}, true);
    ASSERT_GT(pid, 0);
    // Polls every 50 ms for up to three minutes and returns whether the condition came true.
    const auto waitFor = [](const std::function<bool()> &done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        for (;;) {
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    // The first output's bytes are saved here to show later that the interrupted run left the file
    // unchanged.
    const bool first = waitFor([&] { return std::filesystem::exists(Dir.File("out/a.png")); });
    std::string saved;
    if (first) {
        saved = ReadBytes(Dir.File("out/a.png"));
        // Into the second file's filter.
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    // The signal is sent even if the first file never appeared, so the child never outlives the
    // test; the asserts come only after the child has ended.
    kill(-pid, SIGINT); // the whole job, as a terminal sends it
    int status = -1;
    const bool ended = waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        // Fallback when SIGINT is ignored: SIGKILL and a blocking waitpid reap the child.
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(first) << "the first file was never saved";
    ASSERT_TRUE(ended) << "Ctrl+C did not stop the run";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    // Exit code 130 is 128 plus SIGINT's number 2, the usual shell code for a run ended by Ctrl+C.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(Outputs(), std::vector<std::string>{"a.png"});
    EXPECT_EQ(ReadBytes(Dir.File("out/a.png")), saved);
    // 16 pixels at 1000 percent give 160, so the file was saved after the resize.
    EXPECT_EQ(Load(Dir.File("out/a.png")).Width(), 160);
}
