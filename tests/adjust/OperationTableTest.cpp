// The operation table: every row runs in the one form and keeps its rules,
// the records' declared ranges are enforced, failures say why.
#include "app/headless/Operations.h"

#include "AdjustTestUtil.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace adjust_test;

namespace {

// Values inside 0..1, where every operation changes something.
std::unique_ptr<THdrImage> Tame()
{
    // 17 x 11 pixels, so the test area in EverySampleChangesThePictureWithinItsRules clips inside
    // both dimensions and leaves untouched pixels on each side.
    return MakeRandom(17, 11, 0.05f, 0.95f, 21);
}

bool ChangesOnlyTheDocument(const TOperation &op)
{
    // Only resolution records count as leaving the pixels alone; for those the test checks the
    // document's resolution instead.
    return std::holds_alternative<TResolutionParams>(op.Default);
}

// Rows that may change alpha: the ones that move or replace whole pixels.
bool MayChangeAlpha(const TOperation &op)
{
    return op.Geometry;
}

} // namespace

TEST(OperationTable, IdentifiersAreUniqueAndFound)
{
    std::set<std::string> ids;
    for (const TOperation &op : Operations()) {
        EXPECT_TRUE(ids.insert(op.Id).second) << op.Id;
        // FindOperation returns a pointer into the table itself, so addresses can be compared.
        EXPECT_EQ(FindOperation(op.Id), &op);
        // Default and Sample hold the same variant alternative, so each row's records are of its
        // own parameter type.
        EXPECT_EQ(op.Default.index(), op.Sample.index()) << op.Id;
    }
    EXPECT_EQ(FindOperation("nothing"), nullptr);
    // OperationOf finds the row by parameter type, giving the same row as a lookup by identifier.
    EXPECT_EQ(&OperationOf<TGaussBlurParams>(), FindOperation("gaussianblur"));
}

TEST(OperationTable, CaptionsKindsAndGeometryOfTheCommands)
{
    struct TCase {
        const char *Id, *Caption;
        TUndoKind Kind;
        bool Geometry;
    };
    // The menu texts, typos included, and the undo kinds of their commands.
    const TCase cases[] = {
        {"flipvertical", "Flip vertcal", ukWholeImage, true},
        {"rotate90cw", "Rotate 90\u00b0 cw", ukWholeImage, true},
        {"crop", "Crop", ukWholeImage, true},
        {"resize", "Image size", ukWholeImage, true},
        {"scurve", "Contrast exponential (S curve)", ukArea, false},
        {"luminosity", "Brightness / Color balance", ukArea, false},
        {"gaussianblur", "Gaussian blur", ukArea, false},
        {"tonemap", "Tone mapping", ukToneMapping, false},
    };
    for (const TCase &c : cases) {
        const TOperation *op = FindOperation(c.Id);
        ASSERT_NE(op, nullptr) << c.Id;
        EXPECT_STREQ(op->Caption, c.Caption);
        EXPECT_EQ(op->UndoKind, c.Kind) << c.Id;
        EXPECT_EQ(op->Geometry, c.Geometry) << c.Id;
    }
}

TEST(OperationTable, EverySampleChangesThePictureWithinItsRules)
{
    // The area reaches past the left and bottom edges: clipped it is columns
    // 0..11, rows 3..10.
    const TRect area{-5, 3, 12, 40};
    // Each sample record must already lie within its declared ranges before it is run.
    for (const TOperation &op : Operations()) {
        EXPECT_TRUE(std::visit([](const auto &r) { return WithinRanges(r); }, op.Sample)) << op.Id;
        TImageDocument doc;
        doc.Image.Assign(Tame().get());
        const auto before = Copy(doc.Image);
        // Clearing first means the message shown on failure belongs to this run.
        ClearLastError();
        ASSERT_TRUE(RunOperation(op, doc, area, op.Sample)) << op.Id << ": " << LastError();
        if (ChangesOnlyTheDocument(op)) {
            EXPECT_TRUE(SameImage(doc.Image, *before)) << op.Id;
            EXPECT_EQ(doc.Resolution, 300) << op.Id;
            continue;
        }
        EXPECT_FALSE(SameImage(doc.Image, *before)) << op.Id << " changed nothing";
        // Geometry rows may change the size or move pixels, so the pixel-by-pixel comparison with
        // the old image cannot apply.
        if (op.Geometry)
            continue;
        for (int y = 0; y < before->Height(); ++y)
            for (int x = 0; x < before->Width(); ++x) {
                const TPixelHdr &p = doc.Image.Pixel(x, y), &q = before->Pixel(x, y);
                // The clipped area is columns 0..11 and rows 3..10, so x >= 12 or y < 3 lies
                // outside it and must keep its exact bits.
                if (x >= 12 || y < 3) {
                    ASSERT_TRUE(SameBits(p, q)) << op.Id << " touched " << x << "," << y;
                }
                if (!MayChangeAlpha(op)) {
                    // memcmp compares the alpha bit for bit, so even a NaN payload or the sign of
                    // a zero counts as a change.
                    ASSERT_EQ(std::memcmp(&p.Alpha, &q.Alpha, sizeof(float)), 0) << op.Id << " alpha at " << x;
                }
            }
    }
}

