// "New", "Canvas size", "Image size" and "Rotate free", driven through
// their fields, lists, anchor grid and colour buttons over a real document.
#include "DialogFixture.h"

#include "dialogs/geometry/FrmCanvasSize.h"
#include "dialogs/geometry/FrmNewImage.h"
#include "dialogs/geometry/FrmResize.h"
#include "dialogs/geometry/FrmRotate.h"
#include "filters/HdrResize.h"
#include "filters/HdrRotate.h"
#include "undo/HdrUndo.h"

#include <array>

namespace {

QString SizeText(TSizeFieldControls &size)
{
    return size.SizeText->Caption();
}

class GeometryDialogsTest : public DialogFixture {};

} // namespace

TEST_F(GeometryDialogsTest, NewShowsSizesInTheChosenUnitsAndHandsOverPixels)
{
    std::unique_ptr<TFrmNewImage> d;
    std::vector<TNewImageParams> made;
    Open(d, QString(), -1);
    d->OnCreate = [&](TNewImageParams &p) {
        made.push_back(p);
        return true;
    };
    TSizeFieldControls &size = d->Size();
    EXPECT_EQ(d->windowTitle(), "New");
    EXPECT_EQ(SizeText(size), "800 x 600  [7.32 Mb]");
    EXPECT_EQ(size.Width->value(), 800);
    EXPECT_EQ(size.Height->value(), 600);
    EXPECT_EQ(size.Resolution->value(), 96);
    EXPECT_TRUE(d->AlphaBox()->isChecked());
    EXPECT_EQ(size.Unit->count(), 3); // no "%" without an image

    // 10 cm at 96 ppi: round(96 x 10 / 2.54) = 378 pixels.
    ChooseItem(size.Unit, 1);
    EXPECT_EQ(size.Width->decimals(), 2);
    EXPECT_DOUBLE_EQ(size.Width->value(), 21.17); // 800 / 96 x 2.54
    TypeInto(size.Width, "10");
    EXPECT_EQ(SizeText(size), "378 x 600  [3.46 Mb]");
    // 2 inches at 96 ppi.
    ChooseItem(size.Unit, 2);
    TypeInto(size.Height, "2");
    EXPECT_EQ(SizeText(size), "378 x 192  [1.11 Mb]");
    // 100 pixels/cm is 254 ppi; the pixels stay, the inches follow.
    ChooseItem(size.ResolutionUnit, 1);
    EXPECT_DOUBLE_EQ(size.Resolution->value(), 37.8); // 96 / 2.54
    TypeInto(size.Resolution, "100");
    EXPECT_DOUBLE_EQ(size.Width->value(), 1.49); // 378 / 254
    EXPECT_EQ(SizeText(size), "378 x 192  [1.11 Mb]");
    ClickOn(d->AlphaBox());
    d->OkButton()->click();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].Width, 378);
    EXPECT_EQ(made[0].Height, 192);
    EXPECT_EQ(made[0].PpiThousandths, 254000);
    EXPECT_FALSE(made[0].AlphaTransparency);
    EXPECT_EQ(Doc.UndoList.Count(), 0); // "New" records nothing

    // The next session shows the same pixels in the same units.
    d.reset();
    Open(d, QString(), -1);
    EXPECT_EQ(d->Size().Unit->currentIndex(), 2);
    EXPECT_EQ(d->Size().ResolutionUnit->currentIndex(), 1);
    EXPECT_EQ(SizeText(d->Size()), "378 x 192  [1.11 Mb]");
    EXPECT_FALSE(d->AlphaBox()->isChecked());
    EXPECT_EQ(d->Params().PpiThousandths, 254000);
    d->CancelButton()->click();
}

