/*
 * Tests the flip, half-turn, quarter-turn, crop and canvas-size operations, then the size-dialog
 * helpers, on marked images whose pixels carry their own coordinates. Each geometry test copies
 * the image, runs the operation and compares every result pixel bit for bit with the pixel of the
 * copy it should have come from. Rectangle operations go through ExpectMoved, which takes a lambda
 * giving the source of each point inside the clipped rectangle and requires points outside it to
 * be unchanged. The dialog tests check the size text, unit conversions, the field object that
 * keeps pixels and resolution together, and the Apply entry points, whose failures are read back
 * through LastError.
 */
#include "GeometryFixtures.h"

#include "filters/GeometryParams.h"
#include "filters/HdrGeometry.h"
#include "image/HdrOps.h"

#include <functional>

using namespace geometry_test;

namespace {

// The source coordinates that a rectangle operation brings to (x, y).
using TSourceOf = std::function<TPoint(int x, int y, const TRect &r)>;

// Because this void helper uses ASSERT_TRUE, the first mismatch ends the helper only; the calling
// loop goes on to its next rectangle.
void ExpectMoved(const THdrImage &result, const THdrImage &original, TRect rect, const TSourceOf &sourceOf)
{
    // The mirror formulas use rect's edges, so they must be the clipped ones. For example, {-3,
    // -2, 3, 9} on a 5x3 image becomes {0, 0, 3, 3}, and column 0 then takes column 0 + 3 - 1 - 0
    // = 2.
    ClipToImage(rect, original);
    for (int y = 0; y < original.Height(); ++y)
        for (int x = 0; x < original.Width(); ++x) {
            // Points outside the clipped rectangle must keep their own pixel, so an operation that
            // spills past its rectangle fails here.
            const TPoint s = PointInRect(rect, {x, y}) ? sourceOf(x, y, rect) : TPoint{x, y};
            ASSERT_TRUE(SameBits(result.Pixel(x, y), original.Pixel(s.X, s.Y)))
                << "(" << x << ", " << y << ") should come from (" << s.X << ", " << s.Y << ")";
        }
}

// Both flip tests share these rectangles. WholeRect and the exact bounds {0, 0, 5, 3} sit side by
// side so that both ways of naming the whole image are checked. The rectangles that clip to
// nothing require every pixel to stay put.
const TRect FlipRects[] = {
    WholeRect,      {0, 0, 5, 3}, // the whole image given exactly
    {1, 1, 4, 3},                 // left and top differ from 0
    {2, 0, 3, 3},                 // one column
    {0, 1, 5, 2},                 // one row
    {-3, -2, 3, 9},               // partly outside
    {1, 0, 5, 3},                 // full height, not full width
    {7, 7, 9, 9},                 // outside: nothing
    {2, 2, 2, 3},                 // empty
};

} // namespace

TEST(Orientation, FlipHorizontalMirrorsTheRectanglesColumns)
{
    for (const TRect &rect : FlipRects) {
        auto image = MarkedImage(5, 3);
        const auto original = CopyOf(*image);
        FlipHorizontal(*image, rect);
        SCOPED_TRACE(testing::Message() << rect.Left << "," << rect.Top << "," << rect.Right << "," << rect.Bottom);
        ExpectMoved(*image, *original, rect, [](int x, int y, const TRect &r) {
            // Column x of [Left, Right) takes column Left + Right - 1 - x. With {1, 1, 4, 3},
            // column 1 takes column 3 and column 2 stays where it is.
            return TPoint{r.Left + r.Right - 1 - x, y};
        });
    }
}

TEST(Orientation, FlipVerticalMirrorsTheRectanglesRows)
{
    for (const TRect &rect : FlipRects) {
        auto image = MarkedImage(5, 4);
        const auto original = CopyOf(*image);
        FlipVertical(*image, rect);
        SCOPED_TRACE(testing::Message() << rect.Left << "," << rect.Top << "," << rect.Right << "," << rect.Bottom);
        ExpectMoved(*image, *original, rect, [](int x, int y, const TRect &r) {
            // Row y takes row Top + Bottom - 1 - y. With {1, 1, 4, 3}, row 1 takes row 2 and row 2
            // takes row 1.
            return TPoint{x, r.Top + r.Bottom - 1 - y};
        });
    }
}

