/*
 * Tests the binding to the FreeImage shared library and the conversions around it. These cover
 * loading the library and building its format and filter lists, and turning each accepted bitmap
 * type into the float image with an HDR state. They also cover saving and loading files with
 * resolution, bit depth, gamma, exact float bits and failure handling. Most tests save into a
 * temporary folder and read back either through LoadImageFile or as a raw library bitmap, so both
 * the written file and the converted result are checked. The fixture skips every test when the
 * library is absent.
 */
#include "io/FreeHdr.h"
#include "io/FileFormats.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

struct FreeHdrTest : ::testing::Test {
    // Loaded once for the whole suite; the binding test unloads it and loads it again before it
    // ends.
    static void SetUpTestSuite() { InitImageLibrary(); }
    void SetUp() override
    {
        if (!IsLibraryLoaded())
            GTEST_SKIP() << "the image library is not installed";
        // The pending message and the extension check are globals that tests change, so each test
        // starts with no message and the check on.
        PendingMessage().clear();
        CheckFileExtension = true;
    }
    TTempDir Dir;
};

template <class T> void Put(uint8_t *p, T v)
{
    // memcpy stores the value's bytes at any address inside a scan line, whatever its alignment.
    std::memcpy(p, &v, sizeof(T));
}

// Reads a saved file back as a raw library bitmap.
struct TLoaded {
    TBmpFree Bitmap;
    // Loads through the library alone, with no conversion, so tests can inspect the stored bit
    // depth and resolution.
    explicit TLoaded(const std::string &name) { Bitmap.Load(GetFileType(name), name, 0); }
};

} // namespace

TEST_F(FreeHdrTest, BindingResolvesEveryEntryAndFillsTheLists)
{
    EXPECT_FALSE(LibraryVersion().empty());
    EXPECT_NE(LibraryPath().find("libfreeimage"), std::string::npos);
    EXPECT_EQ(ExtensionMask(fi::FIF_JPEG).substr(0, 6), "*.jpg;");
    EXPECT_EQ(FilterEntry(fi::FIF_PNG), DescribeFormat(fi::FIF_PNG) + "|*.png");
    EXPECT_EQ(FormatLists().PngEntry, FilterEntry(fi::FIF_PNG));
    EXPECT_TRUE(MaskListContains(".exr", FormatLists().HdrMasks));
    EXPECT_TRUE(MaskListContains(".hdr", FormatLists().HdrMasks));
    // The open list has one entry per library format.
    EXPECT_EQ(SplitFilter(FormatLists().OpenList).size(), size_t(fi::FormatCount));
    // A failed load leaves the library unloaded, so it is loaded again for the tests that follow.
    EXPECT_FALSE(LoadImageLibrary("/nonexistent/libfreeimage.so.3"));
    EXPECT_FALSE(IsLibraryLoaded());
    InitImageLibrary();
    ASSERT_TRUE(IsLibraryLoaded());
}