TEST_F(GeometryDialogsTest, NewKeepsSizesWithinWhatAnImageCanHold)
{
    std::unique_ptr<TFrmNewImage> d;
    Open(d, QString(), -1);
    TSizeFieldControls &size = d->Size();
    // Typed pixels stop at the field's 30000.
    TypeInto(size.Width, "99999");
    EXPECT_EQ(size.Width->value(), 9999);
    TypeInto(size.Width, "30000");
    EXPECT_EQ(d->Params().Width, 30000);
    // 2000 inches at 96 ppi would be 192000 pixels: an image side is 65535.
    ChooseItem(size.Unit, 2);
    TypeInto(size.Width, "2000");
    EXPECT_EQ(d->Params().Width, 65535);
    EXPECT_EQ(SizeText(size), "65535 x 600  [599.99 Mb]");
    // Cancel: the next use shows the values accepted last (the defaults).
    d->CancelButton()->click();
    Open(d, QString(), -1);
    EXPECT_EQ(SizeText(d->Size()), "800 x 600  [7.32 Mb]");
    EXPECT_EQ(d->Size().Unit->currentIndex(), 0);
    d->CancelButton()->click();
}

TEST_F(GeometryDialogsTest, CanvasSizePlacesTheImageAtEachAnchor)
{
    const TColor colour = RGBColor(10, 200, 30);
    std::unique_ptr<TFrmCanvasSize> d;
    for (int alpha = 0; alpha < 2; ++alpha)
        for (int anchor = 0; anchor < 9; ++anchor) {
            SCOPED_TRACE(anchor);
            Doc.AlphaEnabled = alpha == 1;
            Open(d, "Canvas size", 3);
            EXPECT_FALSE(d->CanApply());
            TSizeFieldControls &size = d->Size();
            EXPECT_EQ(SizeText(size), "48 x 36  [27.00 Kb]");
            // Wider by 4, lower by 5: a centred image loses 2 rows at the
            // top (-5 div 2 truncates toward zero) and 3 at the bottom.
            TypeInto(size.Width, "52");
            TypeInto(size.Height, "31");
            TPositionControl *grid = d->AnchorControl();
            QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(anchor).center());
            ASSERT_EQ(grid->Position(), anchor);
            if (anchor == 0)
                ChooseColour(d->BackgroundBox(), colour);
            d->OkButton()->click();

            ASSERT_EQ(Doc.Image.Width(), 52);
            ASSERT_EQ(Doc.Image.Height(), 31);
            const int ox = std::array{0, 2, 4}[size_t(anchor % 3)];
            const int oy = std::array{0, -2, -5}[size_t(anchor / 3)];
            const TPixelHdr background{30 / 255.0f, 200 / 255.0f, 10 / 255.0f, alpha ? 0.0f : 1.0f};
            bool same = true;
            for (int y = 0; y < 31; ++y)
                for (int x = 0; x < 52; ++x) {
                    const int sx = x - ox, sy = y - oy;
                    const bool inside = sx >= 0 && sx < 48 && sy >= 0 && sy < 36;
                    same &= SamePixel(Doc.Image.Pixel(x, y), inside ? Original->Pixel(sx, sy) : background);
                }
            EXPECT_TRUE(same);
            // One step that gives the image back.
            ASSERT_EQ(Doc.UndoList.Count(), 1);
            EXPECT_EQ(Doc.UndoList.CurrentItem()->Caption, "Canvas size");
            UndoCommand(Host);
            EXPECT_TRUE(SameImage(Doc.Image, *Original));
            Doc.UndoList.Clear();
        }
}

TEST_F(GeometryDialogsTest, CanvasSizeInPercentAndCancel)
{
    std::unique_ptr<TFrmCanvasSize> d;
    Open(d, "Canvas size", 3);
    ChooseItem(d->Size().Unit, 1);
    EXPECT_EQ(d->Size().Width->value(), 100);
    TypeInto(d->Size().Width, "50");
    EXPECT_EQ(SizeText(d->Size()), "24 x 36  [13.50 Kb]");
    d->CancelButton()->click();
    EXPECT_TRUE(SameImage(Doc.Image, *Original));
    EXPECT_EQ(Doc.UndoList.Count(), 0);
    // The unit list is remembered; the size is the image's again.
    Open(d, "Canvas size", 3);
    EXPECT_EQ(d->Size().Unit->currentIndex(), 0);
    EXPECT_EQ(SizeText(d->Size()), "48 x 36  [27.00 Kb]");
    // Ok without a change acts as Cancel.
    d->OkButton()->click();
    EXPECT_EQ(Doc.UndoList.Count(), 0);
}

