/*
 * Implements the in-place preview filter dialog and its curves variant. InitDialog binds FDocument
 * to the active document and sets Dirty from CanApply, DialogShown runs the first preview,
 * ParamChanged triggers later ones, and CloseDialog either accepts (a last Preview, storing
 * controls, registering Repeat) or cancels. Preview is the one path that changes the image; while
 * it runs, further changes only set Dirty and close requests are parked in FPendingClose, which
 * FinishPendingWork replays afterwards. FUpdating marks changes made by program, such as resets,
 * so they do not preview control by control.
 */
#include "dialogs/DlgCustomFilter.h"

#include "image/HdrProgress.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

TFrmCustomFilter::TFrmCustomFilter(QWidget *parent) : TFrmColorPicker(parent)
{
    SetRemember(rmValues);
    if (TDialogShell *shell = DialogShell())
        if (TDialogDocument *doc = shell->ActiveDocument())
            setWindowTitle(doc->UndoCaption());
    FPreviewButton = new QPushButton(QStringLiteral("Preview"), this);
    FPreviewButton->setObjectName(QStringLiteral("PreviewButton"));
    FPreviewButton->setAutoDefault(false);
    FPreviewButton->resize(FCancelButton->size());
    FChkRealTime = new QCheckBox(QStringLiteral("Direct preview"), this);
    FChkRealTime->setObjectName(QStringLiteral("ChkRealTime"));
    FChkRealTime->setChecked(true);
    FChkRealTime->resize(FChkRealTime->sizeHint());
    connect(FChkRealTime, &QCheckBox::toggled, this, &TFrmCustomFilter::DirectPreviewToggled);
    connect(FPreviewButton, &QPushButton::clicked, this, [this] {
        // The button does nothing when nothing changed since the last application.
        if (FDirty)
            Preview();
    });
}

void TFrmCustomFilter::DocumentGone(TDialogDocument *document)
{
    // Notices for other documents are ignored.
    if (FDocument != document)
        return;
    FDocument = nullptr;
    // Cleared before closing, so the close path neither restores nor repaints a document that is
    // gone.
    FPreviewShown = false;
    if (isVisible())
        CloseForm(false);
}

bool TFrmCustomFilter::DirectPreview() const
{
    return FChkRealTime->isChecked();
}

void TFrmCustomFilter::SetDirectPreview(bool on)
{
    FChkRealTime->setChecked(on);
}

QPushButton *TFrmCustomFilter::AddResetButton(int gap)
{
    FResetButton = AddButton(QStringLiteral("Reset"), gap);
    connect(FResetButton, &QPushButton::clicked, this, &TFrmCustomFilter::Reset);
    return FResetButton;
}

bool TFrmCustomFilter::IsRemembered(QObject *control)
{
    // With reset-on-show or remember-only-direct-preview just the check box is remembered;
    // otherwise every control.
    if (FResetOnShow || FRememberOnlyDirectPreview)
        return control == FChkRealTime;
    return true;
}

void TFrmCustomFilter::SetTabOrders(QWidget *first)
{
    TFrmColorPicker::SetTabOrders(first);
    setTabOrder(FCancelButton, FPreviewButton);
    setTabOrder(FPreviewButton, FChkRealTime);
}

void TFrmCustomFilter::LayoutDialog()
{
    const int gap = ScaleDpi(4);
    // Example with margin 16 and flow bottom 100: the check box at 116, height 20, puts Preview,
    // Ok and Cancel at 140.
    const int checkTop = std::max(FlowBottom(), ControlsTop()) + ButtonsGap();
    FChkRealTime->move(Margin(), checkTop);
    const int buttonsTop = checkTop + FChkRealTime->height() + gap;
    FPreviewButton->move(Margin(), buttonsTop);
    PlaceOkCancel(buttonsTop);
    setFixedSize(ClientWidth(), buttonsTop + FOkButton->height() + Margin());
}

void TFrmCustomFilter::RefreshMain()
{
    if (TDialogShell *shell = DialogShell())
        shell->RefreshMain();
}

TRect TFrmCustomFilter::OperationArea()
{
    return FDocument ? FDocument->WorkRect() : EmptyRect;
}

void TFrmCustomFilter::ApplyToDocument()
{
    if (!FDocument || !FDocument->Image())
        return;
    // The image holds the state before the operation here: the snapshot is
    // taken anew when the area it needs moved.
    if (FRepeatUndoKind == ukTool && !FDocument->SnapshotArea(OperationArea()))
        return;
    // The operation always gets the whole work rectangle, even when a snapshot covers a smaller
    // area.
    ApplyFilter(*FDocument->Image(), FDocument->WorkRect());
}

