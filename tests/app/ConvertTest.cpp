// The real program in conversion mode, end to end.
#include "io/FileFormats.h"
#include "io/FreeHdr.h"

#include "NonFiniteExr.h"
#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// Fixture for running the converter as a child process: the image library is initialised once for
// the suite, every test is skipped when it did not load, and each test gets its own temporary
// directory in Dir for inputs and outputs.
struct ConvertTest : ::testing::Test {
    static void SetUpTestSuite() { InitImageLibrary(); }
    void SetUp() override
    {
        if (!IsLibraryLoaded())
            GTEST_SKIP() << "the image library is not installed";
    }
    // No display at all: conversion must not need one.
    TProcessResult Convert(std::vector<std::string> args, std::vector<std::string> env = {})
    {
        // The executable and the mode switch go in front, so callers pass only source, destination
        // and an optional keyword, as in {exr, out, "tmnone"}.
        args.insert(args.begin(), {LUMINI_EXE, "-convert"});
        // The display variables are appended after the caller's own entries and each is given an
        // empty value rather than being left out of the list.
        env.push_back("DISPLAY=");
        env.push_back("WAYLAND_DISPLAY=");
        env.push_back("QT_QPA_PLATFORM=");
        return RunProcess(args, env);
    }
    // Reads a written file back through the free loader, using the type found from its name, and
    // reports its bits per pixel: 24 for three 8-bit channels, 32 once an alpha channel is stored.
    static int Bpp(const std::string &name)
    {
        TBmpFree bmp;
        bmp.Load(GetFileType(name), name, 0);
        return bmp.BitsPerPixel();
    }
    // EXPECT rather than ASSERT: a file that fails to load records a failure naming it, but still
    // returns the default image so the calling test can go on.
    static THdrImage Load(const std::string &name)
    {
        THdrImage img;
        TFreeExtraData extra;
        EXPECT_TRUE(LoadImageFile(&img, name, extra)) << name;
        return img;
    }
    bool Exists(const std::string &name) const { return std::filesystem::exists(name); }
    TTempDir Dir;
};

} // namespace

// Each keyword, and no keyword at all, must give a 24-bit PNG with exit code 0 and nothing on
// stderr; the empty mode adds no argument and its output is named out-default.png.
TEST_F(ConvertTest, HighDynamicRangeInputIsToneMappedByKeyword)
{
    const std::string exr = TestData("openexr_BrightRings_half_over1000.exr");
    std::vector<std::string> outputs;
    // "TMGamma" is written in mixed case while the others are lower case, so the keyword has to be
    // matched without regard to case.
    for (const char *mode : {"", "tmnone", "TMGamma", "tmreinhard", "tmjimandrichard"}) {
        const std::string out = Dir.File(std::string("out-") + (*mode ? mode : "default") + ".png");
        std::vector<std::string> args{exr, out};
        if (*mode)
            args.push_back(mode);
        const TProcessResult r = Convert(args);
        EXPECT_EQ(r.ExitCode, 0) << mode << r.StdErr;
        EXPECT_TRUE(r.StdErr.empty()) << r.StdErr;
        ASSERT_TRUE(Exists(out));
        EXPECT_EQ(Bpp(out), 24);
        outputs.push_back(ReadBytes(out));
    }
    // Indices follow the loop: 0 is no keyword, 1 tmnone, 2 TMGamma, 3 tmreinhard, 4
    // tmjimandrichard; the three EXPECT_NE lines show that neighbouring modes give different
    // files.
    EXPECT_EQ(outputs[0], outputs[4]); // the default is "Jim & Richard"
    EXPECT_NE(outputs[1], outputs[2]);
    EXPECT_NE(outputs[2], outputs[3]);
    EXPECT_NE(outputs[3], outputs[4]);
    // "Linear" cuts the bright rings to white.
    const THdrImage linear = Load(Dir.File("out-tmnone.png"));
    float mn = 0, mx = 0;
    linear.GetMinMax(WholeRect, mn, mx);
    // A maximum of exactly 1.0 after reading the PNG back means at least one channel reached the
    // top 8-bit value.
    EXPECT_EQ(mx, 1.0f);
}