TEST(OperationTable, EmptyImagesAreLeftAloneAndEmptyAreasChangeNothing)
{
    for (const TOperation &op : Operations()) {
        THdrImage empty;
        // An empty image must run without error and stay empty, for every row including geometry
        // ones.
        EXPECT_TRUE(RunOperation(op, empty, WholeRect, op.Sample)) << op.Id;
        EXPECT_TRUE(empty.IsEmpty()) << op.Id;
        // Flips are the only geometry rows that go on to the empty-area check.
        if (op.Geometry && !std::holds_alternative<TFlipParams>(op.Sample))
            continue;
        auto image = Tame();
        const auto before = Copy(*image);
        // {5, 5, 5, 9} has no width, {30, 0, 40, 5} lies beyond the 17-pixel width, and {8, 6, 2,
        // 9} is reversed. Each must succeed and change nothing.
        for (const TRect &r : {TRect{5, 5, 5, 9}, TRect{30, 0, 40, 5}, TRect{8, 6, 2, 9}})
            EXPECT_TRUE(RunOperation(op, *image, r, op.Sample)) << op.Id;
        EXPECT_TRUE(SameImage(*image, *before)) << op.Id;
    }
}

TEST(OperationTable, DefaultRecordsRunAndNeutralOnesChangeNothing)
{
    for (const TOperation &op : Operations()) {
        auto image = Tame();
        const auto before = Copy(*image);
        ASSERT_TRUE(RunOperation(op, *image, WholeRect, op.Default)) << op.Id << ": " << LastError();
        // Default records must all run, and those CanApply rejects must leave the image as it was.
        if (!CanApply(op.Default)) {
            EXPECT_TRUE(SameImage(*image, *before)) << op.Id;
        }
    }
}

TEST(OperationTable, ARecordOfAnotherOperationIsRefused)
{
    auto image = Tame();
    const auto before = Copy(*image);
    ClearLastError();
    // A blur record given to the negative row fails, the error names the operation, and the image
    // is left as it was.
    EXPECT_FALSE(RunOperation(*FindOperation("negative"), *image, WholeRect, TBlurParams{}));
    EXPECT_NE(LastError().find("Negative"), std::string::npos) << LastError();
    EXPECT_TRUE(SameImage(*image, *before));
}

TEST(DeclaredRanges, ApplyWorksOnTheRecordBroughtIntoItsRanges)
{
    // Each pair: a record outside its declared ranges and the same record
    // with those fields at the nearest limit, written out by hand.
    const auto same = [](auto outside, auto limited) {
        auto a = Tame(), b = Tame();
        EXPECT_TRUE(Apply(*a, WholeRect, outside));
        EXPECT_TRUE(Apply(*b, WholeRect, limited));
        return SameImage(*a, *b);
    };
    // Each same() call compares an out-of-range record against the clamped one: 80 and 3 behave as
    // 50 and 1.
    EXPECT_TRUE(same(TGaussBlurParams{{80, 3, false}}, TGaussBlurParams{{50, 1, false}}));
    EXPECT_TRUE(same(TBlurParams{-2, false}, TBlurParams{0.1f, false}));
    EXPECT_TRUE(same(TLuminosityParams{300, 0, 0, 0}, TLuminosityParams{100, 0, 0, 0}));
    EXPECT_TRUE(same(THueParams{-400, 0, 0, 0}, THueParams{-180, 0, 0, 0}));
    // 9 is brought down to 5 and 0.1 up to 0.2.
    EXPECT_TRUE(same(TGammaParams{9, 1, 1, 0.1f}, TGammaParams{5, 1, 1, 0.2f}));
    EXPECT_TRUE(same(TMicroDetailsParams{3, 1.5f, false}, TMicroDetailsParams{3, 1, false}));
    TToneMapParams wild;
    wild.Exposure = 20;
    wild.Offset = -3;
    // Mode 9 is outside the enum and behaves as tmJimAndRichard.
    wild.Mode = TToneMapMode(9);
    TToneMapParams limited;
    limited.Exposure = 8;
    limited.Offset = -0.5f;
    limited.Mode = tmJimAndRichard;
    EXPECT_TRUE(same(wild, limited));
    // Contrast and the colour balance of "Brightness / Color balance" take
    // any percentage (the batch passes them unlimited).
    EXPECT_FALSE(same(TContrastParams{300, 0, 0, 0}, TContrastParams{100, 0, 0, 0}));
}

