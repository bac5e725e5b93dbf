// The painting tools in the main window, driven with mouse and wheel events
// on the document's view.
#include "app/Main.h"
#include "app/ToolActions.h"
#include "io/MessageBox.h"
#include "view/ImgData.h"
#include "view/tools/VirtClone.h"
#include "view/tools/VirtLine.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "TempDir.h"
#include "ViewShot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads each row through Row(y) and walks only Width pixels' worth of bytes. Every byte is folded
// into the running value by xor and then a multiply, so any changed byte in any channel changes
// the result.
uint64_t ImageHash(const THdrImage &img)
{
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < img.Height(); ++y) {
        const auto *b = reinterpret_cast<const unsigned char *>(img.Row(y));
        for (size_t i = 0; i < size_t(img.Width()) * sizeof(TPixelHdr); ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    return h;
}

// Each test gets a window with its own settings folder and a message handler that answers mrOk to
// every message, so no box waits for a user.
struct PaintToolsTest : ::testing::Test {
    void SetUp() override
    {
        Previous = SetMessageHandler([](const std::string &, const std::string &, int) { return int(mrOk); });
        Window = std::make_unique<TFrmMain>(nullptr, QString::fromStdString(SettingsDir.Path()));
        Window->resize(900, 700);
        Window->show();
    }
    void TearDown() override
    {
        // The window is destroyed while the automatic handler is still installed, and only then is
        // the previous handler put back.
        Window.reset();
        SetMessageHandler(Previous);
    }
    // A white document shown at 100 % with image point `centre` in the
    // middle of its view, and a tool chosen.
    TImageFrameChild *Open(int w, int h, TPointF centre, int tool)
    {
        TImageFrameChild *doc = NewDocument(*Window->Frames(), w, h, 0xFFFFFFFF, 96);
        QApplication::processEvents();
        Box = doc->ImageBox;
        Box->SetZoom(1, false);
        Box->CentreOn(centre);
        Box->SetTool(tool);
        QApplication::processEvents();
        return doc;
    }
    QPoint At(TPoint imagePoint) const
    {
        // Converts through the view's own ImageToScreen, so a test can name image pixels whatever
        // the scroll position.
        const TPoint p = Box->ImageToScreen(imagePoint);
        return {p.X, p.Y};
    }
    void Press(TPoint q, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        QTest::mousePress(Box, b, m, At(q));
    }
    void Move(TPoint q, Qt::MouseButtons held = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        const QPoint p = At(q);
        // Built by hand so that the held buttons and modifiers travel with the move; the event's
        // own button is NoButton, as for any move.
        QMouseEvent e(QEvent::MouseMove, p, Box->mapToGlobal(p), Qt::NoButton, held, m);
        QApplication::sendEvent(Box, &e);
    }
    void Release(TPoint q, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseRelease(Box, b, m, At(q));
    }
    void Wheel(int notches, Qt::KeyboardModifiers m = {})
    {
        const QPointF p(Box->width() / 2.0, Box->height() / 2.0);
        // One notch is 120 units of vertical angle delta, sent at the centre of the view.
        QWheelEvent e(p, Box->mapToGlobal(p), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, m, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(Box, &e);
    }

    TMessageHandler Previous;
    TTempDir SettingsDir;
    std::unique_ptr<TFrmMain> Window;
    THdrImageBox *Box = nullptr;
};

} // namespace

TEST_F(PaintToolsTest, BrushStrokeUndoesBitForBitFromTheTilesItTouched)
{
    // 6000 x 4000: the record keeps only the tiles of a 200-pixel stroke.
    TImageFrameChild *doc = Open(6000, 4000, {1100, 1000}, tlBrush);
    THdrImage &image = doc->Document().Image;
    // This pixel sits in tile row 15, far from the stroke's tiles, so a matching hash after undo
    // also shows that the untouched area is left alone.
    image.Pixel(1150, 1500) = {0.25f, 0.5f, 0.75f, 0.5f};
    const uint64_t before = ImageHash(image);
    ASSERT_EQ(Window->ToolSettings().BrushSize, 12);

    Press({1000, 1000});
    // Moves in 20-pixel steps, so the stroke covers x from 1000 to 1200 along y 1000.
    for (int x = 1020; x <= 1200; x += 20)
        Move({x, 1000});
    Release({1200, 1000});

    EXPECT_EQ(image.Pixel(1000, 1000).Red, 0.0f);
    EXPECT_EQ(image.Pixel(1100, 1000).Red, 0.0f);
    EXPECT_EQ(image.Pixel(1200, 1000).Red, 0.0f);
    EXPECT_EQ(image.Pixel(1100, 1010).Red, 1.0f); // beyond the 12-pixel brush
    EXPECT_EQ(image.Pixel(990, 1000).Red, 1.0f);

    const TUndoList &list = doc->Document().UndoList;
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.CurrentItem()->Caption, "Brush tool");
    // Footprints from (995, 995) to (1206, 1006): tile columns 9..12, rows
    // 9..10, eight 100 x 100 tiles: 1,280,000 bytes against 384,000,000
    // for the whole image.
    auto *record = dynamic_cast<TUndoDrawItem *>(list.CurrentItem());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->TileCount(), 8);
    // The undo list's memory is exactly the eight tiles at 16 bytes a pixel, so the record keeps
    // nothing but them.
    EXPECT_EQ(list.MemorySize(), 8 * 100 * 100 * 16);

    UndoCommand(*doc);
    // Undo must restore every byte, including the one odd pixel, for the hash to match.
    EXPECT_EQ(ImageHash(image), before);
    RedoCommand(*doc);
    EXPECT_EQ(image.Pixel(1100, 1000).Red, 0.0f);
}