void TFrmCustomFilter::RemovePreview()
{
    if (!FPreviewShown || !FDocument)
        return;
    TBusyScope busy;
    FDocument->RestoreUndo();
    FPreviewShown = false;
    // Called after removal as well as after each application, so subclasses can react to both.
    AfterPreview();
    FDocument->Repaint();
}

void TFrmCustomFilter::Preview()
{
    if (FPreviewing) {
        // The running preview repeats itself when it ends (Dirty is set).
        return;
    }
    if (!CanApply()) {
        RemovePreview();
        // Dirty is cleared so Ok does not try again with parameters that cannot apply.
        FDirty = false;
        return;
    }
    if (!FDocument) {
        FDirty = false;
        return;
    }
    FPreviewing = true;
    {
        TBusyScope busy;
        do {
            // Changes arriving while the operation runs set Dirty again.
            FDirty = false;
            // Restoring before each application keeps the image at one application.
            if (FPreviewShown)
                FDocument->RestoreUndo();
            ApplyToDocument();
            if (FSelectionRestriction)
                FDocument->ApplySelection();
            FPreviewShown = true;
            AfterPreview();
            if (ProgressOpen()) {
                SetProgressPasses(1);
                EndProgress();
            }
            FDocument->Repaint();
            RefreshMain();
        } while (FDirty && DirectPreview() && CanApply() && !FPendingClose && FDocument);
    }
    FPreviewing = false;
    // Runs after FPreviewing is cleared, otherwise ReadyToClose would park the close again.
    FinishPendingWork();
}

void TFrmCustomFilter::FinishPendingWork()
{
    if (FPendingClose) {
        const bool ok = FPendingClose == 1;
        FPendingClose = 0;
        CloseForm(ok);
    }
}

bool TFrmCustomFilter::ReadyToClose(bool ok)
{
    if (!FPreviewing)
        return true;
    // Returning false makes the close wait; the value records Ok (1) or Cancel (2).
    FPendingClose = ok ? 1 : 2;
    return false;
}

void TFrmCustomFilter::DirectPreviewToggled(bool on)
{
    FPreviewButton->setEnabled(!on);
    // Changes by program, during construction or while hidden only update the button state.
    if (FConstructing || FUpdating || FNotificationsOff || !isVisible())
        return;
    if (on) {
        if (FDirty)
            Preview();
        return;
    }
    RemovePreview();
    // The image is back to its original, so Ok or Preview must apply again.
    FDirty = CanApply();
}

void TFrmCustomFilter::ParamChanged(QObject *)
{
    if (!FUpdating && DirectPreview() && FDirty)
        Preview();
}

void TFrmCustomFilter::Reset()
{
    {
        // The scope ends before previewing, so all reset controls lead to a single preview.
        TUpdatingScope updating(FUpdating);
        ResetParams();
    }
    if (DirectPreview()) {
        FDirty = true;
        Preview();
    } else {
        RemovePreview();
        FDirty = CanApply();
    }
}

void TFrmCustomFilter::InitDialog()
{
    TFrmColorPicker::InitDialog();
    FDocument = DialogShell() ? DialogShell()->ActiveDocument() : nullptr;
    FPreviewShown = false;
    FPendingClose = 0;
    if (FResetOnShow) {
        TUpdatingScope updating(FUpdating);
        ResetParams();
    } else if (FNoDirectPreviewAtShow) {
        TUpdatingScope updating(FUpdating);
        // Done under FUpdating so the toggle handler does not remove a preview.
        FChkRealTime->setChecked(false);
    }
    // Dirty from CanApply makes DialogShown preview at once when direct preview is on.
    FDirty = CanApply();
    FPreviewButton->setEnabled(!DirectPreview());
}

void TFrmCustomFilter::DialogShown()
{
    TFrmColorPicker::DialogShown();
    if (DirectPreview() && FDirty)
        Preview();
}

void TFrmCustomFilter::AcceptDialog()
{
    if (FDirty)
        Preview();
    WriteControls(FAcceptedControls);
    if (FRepeatable)
        if (TDialogShell *shell = DialogShell())
            shell->SetRepeat(windowTitle(), this, [this] { Repeat(); });
    RefreshMain();
}

void TFrmCustomFilter::CloseDialog()
{
    // Without a document (it went away) the cancel path is skipped.
    if (FAccepted)
        AcceptDialog();
    else if (FDocument)
        CancelDialog();
    // Read back only when an accepted set exists, so a never-accepted dialog keeps its controls.
    if (!FAccepted && (FResetOnShow || FRememberOnlyDirectPreview) && FAcceptedControls.Size() > 0)
        ReadControls(FAcceptedControls);
    FDocument = nullptr;
    FPreviewShown = false;
}