TEST_F(GeometryDialogsTest, ImageSizeKeepsProportionsAndResamples)
{
    std::unique_ptr<TFrmResize> d;
    Open(d, "Image size", 3);
    TSizeFieldControls &size = d->Size();
    ASSERT_TRUE(d->PreserveRatioBox()->isChecked());
    EXPECT_EQ(size.Unit->count(), 4);
    // 48 x 36: the ratio is 1.3333334 (single); 100 / r = 74.999996.
    TypeInto(size.Width, "100");
    EXPECT_EQ(size.Height->value(), 75);
    TypeInto(size.Height, "30");
    EXPECT_EQ(size.Width->value(), 40);
    // Without the ratio each side is its own.
    ClickOn(d->PreserveRatioBox());
    TypeInto(size.Width, "100");
    EXPECT_EQ(size.Height->value(), 30);
    TypeInto(size.Resolution, "150");
    // Checking it again goes back to the image's size and resolution.
    ClickOn(d->PreserveRatioBox());
    EXPECT_EQ(SizeText(size), "48 x 36  [27.00 Kb]");
    EXPECT_EQ(size.Resolution->value(), 96);
    EXPECT_FALSE(d->CanApply());

    ClickOn(d->PreserveRatioBox());
    TypeInto(size.Width, "100");
    TypeInto(size.Height, "40");
    ChooseItem(d->InterpolationBox(), 2); // "Bilinear"
    d->OkButton()->click();
    EXPECT_TRUE(SameImage(Doc.Image, *Expected([](THdrImage &img) {
                              THdrImage resized;
                              ResizeTo(img, resized, 100, 40, ipBilinear, 0);
                              img.Exchange(&resized);
                          })));
    EXPECT_EQ(Doc.Resolution, 96);
    ASSERT_EQ(Doc.UndoList.Count(), 1);
    UndoCommand(Host);
    EXPECT_TRUE(SameImage(Doc.Image, *Original));
}

TEST_F(GeometryDialogsTest, ImageSizeInPercentWithTheAutomaticFilter)
{
    std::unique_ptr<TFrmResize> d;
    Open(d, "Image size", 3);
    ChooseItem(d->Size().Unit, 1);
    TypeInto(d->Size().Width, "250"); // more than twice as wide: "Spline"
    EXPECT_EQ(SizeText(d->Size()), "120 x 90  [168.75 Kb]");
    d->OkButton()->click();
    EXPECT_TRUE(SameImage(Doc.Image, *Expected([](THdrImage &img) {
                              THdrImage resized;
                              ResizeTo(img, resized, 120, 90, ipSpline, 0);
                              img.Exchange(&resized);
                          })));
    // The unit, the ratio box and the filter are remembered; the size is
    // the image's at every showing.
    Doc.UndoList.Clear();
    Open(d, "Image size", 3);
    EXPECT_EQ(d->Size().Unit->currentIndex(), 1);
    EXPECT_EQ(d->Size().Width->value(), 100);
    EXPECT_EQ(SizeText(d->Size()), "120 x 90  [168.75 Kb]");
    d->CancelButton()->click();
}

TEST_F(GeometryDialogsTest, ImageSizeChangingOnlyTheResolution)
{
    std::unique_ptr<TFrmResize> d;
    Open(d, "Image size", 3);
    ChooseItem(d->Size().ResolutionUnit, 1);
    TypeInto(d->Size().Resolution, "118.11"); // pixels/cm: 299.9994 ppi
    EXPECT_TRUE(d->CanApply());
    d->OkButton()->click();
    EXPECT_TRUE(SameImage(Doc.Image, *Original));
    EXPECT_FLOAT_EQ(Doc.Resolution, 299.999f);
    ASSERT_EQ(Doc.UndoList.Count(), 1);
    UndoCommand(Host);
    EXPECT_EQ(Doc.Resolution, 96);
}