TEST(DeclaredRanges, ClampAndWithin)
{
    const TDenoiseParams wild{9, -1, 2, 40, false, false, false};
    EXPECT_FALSE(WithinRanges(wild));
    const TDenoiseParams p = ClampToRanges(wild);
    // 9 → 4, -1 → 0, 2 → 1, 40 → 10.
    EXPECT_EQ(p.NoiseSize, 4);
    EXPECT_EQ(p.Luminance, 0);
    EXPECT_EQ(p.Chrominance, 1);
    EXPECT_EQ(p.Details, 10);
    EXPECT_TRUE(WithinRanges(p));
    EXPECT_TRUE(WithinRanges(TDenoiseParams{}));
}

TEST(DocumentOperations, AlphaResolutionAndBackgroundRules)
{
    TImageDocument doc;
    doc.Image.SetSizeFill(6, 4, {0.5f, 0.5f, 0.5f, 0.25f});
    doc.AlphaEnabled = true;
    // Disabling alpha also writes 1 into every pixel's alpha.
    ASSERT_TRUE(Apply(doc, WholeRect, TDisableAlphaParams{}));
    EXPECT_FALSE(doc.AlphaEnabled);
    EXPECT_EQ(doc.Image.Pixel(3, 2).Alpha, 1);

    doc.Resolution = 72;
    // A third field of 0 leaves the document's resolution as it was.
    ASSERT_TRUE(Apply(doc, WholeRect, TResizeParams{12, 8, 0, ipNearest}));
    EXPECT_EQ(doc.Resolution, 72); // 0: the document keeps its resolution
    // The third field is read in thousandths: 150500 gives 150.5.
    ASSERT_TRUE(Apply(doc, WholeRect, TResizeParams{12, 8, 150500, ipNearest}));
    EXPECT_EQ(doc.Image.Width(), 12);
    EXPECT_FLOAT_EQ(doc.Resolution, 150.5f);
    // true converts 20 by the factor 2.54, giving 50.8.
    ASSERT_TRUE(Apply(doc, WholeRect, TResolutionParams{20, true}));
    EXPECT_FLOAT_EQ(doc.Resolution, 50.8f);

    // A script's half-transparent background in a document without alpha
    // switches the document's alpha on and keeps its own alpha (0x80 =
    // 128 / 255).
    TCanvasSizeParams canvas{14, 8, 0, 0x80FF0000, false, true};
    // The width grows from 12 to 14, so pixel (13, 0) lies in the newly added background.
    ASSERT_TRUE(Apply(doc, WholeRect, canvas));
    EXPECT_TRUE(doc.AlphaEnabled);
    EXPECT_FLOAT_EQ(doc.Image.Pixel(13, 0).Alpha, 128 / 255.0f);
    EXPECT_EQ(doc.Image.Pixel(13, 0).Blue, 1);
    // With the document's alpha on the background is transparent.
    canvas.Width = 16;
    // Now that alpha is on, the new column 15 gets alpha 0 instead of the record's own alpha.
    ASSERT_TRUE(Apply(doc, WholeRect, canvas));
    EXPECT_EQ(doc.Image.Pixel(15, 0).Alpha, 0);
}

TEST(OperationErrors, TheDetectorWritesTheReasonAndTheImageStays)
{
    auto image = Tame();
    const auto before = Copy(*image);
    ClearLastError();
    // A width of 70000 is refused before anything is written, with SizeOutOfRange as the reason.
    EXPECT_FALSE(Apply(*image, WholeRect, TResizeParams{70000, 5}));
    EXPECT_EQ(LastError(), SizeOutOfRange);
    EXPECT_TRUE(SameImage(*image, *before));

    ClearLastError();
    // A negative height is refused in the same way.
    EXPECT_FALSE(Apply(*image, WholeRect, TCanvasSizeParams{5, -3}));
    EXPECT_EQ(LastError(), SizeOutOfRange);
    EXPECT_TRUE(SameImage(*image, *before));
}