// Each flip is its own inverse, and the inner pair on {1, 1, 4, 4} cancels inside the outer pair,
// so the whole sequence must give back identical bits.
TEST(Orientation, FlipsTwiceRestoreTheImage)
{
    auto image = MarkedImage(6, 5);
    const auto original = CopyOf(*image);
    FlipVertical(*image, WholeRect);
    FlipVertical(*image, {1, 1, 4, 4});
    FlipVertical(*image, {1, 1, 4, 4});
    FlipVertical(*image, WholeRect);
    FlipHorizontal(*image, WholeRect);
    FlipHorizontal(*image, WholeRect);
    EXPECT_TRUE(SameImage(*image, *original));
}

TEST(Orientation, Rotate180ReflectsThroughTheCentre)
{
    // Odd and even heights: the middle row of an odd height reverses in place.
    for (int height : {3, 4}) {
        // {0, 1, 5, 2} is a single row, so the half turn reduces to a horizontal mirror of that
        // row.
        for (const TRect &rect : {WholeRect, TRect{1, 0, 4, 3}, TRect{0, 1, 5, 2}}) {
            auto image = MarkedImage(5, height);
            const auto original = CopyOf(*image);
            Rotate180(*image, rect);
            ExpectMoved(*image, *original, rect, [](int x, int y, const TRect &r) {
                // Both coordinates mirror. On a 5x3 image with WholeRect, (0, 0) takes (4, 2).
                return TPoint{r.Left + r.Right - 1 - x, r.Top + r.Bottom - 1 - y};
            });
        }
    }
}

TEST(Orientation, QuarterTurnsMapEveryPixel)
{
    const auto source = MarkedImage(5, 3);
    // ccw is given pixels beforehand and cw starts empty, so both an empty destination and one
    // that already has a size must be resized.
    THdrImage cw, ccw;
    ccw.SetSize(2, 2);
    ASSERT_TRUE(Rotate90Cw(*source, cw));
    ASSERT_TRUE(Rotate90Ccw(*source, ccw));
    // A quarter turn swaps the sides: the 5x3 source gives 3x5 in both directions.
    ASSERT_EQ(cw.Width(), 3);
    ASSERT_EQ(cw.Height(), 5);
    ASSERT_EQ(ccw.Width(), 3);
    ASSERT_EQ(ccw.Height(), 5);
    const int w = 5, h = 3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Clockwise, source (x, y) lands at (h - 1 - y, x), so (0, 0) goes to (2, 0).
            // Counterclockwise, it lands at (y, w - 1 - x), so (0, 0) goes to (0, 4).
            EXPECT_TRUE(SameBits(cw.Pixel(h - 1 - y, x), source->Pixel(x, y)));
            EXPECT_TRUE(SameBits(ccw.Pixel(y, w - 1 - x), source->Pixel(x, y)));
        }
}

TEST(Orientation, QuarterTurnsRoundTripOnThinAndTiledImages)
{
    // 1 x N, N x 1 and sizes that do not divide into whole tiles.
    for (auto [w, h] : {std::pair{1, 7}, {7, 1}, {1, 1}, {33, 70}, {65, 31}}) {
        const auto source = MarkedImage(w, h);
        THdrImage turned, back;
        ASSERT_TRUE(Rotate90Cw(*source, turned));
        ASSERT_TRUE(Rotate90Ccw(turned, back));
        EXPECT_TRUE(SameImage(back, *source)) << w << "x" << h;
        // Two clockwise quarters make the half turn.
        THdrImage half;
        // Turning the already turned image clockwise again must equal Rotate180 of the source.
        // This ties the quarter-turn path to the half-turn on the whole rectangle.
        ASSERT_TRUE(Rotate90Cw(turned, half));
        auto reference = CopyOf(*source);
        Rotate180(*reference, WholeRect);
        EXPECT_TRUE(SameImage(half, *reference)) << w << "x" << h;
    }
}