TEST_F(FreeHdrTest, EveryAcceptedPixelTypeConvertsBottomUp)
{
    struct TCase {
        fi::TYPE Type;
        int Bpp;
        uint8_t HdrState;
    } cases[] = {{fi::FIT_BITMAP, 24, 0}, {fi::FIT_BITMAP, 32, 0}, {fi::FIT_FLOAT, 32, 1}, {fi::FIT_RGB16, 48, 2},
                 {fi::FIT_RGBA16, 64, 2}, {fi::FIT_RGBF, 96, 1},   {fi::FIT_RGBAF, 128, 1}};
    for (const TCase &c : cases) {
        // Type times 1000 plus bits per pixel names each case uniquely in failure output.
        SCOPED_TRACE(c.Type * 1000 + c.Bpp);
        TBmpFree bmp(c.Type, 3, 2, c.Bpp);
        ASSERT_TRUE(bmp.HasBitmap());
        // Scan line 0 is the bottom row of the image.
        uint8_t *bottom = bmp.ScanLine(0);
        uint8_t *top = bmp.ScanLine(1);
        switch (c.Type) {
        case fi::FIT_BITMAP: // bytes b, g, r(, a)
            // As fractions of 255 these are 0.2, 0.4 and 1.0; alpha 128 gives 128/255.
            top[0] = 51, top[1] = 102, top[2] = 255;
            if (c.Bpp == 32)
                top[3] = 128;
            bottom[0] = 0;
            break;
        case fi::FIT_FLOAT:
            Put<float>(top, 0.25f);
            Put<float>(bottom, 2.5f);
            break;
        case fi::FIT_RGB16:
        case fi::FIT_RGBA16: // words r, g, b(, a)
            Put<uint16_t>(top, 65535), Put<uint16_t>(top + 2, 32768), Put<uint16_t>(top + 4, 0);
            if (c.Type == fi::FIT_RGBA16)
                Put<uint16_t>(top + 6, 13107);
            break;
        default: // floats r, g, b(, a)
            Put<float>(top, 1.5f), Put<float>(top + 4, -0.25f), Put<float>(top + 8, 0.125f);
            if (c.Type == fi::FIT_RGBAF)
                Put<float>(top + 12, 0.5f);
            break;
        }
        THdrImage img;
        TFreeExtraData extra;
        ASSERT_TRUE(BitmapToHdr(&bmp, &img, extra));
        ASSERT_EQ(img.Width(), 3);
        ASSERT_EQ(img.Height(), 2);
        // 8-bit data gives state 0 and 16-bit data gives 2; float data holding values outside 0 to
        // 1, such as 2.5 or -0.25, gives 1.
        EXPECT_EQ(extra.HdrState, c.HdrState);
        const TPixelHdr p = img.Pixel(0, 0);
        switch (c.Type) {
        case fi::FIT_BITMAP:
            EXPECT_EQ(p.Blue, 0.2f);
            EXPECT_EQ(p.Green, 0.4f);
            EXPECT_EQ(p.Red, 1.0f);
            EXPECT_EQ(p.Alpha, c.Bpp == 32 ? float(128.0 / 255.0) : 1.0f);
            break;
        case fi::FIT_FLOAT:
            // The single float channel is copied into all three colours.
            EXPECT_EQ(p.Red, 0.25f);
            EXPECT_EQ(p.Blue, 0.25f);
            // The bottom scan line's 2.5 lands in image row 1.
            EXPECT_EQ(img.Pixel(0, 1).Green, 2.5f);
            EXPECT_EQ(p.Alpha, 1.0f);
            break;
        case fi::FIT_RGB16:
        case fi::FIT_RGBA16:
            EXPECT_EQ(p.Red, 1.0f);
            EXPECT_EQ(p.Green, float(32768.0 / 65535.0));
            EXPECT_EQ(p.Blue, 0.0f);
            EXPECT_EQ(p.Alpha, c.Type == fi::FIT_RGBA16 ? 0.2f : 1.0f);
            break;
        default:
            EXPECT_EQ(p.Red, 1.5f);
            EXPECT_EQ(p.Green, -0.25f);
            EXPECT_EQ(p.Blue, 0.125f);
            EXPECT_EQ(p.Alpha, c.Type == fi::FIT_RGBAF ? 0.5f : 1.0f);
            break;
        }
    }
}

TEST_F(FreeHdrTest, FloatStateDependsOnRangeAndGreyIsRefused)
{
    TBmpFree inRange(fi::FIT_RGBF, 1, 1, 96);
    Put<float>(inRange.ScanLine(0), 1.0f);
    THdrImage img;
    TFreeExtraData extra;
    ASSERT_TRUE(BitmapToHdr(&inRange, &img, extra));
    // A float pixel of 1.0 stays within range, so the state is 2 rather than 1.
    EXPECT_EQ(extra.HdrState, 2);

    TBmpFree grey(fi::FIT_UINT16, 2, 2, 16);
    TFreeExtraData e2;
    // 16-bit grey is refused and the image is left empty; a grey PNG file fails the same way.
    EXPECT_FALSE(BitmapToHdr(&grey, &img, e2));
    EXPECT_TRUE(img.IsEmpty());
    EXPECT_FALSE(LoadImageFile(&img, TestData("pngsuite_basn0g16_grey16.png"), e2));
}