// A 16 x 8 image filled with one colour, with a channel at 4.0, is saved as Radiance data; after
// conversion the test requires blue above green and blue below 1 in the first pixel.
TEST_F(ConvertTest, RadianceInputAndSixteenBitInputBecomeEightBit)
{
    THdrImage img(16, 8);
    img.FillRect(WholeRect, {4.0f, 0.5f, 0.25f, 1});
    TFreeExtraData extra;
    extra.HdrState = 1;
    ASSERT_TRUE(SaveImageFile(&img, Dir.File("in.hdr"), extra));
    EXPECT_EQ(Convert({Dir.File("in.hdr"), Dir.File("hdr.png")}).ExitCode, 0);
    const THdrImage mapped = Load(Dir.File("hdr.png"));
    EXPECT_GT(mapped.Pixel(0, 0).Blue, mapped.Pixel(0, 0).Green);
    EXPECT_LT(mapped.Pixel(0, 0).Blue, 1.0f);

    // A 16-bit-per-channel PNG and a 16-bit TIFF must both come out as 24 bits per pixel, that is
    // 8 bits per channel.
    for (const char *in : {"pngsuite_basn2c16_rgb16.png", "libtiff_rgb-3c-16b.tiff"}) {
        const std::string out = Dir.File(std::string(in) + ".tif");
        EXPECT_EQ(Convert({TestData(in), out}).ExitCode, 0) << in;
        EXPECT_EQ(Bpp(out), 24) << in;
    }
}

// Alpha is kept only when it holds something: an RGBA PNG with transparency becomes a 32-bit TIFF,
// while an RGBA TIFF whose pixels are all opaque becomes a 24-bit BMP.
TEST_F(ConvertTest, AlphaIsKeptOnlyWhenUsed)
{
    const std::string tif = Dir.File("alpha.tif");
    ASSERT_EQ(Convert({TestData("pngsuite_basn6a08_rgba8.png"), tif}).ExitCode, 0);
    EXPECT_EQ(Bpp(tif), 32);
    EXPECT_TRUE(Load(tif).HasTransparency());

    THdrImage opaque(8, 8);
    opaque.SetOpaque();
    TFreeExtraData extra;
    extra.Alpha = true;
    ASSERT_TRUE(SaveImageFile(&opaque, Dir.File("opaque-rgba.tif"), extra));
    // This ASSERT checks the premise: the source really stores 32 bits, otherwise a 24-bit result
    // below would prove nothing.
    ASSERT_EQ(Bpp(Dir.File("opaque-rgba.tif")), 32);
    ASSERT_EQ(Convert({Dir.File("opaque-rgba.tif"), Dir.File("opaque.bmp")}).ExitCode, 0);
    EXPECT_EQ(Bpp(Dir.File("opaque.bmp")), 24);
}

TEST_F(ConvertTest, JpegToJpegKeepsOrientationApplied)
{
    const std::string out = Dir.File("turned.jpg");
    // The expected 1800 x 1200 is checked on the image read back from the written JPEG, after its
    // orientation has been applied.
    ASSERT_EQ(Convert({TestData("recurser_Landscape_6_orientation6.jpg"), out}).ExitCode, 0);
    const THdrImage img = Load(out);
    EXPECT_EQ(img.Width(), 1800);
    EXPECT_EQ(img.Height(), 1200);
}

