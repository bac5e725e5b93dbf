/*
 * Tests the line tool's free functions: snapping a Shift-drag end point, discarding short drags,
 * and how DrawToolLine paints bands onto white images. Each case draws on a fresh image from
 * White, so a check sees only its own line. The last test checks that every changed pixel lies in
 * the rectangle ToolLineArea reports for that line and clip.
 */
#include "paint/LineTool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Untouched pixels read 1 in every channel; painted ones are found by comparing against that.
std::unique_ptr<THdrImage> White(int w, int h)
{
    auto img = std::make_unique<THdrImage>(w, h);
    img->FillRect(img->BoundsRect(), WhitePixel);
    return img;
}

} // namespace

TEST(LineTool, ShiftConstrainsToRowColumnOrDiagonal)
{
    struct TCase {
        TPoint P, Expected;
    };
    // Worked case: from (10, 10) to (-5, 22), dx is -15 and dy 12, so neither is below half the
    // other; the diagonal of 12 keeps the minus sign, giving (-2, 22).
    const TCase cases[] = {
        {{30, 14}, {30, 10}}, // dy 4 < dx div 2
        {{12, 40}, {10, 40}}, // dx 2 < dy div 2
        {{30, 25}, {25, 25}}, // diagonal of min(20, 15)
        {{-5, 22}, {-2, 22}}, // signs kept
        {{10, 10}, {10, 10}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ConstrainLineEnd({10, 10}, c.P), c.Expected) << c.P.X << "," << c.P.Y;
}

TEST(LineTool, DragsOfThreePixelsOrLessAreDiscarded)
{
    // A span of 3 or less in both axes is discarded; 4 in either axis, of either sign, is kept.
    EXPECT_TRUE(LineTooShort({0, 0, 3, 3}));
    EXPECT_TRUE(LineTooShort({10, 10, 7, 13})); // not normalised
    EXPECT_TRUE(LineTooShort({5, 5, 5, 5}));
    EXPECT_FALSE(LineTooShort({0, 0, 4, 0}));
    EXPECT_FALSE(LineTooShort({0, 0, 0, -4}));
}

TEST(LineTool, WidthOneStyleZeroIsOnePixelWide)
{
    for (bool vertical : {false, true}) {
        auto img = White(20, 20);
        TToolLine line;
        line.Start = vertical ? TPoint{5, 2} : TPoint{2, 5};
        line.End = vertical ? TPoint{5, 12} : TPoint{12, 5};
        DrawToolLine(*img, WholeRect, line);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const int along = vertical ? y : x, across = vertical ? x : y;
                // Both end points are painted: 2..12 gives 11 black pixels on the default width.
                const bool on = across == 5 && along >= 2 && along <= 12;
                ASSERT_EQ(img->Pixel(x, y).Red, on ? 0.0f : 1.0f) << x << "," << y;
            }
    }
}

TEST(LineTool, WideBandsAreFilledWithTheSecondColourAndOutlinedWithTheFirst)
{
    auto img = White(20, 12);
    TToolLine line;
    line.Start = {2, 5};
    line.End = {12, 5};
    line.Width = 3;
    line.SecondColor = 0x0000FF; // red
    DrawToolLine(*img, WholeRect, line);
    // The band's corners are (1, 4) and (13, 6): outline on rows 4 and 6,
    // the fill between.
    EXPECT_EQ(img->Pixel(7, 5).Red, 1.0f);
    EXPECT_EQ(img->Pixel(7, 5).Green, 0.0f);
    EXPECT_EQ(img->Pixel(7, 4).Red, 0.0f);
    EXPECT_EQ(img->Pixel(7, 6).Red, 0.0f);
    EXPECT_EQ(img->Pixel(7, 3).Red, 1.0f);
    EXPECT_EQ(img->Pixel(7, 3).Green, 1.0f);

    // Width 2: the band in the first colour, no outline.
    auto two = White(20, 12);
    line.Width = 2;
    DrawToolLine(*two, WholeRect, line);
    EXPECT_EQ(two->Pixel(7, 5).Red, 0.0f);
    EXPECT_EQ(two->Pixel(7, 6).Red, 0.0f);
    EXPECT_EQ(two->Pixel(7, 4).Red, 1.0f);
}

TEST(LineTool, EveryWidthAndStyleStaysInsideItsAreaAndTheClip)
{
    // Widths up to 60 reach past the clip, so clipping must cut the band.
    const TRect clip{10, 5, 70, 55};
    for (int style = 0; style <= 5; ++style)
        for (int width : {1, 2, 3, 8, 21, 60}) {
            auto img = White(80, 60);
            TToolLine line;
            line.Start = {15, 48};
            line.End = {62, 11};
            line.Width = width;
            line.Style = style;
            DrawToolLine(*img, clip, line);
            const TRect area = ToolLineArea(line, clip);
            bool drawn = false;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 80; ++x) {
                    // Bytes are compared, so a change in any channel, alpha included, counts.
                    const bool changed = std::memcmp(&img->Pixel(x, y), &WhitePixel, sizeof(TPixelHdr)) != 0;
                    drawn |= changed;
                    ASSERT_TRUE(!changed || PointInRect(area, {x, y}))
                        << "style " << style << " width " << width << " at " << x << "," << y;
                }
            // Without this, a style that drew nothing would pass the area check.
            EXPECT_TRUE(drawn) << style << " " << width;
        }
}
