// "R-Touch" and "Stroke and fill" from the main window's menus: the
// centre clicked on the document's view, the circle shown there, the area
// snapshot the step keeps, Repeat, and the selection drawn by the
// selection tool.
#include "dialogs/paint/FrmRadialRetouch.h"
#include "dialogs/paint/FrmStrokeFill.h"
#include "view/tools/SelectionTools.h"
#include "view/tools/VirtOverlay.h"

#include <QPushButton>
#include <QSpinBox>

#include "MainWindowFixture.h"
#include "MouseDrive.h"
#include "ViewShot.h"

namespace {

struct PaintCommandsTest : TMainWindowFixture {
    // A grey document at 100 % with the image's top-left area in view.
    TImageFrameChild *Open(int w, int h)
    {
        Window->resize(900, 700);
        Window->show();
        TImageFrameChild *frame = NewDocument(*Window->Frames(), w, h, 0xFF808080, 96);
        QApplication::processEvents();
        Box = frame->ImageBox;
        Box->SetZoom(1, false);
        Box->CentreOn({w / 2.0f, h / 2.0f});
        QApplication::processEvents();
        return frame;
    }
    QPoint At(TPoint imagePoint) const
    {
        const TPoint p = Box->ImageToScreen(imagePoint);
        return {p.X, p.Y};
    }
    void Click(TPoint imagePoint)
    {
        mouse_drive::Press(Box, At(imagePoint));
        mouse_drive::Release(Box, At(imagePoint));
    }
    // The current step's saved area.
    TRect StepRect() const
    {
        const auto *item = dynamic_cast<const TUndoHdrItem *>(Active()->Document().UndoList.CurrentItem());
        return item ? item->GetRect() : EmptyRect;
    }
    template <class D> D *OpenDialog(const QStringList &path, TCommandId id)
    {
        if (!ChooseFromMenu(path))
            return nullptr;
        auto *d = dynamic_cast<D *>(Actions().Dialog(id));
        return d && d->isVisible() ? d : nullptr;
    }
    template <class D> void ClickOk(D *d)
    {
        ASSERT_TRUE(d->OkButton());
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        QApplication::processEvents();
    }

    void Undo()
    {
        QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
    }

    TFrameImageBox *Box = nullptr;
};

bool IsGrey(QRgb c)
{
    return qRed(c) == 128 && qGreen(c) == 128 && qBlue(c) == 128;
}

} // namespace

TEST_F(PaintCommandsTest, RetouchCentreComesFromAClickOnTheViewAndTheStepKeepsOnlyTheDisc)
{
    TImageFrameChild *frame = Open(400, 300);
    auto *d = OpenDialog<TFrmRadialRetouch>({"Tools", "R-Touch"}, cmRTouch);
    ASSERT_TRUE(d);
    d->FilterBox()->setCurrentIndex(rfHighlights);
    d->AmountSlider()->SetPosition(0, 100);
    EXPECT_FALSE(ViewOverlay(*Box));
    // Until a centre is chosen the step holds no pixels, not a copy of
    // the image.
    EXPECT_TRUE(RectIsEmpty(StepRect()));

    Click({150, 120});
    // The default radius of 50 around the clicked pixel.
    TVirtualOverlay *circle = ViewOverlay(*Box);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->ImageRect(), (TRectF{100, 70, 200, 170}));
    const QImage shot = Shot(Box, "rtouch-circle");
    Shot(d, "rtouch-dialog");
    // The dashed circle: drawn pixels just outside the disc (where the
    // preview leaves the grey alone) in each quarter, none further out.
    int quarter[4] = {}, offRing = 0;
    for (int y = 60; y < 180; ++y)
        for (int x = 90; x < 210; ++x) {
            const bool drawn = !IsGrey(shot.pixel(At({x, y})));
            const double d = std::hypot(x - 150.0, y - 120.0);
            if (d > 50 && d <= 53)
                quarter[(x < 150 ? 1 : 0) + (y < 120 ? 2 : 0)] += drawn;
            else if (d > 53)
                offRing += drawn;
        }
    for (int n : quarter)
        EXPECT_GT(n, 5);
    EXPECT_EQ(offRing, 0);
    EXPECT_EQ(PixelToColor(frame->Document().Image.Pixel(150, 120)) & 0xFFFFFF, 0xFFFFFFu); // the previewed centre

    ClickOk(d);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(ViewOverlay(*Box));
    const TUndoList &list = frame->Document().UndoList;
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.CurrentItem()->Caption, "R-Touch");
    EXPECT_EQ(list.CurrentItem()->Kind(), 6);
    EXPECT_EQ(StepRect(), (TRect{100, 70, 200, 170}));

    // Repeat: a second step over the same disc, again only the disc.
    ASSERT_TRUE(ChooseFromMenu({"Edit", "Repeat R-Touch"}));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(StepRect(), (TRect{100, 70, 200, 170}));
    Undo();
    Undo();
    for (TPoint p : {TPoint{150, 120}, TPoint{120, 100}, TPoint{199, 169}})
        EXPECT_EQ(PixelToColor(frame->Document().Image.Pixel(p.X, p.Y)) & 0xFFFFFF, 0x808080u);
}