TEST_F(FreeHdrTest, PaletteLoadsThroughTwentyFourOrThirtyTwoBits)
{
    THdrImage img;
    TFreeExtraData opaque;
    // A palette without transparency loads with no alpha; one with a transparency chunk loads with
    // alpha.
    ASSERT_TRUE(LoadImageFile(&img, TestData("pngsuite_basn3p08_palette8.png"), opaque));
    EXPECT_FALSE(opaque.Alpha);
    EXPECT_FALSE(img.HasTransparency());
    TFreeExtraData trns;
    ASSERT_TRUE(LoadImageFile(&img, TestData("pngsuite_tbbn3p08_palette8_trns.png"), trns));
    EXPECT_TRUE(trns.Alpha);
    EXPECT_TRUE(img.HasTransparency());
}

TEST_F(FreeHdrTest, ResolutionInDotsPerMetre)
{
    // 118.11 times 2.54 is 300; 28.35 times 2.54 is about 72.009, but the test needs exactly 72,
    // so the result is rounded.
    EXPECT_EQ(DpcmToDpi(118.11), 300.0f);
    EXPECT_EQ(DpcmToDpi(28.35), 72.0f);
    THdrImage img(4, 3);
    img.SetOpaque();
    TFreeExtraData extra;
    extra.ResolutionX = 72;
    extra.ResolutionY = 300;
    const std::string name = Dir.File("res.png");
    ASSERT_TRUE(SaveImageFile(&img, name, extra));
    TLoaded back(name);
    ASSERT_TRUE(back.Bitmap.HasBitmap());
    // 72 dpi is 72 / 0.0254, about 2834.6 dots per metre, stored as 2835; 300 dpi gives 11811.
    EXPECT_EQ(fi::Api().GetDotsPerMeterX(back.Bitmap.Handle()), 2835u);
    EXPECT_EQ(fi::Api().GetDotsPerMeterY(back.Bitmap.Handle()), 11811u);
    TFreeExtraData loaded;
    ASSERT_TRUE(LoadImageFile(&img, name, loaded));
    EXPECT_EQ(loaded.ResolutionX, 72.0f);
    EXPECT_EQ(loaded.ResolutionY, 300.0f);
}

TEST_F(FreeHdrTest, DepthByFormatAndAlpha)
{
    THdrImage img(2, 2);
    img.FillRect(WholeRect, {0.2f, 0.4f, 0.6f, 0.5f});
    struct {
        const char *Name;
        bool Alpha;
        int Bpp;
    } cases[] = {{"a.png", true, 32},  {"b.png", false, 24}, {"c.jpg", true, 24},  {"d.bmp", true, 32},
                 {"e.tif", false, 24}, {"f.hdr", true, 96},  {"g.exr", true, 128}, {"h.exr", false, 96}};
    // JPEG stays 24 bits even when alpha is asked, and PNG and BMP write 32 with alpha. HDR stays
    // 96 bits with alpha, and EXR uses 128 bits with alpha and 96 without.
    for (auto c : cases) {
        SCOPED_TRACE(c.Name);
        TFreeExtraData extra;
        extra.Alpha = c.Alpha;
        extra.HdrState = 2;
        const std::string name = Dir.File(c.Name);
        ASSERT_TRUE(SaveImageFile(&img, name, extra)) << extra.Error;
        TLoaded back(name);
        ASSERT_TRUE(back.Bitmap.HasBitmap());
        EXPECT_EQ(back.Bitmap.BitsPerPixel(), c.Bpp);
    }
}

TEST_F(FreeHdrTest, ByteValuesRoundTripThroughEightBitFormats)
{
    THdrImage img(256, 1);
    // Blue and alpha take every byte value from 0 to 255 and green the reverse, while red sits at
    // 0.5, halfway between two byte values.
    for (int x = 0; x < 256; ++x)
        img.Pixel(x, 0) = {ByteToFloat(uint8_t(x)), ByteToFloat(uint8_t(255 - x)), 0.5f, ByteToFloat(uint8_t(x))};
    for (const char *name : {"r.png", "r.bmp", "r.tif"}) {
        TFreeExtraData extra;
        extra.Alpha = true;
        ASSERT_TRUE(SaveImageFile(&img, Dir.File(name), extra));
        THdrImage back;
        TFreeExtraData loaded;
        ASSERT_TRUE(LoadImageFile(&back, Dir.File(name), loaded)) << name;
        for (int x = 0; x < 256; ++x) {
            EXPECT_EQ(back.Pixel(x, 0).Blue, img.Pixel(x, 0).Blue) << name << x;
            EXPECT_EQ(back.Pixel(x, 0).Red, ByteToFloat(128)) << name; // 127.5 rounds to even 128
            EXPECT_EQ(back.Pixel(x, 0).Alpha, img.Pixel(x, 0).Alpha) << name << x;
        }
    }
}

