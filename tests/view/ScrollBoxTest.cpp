/*
 * Checks THdrImageBox, the scrolling image view: how it zooms and centres an image, scrolls within
 * its bars, converts HDR pixels into its back buffer and draws grid, border and background. The
 * fixture's Show builds a fresh view of a given size over an image filled with one colour, shows
 * it and lays it out. BufferAt converts pending changes and reads one back-buffer pixel at client
 * coordinates. Pixels are written in brace order blue, green, red, alpha, so {0, 0, 1, 0.5} has
 * red 1.
 */
#include "view/HdrImgBox.h"

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

THdrImage Filled(int w, int h, TPixelHdr p)
{
    THdrImage image(w, h);
    image.FillRect(WholeRect, p);
    return image;
}

// A view of a given size showing an image.
struct ViewTest : ::testing::Test {
    void Show(int viewW, int viewH, int imageW, int imageH, int margin = 0, TPixelHdr colour = {0, 0, 0, 1})
    {
        Image = Filled(imageW, imageH, colour);
        View = std::make_unique<THdrImageBox>();
        View->resize(viewW, viewH);
        View->SetMargin(margin);
        View->SetImage(&Image);
        View->show(); // resize events reach shown widgets at once
        View->UpdateLayout();
    }
    // Colour value (red low) of a client pixel in the back buffer.
    TColor32 BufferAt(int x, int y)
    {
        // Converts pending dirty pixels first, so the read sees the current image.
        View->UpdateBackBuffer();
        const TRect r = View->BackBufferRect();
        // The buffer starts at BackBufferRect's top left, so client coordinates are shifted by it.
        const QRgb v = View->BackBuffer().pixel(x - r.Left, y - r.Top);
        return TColor32(qRed(v)) | TColor32(qGreen(v)) << 8 | TColor32(qBlue(v)) << 16;
    }
    THdrImage Image;
    std::unique_ptr<THdrImageBox> View;
};

} // namespace

TEST_F(ViewTest, AutomaticZoomNeverEnlargesWithNoEnlarge)
{
    Show(400, 300, 100, 50, 12);
    View->ZoomCommand(zcAuto);
    EXPECT_TRUE(View->ZoomAuto());
    // NoEnlarge starts on: a 100 × 50 image in a 400 × 300 view stays at 1.
    EXPECT_EQ(View->Zoom(), 1.0f);
    View->NoEnlarge = false;
    View->ZoomCommand(zcAuto);
    EXPECT_FLOAT_EQ(View->Zoom(), 3.76f); // (400 - 24) / 100
}

TEST_F(ViewTest, AutomaticZoomFollowsTheViewSize)
{
    Show(400, 300, 1000, 500, 12);
    View->ZoomToFit(true);
    // Fit picks the smaller ratio: (400 − 24) / 1000 = 0.376 against (300 − 24) / 500 = 0.552. A
    // fitted image needs no horizontal bar.
    EXPECT_FLOAT_EQ(View->Zoom(), 0.376f);
    EXPECT_FALSE(View->HorzBar->isVisibleTo(View.get()));
    View->resize(600, 300);
    // At 600 wide the width would allow 0.576, so the height's 0.552 decides.
    EXPECT_FLOAT_EQ(View->Zoom(), 0.552f);
    // A step switches the automatic zoom off; resizing keeps the step.
    View->ZoomCommand(zcOriginal);
    EXPECT_FALSE(View->ZoomAuto());
    View->resize(500, 300);
    EXPECT_EQ(View->Zoom(), 1.0f);
}

TEST_F(ViewTest, SmallImageIsCentredAndCannotScroll)
{
    Show(401, 300, 100, 50, 12);
    // Centred: (401 − 100) / 2 = 150.5 becomes 150, and (300 − 50) / 2 = 125.
    EXPECT_EQ(View->ImageArea(), (TRect{150, 125, 250, 175}));
    int scrolls = 0;
    View->OnScroll = [&](int, int) { ++scrolls; };
    View->ScrollBy(30, 30);
    EXPECT_EQ(View->ScrollPos(), (TPoint{0, 0}));
    // An image that fits cannot scroll, and a refused scroll fires no OnScroll.
    EXPECT_EQ(scrolls, 0);
    View->SetCentreImage(false);
    // Uncentred, the image sits at the margin.
    EXPECT_EQ(View->ImageArea(), (TRect{12, 12, 112, 62}));
}