TEST_F(PaintCommandsTest, StrokeAndFillDrawsTheSelectionMadeWithTheSelectionTool)
{
    TImageFrameChild *frame = Open(300, 200);
    ASSERT_TRUE(ChooseFromMenu({"Tool palette", "Selection tool"}));
    mouse_drive::Drag(Box, {At({40, 30}), At({100, 80}), At({160, 130})});
    ASSERT_TRUE(Box->SelectionVisible());
    const TRect sel = Box->Selection()->Selection().BoxRect();
    ASSERT_FALSE(RectIsEmpty(sel));

    auto *d = OpenDialog<TFrmStrokeFill>({"Edit", "Stroke and fill"}, cmStrokeAndFill);
    ASSERT_TRUE(d);
    d->WidthBox()->setValue(3);
    d->AlphaBox()->setValue(50);
    Shot(d, "stroke-and-fill-dialog");
    ClickOk(d);

    const THdrImage &img = frame->Document().Image;
    const TUndoList &list = frame->Document().UndoList;
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.CurrentItem()->Caption, "Stroke and fill");
    // The step keeps the selection grown by the pen, not the image.
    EXPECT_EQ(StepRect(), InflateRect(sel, 3, 3));
    const auto colour = [&](int x, int y) { return PixelToColor(img.Pixel(x, y)) & 0xFFFFFF; };
    const int midY = (sel.Top + sel.Bottom) / 2, midX = (sel.Left + sel.Right) / 2;
    // White at alpha byte 128 over grey 128: 128 + (255 - 128) x 128 / 255.
    const int half = int(std::lround(128 + 127 * 128 / 255.0));
    const TColor32 filled = TColor32(half) * 0x010101u;
    EXPECT_EQ(colour(midX, midY), filled);
    // The 3-pixel pen on the outline: black on the box's edges, the fill
    // beside them inside, the image untouched beyond.
    for (TPoint edge :
         {TPoint{sel.Left, midY}, TPoint{sel.Right - 1, midY}, TPoint{midX, sel.Top}, TPoint{midX, sel.Bottom - 1}})
        EXPECT_EQ(colour(edge.X, edge.Y), 0u) << edge.X << "," << edge.Y;
    EXPECT_EQ(colour(sel.Left + 3, midY), filled);
    EXPECT_EQ(colour(sel.Left - 3, midY), 0x808080u);
    EXPECT_EQ(colour(midX, sel.Bottom + 2), 0x808080u);
    EXPECT_EQ(colour(5, 5), 0x808080u);
    Shot(Box, "stroke-and-fill");

    Undo();
    EXPECT_EQ(colour(midX, midY), 0x808080u);
    EXPECT_EQ(colour(sel.Left, midY), 0x808080u);
}
