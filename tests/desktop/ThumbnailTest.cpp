// The file managers' thumbnails, from the real program without a display:
// lumini -thumbnail SIZE SOURCE DESTINATION.
#include "io/FreeHdr.h"

#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Skips every test when the image library is absent, runs the built program as a subprocess
// without a display, and keeps generated sources and outputs in one temporary directory.
struct ThumbnailTest : ::testing::Test {
    // Loads the library once per suite; SetUp only checks that the load succeeded.
    static void SetUpTestSuite() { InitImageLibrary(); }
    void SetUp() override
    {
        if (!IsLibraryLoaded())
            GTEST_SKIP() << "the image library is not installed";
    }
    static TProcessResult Lumini(std::vector<std::string> args)
    {
        args.insert(args.begin(), LUMINI_EXE);
        return RunProcess(args, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    }
    static THdrImage Load(const std::string &name, TFreeExtraData &extra)
    {
        THdrImage image;
        // EXPECT instead of ASSERT because ASSERT cannot be used in a function that returns a
        // value; a failed load hands back the empty image, and the size checks then fail.
        EXPECT_TRUE(LoadImageFile(&image, name, extra)) << name;
        return image;
    }
    // A float image of one colour with values beyond 1, as a file.
    std::string HighRange(const std::string &name, int width, int height)
    {
        THdrImage image(width, height);
        // Channels are in blue, green, red, alpha order, so blue is 4, beyond 1.
        image.FillRect(WholeRect, {4.0f, 0.5f, 0.25f, 1});
        TFreeExtraData extra;
        // HdrState is set to 1 for the source; thumbnails are expected to load back with 0.
        extra.HdrState = 1;
        EXPECT_TRUE(SaveImageFile(&image, Dir.File(name), extra));
        return Dir.File(name);
    }
    TTempDir Dir;
};

} // namespace

TEST_F(ThumbnailTest, TheLongerSideBecomesSizeAndTheShapeStays)
{
    struct TCase {
        std::string Source;
        int Size, Width, Height;
        bool Alpha;
    };
    // The longer side becomes Size and the other is scaled and rounded, e.g. 300 by 100 at 60
    // gives 60 by 20; 400 by 1 at 16 scales the height to 0.04, kept at 1.
    const std::vector<TCase> cases = {
        {TestData("openexr_BrightRings_half_over1000.exr"), 256, 256, 256, false},
        {HighRange("wide.hdr", 300, 100), 60, 60, 20, false},
        {HighRange("tall.exr", 100, 300), 128, 43, 128, false}, // 128 x 100 / 300 = 42.7
        {TestData("bmpsuite_g_rgb24.bmp"), 64, 64, 32, false},  // 64 x 64 / 127 = 32.2
        {TestData("pngsuite_basn2c08_rgb8.png"), 100, 100, 100, false},
        {HighRange("line.hdr", 400, 1), 16, 16, 1, false}, // never 0 pixels high
        {TestData("pngsuite_basn6a08_rgba8.png"), 20, 20, 20, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Source);
        // Thumbnailers are handed temporary names: PNG whatever the name says.
        const std::string out = Dir.File("thumbnail.tmp");
        const TProcessResult r = Lumini({"-thumbnail", std::to_string(c.Size), c.Source, out});
        ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
        EXPECT_EQ(r.StdErr, "");
        // The eight-byte PNG signature, checked even though the name ends in .tmp.
        EXPECT_EQ(ReadBytes(out).substr(0, 8), "\x89PNG\r\n\x1a\n");
        TFreeExtraData extra;
        const THdrImage thumbnail = Load(out, extra);
        EXPECT_EQ(thumbnail.Width(), c.Width);
        EXPECT_EQ(thumbnail.Height(), c.Height);
        EXPECT_EQ(extra.Alpha, c.Alpha);
        EXPECT_EQ(extra.HdrState, 0);
    }
}

