// Loads and saves through the image-library worker: the same results as in
// this process, and every way the worker can fail seen from the caller.
#include "io/IoWorker.h"
#include "io/FileFormats.h"
#include "io/FreeHdr.h"
#include "io/ImageDocument.h"
#include "io/IoProtocol.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr const char *FaultVariable = "LUMINI_IO_WORKER_FAULT";

// The editor's executable, which serves as the worker; empty in a build
// without it.
#ifdef LUMINI_EXE
constexpr const char *Program = LUMINI_EXE;
#else
constexpr const char *Program = "";
#endif

struct IoWorkerTest : ::testing::Test {
    static void SetUpTestSuite() { InitImageLibrary(); }
    void SetUp() override
    {
        if (!*Program)
            GTEST_SKIP() << "the program is not built";
        if (!IsLibraryLoaded())
            GTEST_SKIP() << "the image library is not installed";
        SetIoWorkerProgram(Program);
        PendingMessage().clear();
        CheckFileExtension = true;
    }
    void TearDown() override
    {
        SetIoWorkerProgram({});
        SetIoWorkerTimeLimit(DefaultIoWorkerTimeLimit);
        SetIoWorkerHeaderTimeLimit(DefaultIoWorkerHeaderTimeLimit);
        unsetenv(FaultVariable);
    }

    struct TLoad {
        bool Ok;
        THdrImage Image;
        TFreeExtraData Extra;
        std::string Pending;
    };
    // One load through the worker (or in this process when `worker` is off).
    static TLoad Load(const std::string &name, bool worker)
    {
        const std::string program = IoWorkerProgram();
        if (!worker)
            SetIoWorkerProgram({});
        TLoad r;
        PendingMessage().clear();
        r.Ok = LoadImageFile(&r.Image, name, r.Extra);
        r.Pending = PendingMessage();
        SetIoWorkerProgram(program);
        return r;
    }
    static bool SameRows(const THdrImage &a, const THdrImage &b)
    {
        if (a.Width() != b.Width() || a.Height() != b.Height())
            return false;
        for (int y = 0; y < a.Height(); ++y)
            if (std::memcmp(a.Row(y), b.Row(y), size_t(a.Width()) * sizeof(TPixelHdr)) != 0)
                return false;
        return true;
    }
    // Tags equal; a save writes the clock's date into its tags.
    static void ExpectSameTags(const TMetadata &a, const TMetadata &b, bool saved = false)
    {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(a[i].Key);
            EXPECT_EQ(a[i].Model, b[i].Model);
            EXPECT_EQ(a[i].Key, b[i].Key);
            EXPECT_EQ(a[i].ID, b[i].ID);
            EXPECT_EQ(a[i].TagType, b[i].TagType);
            EXPECT_EQ(a[i].Count, b[i].Count);
            if (!saved || (a[i].ID != 306 && a[i].Model != mdExifRaw)) {
                EXPECT_EQ(a[i].Value, b[i].Value);
            }
        }
    }
    // A gradient with values outside 0..1 and partial transparency.
    static THdrImage Gradient(int w, int h)
    {
        THdrImage img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.Pixel(x, y) = {float(x) / float(w), float(y) / float(h), 1.5f * float(x + y) / float(w + h),
                                   float((x * 7 + y) % 256) / 255.0f};
        return img;
    }
    TTempDir Dir;
};

} // namespace

