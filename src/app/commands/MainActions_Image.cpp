// The Image menu: geometry of the whole image.
#include "app/commands/MainActions.h"

#include "app/Main.h"
#include "filters/HdrGeometry.h"
#include "image/HdrOps.h"

namespace {
// Pixels outside the selection mask move toward the clear colour by the
// inverted mask's value.
void ClearOutside(THdrImage &image, const TRect &bounds, const THdrAlpha &inverted, int x, int y,
                  const TPixelHdr &clear)
{
    THdrImage cleared;
    cleared.SetSizeFill(bounds.Width(), bounds.Height(), clear);
    MixThroughMask(image, cleared, bounds, inverted, x, y);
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
    if (!frame || !SelectionShown())
        return;
    const TUndoDialogDocument &selection = frame->DialogDocument;
    TRect bounds = selection.Selection;
    if (!ClipToImage(bounds, frame->Document().Image))
        return;
    const TPixelHdr clear = EraseColour(*frame);
    if (!BeginCommand(Caption(cmCrop), ffGeometry | ffKeepSelection))
        return;
    THdrImage &image = frame->Document().Image;
    if (selection.InvertedMask)
        ClearOutside(image, bounds, *selection.InvertedMask, selection.MaskX, selection.MaskY, clear);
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