TEST_F(ThumbnailTest, HighRangeIsToneMappedAsConvertDoesAndEightBitsStayAsTheyAre)
{
    // A flat 64 by 32 image: the 16 by 8 thumbnail must be one colour, the same as -convert's.
    const std::string hdr = HighRange("flat.hdr", 64, 32);
    ASSERT_EQ(Lumini({"-thumbnail", "16", hdr, Dir.File("t.png")}).ExitCode, 0);
    ASSERT_EQ(Lumini({"-convert", hdr, Dir.File("c.png")}).ExitCode, 0);
    TFreeExtraData extra;
    const THdrImage thumbnail = Load(Dir.File("t.png"), extra), converted = Load(Dir.File("c.png"), extra);
    const TPixelHdr expected = converted.Pixel(0, 0);
    // The source has blue 4 and green 0.5; mapped blue stays above green but below 1.
    EXPECT_GT(expected.Blue, expected.Green);
    EXPECT_LT(expected.Blue, 1.0f); // mapped, not cut at white
    for (int y = 0; y < thumbnail.Height(); ++y)
        for (int x = 0; x < thumbnail.Width(); ++x) {
            const TPixelHdr p = thumbnail.Pixel(x, y);
            // Alpha is left out; colour channels must match exactly, not within a tolerance.
            ASSERT_EQ(std::make_tuple(p.Blue, p.Green, p.Red),
                      std::make_tuple(expected.Blue, expected.Green, expected.Red))
                << x << "," << y;
        }

    // An 8-bit picture already of the size keeps every value.
    const std::string png = TestData("pngsuite_basn2c08_rgb8.png");
    // The 32 by 32 source at size 32 needs no scaling, so every 8-bit value must come through
    // unchanged.
    ASSERT_EQ(Lumini({"-thumbnail", "32", png, Dir.File("same.png")}).ExitCode, 0);
    const THdrImage source = Load(png, extra), same = Load(Dir.File("same.png"), extra);
    ASSERT_EQ(same.Width(), 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const TPixelHdr a = source.Pixel(x, y), b = same.Pixel(x, y);
            ASSERT_EQ(std::make_tuple(a.Blue, a.Green, a.Red), std::make_tuple(b.Blue, b.Green, b.Red))
                << x << "," << y;
        }
}

TEST_F(ThumbnailTest, FailuresExitAsConvertDoesAndLeaveNothing)
{
    const std::string exr = TestData("openexr_BrightRings_half_over1000.exr");
    const std::string out = Dir.File("out.png");
    struct TCase {
        std::vector<std::string> Args;
        int Code;
        std::string Named; // on standard error
    };
    // Zero, negative, non-numeric, oversized sizes and a missing destination are usage errors with
    // code 2; unreadable sources and an unwritable destination exit 1 naming the file.
    const std::vector<TCase> cases = {
        {{"0", exr, out}, 2, "usage: lumini -thumbnail SIZE"},
        {{"-5", exr, out}, 2, "usage:"},
        {{"big", exr, out}, 2, "usage:"},
        {{"20000", exr, out}, 2, "usage:"},
        {{"256", exr}, 2, "usage:"},
        {{"256", Dir.File("missing.exr"), out}, 1, "missing.exr"},
        {{"256", TestData("damaged/openexr_Damaged_memory_allocation_error_2_truncated.exr"), out}, 1, "truncated.exr"},
        {{"256", exr, Dir.File("no/such/folder/out.png")}, 1, "out.png"},
    };
    for (const TCase &c : cases) {
        std::vector<std::string> args = c.Args;
        // The mode is given in upper case; the code-1 cases show it is still recognised.
        args.insert(args.begin(), "-THUMBNAIL");
        const TProcessResult r = Lumini(args);
        EXPECT_EQ(r.ExitCode, c.Code) << c.Named << r.StdErr;
        EXPECT_NE(r.StdErr.find(c.Named), std::string::npos) << r.StdErr;
        EXPECT_EQ(std::count(r.StdErr.begin(), r.StdErr.end(), '\n'), 1) << r.StdErr;
        // No failure may leave any file, partial or temporary, in the directory.
        EXPECT_EQ(Dir.Names(), std::vector<std::string>{}) << c.Named;
    }
}