TEST_F(PaintToolsTest, RightButtonPaintsTheSecondColourAndAClickWithoutPaintLeavesNoRecord)
{
    TImageFrameChild *doc = Open(300, 200, {150, 100}, tlBrush);
    Window->ToolSettings().SecondColor = 0x0000FF; // red
    Window->ToolSettings().BrushPressure = 7;      // 50 %
    Press({100, 100}, Qt::RightButton);
    Release({100, 100}, Qt::RightButton);
    const TPixelHdr p = doc->Document().Image.Pixel(100, 100);
    EXPECT_EQ(p.Red, 1.0f);
    // White blended half way to red: red stays 1, green drops by 128/255.
    EXPECT_FLOAT_EQ(p.Green, 1 - 128 / 255.0f);
    EXPECT_EQ(doc->Document().UndoList.Count(), 1);

    // A press outside the image paints nothing: the record goes again.
    Press({-40, 100});
    Release({-40, 100});
    EXPECT_EQ(doc->Document().UndoList.Count(), 1);
}

TEST_F(PaintToolsTest, WheelChangesTheToolSizeInsteadOfZooming)
{
    TImageFrameChild *doc = Open(300, 200, {150, 100}, tlBrush);
    auto *brush = dynamic_cast<TVirtualPaint *>(Box->ToolObject);
    ASSERT_NE(brush, nullptr);
    const float zoom = Box->Zoom();
    Wheel(1);
    // Without Ctrl one notch moves the size by 1 (12 to 13, then 13 to 11 for -2); with Ctrl one
    // notch adds 10 (11 to 21). The zoom stays the same throughout.
    EXPECT_EQ(Window->ToolSettings().BrushSize, 13);
    EXPECT_EQ(brush->ToolSize(), 13);
    Wheel(-2);
    EXPECT_EQ(brush->ToolSize(), 11);
    Wheel(1, Qt::ControlModifier);
    EXPECT_EQ(Window->ToolSettings().BrushSize, 21);
    EXPECT_EQ(Box->Zoom(), zoom);

    // Sizes stay within the palette's 1..400, and each tool has its own.
    Window->ToolSettings().BrushSize = 395;
    // ApplySettings passes the changed size to the tool object. Without it, the tool would still
    // have 21 and Ctrl plus one notch would not reach the 400 limit from 395.
    Window->ToolActions().ApplySettings(*doc, brush);
    Wheel(1, Qt::ControlModifier);
    EXPECT_EQ(brush->ToolSize(), 400);
    Box->SetTool(tlClone);
    // The clone tool keeps its own size of 12, and changing it leaves BrushSize at 400.
    EXPECT_EQ(dynamic_cast<TVirtualClone *>(Box->ToolObject)->ToolSize(), 12);
    Wheel(-1);
    EXPECT_EQ(Window->ToolSettings().CloneSize, 11);
    EXPECT_EQ(Window->ToolSettings().BrushSize, 400);

    // Other tools zoom.
    Box->SetTool(tlScroll);
    Wheel(1);
    EXPECT_GT(Box->Zoom(), zoom);
}