TEST_F(ViewTest, ScrollingWithinTheBarRanges)
{
    Show(300, 200, 1000, 800, 12);
    ASSERT_TRUE(View->HorzBar->isVisibleTo(View.get()));
    ASSERT_TRUE(View->VertBar->isVisibleTo(View.get()));
    std::vector<TPoint> deltas;
    View->OnScroll = [&](int dx, int dy) { deltas.push_back({dx, dy}); };
    View->ScrollBy(50, 20);
    EXPECT_EQ(View->ScrollPos(), (TPoint{50, 20}));
    // The image moves by the scroll: its left edge is the margin minus 50.
    EXPECT_EQ(View->ImageArea().Left, 12 - 50);
    const TRect client = View->ClientArea();
    View->ScrollBy(100000, -1000);
    // The range is the image plus both margins, 1024, less the client width; ScrollBy clamps to it
    // and to 0.
    EXPECT_EQ(View->ScrollPos(), (TPoint{1024 - client.Width(), 0}));
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_EQ(deltas[0], (TPoint{50, 20}));
    // OnScroll gets the delta actually applied after clamping, not the one requested.
    EXPECT_EQ(deltas[1], (TPoint{1024 - client.Width() - 50, -20}));
    // Moving a bar by hand is reported the same way.
    View->VertBar->setValue(40);
    EXPECT_EQ(View->ScrollPos().Y, 40);
    EXPECT_EQ(deltas.back(), (TPoint{0, 40}));
}

