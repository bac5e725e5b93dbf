// The Image menu: geometry of the whole image.
#include "app/commands/MainActions.h"

#include "app/Main.h"
#include "filters/HdrGeometry.h"
#include "image/HdrOps.h"

#include <new>

namespace {
// Pixels outside the selection move toward the clear colour by the value
// of the inverted mask (1 outside).
void ClearOutside(THdrImage &image, const TRect &bounds, const TPlacedMask &inverted, const TPixelHdr &clear)
{
    THdrImage cleared;
    cleared.SetSizeFill(bounds.Width(), bounds.Height(), clear);
    MixThroughMask(image, cleared, bounds, inverted.Mask, inverted.Origin.X, inverted.Origin.Y);
}
} // namespace

void TMainActions::FlipHorizontal()
{
    ImageCommand(cmFlipHorizontal, ffGeometry, [](THdrImage &image, const TRect &) {
        ::FlipHorizontal(image, WholeRect);
        return true;
    });
}

void TMainActions::FlipVertical()
{
    ImageCommand(cmFlipVertical, ffGeometry, [](THdrImage &image, const TRect &) {
        ::FlipVertical(image, WholeRect);
        return true;
    });
}

void TMainActions::RotateCw()
{
    ImageCommand(cmRotateCw, ffGeometry, [](THdrImage &image, const TRect &) { return Rotate90Cw(image, image); });
}

void TMainActions::RotateCcw()
{
    ImageCommand(cmRotateCcw, ffGeometry, [](THdrImage &image, const TRect &) { return Rotate90Ccw(image, image); });
}

void TMainActions::Rotate180()
{
    ImageCommand(cmRotate180, ffGeometry, [](THdrImage &image, const TRect &) {
        ::Rotate180(image, WholeRect);
        return true;
    });
}

void TMainActions::Crop()
{
    TImageFrameChild *frame = ActiveFrame();
    if (!frame || !SelectionShown() || frame->ImageBox->SelectionInverted())
        return;
    TRect bounds = frame->ImageBox->SelectionRect();
    if (!ClipToImage(bounds, frame->Document().Image))
        return;
    TPlacedMask outside;
    try {
        if (frame->ImageBox->HasSelection())
            outside = frame->ImageBox->SelectionMask(true, bounds);
    } catch (const std::bad_alloc &) {
        ShowMessageBox("", "Not enough memory to crop the image.", mkWarning);
        return;
    }
    if (!BeginCommand(Caption(cmCrop), ffGeometry | ffKeepSelection))
        return;
    THdrImage &image = frame->Document().Image;
    if (!outside.IsEmpty())
        ClearOutside(image, bounds, outside, EraseColour(*frame));
    if (!CropInPlace(image, bounds))
        CancelLast(*frame);
    DropSelection();
    EndCommand(ffGeometry | ffKeepSelection);
}

void TMainActions::DisableAlpha()
{
    TImageFrameChild *frame = ActiveFrame();
    if (!frame || !BeginCommand(Caption(cmDisableAlpha), ffGeometry))
        return;
    frame->Document().Image.SetOpaque();
    frame->Document().AlphaEnabled = false;
    EndCommand(ffGeometry);
}