void TFrmCustomFilter::CancelDialog()
{
    // FDocument is non-null here: CloseDialog calls this only when it is.
    if (FPreviewShown) {
        TBusyScope busy;
        FDocument->RestoreUndo();
        FPreviewShown = false;
    }
    FDocument->DeleteUndo();
    FDocument->Repaint();
    RefreshMain();
}

void TFrmCustomFilter::Repeat()
{
    TDialogShell *shell = DialogShell();
    TDialogDocument *doc = shell ? shell->ActiveDocument() : nullptr;
    // Refused while a preview runs, while the dialog is open, or without a document.
    if (!doc || FPreviewing || isVisible())
        return;
    if (!doc->SaveUndo(FRepeatUndoKind, windowTitle()))
        return;
    // The document is bound only for this call; FPreviewShown false means Preview applies without
    // restoring, and Dirty true makes it run exactly once.
    FDocument = doc;
    FPreviewShown = false;
    FDirty = true;
    Preview();
    RefreshMain();
    FDocument = nullptr;
    FPreviewShown = false;
}

int TFrmCustomCurves::BoxSide(int scaled)
{
    int s = std::max(3, scaled);
    // Example: 150 is even, 151 has the odd half 75, so 151; 225 has half 112, so 227 (half 113).
    while (s % 2 == 0 || (s / 2) % 2 == 0)
        ++s;
    return s;
}

TFrmCustomCurves::TFrmCustomCurves(QWidget *parent) : TFrmCustomFilter(parent)
{
    // Set before the box exists; BoxBeside compares this width with twice the box side.
    SetClientWidth(ScaleDpi(450));
    FResetOnShow = true;
    const int side = BoxSide(ScaleDpi(150));
    FCurveBox = new TCurveBox(this);
    FCurveBox->setObjectName(QStringLiteral("CurveBox"));
    FCurveBox->setGeometry(Margin(), Margin(), side, side);
}

bool TFrmCustomCurves::BoxBeside() const
{
    // Example: 450 against 2 × 151 puts the controls beside the box.
    return ClientWidth() >= 2 * FCurveBox->width();
}

int TFrmCustomCurves::ControlsLeft()
{
    return BoxBeside() ? FCurveBox->x() + FCurveBox->width() + Margin() : Margin();
}

int TFrmCustomCurves::ControlsTop()
{
    return BoxBeside() ? Margin() : FCurveBox->y() + FCurveBox->height() + Margin();
}

void TFrmCustomCurves::LayoutDialog()
{
    TFrmCustomFilter::LayoutDialog();
    // The box may reach lower than the controls beside it.
    const int boxBottom = FCurveBox->y() + FCurveBox->height();
    // Example: box from 16 to 167 plus a gap 16 reaches 183; a check box at 140 moves the bottom
    // row down 43.
    const int shift = boxBottom + ButtonsGap() - DirectPreviewBox()->y();
    if (shift > 0) {
        for (QWidget *w : {static_cast<QWidget *>(DirectPreviewBox()), static_cast<QWidget *>(PreviewButton()),
                           static_cast<QWidget *>(FOkButton), static_cast<QWidget *>(FCancelButton)})
            w->move(w->x(), w->y() + shift);
        setFixedSize(ClientWidth(), height() + shift);
    }
}

void TFrmCustomCurves::InitDialog()
{
    // Made before the base InitDialog so the ramp exists for any curve drawn during
    // initialisation.
    FRamp = std::make_unique<THdrImage>(FCurveBox->width(), 1);
    TFrmCustomFilter::InitDialog();
}

void TFrmCustomCurves::DialogShown()
{
    TFrmCustomFilter::DialogShown();
    DrawCurve();
}

void TFrmCustomCurves::DialogHidden()
{
    TFrmCustomFilter::DialogHidden();
    // Freed while hidden; DrawCurve does nothing without it.
    FRamp.reset();
    FCurveBox->Clear();
}

void TFrmCustomCurves::Reset()
{
    TFrmCustomFilter::Reset();
    DrawCurve(true);
}

void TFrmCustomCurves::DrawCurve(bool forced)
{
    // The flag stops DrawCurve from calling itself again while the filter runs on the ramp.
    if (FDrawingCurve || (forced && FUpdating) || !FRamp)
        return;
    FDrawingCurve = true;
    const int w = FRamp->Width();
    TRawHdr row = FRamp->Row(0);
    for (int i = 0; i < w; ++i) {
        // A linear grey ramp from 0 to 1: width 151 gives 0.5 at i 75; a one-pixel ramp holds 0.
        const float v = w > 1 ? float(double(i) / (w - 1)) : 0.0f;
        row[i] = {v, v, v, 1};
    }
    // The same operation as on the image, so the filtered row is the transfer curve the box shows.
    ApplyFilter(*FRamp, FRamp->BoundsRect());
    FCurveBox->SetRamp(*FRamp);
    FDrawingCurve = false;
}
