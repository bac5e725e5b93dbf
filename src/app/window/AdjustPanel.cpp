/*
 * Implements the live Adjust panel. The constructor builds four sliders whose change calls Apply.
 * Apply either records a new undo step over the work area or restores the image from the panel's
 * existing step, then applies all four adjustments again. SyncFromDocument reads the newest step's
 * packed positions back into the sliders, with FSyncing keeping those programmatic moves from
 * triggering Apply. Positions are stored in the step's utSliders tag as four signed bytes.
 */
#include "app/window/AdjustPanel.h"

#include "adjust/ColorAdjust.h"
#include "adjust/ToneCurves.h"
#include "dialogs/DlgManager.h"
#include "dialogs/SliderEx.h"
#include "image/HdrOps.h"
#include "image/HdrProgress.h"
#include "view/ImgData.h"

#include <QVBoxLayout>

namespace {
const char *const AdjustCaption = "Adjust";

bool IsNeutral(const TAdjustPanel::TPositions &p)
{
    // Every slider at 0 is neutral.
    return p == TAdjustPanel::TPositions{};
}
} // namespace

TAdjustPanel::TAdjustPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AdjustPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(ScaleDpi(4), ScaleDpi(2), ScaleDpi(4), ScaleDpi(2));
    FSliders = new TSliderListBox(this);
    FSliders->setObjectName(QStringLiteral("AdjustSliders"));
    // Each range of -100..100 fits in a signed byte, which PackPositions relies on.
    FSliders->AddItem(-100, 100, 0, QStringLiteral("Luminosity : %d%%"), 1);
    FSliders->AddItem(-100, 100, 0, QStringLiteral("Contrast : %d%%"), 1);
    FSliders->AddItem(-100, 100, 0, QStringLiteral("Saturation : %d%%"), 1);
    FSliders->AddItem(-100, 100, 0, QStringLiteral("Gamma correct : %.2f"), TTextSlider::ModeGamma);
    // The list's current height is fixed so the panel can size itself by sizeHint below.
    FSliders->setFixedHeight(FSliders->height());
    column->addWidget(FSliders);
    FSliders->OnChange = [this](TSliderListBox *, TTextSlider *) { Apply(); };
    setFixedHeight(sizeHint().height());
}

TAdjustPanel::TPositions TAdjustPanel::Positions() const
{
    TPositions p{};
    for (int i = 0; i < 4; ++i)
        p[size_t(i)] = FSliders->ItemPosition(i);
    return p;
}

int32_t TAdjustPanel::PackPositions(const TPositions &p)
{
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i)
        packed |= uint32_t(uint8_t(int8_t(p[size_t(i)]))) << (8 * i);
    return int32_t(packed);
}

TAdjustPanel::TPositions TAdjustPanel::UnpackPositions(int32_t packed)
{
    TPositions p{};
    for (int i = 0; i < 4; ++i)
        p[size_t(i)] = int8_t(uint8_t(uint32_t(packed) >> (8 * i)));
    return p;
}

bool TAdjustPanel::OwnStep(const TUndoList &list, TPositions *positions)
{
    const TUndoItem *item = list.CurrentItem();
    // The step is the panel's only when it is the newest item, of kind ukArea, with a nonzero
    // slider tag.
    if (!item || item->Kind() != ukArea || item->Tags[utSliders] == 0)
        return false;
    if (positions)
        *positions = UnpackPositions(item->Tags[utSliders]);
    return true;
}

void TAdjustPanel::SyncFromDocument(const TImageFrameChild *document)
{
    // A dialog's preview owns the newest undo step while it is open.
    const bool usable = document && document->HasImage && document->Document().HdrState != 1 && OpenDialogCount() == 0;
    TPositions p{};
    // Positions are read even when the sliders end up disabled, so they still show the step;
    // otherwise they show zeros.
    if (document && document->HasImage)
        OwnStep(document->Document().UndoList, &p);
    // SetItemPosition fires OnChange; FSyncing makes Apply return at once during these moves.
    FSyncing = true;
    for (int i = 0; i < 4; ++i)
        FSliders->SetItemPosition(i, p[size_t(i)]);
    FSyncing = false;
    FSliders->setEnabled(usable);
}

void TAdjustPanel::Apply()
{
    TImageFrameChild *frame = ActiveDocument ? ActiveDocument() : nullptr;
    // The same conditions that disable the sliders are checked again here, together with IsBusy,
    // which also blocks re-entry while a change is being applied.
    if (FSyncing || !frame || !frame->HasImage || frame->Document().HdrState == 1 || IsBusy() || OpenDialogCount() > 0)
        return;
    TImageDocument &doc = frame->Document();
    const TPositions p = Positions();
    TRect area = frame->DialogDocument.WorkRect();
    // The step covers the work rectangle clipped to the image, so comparing rectangles below
    // compares like with like.
    ClipToImage(area, doc.Image);
    // A step made over another area cannot undo this one: the selection
    // changed since, so the panel starts a new step.
    auto *own = OwnStep(doc.UndoList) ? dynamic_cast<TUndoHdrItem *>(doc.UndoList.CurrentItem()) : nullptr;
    if (own && own->GetRect() != area)
        own = nullptr;
    // The busy mark covers both branches and is always cleared at PopBusy.
    PushBusy();
    if (IsNeutral(p)) {
        // Neutral positions undo the panel's step, restoring the image; with no own step there is
        // nothing to do.
        if (own)
            CancelLast(*frame);
    } else if (own ? own->Restore() : SaveUndo(*frame, ukArea, AdjustCaption, area)) {
        // CurrentItem is now either the reused step or the newly saved one, and it takes the new
        // positions.
        doc.UndoList.CurrentItem()->Tags[utSliders] = PackPositions(p);
        THdrImage &image = doc.Image;
        // Brightness, contrast, saturation and gamma are applied in this fixed order every time,
        // starting from the restored original.
        Brightness(image, SliderPercent(p[asLuminosity]), area);
        Contrast(image, SliderPercent(p[asContrast]), area);
        Saturation(image, SliderPercent(p[asSaturation]), area);
        Gamma(image, SliderToExponent(p[asGamma]), area);
        frame->DialogDocument.ApplySelection();
        frame->DialogDocument.Repaint();
    }
    PopBusy();
    // Called after every Apply that passes the guard, including a neutral one that had no step to
    // cancel.
    if (OnApplied)
        OnApplied();
}
