// Stamps, brush and clone strokes, and the undo records they leave.
#include "paint/PaintStroke.h"
#include "undo/HdrUndo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<THdrImage> Flat(int w, int h, float v)
{
    auto img = std::make_unique<THdrImage>(w, h);
    img->FillRect(img->BoundsRect(), {v, v, v, 1});
    return img;
}

// Every pixel's colour tells its position: blue = x / 100, green = y / 100.
std::unique_ptr<THdrImage> Coordinates(int w, int h)
{
    auto img = std::make_unique<THdrImage>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img->Pixel(x, y) = {x / 100.0f, y / 100.0f, 0.5f, 1};
    return img;
}

// Records what a stroke reports.
struct TLog : TStrokeListener {
    int Started = 0, Segments = 0, Ended = 0;
    std::vector<TRect> Steps;
    TPaintStroke *Stroke = nullptr;
    void StrokeStarted() override { ++Started; }
    bool SegmentStarting() override
    {
        Steps.push_back(Stroke->StepRect());
        return true;
    }
    void SegmentPainted(TPoint, TPoint) override { ++Segments; }
    void StrokeEnded() override { ++Ended; }
};

// v darkened toward black n times at opacity t, the way the colour-over-
// pixel blend moves an opaque pixel.
float Darkened(float v, float t, int n)
{
    for (int i = 0; i < n; ++i)
        v = (0 - v) * t + v;
    return v;
}

// The round stamp's profile: solid inside (1 - h) R, falling linearly to 0
// at R = (n + 1) / 2, centred on (c, c) for odd n and (c + .5, c + .5) for
// even n, c = (n - 1) div 2.
float RoundStampValue(int n, float h, int x, int y)
{
    const double r = (n + 1) / 2.0, inner = (1 - h) * r;
    const double c = (n - 1) / 2 + (n % 2 == 0 ? 0.5 : 0.0);
    const double d = std::hypot(x - c, y - c);
    return d < inner ? 1.0f : d < r ? float((r - d) / (r - inner)) : 0.0f;
}

} // namespace