// Each case pairs a source with the text stderr must contain; every failure must exit with 1,
// print exactly one line and leave no destination file behind.
TEST_F(ConvertTest, FailuresExitOneWithALineAndNoFile)
{
    struct {
        std::string Source, Destination, Expect;
    } cases[] = {
        {TestData("damaged/empty.png"), "a.png", "empty.png"},
        {TestData("damaged/pillow_truncated_image.png"), "b.png", "pillow_truncated_image.png"},
        {TestData("damaged/oiio_hdr_bomb-40000.hdr"), "c.png", "40000 x 40000"},
        {TestData("damaged/openexr_Damaged_memory_allocation_error_2_truncated.exr"), "d.png", "65535"},
        {Dir.File("missing.png"), "e.png", "missing.png"},
        {TestData("pngsuite_basn2c08_rgb8.png"), "f.exr", "f.exr"}, // not a conversion format
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Source);
        const TProcessResult r = Convert({c.Source, Dir.File(c.Destination)});
        EXPECT_EQ(r.ExitCode, 1) << r.StdErr;
        EXPECT_NE(r.StdErr.find(c.Expect), std::string::npos) << r.StdErr;
        // Counting '\n' requires one line ended by a newline, with no further lines of detail.
        EXPECT_EQ(std::count(r.StdErr.begin(), r.StdErr.end(), '\n'), 1) << r.StdErr;
        EXPECT_FALSE(Exists(Dir.File(c.Destination)));
    }
    // Checked after all cases: each destination was a name inside Dir and "missing.png" was never
    // created, so the directory must still be empty.
    EXPECT_TRUE(Dir.Names().empty()); // no temporary files either
}

TEST_F(ConvertTest, UsageAndModeSelection)
{
    // RunProcess is called directly here, so only DISPLAY is cleared; "-CONVERT" and "-CoNvErT"
    // show the switch is matched without regard to case, and one file is not enough, giving exit
    // code 2 and a usage message.
    const TProcessResult few = RunProcess({LUMINI_EXE, "-CONVERT", "only-one.png"}, {"DISPLAY="});
    EXPECT_EQ(few.ExitCode, 2);
    EXPECT_NE(few.StdErr.find("usage"), std::string::npos);
    const TProcessResult mixed =
        RunProcess({LUMINI_EXE, "-CoNvErT", TestData("bmpsuite_g_rgb24.bmp"), Dir.File("x.png")}, {"DISPLAY="});
    EXPECT_EQ(mixed.ExitCode, 0) << mixed.StdErr;
}

TEST_F(ConvertTest, BuiltInCodecsWithoutTheLibraryNeedNoDisplay)
{
    // With LUMINI_NO_IMAGE_LIBRARY=1 a PNG to BMP conversion still succeeds and keeps the 32-pixel
    // width, while the EXR input fails with exit code 1 and no file.
    const std::vector<std::string> off{"LUMINI_NO_IMAGE_LIBRARY=1"};
    const TProcessResult r = Convert({TestData("pngsuite_basn6a08_rgba8.png"), Dir.File("q.bmp")}, off);
    EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
    EXPECT_EQ(Load(Dir.File("q.bmp")).Width(), 32);
    const TProcessResult exr = Convert({TestData("openexr_BrightRings_half_over1000.exr"), Dir.File("r.png")}, off);
    EXPECT_EQ(exr.ExitCode, 1);
    EXPECT_FALSE(Exists(Dir.File("r.png")));
}