TEST_F(IoWorkerTest, LoadsGiveWhatTheLibraryGivesInProcess)
{
    // Files of every pixel type, a mismatched extension, JPEG rotation and
    // metadata, and images whose rows fill several strips of the ring
    // (a partial last one) or need the smallest strips (very wide).
    const std::string jpeg = Dir.File("tagged.jpg"), mismatch = Dir.File("photo.jpg");
    TImageDocument tagged;
    tagged.Image = Gradient(300, 200);
    tagged.Resolution = 150;
    EnsureExif(tagged.Metadata, 300, 200, 150, 150);
    SetComment(tagged.Metadata, CreatedWithComment);
    ASSERT_TRUE(SaveDocument(&tagged, jpeg, true)) << LastError();
    WriteBytes(mismatch, ReadBytes(TestData("pngsuite_basn2c08_rgb8.png")));
    TFreeExtraData deep;
    deep.Alpha = true;
    deep.HdrState = 1;
    const THdrImage tall = Gradient(1500, 1000), wide = Gradient(40000, 5);
    SetIoWorkerProgram({});
    ASSERT_TRUE(SaveImageFile(&tall, Dir.File("tall.exr"), deep));
    ASSERT_TRUE(SaveImageFile(&wide, Dir.File("wide.png"), deep));
    SetIoWorkerProgram(Program);
    for (const std::string &name :
         {TestData("pngsuite_basn6a08_rgba8.png"), TestData("pngsuite_basn6a16_rgba16.png"),
          TestData("pngsuite_tbbn3p08_palette8_trns.png"), TestData("bmpsuite_g_pal8.bmp"),
          TestData("libtiff_rgb-3c-16b.tiff"), TestData("openexr_BrightRings_half_over1000.exr"),
          TestData("oiio_grid-small_half_rgba_neg_gt1.exr"), TestData("recurser_Landscape_6_orientation6.jpg"), jpeg,
          mismatch, Dir.File("tall.exr"), Dir.File("wide.png")}) {
        SCOPED_TRACE(name);
        const TLoad here = Load(name, false), there = Load(name, true);
        ASSERT_TRUE(here.Ok) << here.Extra.Error;
        ASSERT_TRUE(there.Ok) << there.Extra.Error;
        EXPECT_TRUE(SameRows(here.Image, there.Image));
        EXPECT_EQ(here.Extra.Format, there.Extra.Format);
        EXPECT_EQ(here.Extra.Flags, there.Extra.Flags);
        EXPECT_EQ(here.Extra.Alpha, there.Extra.Alpha);
        EXPECT_EQ(here.Extra.ResolutionX, there.Extra.ResolutionX);
        EXPECT_EQ(here.Extra.ResolutionY, there.Extra.ResolutionY);
        EXPECT_EQ(here.Extra.HdrState, there.Extra.HdrState);
        ExpectSameTags(here.Extra.Metadata, there.Extra.Metadata);
        EXPECT_EQ(here.Pending, there.Pending);
    }
    const TLoad withTags = Load(jpeg, true);
    EXPECT_EQ(GetComment(withTags.Extra.Metadata), CreatedWithComment);
    EXPECT_EQ(withTags.Extra.ResolutionX, 150.0f);
    EXPECT_FALSE(Load(mismatch, true).Pending.empty());
}

TEST_F(IoWorkerTest, DamagedFilesFailWithTheSameReasons)
{
    for (const char *f : {"damaged/pillow_truncated_image.png", "damaged/empty.png", "damaged/oiio_hdr_bomb-40000.hdr",
                          "damaged/openexr_Damaged_memory_allocation_error_2_truncated.exr",
                          "pngsuite_basn0g16_grey16.png", "missing-file.png"}) {
        SCOPED_TRACE(f);
        const TLoad here = Load(TestData(f), false), there = Load(TestData(f), true);
        EXPECT_FALSE(there.Ok);
        EXPECT_TRUE(there.Image.IsEmpty());
        EXPECT_EQ(here.Extra.Error, there.Extra.Error);
    }
}