TEST_F(ViewTest, ArrowKeysScroll)
{
    Show(300, 200, 1000, 800);
    QTest::keyClick(View.get(), Qt::Key_Right);
    // An arrow key scrolls 1 pixel, with Shift 8 (here 1 to 9), and with Ctrl to the end of that
    // bar.
    EXPECT_EQ(View->ScrollPos().X, 1);
    QTest::keyClick(View.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(View->ScrollPos().X, 9);
    QTest::keyClick(View.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(View->ScrollPos().Y, View->VertBar->maximum());
    QTest::keyClick(View.get(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(View->ScrollPos().X, 0);
}

TEST_F(ViewTest, ZoomStepsFromOneHundredAndOneHundredFifty)
{
    Show(300, 200, 200, 100);
    View->ZoomCommand(zcIn);
    EXPECT_EQ(View->Zoom(), 2.0f);
    View->NoEnlarge = false;
    View->ZoomCommand(zcAuto);
    // Automatic zoom fits 200 × 100 into 300 × 200: min(1.5, 2) = 1.5.
    ASSERT_EQ(View->Zoom(), 1.5f);
    View->ZoomCommand(zcIn);
    // Stepping in from 1.5 lands on 2 and ends automatic zoom; stepping out from 1.5 lands on 1.
    EXPECT_EQ(View->Zoom(), 2.0f);
    EXPECT_FALSE(View->ZoomAuto());
    View->ZoomCommand(zcAuto);
    View->ZoomCommand(zcOut);
    EXPECT_EQ(View->Zoom(), 1.0f);
    View->ZoomCommand(zcLargest);
    EXPECT_EQ(View->Zoom(), 16.0f);
    // 16 and 0.1 are the limits, where further steps are refused.
    EXPECT_FALSE(View->CanZoomIn());
    View->ZoomCommand(zcIn);
    EXPECT_EQ(View->Zoom(), 16.0f);
    View->ZoomCommand(zcSmallest);
    EXPECT_FLOAT_EQ(View->Zoom(), 0.1f);
    EXPECT_FALSE(View->CanZoomOut());
    // The current step again only ends the automatic zoom.
    View->NoEnlarge = true;
    View->ZoomCommand(zcAuto);
    ASSERT_EQ(View->Zoom(), 1.0f);
    ASSERT_TRUE(View->ZoomAuto());
    int zooms = 0;
    View->OnZoomChange = [&] { ++zooms; };
    View->ZoomCommand(zcOriginal);
    EXPECT_FALSE(View->ZoomAuto());
    // Already at 1, zcOriginal changes no zoom, so OnZoomChange is not fired.
    EXPECT_EQ(zooms, 0);
}

TEST_F(ViewTest, ZoomKeepsTheCentreOfTheView)
{
    Show(200, 200, 400, 400);
    // Puts image point (300, 100) at the centre of the client area.
    View->CentreOn({300, 100});
    const auto centreImage = [&] {
        const TRect c = View->ClientArea();
        return View->ScreenToImage({c.Width() / 2, c.Height() / 2});
    };
    const TPoint before = centreImage();
    EXPECT_NEAR(before.X, 300, 1);
    EXPECT_NEAR(before.Y, 100, 1);
    View->ZoomCommand(zcIn);
    const TPoint after = centreImage();
    EXPECT_NEAR(after.X, 300, 1);
    EXPECT_NEAR(after.Y, 100, 1);
}

TEST_F(ViewTest, WheelZoomsAroundThePointerAndOwnerMayCancel)
{
    Show(200, 200, 400, 400);
    // One notch up, 120, at client point (50, 60).
    QWheelEvent up(QPointF(50, 60), View->mapToGlobal(QPointF(50, 60)), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    const TPoint under = View->ScreenToImage({50, 60});
    QApplication::sendEvent(View.get(), &up);
    EXPECT_EQ(View->Zoom(), 2.0f);
    const TRect c = View->ClientArea();
    const TPoint centre = View->ScreenToImage({c.Width() / 2, c.Height() / 2});
    // After the wheel zoom, the image point that was under the pointer lies at the view centre.
    EXPECT_NEAR(centre.X, under.X, 1);
    EXPECT_NEAR(centre.Y, under.Y, 1);
    // An OnWheel that returns true takes the event, so the up notch no longer zooms while the down
    // notch still does.
    View->OnWheel = [](int notches, TPoint) { return notches > 0; };
    QApplication::sendEvent(View.get(), &up);
    EXPECT_EQ(View->Zoom(), 2.0f);
    QWheelEvent down(QPointF(50, 60), View->mapToGlobal(QPointF(50, 60)), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(View.get(), &down);
    EXPECT_EQ(View->Zoom(), 1.0f);
}

TEST_F(ViewTest, ZoomedPixelsAndClampedValuesInTheBackBuffer)
{
    Show(100, 100, 4, 4);
    // Blue 3.5 and green −0.2 clamp to 255 and 0, and red 0.5 becomes 0x80, giving 0xFF0080 with
    // red low.
    Image.Pixel(1, 1) = {3.5f, -0.2f, 0.5f, 1};
    View->SetZoom(2, false);
    const TRect a = View->ImageArea();
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            EXPECT_EQ(BufferAt(a.Left + 2 + dx, a.Top + 2 + dy), 0xFF0080u);
    // Offset 4 is image pixel (2, 1), still black.
    EXPECT_EQ(BufferAt(a.Left + 4, a.Top + 2), 0u);
    // The buffer covers only the visible part of the image.
    EXPECT_EQ(View->BackBufferRect(), a);
}

TEST_F(ViewTest, TransparencyShownOverTheCheckerboard)
{
    Show(100, 100, 16, 16, 0, {0, 0, 1, 0.5f});
    const TRect a = View->ImageArea();
    EXPECT_EQ(BufferAt(a.Left, a.Top), 0x0000FFu); // alpha off: opaque red
    View->SetAlphaEnabled(true);
    EXPECT_EQ(BufferAt(a.Left, a.Top), 0x6262E1u);     // grey cell: 225, 98, 98
    // White cell: red 255, with green and blue at half of 255, rounded to 128.
    EXPECT_EQ(BufferAt(a.Left + 8, a.Top), 0x8080FFu); // white cell: 255, 128, 128
}

TEST_F(ViewTest, OnlyTheDirtyRectangleIsConvertedAgain)
{
    Show(100, 100, 20, 20);
    const TRect a = View->ImageArea();
    EXPECT_EQ(BufferAt(a.Left + 5, a.Top + 5), 0u);
    Image.FillRect(WholeRect, {1, 1, 1, 1});
    EXPECT_EQ(BufferAt(a.Left + 5, a.Top + 5), 0u); // not invalidated yet
    // Invalidating image rectangle {5, 5, 6, 6} marks one pixel, so pixel (15, 15) keeps its stale
    // value.
    View->InvalidateImagePixels({5, 5, 6, 6});
    EXPECT_GE(View->DirtyRect().Width(), 1);
    EXPECT_EQ(BufferAt(a.Left + 5, a.Top + 5), 0xFFFFFFu);
    EXPECT_EQ(BufferAt(a.Left + 15, a.Top + 15), 0u);
    // Reading the buffer converted the dirty part and emptied the dirty rectangle; RepaintAll
    // converts everything.
    EXPECT_TRUE(RectIsEmpty(View->DirtyRect()));
    View->RepaintAll();
    EXPECT_EQ(BufferAt(a.Left + 15, a.Top + 15), 0xFFFFFFu);
}

TEST_F(ViewTest, ImageSizeChangeRedoesTheLayout)
{
    Show(300, 200, 50, 50);
    int resizes = 0;
    View->OnImageResize = [&] { ++resizes; };
    THdrImage bigger = Filled(1000, 1000, {0, 0, 0, 1});
    Image.Exchange(&bigger);
    // Swapping in a larger image fires OnImageResize once and brings the bars in.
    EXPECT_EQ(resizes, 1);
    View->UpdateBackBuffer();
    EXPECT_TRUE(View->VertBar->isVisibleTo(View.get()));
    EXPECT_EQ(View->ImageSize(), (TPoint{1000, 1000}));
}

TEST_F(ViewTest, GridThreshold)
{
    Show(400, 400, 100, 100);
    View->SetShowGrid(true);
    View->SetGridColor(0x00FF00);
    const auto greenColumns = [&] {
        int n = 0;
        const TRect a = View->ImageArea();
        for (int x = a.Left; x < a.Right; ++x)
            n += BufferAt(x, a.Top + 1) == 0x00FF00u;
        return n;
    };
    View->SetZoom(0.5f, false); // 5 screen pixels: drawn
    // Grid lines fall every 10 image pixels; at 0.5 that is 5 screen pixels, so the 50 columns
    // hold 10 lines.
    EXPECT_EQ(greenColumns(), 10);
    EXPECT_EQ(BufferAt(View->ImageArea().Left + 5, View->ImageArea().Top + 1), 0x00FF00u);
    View->SetZoom(0.333f, false); // 3 screen pixels: not drawn
    // At about 3.3 screen pixels between lines, the grid is not drawn.
    EXPECT_EQ(greenColumns(), 0);
    View->SetZoom(2, false);
    EXPECT_EQ(greenColumns(), 10);
    // Refused spacings and switching the grid off.
    EXPECT_FALSE(View->SetGrid(guPixels, 1.5));
    EXPECT_EQ(View->GridSpacing(), 10);
    View->SetSnapToGrid(true);
    // Snapping rounds each coordinate to the nearest multiple of 10.
    EXPECT_EQ(View->SnapPoint({14, 16}), (TPoint{10, 20}));
    View->SetShowGrid(false);
    // Hiding the grid also turns snapping off.
    EXPECT_FALSE(View->SnapToGrid());
    EXPECT_EQ(View->SnapPoint({14, 16}), (TPoint{14, 16}));
}

TEST_F(ViewTest, BorderAndBackgroundAroundTheImage)
{
    Show(120, 100, 40, 20, 12, {1, 1, 1, 1});
    View->SetBackground(0x808080);
    const QImage shot = View->grab().toImage();
    const TRect a = View->ImageArea();
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(128, 128, 128));
    EXPECT_EQ(shot.pixelColor(a.Left - 1, a.Top + 5), QColor(0x5F, 0x5F, 0x5F)); // dark shade of the background
    EXPECT_EQ(shot.pixelColor(a.Left, a.Top + 5), QColor(255, 255, 255));
    // Without a border, the background shows right up to the image.
    View->SetBorderColor(THdrScrollBox::NoBorder);
    EXPECT_EQ(View->grab().toImage().pixelColor(a.Left - 1, a.Top + 5), QColor(128, 128, 128));
}