// The image library runs in a worker process: whatever happens to it, the
// conversion ends with exit code 1, one line naming the file, and no file.
TEST_F(ConvertTest, AFailingImageLibraryEndsTheConversionWithALine)
{
    // In each case Fault goes into LUMINI_IO_WORKER_FAULT and Named is the file stderr must
    // mention: the source for an empty fault or a load fault, the destination "out.png" for save
    // faults.
    const std::string png = TestData("pngsuite_basn2c08_rgb8.png");
    struct {
        std::string Source, Fault, Named;
    } cases[] = {
        {TestData("oiio_composite_a_float32_rgba_datawindow.exr"), "", "oiio_composite_a_float32_rgba_datawindow.exr"},
        {png, "load:crash", png},
        {png, "load:hang", png},
        {png, "load:exit", png},
        {png, "load:flood", png},
        {png, "save:crash", "out.png"},
        {png, "save:hang", "out.png"},
        {png, "save:exit", "out.png"},
        {png, "save:overrun", "out.png"},
#ifdef __SANITIZE_ADDRESS__ // freed memory read inside the library: a crash only under the sanitizers
        {TestData("pillow_tiff_16bit_RGBa_assocalpha_lzw_icc.tiff"), "",
         "pillow_tiff_16bit_RGBa_assocalpha_lzw_icc.tiff"},
#endif
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Source + " " + c.Fault);
        // Only a hang waits for the short limit, long enough for the other
        // worker of the conversion to start on a loaded machine.
        std::vector<std::string> env{"LUMINI_IO_WORKER_FAULT=" + c.Fault};
        if (c.Fault.find("hang") != std::string::npos)
            env.push_back("LUMINI_IO_WORKER_TIME_LIMIT=5");
        const TProcessResult r = Convert({c.Source, Dir.File("out.png")}, env);
        // Signal 0 requires that the converter itself was not ended by a signal, even when the
        // fault was a crash.
        EXPECT_EQ(r.Signal, 0);
        EXPECT_EQ(r.ExitCode, 1) << r.StdErr;
        EXPECT_EQ(std::count(r.StdErr.begin(), r.StdErr.end(), '\n'), 1) << r.StdErr;
        EXPECT_NE(r.StdErr.find(c.Named), std::string::npos) << r.StdErr;
        EXPECT_NE(r.StdErr.find("the image library crashed"), std::string::npos) << r.StdErr;
        // Checked inside the loop, so every case must leave the directory empty before the next
        // one starts.
        EXPECT_TRUE(Dir.Names().empty()); // neither the file nor a temporary one
    }
}

// One value that is not a finite number used to shift or scale the whole
// picture through the tone mapping (all white or all black); now it is
// replaced on loading and said once.
TEST_F(ConvertTest, ValuesThatAreNotNumbersDoNotSpreadThroughToneMapping)
{
    const std::string clean = Dir.File("clean.exr");
    // The clean grey EXR gives one reference PNG per tone-mapping mode, converted without any
    // stderr output.
    ASSERT_TRUE(WriteGreyExr(clean, 0.5f));
    const struct {
        const char *Name;
        float Value;
    } odd[] = {{"minus-inf", -INFINITY}, {"plus-inf", INFINITY}, {"nan", NAN}};
    for (const char *mode : {"tmnone", "tmgamma", "tmreinhard", "tmjimandrichard"}) {
        const std::string reference = Dir.File(std::string("clean-") + mode + ".png");
        const TProcessResult r = Convert({clean, reference, mode});
        ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
        EXPECT_EQ(r.StdErr, "");
        const THdrImage expected = Load(reference);
        for (const auto &o : odd) {
            SCOPED_TRACE(std::string(o.Name) + " " + mode);
            const std::string source = Dir.File(std::string(o.Name) + ".exr");
            ASSERT_TRUE(WriteGreyExr(source, o.Value));
            const std::string out = Dir.File(std::string(o.Name) + "-" + mode + ".png");
            const TProcessResult c = Convert({source, out, mode});
            ASSERT_EQ(c.ExitCode, 0) << c.StdErr;
            // The exact message quotes the source path and counts 3 replaced values, ending in a
            // single newline.
            EXPECT_EQ(c.StdErr, "lumini: \"" + source + "\": 3 values that were not finite numbers were replaced\n");
            const THdrImage got = Load(out);
            ASSERT_EQ(got.Width(), 64);
            // memcmp compares the raw bytes of each pixel, so even a tiny float difference counts;
            // only the pixel at (20, 30) may differ from the clean reference.
            int differing = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    if (!(x == 20 && y == 30))
                        differing += std::memcmp(&got.Pixel(x, y), &expected.Pixel(x, y), sizeof(TPixelHdr)) != 0;
            EXPECT_EQ(differing, 0);
        }
    }
}
