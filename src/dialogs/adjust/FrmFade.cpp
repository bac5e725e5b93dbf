#include "dialogs/adjust/FrmFade.h"

#include "dialogs/adjust/AdjustSliders.h"
#include "undo/HdrUndo.h"

#include <algorithm>

namespace {
TUndoHost *HostOf(TDialogDocument *document)
{
    return document ? document->UndoHost() : nullptr;
}
} // namespace

TFrmFade::TFrmFade(QWidget *parent) : TFrmCustomFilter(parent)
{
    FRepeatable = false;
    FRememberOnlyDirectPreview = true;
    // The fade record covers the faded record's rectangle, whose pixels
    // outside the selection were already put back.
    FSelectionRestriction = false;
    FAmount = AddLabelledSlider(*this, QStringLiteral("Fade"), lkPercent, 0, 0, 100, 100, false);
    SetFilledTrack(FAmount, 0x333333, ShadeColor(this));
}

void TFrmFade::InitDialog()
{
    FStartLevel = 100;
    if (TDialogShell *shell = DialogShell())
        if (TUndoHost *host = HostOf(shell->ActiveDocument()))
            if (const TUndoItem *fade = host->UndoList().CurrentItem(); fade && fade->Kind() == ukFade) {
                FStartLevel = std::clamp(fade->Tags[utFade], 0, 100);
                // The caption follows the faded operation.
                setWindowTitle(QString::fromStdString(fade->Caption));
            }
    {
        TUpdatingScope updating(FUpdating);
        FAmount->SetPosition(0, FStartLevel);
    }
    TFrmCustomFilter::InitDialog();
    if (FStartLevel < 100) {
        // The image already shows that level.
        FPreviewShown = true;
        FDirty = false;
    }
}

void TFrmFade::ApplyToDocument()
{
    if (TUndoHost *host = HostOf(Document()))
        ApplyFadeLevel(*host, FAmount->Position(0));
}

void TFrmFade::CancelDialog()
{
    TUndoHost *host = HostOf(Document());
    if (FStartLevel >= 100 || !host) {
        TFrmCustomFilter::CancelDialog();
        return;
    }
    // An earlier fade level stays in effect, and so does its record.
    ApplyFadeLevel(*host, FStartLevel);
    Document()->Repaint();
    RefreshMain();
}
