// A document frame keeps its operations to the view's selection.
#include "MouseDrive.h"
#include "adjust/ColorAdjust.h"
#include "filters/HdrGeometry.h"
#include "view/ImgData.h"
#include "view/tools/SelectionTools.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// The document is 120 × 90 with blue x / 120, green y / 90 and red 0.25 at each pixel, and
// Original keeps a copy to compare against.
struct SelectionFrameTest : ::testing::Test {
    void SetUp() override
    {
        Window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(Window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        Area = new TFrameControl(Window.get());
        layout->addWidget(Area);
        Area->FrameClass = [](TFrameControl &area) { return new TImageFrameChild(&area); };
        Window->resize(500, 400);
        Window->show();
        Doc = NewDocument(*Area, 120, 90, 0xFF000000, 96);
        ASSERT_NE(Doc, nullptr);
        THdrImage &image = Doc->Document().Image;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                image.Pixel(x, y) = {x / 120.0f, y / 90.0f, 0.25f, 1};
        Original.Assign(&image);
        Doc->ImageBox->UpdateLayout();
    }
    QPoint At(int x, int y) const
    {
        // Maps an image point to its screen point in the view, for driving the mouse.
        const TPoint p = Doc->ImageBox->ImageToScreen({x, y});
        return {p.X, p.Y};
    }
    THdrImage &Image() const { return Doc->Document().Image; }

    std::unique_ptr<QWidget> Window;
    TFrameControl *Area = nullptr;
    TImageFrameChild *Doc = nullptr;
    THdrImage Original;
};

} // namespace

TEST_F(SelectionFrameTest, UndoOfAWholeImageStepDropsTheSelection)
{
    Doc->ImageBox->SelectAll();
    ASSERT_TRUE(SaveUndo(*Doc, ukArea, "Negative", Doc->ImageBox->SelectionRect()));
    UndoCommand(*Doc);
    EXPECT_TRUE(Doc->ImageBox->SelectionVisible()); // a rectangle step keeps it
    ASSERT_TRUE(SaveUndo(*Doc, ukWholeImage, "Flip horizontal"));
    FlipHorizontal(Image(), WholeRect);
    UndoCommand(*Doc);
    // Undoing a whole-image step drops the selection.
    EXPECT_EQ(Doc->ImageBox->Selection(), nullptr);
}

TEST_F(SelectionFrameTest, DialogsWorkInsideAnEllipseWithSoftEdges)
{
    Doc->ImageBox->SetSelectionShape(skEllipse);
    // Dragging from (20, 10) to (100, 70) in ellipse mode selects the ellipse inscribed in that
    // box.
    mouse_drive::Drag(Doc->ImageBox, {At(20, 10), At(60, 40), At(100, 70)});
    TDialogDocument &dialogs = Doc->DialogDocument;
    const TRect box{20, 10, 100, 70};
    ASSERT_EQ(dialogs.WorkRect(), box);
    ASSERT_TRUE(dialogs.SaveUndo(ukArea, "Negative"));
    Negative(Image(), dialogs.WorkRect());
    dialogs.ApplySelection();

    // Every pixel is the original moved toward its negative by one amount
    // t, the same on every channel: 1 well inside the ellipse inscribed in
    // the box, 0 well outside it, between on its edge.
    const double cx = 60, cy = 40, rx = 40, ry = 30;
    const auto level = [&](double x, double y, double grow) {
        // Below 1 inside the ellipse whose radii are grown by grow, above 1 outside it.
        const double dx = (x - cx) / (rx + grow), dy = (y - cy) / (ry + grow);
        return dx * dx + dy * dy;
    };
    double total = 0;
    int soft = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const TPixelHdr o = Original.Pixel(x, y), r = Image().Pixel(x, y);
            // Red goes from 0.25 toward its negative 0.75, so t is the fraction of that 0.5 step
            // taken.
            const float t = (r.Red - 0.25f) / 0.5f; // red is 0.25 everywhere
            ASSERT_NEAR(r.Blue, o.Blue + ((1 - o.Blue) - o.Blue) * t, 1e-5) << x << "," << y;
            ASSERT_NEAR(r.Green, o.Green + ((1 - o.Green) - o.Green) * t, 1e-5) << x << "," << y;
            ASSERT_EQ(r.Alpha, 1.0f);
            total += t;
            soft += t > 0.01 && t < 0.99;
            bool in = true, out = true;
            // A pixel is fully in when all four corners lie inside the ellipse shrunk by 0.75, and
            // fully out when all four lie outside the one grown by 0.75.
            for (const double px : {double(x), x + 1.0})
                for (const double py : {double(y), y + 1.0}) {
                    in = in && level(px, py, -0.75) <= 1;
                    out = out && level(px, py, 0.75) > 1;
                }
            if (in) {
                ASSERT_NEAR(t, 1, 1e-6) << x << "," << y;
            }
            if (out) {
                ASSERT_EQ(r.Red, o.Red) << x << "," << y;
            }
        }
    // The summed coverage must match the area π · 40 · 30 ≈ 3770 within 1%.
    EXPECT_NEAR(total, std::numbers::pi * rx * ry, std::numbers::pi * rx * ry * 0.01);
    // More than 100 partly covered pixels show that the edge is soft.
    EXPECT_GT(soft, 100);
}