TEST(Orientation, QuarterTurnOfAnEmptySourceEmptiesTheDestination)
{
    // The destination starts at 4x4, so a true result must come with an emptied destination, not
    // an untouched one.
    THdrImage empty, destination(4, 4);
    EXPECT_TRUE(Rotate90Cw(empty, destination));
    EXPECT_TRUE(destination.IsEmpty());
}

TEST(Orientation, QuarterTurnInPlace)
{
    auto image = MarkedImage(4, 2);
    const auto original = CopyOf(*image);
    // Here source and destination are the same object, and the test expects the same result as a
    // rotation into a separate image.
    ASSERT_TRUE(Rotate90Ccw(*image, *image));
    THdrImage expected;
    ASSERT_TRUE(Rotate90Ccw(*original, expected));
    EXPECT_TRUE(SameImage(*image, expected));
}

TEST(Crop, CropToCopiesTheClippedRectangle)
{
    const auto source = MarkedImage(6, 4);
    THdrImage destination(9, 9);
    // Clipped to the 6x4 source, {-2, 1, 4, 10} becomes {0, 1, 4, 4}. The result is therefore 4x3,
    // and destination (x, y) holds source (x, y + 1); the 9x9 destination must shrink to that
    // size.
    ASSERT_TRUE(CropTo(*source, destination, {-2, 1, 4, 10}));
    ASSERT_EQ(destination.Width(), 4);
    ASSERT_EQ(destination.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(SameBits(destination.Pixel(x, y), source->Pixel(x, y + 1)));
}

TEST(Crop, EmptyIntersectionChangesNothing)
{
    const auto source = MarkedImage(6, 4);
    auto destination = MarkedImage(2, 2);
    const auto before = CopyOf(*destination);
    // A rectangle starting at x = 6 on a 6-wide image clips to nothing. The call still reports
    // success and leaves the destination as it was; the zero-width CropInPlace below likewise
    // keeps width 3.
    EXPECT_TRUE(CropTo(*source, *destination, {6, 0, 9, 4}));
    EXPECT_TRUE(SameImage(*destination, *before));
    auto image = MarkedImage(3, 3);
    EXPECT_TRUE(CropInPlace(*image, {1, 1, 1, 3}));
    EXPECT_EQ(image->Width(), 3);
}

TEST(Crop, InPlaceAndOntoItself)
{
    // Both paths crop {2, 1, 5, 3}, so result (x, y) must be the marker of (x + 2, y + 1).
    for (bool onItself : {false, true}) {
        auto image = MarkedImage(6, 4);
        const TRect rect{2, 1, 5, 3};
        if (onItself)
            ASSERT_TRUE(CropTo(*image, *image, rect));
        else
            ASSERT_TRUE(CropInPlace(*image, rect));
        ASSERT_EQ(image->Width(), 3);
        ASSERT_EQ(image->Height(), 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_TRUE(SameBits(image->Pixel(x, y), Marker(x + 2, y + 1)));
    }
}

TEST(Canvas, EveryAnchorPlacesTheSourceLikeAlignRect)
{
    const auto source = MarkedImage(5, 3);
    const TPixelHdr background{0.25f, 0.5f, 0.75f, 0.125f};
    // Growing, shrinking, mixed, odd differences.
    const std::pair<int, int> sizes[] = {{9, 6}, {2, 2}, {8, 2}, {4, 7}, {5, 3}, {6, 3}};
    for (auto [w, h] : sizes)
        for (int anchor = 0; anchor <= 8; ++anchor) {
            THdrImage destination;
            ASSERT_TRUE(CanvasSize(*source, destination, w, h, background, anchor));
            ASSERT_EQ(destination.Width(), w);
            ASSERT_EQ(destination.Height(), h);
            // AlignRect gives where the 5x3 source lands in the w x h canvas. When the canvas is
            // smaller, placed reaches past it and only a window of the source shows.
            const TRect placed = AlignRect({0, 0, 5, 3}, {0, 0, w, h}, anchor);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool inside = PointInRect(placed, {x, y});
                    // A pixel inside placed comes from the source shifted back by placed's
                    // top-left; every other pixel must be exactly the background.
                    const TPixelHdr expected = inside ? Marker(x - placed.Left, y - placed.Top) : background;
                    ASSERT_TRUE(SameBits(destination.Pixel(x, y), expected))
                        << w << "x" << h << " anchor " << anchor << " at (" << x << ", " << y << ")";
                }
        }
}

TEST(Canvas, ShrinkingAroundTheCentreCutsTheOddPixelRightAndBottom)
{
    const auto source = MarkedImage(5, 4);
    THdrImage destination;
    ASSERT_TRUE(CanvasSize(*source, destination, 2, 1, WhitePixel, 4));
    // (2 - 5) div 2 = -1 and (1 - 4) div 2 = -1: one column and row cut at
    // the left and top, the rest at the right and bottom.
    EXPECT_TRUE(SameBits(destination.Pixel(0, 0), Marker(1, 1)));
    // Columns 3 and 4 are dropped at the right, and rows 2 and 3 at the bottom, so the kept pixels
    // are source columns 1 and 2 of row 1.
    EXPECT_TRUE(SameBits(destination.Pixel(1, 0), Marker(2, 1)));
}

TEST(Canvas, NoColorPadsWithTransparentBlack)
{
    const auto source = MarkedImage(2, 2);
    auto destination = MarkedImage(4, 4); // old pixels must not show through
    // With anchor 0 the source sits at the top-left: (1, 1) keeps its marker, while (3, 3) must be
    // transparent black and not the destination's old pixel.
    ASSERT_TRUE(CanvasSize(*source, *destination, 4, 4, NoColor, 0));
    EXPECT_TRUE(SameBits(destination->Pixel(3, 3), TPixelHdr{0, 0, 0, 0}));
    EXPECT_TRUE(SameBits(destination->Pixel(1, 1), Marker(1, 1)));
}

TEST(Canvas, ZeroAndOutOfRangeSizesChangeNothing)
{
    const auto source = MarkedImage(3, 2);
    auto destination = MarkedImage(2, 2);
    const auto before = CopyOf(*destination);
    // A zero side counts as success but changes nothing, while 70000 and -1 fail. In each case the
    // destination keeps its bits.
    EXPECT_TRUE(CanvasSize(*source, *destination, 0, 5, WhitePixel, 4));
    EXPECT_FALSE(CanvasSize(*source, *destination, 70000, 5, WhitePixel, 4));
    EXPECT_FALSE(CanvasSize(*source, *destination, 5, -1, WhitePixel, 4));
    EXPECT_TRUE(SameImage(*destination, *before));
    auto image = MarkedImage(3, 2);
    // 65536 is rejected in place too, while a zero height again succeeds without change.
    EXPECT_FALSE(CanvasSizeInPlace(*image, 65536, 2, WhitePixel, 4));
    EXPECT_TRUE(CanvasSizeInPlace(*image, 3, 0, WhitePixel, 4));
    // The image was never copied, so it is compared with a freshly built 3x2 marked image.
    EXPECT_TRUE(SameImage(*image, *MarkedImage(3, 2)));
}

TEST(Canvas, InPlaceAndOntoItselfMatchTheCopy)
{
    const auto source = MarkedImage(5, 3);
    THdrImage expected;
    // Anchor 8 with width 7 and height 2 grows one side and cuts the other. The in-place call and
    // the call with source and destination the same object must both give this copy's result.
    ASSERT_TRUE(CanvasSize(*source, expected, 7, 2, WhitePixel, 8));
    auto a = CopyOf(*source), b = CopyOf(*source);
    ASSERT_TRUE(CanvasSizeInPlace(*a, 7, 2, WhitePixel, 8));
    ASSERT_TRUE(CanvasSize(*b, *b, 7, 2, WhitePixel, 8));
    EXPECT_TRUE(SameImage(*a, expected));
    EXPECT_TRUE(SameImage(*b, expected));
    THdrImage empty;
    // An empty image stays empty even when 4x4 is asked for, and that still counts as success.
    EXPECT_TRUE(CanvasSizeInPlace(empty, 4, 4, WhitePixel, 4));
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(SizeDialogs, SizeTextShowsPixelsAndMemory)
{
    // The memory figure is 16 bytes per pixel. 800 x 600 x 16 = 7,680,000 bytes, which is 7.32 Mb
    // in units of 1,048,576. 8 x 8 x 16 = 1024 bytes, or 1.00 Kb.
    EXPECT_EQ(SizeInPixelsText(800, 600), "800 x 600  [7.32 Mb]");
    EXPECT_EQ(SizeInPixelsText(1, 1), "1 x 1  [16 bytes]");
    EXPECT_EQ(SizeInPixelsText(8, 8), "8 x 8  [1.00 Kb]");
    EXPECT_EQ(SizeInPixelsText(30000, 30000), "30000 x 30000  [13.41 Gb]");
    // Zero pixels give the singular form "0 byte".
    EXPECT_EQ(SizeInPixelsText(0, 5), "0 x 5  [0 byte]");
}

TEST(SizeDialogs, UnitConversions)
{
    // 10 cm at 96 ppi is 10 / 2.54 x 96 = 377.95, rounded to 378. 2.5 inches at 100 ppi is 250.
    EXPECT_EQ(PixelsFromUnit(10, TSizeUnit::Cm, 96, 0), 378);
    EXPECT_EQ(PixelsFromUnit(2.5, TSizeUnit::Inches, 100, 0), 250);
    EXPECT_EQ(PixelsFromUnit(50, TSizeUnit::Percent, 96, 301), 150); // 150.5 rounds to even
    // 1234.5 pixels gives 1234, the same ties-to-even rounding as the percent case above.
    EXPECT_EQ(PixelsFromUnit(1234.5, TSizeUnit::Pixels, 96, 0), 1234);
    // Pixel sizes stay within 1..65535 whatever the unit gives.
    EXPECT_EQ(PixelsFromUnit(30000, TSizeUnit::Inches, 2000, 0), 65535);
    // 1 % of 40 is 0.4 and is raised to the minimum of 1. A NaN input also falls back to 1.
    EXPECT_EQ(PixelsFromUnit(1, TSizeUnit::Percent, 96, 40), 1);
    EXPECT_EQ(PixelsFromUnit(NAN, TSizeUnit::Pixels, 96, 0), 1);
    EXPECT_DOUBLE_EQ(UnitFromPixels(378, TSizeUnit::Cm, 96, 0), 378 / 96.0 * 2.54);
    EXPECT_DOUBLE_EQ(UnitFromPixels(150, TSizeUnit::Percent, 96, 300), 50);
    // A zero resolution gives 0 and avoids the division that the inch conversion would need.
    EXPECT_DOUBLE_EQ(UnitFromPixels(150, TSizeUnit::Inches, 0, 300), 0);
    EXPECT_EQ(UnitDecimals(TSizeUnit::Pixels), 0);
    EXPECT_EQ(UnitDecimals(TSizeUnit::Cm), 2);
}

TEST(SizeDialogs, FieldsKeepPixelsAndResolution)
{
    // The new-image fields start at 800x600. Editing the width to 10 cm at 96 ppi sets 378 pixels.
    TSizeFields f = NewImageFields();
    EXPECT_EQ(f.SizeText(), "800 x 600  [7.32 Mb]");
    f.Unit = TSizeUnit::Cm;
    f.EditWidth(10);
    EXPECT_EQ(f.Width, 378);
    // A new resolution changes what is shown, not the pixels.
    f.ResolutionUnit = TResolutionUnit::PixelsPerCm;
    // 100 pixels per cm is 254 ppi, stored in thousandths as 254000. The width shown in cm is
    // therefore recomputed from the unchanged 378 pixels.
    f.EditResolution(100);
    EXPECT_EQ(f.PpiThousandths, 254000);
    EXPECT_DOUBLE_EQ(f.DisplayedResolution(), 100);
    EXPECT_EQ(f.Width, 378);
    EXPECT_DOUBLE_EQ(f.DisplayedWidth(), 378 / 254.0 * 2.54);
}

TEST(SizeDialogs, PreservedRatioFollowsTheEditedSide)
{
    // 640x480 at 72 ppi with the ratio kept: editing the width to 1000 gives a height of 1000 x
    // 480 / 640 = 750.
    TSizeFields f = ImageSizeFields(640, 480, 72, true);
    f.EditWidth(1000);
    EXPECT_EQ(f.Height, 750);
    f.Unit = TSizeUnit::Percent;
    // A 50 % height gives 240, half of the original 480 and not of the current 750. The width
    // follows at 320.
    f.EditHeight(50);
    EXPECT_EQ(f.Height, 240);
    EXPECT_EQ(f.Width, 320);
    f.EditResolution(300);
    // ResetToImage brings back the image's pixels and its 72 ppi, undoing both the size edits and
    // the resolution edit.
    f.ResetToImage();
    EXPECT_EQ(f.Width, 640);
    EXPECT_EQ(f.Height, 480);
    EXPECT_EQ(f.PpiThousandths, 72000);
    // Ratio 3 / 2: height 3 gives width round(4.5) = 4.
    TSizeFields g = ImageSizeFields(3, 2, 96, true);
    g.EditHeight(3);
    EXPECT_EQ(g.Width, 4);
}

TEST(SizeDialogs, NewImageIsWhiteAndTransparentOnRequest)
{
    // The default parameters give an 800-wide image of white pixels with alpha 0. Once
    // AlphaTransparency is off, the pixels are plain WhitePixel.
    TNewImageParams params;
    THdrImage image;
    ASSERT_TRUE(CanApply(params));
    ASSERT_TRUE(Apply(image, WholeRect, params));
    EXPECT_EQ(image.Width(), 800);
    EXPECT_TRUE(SameBits(image.Pixel(799, 599), TPixelHdr{1, 1, 1, 0}));
    params.AlphaTransparency = false;
    params.Width = 3;
    params.Height = 2;
    ASSERT_TRUE(Apply(image, WholeRect, params));
    EXPECT_TRUE(SameBits(image.Pixel(2, 1), WhitePixel));
    params.Width = 70000;
    EXPECT_FALSE(CanApply(params));
    // The error is cleared first, so the non-empty LastError can only come from this failed Apply.
    // The image keeps its previous 3-pixel width.
    ClearLastError();
    EXPECT_FALSE(Apply(image, WholeRect, params));
    EXPECT_FALSE(LastError().empty());
    EXPECT_EQ(image.Width(), 3);
}

TEST(SizeDialogs, CanvasSizeDialogAppliesToTheRestoredImage)
{
    const auto saved = MarkedImage(4, 3);
    auto image = CopyOf(*saved);
    TCanvasSizeParams params;
    params.Width = 4;
    params.Height = 3;
    // A size equal to the image's own 4x3 is not accepted as a change.
    EXPECT_FALSE(CanApplyCanvasSize(params, *image));
    params.Width = 6;
    params.Anchor = 8;
    params.Background = 0x00FF0000; // blue; the dialog makes it opaque
    params.AlphaEnabled = false;
    EXPECT_TRUE(CanApplyCanvasSize(params, *image));
    ASSERT_TRUE(Apply(*image, WholeRect, params));
    // With anchor 8 the source occupies columns 2 to 5, so (2, 0) holds marker (0, 0) and (0, 0)
    // holds the opaque background.
    EXPECT_TRUE(SameBits(image->Pixel(0, 0), TPixelHdr{1, 0, 0, 1}));
    EXPECT_TRUE(SameBits(image->Pixel(2, 0), Marker(0, 0)));
    params.AlphaEnabled = true;
    // Apply changes the image it is given, so the saved copy is restored before running again with
    // alpha enabled. The padding then gets alpha 0.
    image = CopyOf(*saved);
    ASSERT_TRUE(Apply(*image, WholeRect, params));
    EXPECT_TRUE(SameBits(image->Pixel(1, 2), TPixelHdr{1, 0, 0, 0}));
    // 65536 is one past the limit. Apply fails with the message below and leaves the 6-wide result
    // of the previous call.
    params.Height = 65536;
    ClearLastError();
    EXPECT_FALSE(Apply(*image, WholeRect, params));
    EXPECT_EQ(LastError(), "The new size must be between 1 and 65535 pixels.");
    EXPECT_EQ(image->Width(), 6);
}
