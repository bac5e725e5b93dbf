// The Selection menu through the Alt popup acts on the active view's
// selection (its shape, options and outline), never on the pixels; the
// other menus' commands then work inside that selection or drop it.
#include "view/HdrImgBox.h"

#include "ImageAsserts.h"
#include "MainWindowFixture.h"

namespace {

struct SelectionCommandsTest : TMainWindowFixture {
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        Window->show();
        Frame = NewDocument(*Window->Frames(), 70, 35, 0xFF336699, 96);
        Window->Refresh();
        // Alt opens the menu with the selection tool.
        QTest::keyClick(Active()->ImageBox, Qt::Key_A);
    }
    THdrImageBox &Box() const { return *Frame->ImageBox; }
    THdrImage &Image() const { return Frame->Document().Image; }
    // Every pixel different, so that a move or a change shows.
    void FillPattern() const
    {
        for (int y = 0; y < Image().Height(); ++y)
            for (int x = 0; x < Image().Width(); ++x)
                Image().Pixel(x, y) = TPixelHdr{0.25f, y / 50.0f, x / 100.0f, 1.0f};
    }
    TImageFrameChild *Frame = nullptr;
};

} // namespace

TEST_F(SelectionCommandsTest, ShowSelectAllShapeOptionsAndTransform)
{
    THdrImage before;
    before.Assign(&Frame->Document().Image);
    // The first showing makes a box inset by a seventh of each side.
    ASSERT_TRUE(ChooseFromMenu({"Selection", "Show the selection"}));
    ASSERT_TRUE(Box().SelectionVisible());
    EXPECT_EQ(Box().SelectionRect(), (TRect{10, 5, 59, 29}));
    EXPECT_EQ(Actions().Caption(cmShowSelection), "Hide the selection");

    // A quarter turn of the wide outline about its centre stands it up;
    // no pixel moves.
    ASSERT_TRUE(ChooseFromMenu({"Selection", "Transform", "Rotate 90° cw"}));
    const TRect turned = Box().SelectionRect();
    EXPECT_LT(turned.Width(), turned.Height());
    EXPECT_TRUE(SameImage(Frame->Document().Image, before));

    ASSERT_TRUE(ChooseFromMenu({"Selection", "Shape", "Ellipse"}));
    EXPECT_EQ(Box().GetSelectionShape(), skEllipse);
    EXPECT_TRUE(Actions().Checked(cmShapeEllipse));
    EXPECT_FALSE(Actions().Checked(cmShapeRectangle));
    // The lasso replaces no shown selection.
    EXPECT_FALSE(Actions().Enabled(cmShapeLasso));

    for (TCommandId id : {cmInvertSelection, cmPreserveAspect, cmShowControlPoints}) {
        SCOPED_TRACE(Actions().Caption(id).toStdString());
        const bool was = Actions().Checked(id);
        ASSERT_TRUE(ChooseFromMenu({"Selection", Actions().Caption(id)}));
        EXPECT_NE(Actions().Checked(id), was);
    }
    EXPECT_TRUE(Box().SelectionInverted());
    // Inverted, the selection leaves the whole image to the operations.
    EXPECT_EQ(Box().SelectionRect(), (TRect{0, 0, 70, 35}));
    ASSERT_TRUE(ChooseFromMenu({"Selection", "Invert"}));

    ASSERT_TRUE(ChooseFromMenu({"Selection", "Select all"}));
    EXPECT_EQ(Box().SelectionRect(), (TRect{0, 0, 70, 35}));
    EXPECT_EQ(Box().GetSelectionShape(), skRectangle);

    ASSERT_TRUE(ChooseFromMenu({"Selection", "Hide the selection"}));
    EXPECT_FALSE(Box().SelectionVisible());
    EXPECT_EQ(Actions().Caption(cmShowSelection), "Show the selection");
}

TEST_F(SelectionCommandsTest, NegativeChangesOnlyWhatTheEllipseHolds)
{
    FillPattern();
    THdrImage before;
    before.Assign(&Image());
    ASSERT_TRUE(ChooseFromMenu({"Selection", "Show the selection"}));
    ASSERT_TRUE(ChooseFromMenu({"Selection", "Shape", "Ellipse"}));
    ASSERT_EQ(Box().SelectionRect(), (TRect{10, 5, 59, 29}));
    ASSERT_TRUE(ChooseFromMenu({"Filter", "Negative"}));

    // The ellipse inscribed in the box 10..58 x 5..28; pixels whose four
    // corners lie clearly on one side of its outline.
    const double cx = 34.5, cy = 17, rx = 24.5, ry = 12;
    const auto level = [&](double x, double y, double grow) {
        const double dx = (x - cx) / (rx + grow), dy = (y - cy) / (ry + grow);
        return dx * dx + dy * dy;
    };
    int inside = 0, outside = 0;
    for (int y = 0; y < Image().Height(); ++y)
        for (int x = 0; x < Image().Width(); ++x) {
            bool in = true, out = true;
            for (const double px : {double(x), x + 1.0})
                for (const double py : {double(y), y + 1.0}) {
                    in = in && level(px, py, -0.75) <= 1;
                    out = out && level(px, py, 0.75) > 1;
                }
            const TPixelHdr o = before.Pixel(x, y), r = Image().Pixel(x, y);
            if (in) {
                ++inside;
                ASSERT_NEAR(r.Red, 1 - o.Red, 1e-6) << x << "," << y;
                ASSERT_NEAR(r.Green, 1 - o.Green, 1e-6) << x << "," << y;
                ASSERT_NEAR(r.Blue, 1 - o.Blue, 1e-6) << x << "," << y;
            } else if (out) {
                ++outside;
                ASSERT_TRUE(SameBits(r, o)) << x << "," << y;
            }
        }
    EXPECT_GT(inside, 600);   // the ellipse holds about 920 pixels
    EXPECT_GT(outside, 1300); // of the 2450 in all
}

TEST_F(SelectionCommandsTest, FlipHorizontalDropsTheSelectionAndFlipsTheWholeImage)
{
    FillPattern();
    THdrImage before;
    before.Assign(&Image());
    ASSERT_TRUE(ChooseFromMenu({"Selection", "Show the selection"}));
    ASSERT_TRUE(Box().SelectionVisible());
    ASSERT_TRUE(ChooseFromMenu({"Image", "Flip horizontal"}));
    EXPECT_EQ(Box().Selection(), nullptr);
    const int w = Image().Width();
    for (int y = 0; y < Image().Height(); ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_TRUE(SameBits(Image().Pixel(x, y), before.Pixel(w - 1 - x, y))) << x << "," << y;
}