TEST_F(IoWorkerTest, SavesWriteWhatTheLibraryWritesInProcess)
{
    const THdrImage img = Gradient(700, 300);
    struct {
        const char *Name;
        bool Alpha;
        uint8_t HdrState;
    } cases[] = {{"a.png", true, 0}, {"a.jpg", false, 0}, {"a.tif", true, 0},  {"a.bmp", false, 0},
                 {"a.exr", true, 1}, {"b.exr", false, 0}, {"a.hdr", false, 1}, {"çà-été.png", false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TFreeExtraData here, there;
        for (TFreeExtraData *e : {&here, &there}) {
            e->Alpha = c.Alpha;
            e->HdrState = c.HdrState;
            CreateExifMain(e->Metadata, 96, 96);
        }
        SetIoWorkerProgram({});
        ASSERT_TRUE(SaveImageFile(&img, Dir.File(std::string("here-") + c.Name), here)) << here.Error;
        SetIoWorkerProgram(Program);
        ASSERT_TRUE(SaveImageFile(&img, Dir.File(std::string("there-") + c.Name), there)) << there.Error;
        EXPECT_EQ(here.Format, there.Format);
        EXPECT_EQ(here.Gamma, there.Gamma);
        ExpectSameTags(here.Metadata, there.Metadata, true);
        const TLoad a = Load(Dir.File(std::string("here-") + c.Name), false);
        const TLoad b = Load(Dir.File(std::string("there-") + c.Name), false);
        ASSERT_TRUE(a.Ok && b.Ok);
        EXPECT_TRUE(SameRows(a.Image, b.Image));
    }
}

TEST_F(IoWorkerTest, EveryWayTheWorkerFailsFailsTheCallAndNothingElse)
{
    const std::string png = TestData("pngsuite_basn2c08_rgb8.png");
    const std::string target = Dir.File("keep.png");
    const THdrImage img = Gradient(64, 3000); // several strips
    struct {
        const char *Fault, *Detail;
    } cases[] = {{"crash", "signal 11"},
                 {"hang", "no answer within 1 second"},
                 {"exit", "ended without an answer"},
                 {"truncate", "ended without an answer"},
                 {"overrun", "damaged answer"},
                 {"flood", "damaged answer"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Fault);
        // Only the hang waits for the limit; a worker that starts slowly on
        // a loaded machine must not pass for a hanging one.
        const bool hang = std::string(c.Fault) == "hang";
        SetIoWorkerTimeLimit(hang ? std::chrono::milliseconds(1000) : DefaultIoWorkerTimeLimit);
        WriteBytes(target, "original bytes");
        setenv(FaultVariable, (std::string("load:") + c.Fault).c_str(), 1);
        TLoad failed = Load(png, true);
        EXPECT_FALSE(failed.Ok);
        EXPECT_TRUE(failed.Image.IsEmpty());
        EXPECT_EQ(failed.Extra.Error.rfind("the image library crashed", 0), 0u) << failed.Extra.Error;
        EXPECT_NE(failed.Extra.Error.find(c.Detail), std::string::npos) << failed.Extra.Error;
        EXPECT_EQ(failed.Extra.Format, -1); // left as it was
        // A save fails too, leaves the old file as it was and no temporary.
        setenv(FaultVariable, (std::string("save:") + c.Fault).c_str(), 1);
        TFreeExtraData save;
        EXPECT_FALSE(SaveImageFile(&img, target, save));
        EXPECT_NE(save.Error.find("the image library crashed"), std::string::npos) << save.Error;
        EXPECT_EQ(ReadBytes(target), "original bytes");
        EXPECT_EQ(Dir.Names(), std::vector<std::string>{"keep.png"});
        // The document layer reports it as any failed load or save.
        TImageDocument doc;
        setenv(FaultVariable, c.Fault, 1);
        EXPECT_FALSE(LoadDocument(doc, png, true));
        EXPECT_EQ(PendingMessage(), "Unable to load image \"" + png + "\"");
        EXPECT_NE(LastError().find("the image library crashed"), std::string::npos);
        // And the next call works.
        unsetenv(FaultVariable);
        SetIoWorkerTimeLimit(DefaultIoWorkerTimeLimit);
        EXPECT_TRUE(Load(png, true).Ok);
        EXPECT_TRUE(SaveImageFile(&img, target, save)) << save.Error;
        std::remove(target.c_str());
    }
}

TEST_F(IoWorkerTest, FormatDetectionThatFailsLetsTheLoadReport)
{
    const std::string png = TestData("pngsuite_basn2c08_rgb8.png");
    setenv(FaultVariable, "probe:crash", 1);
    EXPECT_TRUE(IsReadableImage(png));
    EXPECT_TRUE(IsReadableImage(Dir.File("notes.txt")));
    unsetenv(FaultVariable);
    WriteBytes(Dir.File("notes.txt"), "plain text");
    EXPECT_FALSE(IsReadableImage(Dir.File("notes.txt")));
    EXPECT_TRUE(IsReadableImage(png));

    SetIoWorkerProgram(Dir.File("no-such-program"));
    EXPECT_TRUE(IsReadableImage(png));
    const TLoad missing = Load(png, true);
    EXPECT_FALSE(missing.Ok);
    EXPECT_NE(missing.Extra.Error.find("cannot start the image library's worker"), std::string::npos);
}

// Files that crash the library itself: the datawindow OpenEXR file kills
// it in every build; the TIFF reads freed memory inside the library, which
// only the sanitizers turn into a crash.
TEST_F(IoWorkerTest, FilesThatCrashTheLibraryFailCleanly)
{
    const TLoad exr = Load(TestData("oiio_composite_a_float32_rgba_datawindow.exr"), true);
    EXPECT_FALSE(exr.Ok);
    EXPECT_EQ(exr.Extra.Error.rfind("the image library crashed", 0), 0u) << exr.Extra.Error;
    const TLoad tiff = Load(TestData("pillow_tiff_16bit_RGBa_assocalpha_lzw_icc.tiff"), true);
#ifdef __SANITIZE_ADDRESS__
    EXPECT_FALSE(tiff.Ok);
    EXPECT_EQ(tiff.Extra.Error.rfind("the image library crashed", 0), 0u) << tiff.Extra.Error;
#else
    EXPECT_TRUE(tiff.Ok || tiff.Extra.Error.rfind("the image library crashed", 0) == 0) << tiff.Extra.Error;
#endif
    EXPECT_TRUE(Load(TestData("pngsuite_basn2c08_rgb8.png"), true).Ok);
}

// OpenEXR files whose header was cut short make the library read for
// minutes; the header's own limit fails them early, while the pixels of a
// file whose header was read keep the call's whole limit.
TEST_F(IoWorkerTest, AHeaderThatCannotBeReadFailsWithinTheHeaderLimit)
{
    SetIoWorkerHeaderTimeLimit(std::chrono::seconds(2));
    const std::string exr = ReadBytes(TestData("openexr_BrightRings_half_over1000.exr"));
    // Inside the channel list, inside the data window, and just before the
    // header's end (312 bytes).
    for (const size_t cut : {60, 115, 307}) {
        SCOPED_TRACE(cut);
        const std::string name = Dir.File("cut.exr");
        WriteBytes(name, exr.substr(0, cut));
        const TLoad load = Load(name, true);
        EXPECT_FALSE(load.Ok);
        EXPECT_TRUE(load.Extra.Error == "the image library could not read it" ||
                    load.Extra.Error == "the image library crashed (the file's header was not read within 2 seconds)")
            << load.Extra.Error;
    }
    setenv(FaultVariable, "load:slowheader", 1);
    const TLoad stuck = Load(TestData("pngsuite_basn2c08_rgb8.png"), true);
    EXPECT_EQ(stuck.Extra.Error, "the image library crashed (the file's header was not read within 2 seconds)");
    unsetenv(FaultVariable);
    // Once the header is read, the call's whole limit applies (the header's
    // limit is generous here, for a slow start on a loaded machine).
    SetIoWorkerHeaderTimeLimit(std::chrono::seconds(10));
    SetIoWorkerTimeLimit(std::chrono::seconds(15));
    setenv(FaultVariable, "load:hang", 1);
    EXPECT_EQ(Load(TestData("pngsuite_basn2c08_rgb8.png"), true).Extra.Error,
              "the image library crashed (no answer within 15 seconds)");
}

TEST(IoProtocol, MetadataListsRoundTripAndDamagedOnesAreRefused)
{
    using namespace io_protocol;
    TMetadata list;
    AddAsciiTag(list, mdComments, "Comment", 0, "hello");
    AddRationalTag(list, mdExifMain, "", 282, 300);
    AddUndefinedTag(list, mdExifRaw, "ExifRaw", 0, TFreeTagData(1000, 7));
    std::string bytes;
    ASSERT_TRUE(EncodeMetadata(list, bytes));
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
    TMetadata back;
    ASSERT_TRUE(DecodeMetadata(p, bytes.size(), back));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].Key, "Comment");
    EXPECT_EQ(back[1].ID, 282);
    EXPECT_EQ(back[2].Value, TFreeTagData(1000, 7));
    EXPECT_TRUE(DecodeMetadata(p, 0, back));
    EXPECT_TRUE(back.empty());

    back = list;
    EXPECT_FALSE(DecodeMetadata(p, bytes.size() - 1, back)); // value cut short
    EXPECT_FALSE(DecodeMetadata(p, 10, back));               // half a tag head
    std::string longKey = bytes;
    const uint32_t huge = 0xffffff00u;
    std::memcpy(longKey.data() + 14, &huge, 4); // key length past the end
    EXPECT_FALSE(DecodeMetadata(reinterpret_cast<const uint8_t *>(longKey.data()), longKey.size(), back));
    std::string longValue = bytes;
    std::memcpy(longValue.data() + 18, &huge, 4); // value length past the end
    EXPECT_FALSE(DecodeMetadata(reinterpret_cast<const uint8_t *>(longValue.data()), longValue.size(), back));
    EXPECT_FALSE(DecodeMetadata(p, MaxMetadataBytes + 1, back)); // over the limit, before reading
    EXPECT_EQ(back.size(), 3u);                                  // untouched by every refusal
    EXPECT_EQ(back[0].Key, "Comment");

    TMetadata many(MaxMetadataTags + 1);
    EXPECT_FALSE(EncodeMetadata(many, bytes));
}
