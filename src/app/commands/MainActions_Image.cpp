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
    // The filled image is only as large as the kept bounds, so the mix touches nothing beyond the
    // crop area; the mask's origin places the inverted mask within the image.
    THdrImage cleared;
    cleared.SetSizeFill(bounds.Width(), bounds.Height(), clear);
    MixThroughMask(image, cleared, bounds, inverted.Mask, inverted.Origin.X, inverted.Origin.Y);
}
} // namespace

void TMainActions::FlipHorizontal()
{
    ImageCommand(cmFlipHorizontal, ffGeometry, TFlipParams{true});
}

void TMainActions::FlipVertical()
{
    ImageCommand(cmFlipVertical, ffGeometry, TFlipParams{false});
}

void TMainActions::RotateCw()
{
    ImageCommand(cmRotateCw, ffGeometry, TTurnParams{qtClockwise});
}

void TMainActions::RotateCcw()
{
    ImageCommand(cmRotateCcw, ffGeometry, TTurnParams{qtCounterClockwise});
}

void TMainActions::Rotate180()
{
    ImageCommand(cmRotate180, ffGeometry, TTurnParams{qtHalf});
}

void TMainActions::Crop()
{
    TImageFrameChild *frame = ActiveFrame();
    // These are the same conditions the Crop rule checks, so a key or menu entry that slips
    // through while the rule is false does nothing.
    if (!frame || !SelectionShown() || frame->ImageBox->SelectionInverted())
        return;
    TRect bounds = frame->ImageBox->SelectionRect();
    // The selection rectangle is clipped to the image first; when ClipToImage fails, no command is
    // begun.
    if (!ClipToImage(bounds, frame->Document().Image))
        return;
    TPlacedMask outside;
    // The mask is built before BeginCommand, so running out of memory here leaves no command half
    // open. Without HasSelection, outside stays empty and no pixel is cleared.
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
    // Cleared so that the message after a failure reports this crop's error and not an older one.
    ClearLastError();
    const bool done = Apply(frame->Document(), bounds, TCropParams{});
    // A failed crop is undone with CancelLast before the selection is dropped and the command
    // ended; the error box comes only after EndCommand, with the same flags BeginCommand got.
    if (!done)
        CancelLast(*frame);
    DropSelection();
    EndCommand(ffGeometry | ffKeepSelection);
    if (!done)
        ShowMessageBox(Caption(cmCrop), QString::fromStdString(LastError()), mkError);
}

void TMainActions::DisableAlpha()
{
    ImageCommand(cmDisableAlpha, ffGeometry, TDisableAlphaParams{});
}