TEST(BrushStamp, SizesOneAndTwoAreSolidThreeIsTheFirstRoundOne)
{
    TBrushEngine engine;
    for (int n : {1, 2}) {
        engine.MakeRoundStamp(n, 0.5f);
        ASSERT_EQ(engine.Stamp().Width(), n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                EXPECT_EQ(engine.Stamp().Value(x, y), 1.0f) << n;
    }
    engine.MakeRoundStamp(3, 0.5f);
    EXPECT_EQ(engine.Stamp().Value(1, 1), 1.0f);
    EXPECT_EQ(engine.Stamp().Value(1, 0), 1.0f);
    EXPECT_NEAR(engine.Stamp().Value(0, 0), 2 - std::sqrt(2.0), 1e-6); // (R - d) / (R - r), R 2, r 1
}

TEST(BrushStamp, RoundStampsFollowThePenProfile)
{
    TBrushEngine engine;
    for (int n : {3, 4, 7, 10, 25}) {
        engine.MakeRoundStamp(n, 0.5f);
        ASSERT_EQ(engine.Stamp().Width(), n);
        ASSERT_EQ(engine.Stamp().Height(), n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                ASSERT_NEAR(engine.Stamp().Value(x, y), RoundStampValue(n, 0.5f, x, y), 1e-5)
                    << n << " " << x << "," << y;
    }
    engine.MakeSquareStamp(4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(engine.Stamp().Value(x, y), 1.0f);
}

TEST(BrushStroke, AClickLaysOneStamp)
{
    auto img = Flat(20, 20, 1);
    TBrushStroke brush;
    TLog log;
    log.Stroke = &brush;
    brush.Listener = &log;
    brush.SetToolSize(5);
    brush.SetRound(false);
    brush.SetClip(img->BoundsRect(), nullptr);
    brush.Color = BrushColor(0x000000, 7); // 50 %: alpha 128
    ASSERT_TRUE(brush.Begin(*img, {10, 8}, sbLeft));
    brush.End(false);

    EXPECT_EQ(log.Started, 1);
    EXPECT_EQ(log.Segments, 1);
    EXPECT_EQ(log.Ended, 1);
    ASSERT_EQ(log.Steps.size(), 1u);
    EXPECT_EQ(log.Steps[0], (TRect{8, 6, 13, 11}));
    EXPECT_EQ(brush.StrokeRect(), (TRect{8, 6, 13, 11}));
    const float once = Darkened(1, 128 / 255.0f, 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 8 && x < 13 && y >= 6 && y < 11;
            ASSERT_FLOAT_EQ(img->Pixel(x, y).Red, inside ? once : 1.0f) << x << "," << y;
        }
}

TEST(BrushStroke, LowPressureBuildsUpWithEveryStamp)
{
    // Pressure 3 %: alpha byte round(7.65) = 8.
    EXPECT_EQ(BrushColor(0x123456, 0), 0x08123456u);
    const float t = 8 / 255.0f;

    const auto paint = [&](bool slow) {
        auto img = Flat(40, 20, 1);
        TBrushStroke brush;
        brush.SetToolSize(5);
        brush.SetRound(false);
        brush.SetClip(img->BoundsRect(), nullptr);
        brush.Color = BrushColor(0x000000, 0);
        brush.Begin(*img, {10, 10}, sbLeft);
        if (slow)
            for (int x = 11; x <= 20; ++x)
                brush.MoveTo({x, 10});
        else
            brush.MoveTo({20, 10});
        brush.End(false);
        return img->Pixel(15, 10).Red;
    };
    // Size 5 stamps at every visited point; pixel 15 lies under the stamps
    // at 13..17. One segment visits each once; moving pixel by pixel visits
    // each twice (the end of one segment starts the next).
    EXPECT_FLOAT_EQ(paint(false), Darkened(1, t, 5));
    EXPECT_FLOAT_EQ(paint(true), Darkened(1, t, 10));

    // A single stamp adds about 3 % of the colour.
    auto img = Flat(9, 9, 1);
    TBrushStroke brush;
    brush.SetToolSize(3);
    brush.SetClip(img->BoundsRect(), nullptr);
    brush.Color = BrushColor(0x000000, 0);
    brush.Begin(*img, {4, 4}, sbLeft);
    brush.End(false);
    EXPECT_NEAR(1 - img->Pixel(4, 4).Red, 0.03, 0.002);
}

TEST(BrushStroke, LargeBrushesStampEveryWidthDivTenPlusOnePixels)
{
    // Width 30: a stamp on every fourth visited point, at 10, 14, ..., 30.
    // A faint colour counts the stamps over each column (a 30 x 30 stamp at
    // s covers columns s - 14 .. s + 15).
    auto img = Flat(60, 40, 1);
    TBrushEngine engine;
    engine.MakeSquareStamp(30);
    engine.SetPaintTarget(img.get(), img->BoundsRect(), nullptr);
    engine.BrushLine(10, 20, 30, 20, 0x10000000u);
    for (int x = 0; x < 60; ++x) {
        int n = 0;
        for (int s = 10; s <= 30; s += 4)
            n += x >= s - 14 && x <= s + 15;
        EXPECT_FLOAT_EQ(img->Pixel(x, 20).Red, Darkened(1, 16 / 255.0f, n)) << x;
    }
}

TEST(BrushStroke, ShiftStrokeDrawsStraightFromThePreviousEnd)
{
    auto img = Flat(40, 40, 1);
    TBrushStroke brush;
    brush.SetToolSize(1);
    brush.SetClip(img->BoundsRect(), nullptr);
    brush.Begin(*img, {5, 5}, sbLeft);
    brush.End(true); // Shift at release: line mode
    ASSERT_TRUE(brush.LineMode());
    brush.Begin(*img, {25, 5}, sbRight);
    brush.MoveTo({25, 30}); // a line-mode stroke is its straight segment alone
    brush.End(false);
    for (int x = 5; x <= 25; ++x)
        EXPECT_EQ(img->Pixel(x, 5).Red, 0.0f) << x;
    EXPECT_EQ(img->Pixel(25, 20).Red, 1.0f);
    EXPECT_FALSE(brush.LineMode());
}

TEST(BrushStroke, PaintStaysInsideTheClipAndOffMaskedPixels)
{
    auto img = Flat(30, 30, 1);
    const TRect clip{5, 5, 15, 15};
    THdrAlpha mask(10, 10);
    mask.FillRect(1, {0, 0, 5, 10});    // left half selected
    mask.FillRect(0.5f, {5, 0, 6, 10}); // one soft column
    TBrushStroke brush;
    brush.SetToolSize(9);
    brush.SetRound(false);
    brush.SetClip(clip, &mask);
    brush.Color = 0xFF000000u;
    brush.Begin(*img, {4, 10}, sbLeft);
    brush.MoveTo({12, 10});
    brush.End(false);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool painted = PointInRect(clip, {x, y}) && x <= 10 && y >= 6 && y <= 14;
            ASSERT_EQ(img->Pixel(x, y).Red, painted ? 0.0f : 1.0f) << x << "," << y;
        }
}

TEST(BrushStroke, TheUndoRecordBlendsTheSoftSelectionEdgeAndUndoesBitForBit)
{
    auto img = Flat(250, 120, 0.8f);
    img->Pixel(3, 3) = {0.1f, 0.2f, 0.3f, 0.4f};
    THdrImage before;
    before.Assign(img.get());
    TUndoList list;
    bool alpha = false;
    float resolution = 96;
    uint8_t hdr = 0;
    TUndoFields doc(*img, list, alpha, resolution, hdr);

    // A selection (40, 10)-(140, 60): its left half selected, a soft
    // column of 0.25 at x = 90, nothing beyond.
    const TRect clip{40, 10, 140, 60};
    THdrAlpha mask(100, 50), inverted(100, 50);
    mask.FillRect(1, {0, 0, 50, 50});
    mask.FillRect(0.25f, {50, 0, 51, 50});
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            inverted.Value(x, y) = 1 - mask.Value(x, y);

    struct TUndoSide : TStrokeListener {
        TUndoFields *Doc;
        TPaintStroke *Stroke;
        TRect Clip;
        bool SegmentStarting() override { return TouchPainting(*Doc, IntersectRects(Stroke->StepRect(), Clip)); }
    } side;
    side.Doc = &doc;
    side.Clip = clip;
    TBrushStroke brush;
    side.Stroke = &brush;
    brush.Listener = &side;
    brush.SetToolSize(20);
    brush.SetRound(false);
    brush.SetClip(clip, &mask);
    brush.Color = 0xFF000000u;
    ASSERT_TRUE(SaveUndo(doc, ukPainting, "Brush tool", clip));
    brush.Begin(*img, {60, 30}, sbLeft);
    for (int x = 61; x <= 120; ++x)
        brush.MoveTo({x, 30});
    brush.End(false);
    EndToolAction(doc, IntersectRects(brush.StrokeRect(), clip), &inverted, clip.Left, clip.Top);

    // Fully selected: black; the soft column a quarter of the way; the rest
    // as it was.
    EXPECT_EQ(img->Pixel(70, 30).Red, 0.0f);
    EXPECT_FLOAT_EQ(img->Pixel(90, 30).Red, 0.8f * 0.75f);
    EXPECT_EQ(img->Pixel(100, 30).Red, 0.8f);
    EXPECT_EQ(img->Pixel(30, 30).Red, 0.8f);

    // The stroke touched x 51..130, y 21..40: tiles (0, 0) and (1, 0) only.
    auto *record = dynamic_cast<TUndoDrawItem *>(list.CurrentItem());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->TileCount(), 2);
    EXPECT_EQ(list.MemorySize(), 16 * (60 * 50 + 40 * 50)); // cut to the selection rectangle
    UndoCommand(doc);
    for (int y = 0; y < img->Height(); ++y)
        ASSERT_EQ(0, std::memcmp(img->Row(y), before.Row(y), size_t(img->Width()) * 16)) << y;
}

TEST(CloneStroke, FixedModeRepeatsItsSourceAlongTheStroke)
{
    auto img = Coordinates(200, 100);
    auto original = Coordinates(200, 100);
    TCloneStroke clone;
    clone.SetToolSize(20); // square 20: a stamp every 3 visited points
    clone.SetRound(false);
    clone.SetMode(cmFixed);
    clone.SetClip(img->BoundsRect(), nullptr);
    clone.SetSource({30, 20}, img->BoundsRect());
    ASSERT_TRUE(clone.Begin(*img, {60, 70}, sbLeft));
    clone.MoveTo({160, 70});
    clone.End(false);

    // Stamps at 60 (the click), then 60, 63, ..., 159 and the end 160 is
    // not a third point. Each pixel shows the source square as the last
    // stamp covering it placed it: source (30 + c - q, 20 + r - 70).
    std::vector<int> stamps{60};
    for (int x = 60; x <= 160; x += 3)
        stamps.push_back(x);
    for (int y = 55; y < 85; ++y)
        for (int x = 40; x < 190; ++x) {
            int q = -1;
            for (int s : stamps)
                if (x >= s - 9 && x <= s + 10 && y >= 61 && y <= 80)
                    q = s;
            const TPixelHdr expected = q < 0 ? original->Pixel(x, y) : original->Pixel(30 + x - q, 20 + y - 70);
            ASSERT_FLOAT_EQ(img->Pixel(x, y).Blue, expected.Blue) << x << "," << y;
            ASSERT_FLOAT_EQ(img->Pixel(x, y).Green, expected.Green) << x << "," << y;
        }
}

TEST(CloneStroke, RestoreAlignsAnewLinkedKeepsTheFirstOffset)
{
    struct TCase {
        int Mode;
        TPoint SecondSource; // where the second stroke's first pixel comes from
    };
    // Source (10, 10); first stroke at (50, 50), second at (70, 40).
    const TCase cases[] = {{cmFixed, {10, 10}}, {cmRestore, {10, 10}}, {cmLinked, {30, 0}}};
    for (const TCase &c : cases) {
        auto img = Coordinates(100, 100);
        auto original = Coordinates(100, 100);
        TCloneStroke clone;
        clone.SetToolSize(1);
        clone.SetRound(false);
        clone.SetMode(c.Mode);
        clone.SetClip(img->BoundsRect(), nullptr);
        clone.SetSource({10, 10}, img->BoundsRect());
        EXPECT_FALSE(clone.Begin(*img, {50, 50}, sbRight)); // left button only
        clone.Begin(*img, {50, 50}, sbLeft);
        clone.End(false);
        clone.Begin(*img, {70, 40}, sbLeft);
        clone.End(false);
        EXPECT_FLOAT_EQ(img->Pixel(50, 50).Blue, original->Pixel(10, 10).Blue) << c.Mode;
        EXPECT_FLOAT_EQ(img->Pixel(70, 40).Blue, original->Pixel(c.SecondSource.X, c.SecondSource.Y).Blue) << c.Mode;
        EXPECT_FLOAT_EQ(img->Pixel(70, 40).Green, original->Pixel(c.SecondSource.X, c.SecondSource.Y).Green) << c.Mode;
    }
}

TEST(CloneStroke, NeedsASourceInsideTheImage)
{
    auto img = Coordinates(50, 50);
    TCloneStroke clone;
    clone.SetClip(img->BoundsRect(), nullptr);
    EXPECT_FALSE(clone.Begin(*img, {10, 10}, sbLeft));
    clone.SetSource({60, 10}, img->BoundsRect());
    EXPECT_FALSE(clone.HasSource());
    clone.SetSource({49, 49}, img->BoundsRect());
    EXPECT_TRUE(clone.Begin(*img, {10, 10}, sbLeft));
}