TEST_F(GeometryDialogsTest, RotateFreeGrowsTheCanvasWithATransparentBackground)
{
    Doc.AlphaEnabled = true;
    std::unique_ptr<TFrmRotate> d;
    Open(d, "Rotate free", 3);
    EXPECT_FALSE(d->CanApply());
    EXPECT_EQ(d->InterpolationBox()->currentText(), "Bell");
    EXPECT_EQ(d->Thumbnail().Width(), 48); // small images are not enlarged
    TypeInto(d->AngleField(), "30");
    ASSERT_TRUE(d->CanApply());
    d->OkButton()->click();
    // ceil(36 x 0.5 + 48 x cos 30) = 60, ceil(48 x 0.5 + 36 x cos 30) = 56.
    ASSERT_EQ(Doc.Image.Width(), 60);
    ASSERT_EQ(Doc.Image.Height(), 56);
    EXPECT_TRUE(SamePixel(Doc.Image.Pixel(0, 0), TPixelHdr{1, 1, 1, 0}));
    EXPECT_TRUE(SamePixel(Doc.Image.Pixel(59, 55), TPixelHdr{1, 1, 1, 0}));
    EXPECT_TRUE(SameImage(Doc.Image, *Expected([](THdrImage &img) {
                              THdrImage turned;
                              RotateTo(img, turned, 30, true, TPixelHdr{1, 1, 1, 0}, ipBell);
                              img.Exchange(&turned);
                          })));
    UndoCommand(Host);
    EXPECT_TRUE(SameImage(Doc.Image, *Original));
}

TEST_F(GeometryDialogsTest, RotateFreeWithAPickedBackgroundAndTheSizeKept)
{
    std::unique_ptr<TFrmRotate> d;
    Open(d, "Rotate free", 3);
    TypeInto(d->AngleField(), "-90");
    EXPECT_EQ(d->Thumbnail().Width(), 36); // the thumbnail follows the angle
    EXPECT_EQ(d->Thumbnail().Height(), 48);
    ASSERT_TRUE(Shell.Pick);
    Shell.Pick(1, 1, RGBColor(0, 0, 255));
    EXPECT_EQ(d->BackgroundBox()->Color(), RGBColor(0, 0, 255));
    ClickOn(d->AdjustSizeBox());
    ChooseItem(d->InterpolationBox(), 0);
    EXPECT_EQ(d->Thumbnail().Width(), 48);
    d->OkButton()->click();
    // "Nearest" keeps values exactly; the cut corners are opaque blue.
    EXPECT_TRUE(SameImage(Doc.Image, *Expected([](THdrImage &img) {
                              THdrImage turned;
                              RotateTo(img, turned, -90, false, TPixelHdr{1, 0, 0, 1}, ipNearest);
                              img.Exchange(&turned);
                          })));
    EXPECT_TRUE(SamePixel(Doc.Image.Pixel(0, 0), TPixelHdr{1, 0, 0, 1}));

    // The next session starts with these values.
    d.reset();
    Doc.UndoList.Clear();
    Open(d, "Rotate free", 3);
    EXPECT_EQ(d->AngleField()->value(), -90);
    EXPECT_EQ(d->BackgroundBox()->Color(), RGBColor(0, 0, 255));
    EXPECT_FALSE(d->AdjustSizeBox()->isChecked());
    EXPECT_EQ(d->InterpolationBox()->currentIndex(), 0);
    // Angle 0 cannot be applied: Ok acts as Cancel.
    TypeInto(d->AngleField(), "0");
    d->OkButton()->click();
    EXPECT_EQ(Doc.UndoList.Count(), 0);
}
