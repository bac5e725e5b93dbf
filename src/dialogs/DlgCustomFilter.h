// Dialogs that preview an image operation in place.
//
// The command that opens a filter dialog records an undo step first; the
// dialog then applies its operation to the document's own image. Every
// preview restores the image from that undo step before applying the
// current parameters, so the image holds exactly one application. "Direct
// preview" previews after every finished change; otherwise only "Preview"
// does. Ok keeps the result (applying once more when parameters changed
// since the last preview) and registers the dialog for "Repeat"; Cancel, or
// Ok while CanApply is false, restores the image and deletes the undo
// step. Previews never overlap: changes and close requests that arrive
// while one runs (progress reports process pending events) wait for it.
//
// Dialogs with FRepeatUndoKind ukTool keep an area snapshot instead of a copy of
// the selection: it covers OperationArea, taken anew before an application
// when that area moved, so a small retouch saves only its own pixels.
//
// TFrmCustomCurves adds a graph of the operation's transfer curves,
// computed on a one-row grey ramp as wide as the graph.
#pragma once

#include "dialogs/CurveBox.h"
#include "dialogs/DlgPicker.h"

class QCheckBox;

class TFrmCustomFilter : public TFrmColorPicker {
    Q_OBJECT
public:
    explicit TFrmCustomFilter(QWidget *parent = nullptr);

    bool CanApply() override { return true; }
    // Applies the remembered parameters to the active document under a new
    // undo step named like the dialog; the dialog is not shown.
    void Repeat();
    void Preview();
    virtual void Reset();
    bool DirectPreview() const;
    // As a click on the "Direct preview" check box.
    void SetDirectPreview(bool on);
    QCheckBox *DirectPreviewBox() const { return FChkRealTime; }
    QPushButton *PreviewButton() const { return FPreviewButton; }
    QPushButton *ResetButton() const { return FResetButton; }

    bool PreviewShown() const { return FPreviewShown; }
    bool Repeatable() const { return FRepeatable; }
    bool ResetOnShow() const { return FResetOnShow; }
    TDialogDocument *Document() const { return FDocument; }
    // As ForgetDialogDocument.
    static void ForgetDocument(TDialogDocument *document) { ForgetDialogDocument(document); }
    void DocumentGone(TDialogDocument *document) override;

protected:
    virtual void AfterPreview() {}
    virtual void ResetParams() {}
    virtual void ApplyToDocument();
    // What the operation changes, for dialogs recording area snapshots
    // (FRepeatUndoKind ukTool): the snapshot follows it before each application.
    virtual TRect OperationArea();
    virtual void ApplyFilter(THdrImage &image, const TRect &rect) { (void)image, (void)rect; }
    virtual void RefreshMain();
    // Adds the "Reset" button to the flow.
    QPushButton *AddResetButton(int gap);

    void InitDialog() override;
    void DialogShown() override;
    void CloseDialog() override;
    void AcceptDialog() override;
    // Closed without accepting, with a document: the image comes back from
    // the undo step, which is deleted (the command leaves no trace).
    virtual void CancelDialog();
    bool IsRemembered(QObject *control) override;
    void SetTabOrders(QWidget *first) override;
    int ControlsLeft() override { return TFrmColorPicker::ControlsLeft(); }
    int ControlsTop() override { return TFrmColorPicker::ControlsTop(); }
    void LayoutDialog() override;
    void ParamChanged(QObject *control) override;
    bool ReadyToClose(bool ok) override;

    // Removes a shown preview (restores the image from the undo step).
    void RemovePreview();

    bool FRepeatable = true;
    bool FResetOnShow = false;
    bool FNoDirectPreviewAtShow = false;
    // "Histogram" and "Fade" remember only "Direct preview".
    bool FRememberOnlyDirectPreview = false;
    bool FPreviewShown = false;
    TUndoKind FRepeatUndoKind = ukArea;
    // Every control as last accepted: "Repeat" applies these also after a
    // later Cancel, where the stream does not hold every control.
    TArrayStream FAcceptedControls;
    bool FSelectionRestriction = true;

private:
    void DirectPreviewToggled(bool on);
    void FinishPendingWork();

    QCheckBox *FChkRealTime;
    QPushButton *FPreviewButton;
    QPushButton *FResetButton = nullptr;
    TDialogDocument *FDocument = nullptr;
    bool FPreviewing = false;
    int FPendingClose = 0; // 1 Ok, 2 Cancel
};

class TFrmCustomCurves : public TFrmCustomFilter {
    Q_OBJECT
public:
    explicit TFrmCustomCurves(QWidget *parent = nullptr);

    TCurveBox *CurveBox() const { return FCurveBox; }
    const THdrImage *Ramp() const { return FRamp.get(); }
    bool DrawingCurve() const { return FDrawingCurve; }
    // Recomputes and redraws the curves; a forced redraw is skipped while
    // controls are being set by program.
    void DrawCurve(bool forced = false);
    void Reset() override;
    // Side of the square box: 150 at 96 dots per inch, made odd with an odd
    // half (the next such value upward).
    static int BoxSide(int scaled);

protected:
    void InitDialog() override;
    void DialogShown() override;
    void DialogHidden() override;
    int ControlsLeft() override;
    int ControlsTop() override;
    void LayoutDialog() override;
    bool BoxBeside() const;

    bool FDrawingCurve = false;

private:
    TCurveBox *FCurveBox;
    std::unique_ptr<THdrImage> FRamp;
};