TEST_F(PaintToolsTest, LineToolDrawsOnReleaseAndDiscardsTinyDrags)
{
    TImageFrameChild *doc = Open(200, 100, {100, 50}, tlLine);
    Window->ToolSettings().LineWidth = 1;
    Window->ToolActions().ApplySettings(*doc, Box->ToolObject);
    THdrImage &image = doc->Document().Image;

    Press({20, 30});
    Move({22, 32});
    // A 2 x 2 drag is discarded: no record and the pixel stays white.
    Release({22, 32}); // 2 x 2 screen pixels at 100 %
    EXPECT_EQ(doc->Document().UndoList.Count(), 0);
    EXPECT_EQ(image.Pixel(21, 31).Red, 1.0f);

    Press({20, 30});
    Move({60, 60});
    Move({120, 33});
    QTest::keyPress(Box, Qt::Key_Shift); // Shift in the middle of the drag
    Release({120, 33}, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(doc->Document().UndoList.Count(), 1);
    EXPECT_EQ(doc->Document().UndoList.CurrentItem()->Caption, "Line tool");
    // Each pixel of row 30 from 20 to 120 is drawn, so the line ends at (120, 30) rather than at
    // the released (120, 33).
    for (int x = 20; x <= 120; ++x)
        ASSERT_EQ(image.Pixel(x, 30).Red, 0.0f) << x; // drawn straight: the press began without Shift
    UndoCommand(*doc);
    EXPECT_EQ(image.Pixel(70, 30).Red, 1.0f);
}

namespace {

bool IsWhite(QRgb c)
{
    return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255;
}

} // namespace

TEST_F(PaintToolsTest, FootprintsFollowTheMouseInTheirShape)
{
    // All three sizes are set before Open, so each tool starts with a 21-pixel footprint.
    Window->ToolSettings().BrushSize = 21;
    Window->ToolSettings().CloneSize = 21;
    Window->ToolSettings().LineWidth = 21;
    TImageFrameChild *doc = Open(300, 200, {150, 100}, tlLine);
    struct TCase {
        int Tool;
        bool Round;
        const char *Name;
    };
    for (const TCase &c : {TCase{tlLine, false, "footprint-line"}, TCase{tlBrush, true, "footprint-brush"},
                           TCase{tlClone, true, "footprint-clone"}}) {
        Box->SetTool(c.Tool);
        Move({150, 100}, Qt::NoButton);
        const QImage shot = Shot(Box, c.Name);
        // The 21-pixel footprint spans 140..160 around the mouse pixel.
        const QPoint left = At({140, 100}), corner = At({140, 90});
        EXPECT_FALSE(IsWhite(shot.pixel(left.x() - 1, left.y()))) << c.Name; // the halo just outside
        EXPECT_TRUE(IsWhite(shot.pixel(At({150, 100}).x(), At({150, 100}).y()))) << c.Name;
        // The pixel just past the top-left corner is outside a round footprint and stays white,
        // but the square line footprint draws its halo there.
        EXPECT_EQ(IsWhite(shot.pixel(corner.x() - 1, corner.y() - 1)), c.Round) << c.Name;
        EXPECT_EQ(Box->cursor().shape(), Qt::BlankCursor) << c.Name;
        // Moving on repaints: the old place is clean again.
        Move({250, 150}, Qt::NoButton);
        const QImage moved = Shot(Box, "moved");
        EXPECT_TRUE(IsWhite(moved.pixel(left.x() - 1, left.y()))) << c.Name;
    }
    (void)doc;
}

TEST_F(PaintToolsTest, AStrokeAndTheCloneSourceShowOnTheView)
{
    TImageFrameChild *doc = Open(300, 200, {150, 100}, tlBrush);
    Window->ToolSettings().FirstColor = 0x00C000;
    Press({40, 40});
    for (int i = 1; i <= 20; ++i)
        Move({40 + 10 * i, 40 + (i * i) / 3});
    Release({240, 173});
    const QImage stroke = Shot(Box, "stroke");
    // At step i = 10 the stroke passes (40 + 100, 40 + 100 / 3) = (140, 73), and at i = 20 it
    // reaches (240, 173), the release point.
    const QPoint mid = At({140, 73});
    EXPECT_EQ(qGreen(stroke.pixel(mid)), 0xC0);
    EXPECT_EQ(qRed(stroke.pixel(mid)), 0);

    Box->SetTool(tlClone);
    // Ctrl with a click sets the clone source at (60, 150). Moving the mouse elsewhere leaves its
    // cross drawn there.
    Press({60, 150}, Qt::LeftButton, Qt::ControlModifier);
    Release({60, 150}, Qt::LeftButton, Qt::ControlModifier);
    Move({200, 60}, Qt::NoButton);
    const QImage source = Shot(Box, "clone-source");
    // The cross of half-size 12 around the source pixel's centre.
    const QPoint arm = At({60 + 8, 150});
    // Eight pixels right of the source, at least one of the three pixels stacked at that column
    // must be drawn by the cross's arm.
    EXPECT_FALSE(IsWhite(source.pixel(arm.x(), arm.y() - 1)) && IsWhite(source.pixel(arm.x(), arm.y())) &&
                 IsWhite(source.pixel(arm.x(), arm.y() + 1)));
    (void)doc;
}

TEST_F(PaintToolsTest, ScrollToolDragsTheImageByTheSpeedFactor)
{
    Window->ToolSettings().ScrollSpeed = 1; // "Medium": 4 screen pixels per pixel of drag
    TImageFrameChild *doc = Open(3000, 2000, {1500, 1000}, tlScroll);
    const TPoint start = Box->ScrollPos();
    const QPoint a(300, 300), b(290, 295);
    QTest::mousePress(Box, Qt::LeftButton, {}, a);
    QMouseEvent move(QEvent::MouseMove, b, Box->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(Box, &move);
    QTest::mouseRelease(Box, Qt::LeftButton, {}, b);
    // The drag is (-10, -5) screen pixels. At 4 per pixel the scroll position moves by (+40, +20),
    // opposite to the drag, and no undo record is made.
    EXPECT_EQ(Box->ScrollPos(), (TPoint{start.X + 40, start.Y + 20}));
    EXPECT_EQ(doc->Document().UndoList.Count(), 0);
    EXPECT_EQ(Box->cursor().shape(), Qt::SizeAllCursor);
}