TEST_F(FreeHdrTest, FloatSaveGamma)
{
    THdrImage img(2, 1);
    // Fields run blue, green, red, alpha, so green is negative and red is above 1.
    img.Pixel(0, 0) = {0.5f, -0.5f, 2.0f, 1};
    img.Pixel(1, 0) = {0.25f, 0, 1, 1};
    // An 8-bit image is raised to the power 2.2; float data is written as it is, negatives cut to 0.
    for (uint8_t state : {uint8_t(0), uint8_t(1)}) {
        TFreeExtraData extra;
        extra.HdrState = state;
        const std::string name = Dir.File(state ? "float.exr" : "bytes.exr");
        ASSERT_TRUE(SaveImageFile(&img, name, extra));
        THdrImage back;
        TFreeExtraData loaded;
        ASSERT_TRUE(LoadImageFile(&back, name, loaded));
        // State 0 marks 8-bit data, raised to 2.2 on a float save, so red 2.0 becomes about 4.59;
        // state 1 is written as it is.
        const float e = state ? 1.0f : 2.2f;
        EXPECT_NEAR(back.Pixel(0, 0).Blue, std::pow(0.5f, e), 1e-6f);
        EXPECT_EQ(back.Pixel(0, 0).Green, 0.0f);
        EXPECT_NEAR(back.Pixel(0, 0).Red, std::pow(2.0f, e), 1e-5f);
    }
}

TEST_F(FreeHdrTest, OpenExrKeepsEveryBitOfAFloatImage)
{
    // Random bit patterns over every finite exponent (denormals and values
    // near the largest float included), with their signs, and in alpha.
    THdrImage img(61, 37);
    uint32_t seed = 99;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    // Random 32-bit patterns with every exponent bit set are redrawn, so no infinity or NaN is
    // saved.
    const auto randomFloat = [&] {
        uint32_t bits;
        do
            bits = next() ^ (next() << 13);
        while ((bits & 0x7F800000u) == 0x7F800000u); // no infinity, no NaN
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    };
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            img.Pixel(x, y) = {randomFloat(), randomFloat(), randomFloat(), randomFloat()};
    // The largest finite float, the smallest denormal and a denormal just below the smallest
    // normal probe both ends of the range.
    img.Pixel(0, 0) = {3.4028235e38f, 1.4e-45f, 1.1754942e-38f, 0.5f};
    TFreeExtraData extra;
    extra.HdrState = 1;
    extra.Alpha = true;
    const std::string name = Dir.File("bits.exr");
    ASSERT_TRUE(SaveImageFile(&img, name, extra)) << extra.Error;
    THdrImage back;
    TFreeExtraData loaded;
    ASSERT_TRUE(LoadImageFile(&back, name, loaded));
    ASSERT_EQ(back.Width(), img.Width());
    ASSERT_EQ(back.Height(), img.Height());
    const auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    };
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            // Any colour not above zero, negative zero included, must come back as all-zero bits;
            // positive values keep every bit.
            const TPixelHdr &a = img.Pixel(x, y), &b = back.Pixel(x, y);
            // Colours below 0 become 0; alpha is written as it is.
            for (const auto &[before, after] :
                 {std::pair{a.Blue, b.Blue}, std::pair{a.Green, b.Green}, std::pair{a.Red, b.Red}})
                ASSERT_EQ(bits(after), before > 0 ? bits(before) : 0u) << x << "," << y << ": " << before;
            ASSERT_EQ(bits(b.Alpha), bits(a.Alpha)) << x << "," << y;
        }
}

TEST_F(FreeHdrTest, NonAsciiFileNames)
{
    THdrImage img(3, 3);
    img.FillRect(WholeRect, {0, 0, 1, 1});
    // A UTF-8 name with accented letters, a dash and CJK characters exercises path handling in
    // save, check and load.
    const std::string name = Dir.File("Ünïcødé – 写真.png");
    TFreeExtraData extra;
    ASSERT_TRUE(SaveImageFile(&img, name, extra));
    EXPECT_TRUE(IsReadableImage(name));
    THdrImage back;
    TFreeExtraData loaded;
    ASSERT_TRUE(LoadImageFile(&back, name, loaded));
    EXPECT_EQ(back.Pixel(2, 2).Red, 1.0f);
}

TEST_F(FreeHdrTest, FailedSaveLeavesTheOldFileIntact)
{
    const std::string name = Dir.File("keep.png");
    WriteBytes(name, "original bytes");
    THdrImage img(2, 2);
    TFreeExtraData extra;
    extra.Format = 99; // no writer for this format
    EXPECT_FALSE(SaveImageFile(&img, name, extra));
    EXPECT_FALSE(extra.Error.empty());
    EXPECT_EQ(ReadBytes(name), "original bytes");
    EXPECT_EQ(Dir.Names(), std::vector<std::string>{"keep.png"}); // no temporary file left

    if (geteuid() != 0) { // root writes anywhere
        // Mode 0555 forbids creating the temporary in the folder, so the save fails before
        // writing.
        chmod(Dir.Path().c_str(), 0555);
        TFreeExtraData e2;
        EXPECT_FALSE(SaveImageFile(&img, name, e2));
        EXPECT_NE(e2.Error.find("cannot create"), std::string::npos);
        chmod(Dir.Path().c_str(), 0755);
        EXPECT_EQ(ReadBytes(name), "original bytes");
    }
    // The write succeeds but the rename cannot happen (the target is a
    // folder): the temporary file goes and the folder stays.
    const std::string folder = Dir.File("folder.png");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    WriteBytes(folder + "/inside.txt", "kept");
    TFreeExtraData e4;
    EXPECT_FALSE(SaveImageFile(&img, folder, e4));
    EXPECT_NE(e4.Error.find("cannot replace"), std::string::npos) << e4.Error;
    EXPECT_EQ(ReadBytes(folder + "/inside.txt"), "kept");
    // Only keep.png and the folder remain, so no temporary was left.
    EXPECT_EQ(Dir.Names().size(), 2u);
    std::filesystem::remove_all(folder);

    // A successful save replaces the file and keeps its permissions.
    chmod(name.c_str(), 0640);
    // The 0640 mode set just before must survive the replacement.
    TFreeExtraData e3;
    ASSERT_TRUE(SaveImageFile(&img, name, e3));
    struct stat st {};
    stat(name.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_NE(ReadBytes(name), "original bytes");
    EXPECT_EQ(Dir.Names().size(), 1u);
}

TEST_F(FreeHdrTest, DamagedAndHostileFilesFailCleanly)
{
    // Each file has a bad checksum, is truncated, short or empty, carries an oversized header, or
    // is missing; each must fail with an error and an empty image.
    const char *files[] = {"damaged/pngsuite_xhdn0g08_bad_IHDR_crc.png",
                           "damaged/pillow_truncated_image.png",
                           "damaged/bmpsuite_b_shortfile.bmp",
                           "damaged/empty.png",
                           "damaged/openexr_Damaged_memory_allocation_error_2_truncated.exr",
                           "damaged/oiio_hdr_bomb-40000.hdr",
                           "missing-file.png"};
    for (const char *f : files) {
        THdrImage img;
        TFreeExtraData extra;
        EXPECT_FALSE(LoadImageFile(&img, TestData(f), extra)) << f;
        EXPECT_TRUE(img.IsEmpty()) << f;
        EXPECT_FALSE(extra.Error.empty()) << f;
    }
    THdrImage img;
    TFreeExtraData bomb;
    LoadImageFile(&img, TestData("damaged/oiio_hdr_bomb-40000.hdr"), bomb);
    // The error names the refused dimensions.
    EXPECT_NE(bomb.Error.find("40000 x 40000"), std::string::npos) << bomb.Error;
    TFreeExtraData tall;
    LoadImageFile(&img, TestData("damaged/openexr_Damaged_memory_allocation_error_2_truncated.exr"), tall);
    EXPECT_NE(tall.Error.find("65535"), std::string::npos) << tall.Error;
    // A looping directory chain still reads its one image.
    TFreeExtraData loop;
    EXPECT_TRUE(LoadImageFile(&img, TestData("damaged/libtiff_test_ifd_loop_to_self.tif"), loop));
}

TEST_F(FreeHdrTest, ExtensionCheckRecordsTheRealFormat)
{
    const std::string name = Dir.File("photo.jpg");
    // PNG bytes under a .jpg name load by their content, and the real format is recorded along
    // with a message.
    WriteBytes(name, ReadBytes(TestData("pngsuite_basn2c08_rgb8.png")));
    THdrImage img;
    TFreeExtraData extra;
    ASSERT_TRUE(LoadImageFile(&img, name, extra));
    EXPECT_EQ(extra.Format, fi::FIF_PNG);
    EXPECT_EQ(PendingMessage(), "File format does not check with file extention.\rCorrect image format is \"" +
                                    DescribeFormat(fi::FIF_PNG) + "\"");
    // Unknown extension: no message.
    PendingMessage().clear();
    const std::string odd = Dir.File("photo.xyz");
    WriteBytes(odd, ReadBytes(TestData("pngsuite_basn2c08_rgb8.png")));
    ASSERT_TRUE(LoadImageFile(&img, odd, extra));
    EXPECT_TRUE(PendingMessage().empty());
    // Switched off: no message either.
    CheckFileExtension = false;
    ASSERT_TRUE(LoadImageFile(&img, name, extra));
    EXPECT_TRUE(PendingMessage().empty());
    CheckFileExtension = true;
}

TEST_F(FreeHdrTest, JpegLoadsWithExifRotation)
{
    THdrImage img;
    TFreeExtraData extra;
    ASSERT_TRUE(LoadImageFile(&img, TestData("recurser_Landscape_6_orientation6.jpg"), extra));
    // The flag records that EXIF rotation was applied; orientation 6 turns the stored image to
    // landscape.
    EXPECT_EQ(extra.Flags, fi::JPEG_EXIFROTATE);
    EXPECT_EQ(img.Width(), 1800); // stored 1200 x 1800, shown landscape
    EXPECT_EQ(img.Height(), 1200);
}

TEST(FormatMasks, MatchingIsExactPerMask)
{
    // Masks match only whole extensions, with or without the star, and case-sensitively.
    EXPECT_TRUE(MaskListContains(".jpg", "*.jpg;*.jpeg;*.jpe"));
    EXPECT_TRUE(MaskListContains("*.jpe", "*.jpg;*.jpeg;*.jpe"));
    EXPECT_FALSE(MaskListContains(".jp", "*.jpg;*.jpeg;*.jpe"));
    EXPECT_FALSE(MaskListContains(".JPG", "*.jpg"));
    // The index counts description and mask pairs from 1, so the TIFF pair is 3 and an absent
    // extension gives 0.
    EXPECT_EQ(FilterIndexOf(".tif", "Bitmap|*.bmp|JPEG|*.jpg|TIFF|*.tif;*.tiff"), 3);
    EXPECT_EQ(FilterIndexOf(".gif", "Bitmap|*.bmp"), 0);
    // The quoted description counts as one, so PNG is the second pair.
    EXPECT_EQ(FilterIndexOf(".png", "\"A|B\"|*.x|PNG|*.png"), 2); // quoted bar does not split
    // Only the dot in the last path segment counts, and the extension is lowered.
    EXPECT_EQ(LowerExtension("/a.b/Photo.JPG"), ".jpg");
    EXPECT_EQ(LowerExtension("/a.b/noext"), "");
    EXPECT_EQ(ChangeExtension("/a.b/pic", ".png"), "/a.b/pic.png");
    // An existing extension is replaced; a missing one is appended.
    EXPECT_EQ(ChangeExtension("/x/pic.tif", ".png"), "/x/pic.png");
}
