// The base of every dialog of the program, and the dialogs' view of the
// shell and of the document they work on.
//
// Dialogs are built once and then shown and hidden again; while any dialog
// (or pop-up) is open the shell locks its own commands and the view's
// tools, so it is told of every opening and closing. Showing runs:
// OkClicked and Accepted cleared, DialogShowing, InitDialog,
// FocusDefaultControl, visible, pending events, DialogShown. Closing (Ok,
// Cancel, Esc, Enter, the window's close box) hides the dialog and runs
// DialogHidden, CloseDialog and DialogClosed.
#pragma once

#include "dialogs/CtrlColors.h"
#include "filters/DrawEngine.h"
#include "filters/StrokeFill.h"
#include "image/HdrImg.h"
#include "undo/HdrUndo.h"

#include <QDialog>
#include <QString>

#include <functional>

class QPushButton;
class TUndoHost;

// What a dialog needs from the document it works on. The shell implements
// it over the document's image and undo history.
class TDialogDocument {
public:
    virtual ~TDialogDocument() = default;
    virtual THdrImage *Image() = 0;
    // The selection's bounding rectangle, or the whole image.
    virtual TRect WorkRect() = 0;
    // Caption of the current (newest) undo record.
    virtual QString UndoCaption() = 0;
    // Records a new undo step of a kind before an operation; false when it
    // could not be made (the operation must not run then).
    virtual bool SaveUndo(TUndoKind kind, const QString &caption) = 0;
    // Puts the pixels saved by the current undo record back into the image.
    virtual void RestoreUndo() = 0;
    // Drops the current undo record (an operation that leaves no trace).
    virtual void DeleteUndo() = 0;
    // Dialogs recording area snapshots (ukTool): the current record saves
    // `area` from now on, taken anew from the image, which must hold the
    // state before the operation. False when it could not be taken (the
    // operation must not run then).
    virtual bool SnapshotArea(const TRect &area)
    {
        (void)area;
        return true;
    }
    // The selection's shape, for operations that draw it ("Stroke and
    // fill"); none by default.
    virtual TSelectionOutline SelectionOutline() { return {}; }
    // Mixes the saved pixels back outside the selection mask.
    virtual void ApplySelection() = 0;
    virtual void Repaint() = 0;
    // The document's history and state, for dialogs that work on the
    // records themselves (fade, tone mapping, histories); nullptr when the
    // document has none.
    virtual TUndoHost *UndoHost() { return nullptr; }

    // The pixels the current undo record saved: the unfiltered work
    // rectangle of a filter, the whole image before a change of size;
    // nullptr when there is no such record.
    virtual const THdrImage *SavedCopy() { return nullptr; }
    virtual bool AlphaEnabled() { return false; }
    // Dots per inch.
    virtual float Resolution() { return 96; }
    virtual void SetResolution(float ppi) { (void)ppi; }
    // Repaints the whole image after a change that may include its size.
    virtual void ImageResized() { Repaint(); }
};

enum TShowMode { smModeless = 0, smModelessWait = 1, smModal = 2 };

// The shell side of the dialogs; every call has a harmless default.
class TDialogShell {
public:
    virtual ~TDialogShell() = default;
    virtual QWidget *MainWindow() { return nullptr; }
    // Where dialogs put their top-right corner; false: centred instead.
    virtual bool DialogAnchor(QPoint &topRight)
    {
        (void)topRight;
        return false;
    }
    virtual void DialogOpened(QWidget *dialog, int showMode) { (void)dialog, (void)showMode; }
    virtual void DialogClosed(QWidget *dialog) { (void)dialog; }
    virtual TDialogDocument *ActiveDocument() { return nullptr; }
    // Registers an operation for "Repeat" under a caption.
    virtual void SetRepeat(const QString &caption, QObject *dialog, std::function<void()> repeat)
    {
        (void)caption, (void)dialog, (void)repeat;
    }
    // Refreshes menus, status line and view.
    virtual void RefreshMain() {}
    // A click in the image view calls pick with the image coordinates and
    // the pixel's colour as shown on screen, until StopColorPicking.
    virtual void StartColorPicking(std::function<void(int x, int y, TColor colour)> pick) { (void)pick; }
    virtual void StopColorPicking() {}
    // An outline drawn over the active document's image (rectangle in
    // image pixels) in the dashed two-colour style, until replaced or
    // removed with nullptr.
    virtual void SetImageOverlay(const TShapeData *shape, const TRectF &imageRect) { (void)shape, (void)imageRect; }
};

// The shell is not owned; nullptr removes it.
void SetDialogShell(TDialogShell *shell);
TDialogShell *DialogShell();
// Open dialogs and pop-ups, as told to the shell.
void NotifyDialogOpened(QWidget *dialog, int showMode);
void NotifyDialogClosed(QWidget *dialog);
int OpenDialogCount();
// Called before a document is destroyed: every dialog working on it closes
// without touching it.
void ForgetDialogDocument(TDialogDocument *document);
// Screen work area around a point (the primary screen's when none holds it).
QRect WorkAreaAt(const QPoint &globalPoint);

class TDialogForm : public QDialog {
    Q_OBJECT
public:
    explicit TDialogForm(QWidget *parent = nullptr);
    ~TDialogForm() override;

    TShowMode ShowMode() const { return FShowMode; }
    void SetShowMode(TShowMode mode) { FShowMode = mode; }
    // Shows the dialog; modal and waiting modes return once it closed.
    // The result is Accepted.
    bool Execute();
    // Closes as Ok (ok) or as Cancel.
    void CloseForm(bool ok);

    bool Constructing() const { return FConstructing; }
    bool HandleKeys() const { return FHandleKeys; }
    bool OkClicked() const { return FOkClicked; }
    bool Accepted() const { return FAccepted; }
    bool Updating() const { return FUpdating; }
    bool Closing() const { return FClosing; }

    virtual bool CanApply() { return false; }
    // The document is about to be destroyed (ForgetDialogDocument).
    virtual void DocumentGone(TDialogDocument *document) { (void)document; }
    // Runs once after the most derived constructor; Execute calls it when
    // nobody did.
    virtual void AfterConstruction();

protected:
    virtual void PlaceDialog();
    virtual void DialogShowing();
    virtual void DialogClosed();
    virtual void EscapeKey();
    virtual void EnterKey();
    virtual void InitDialog() {}
    virtual void DialogShown() {}
    virtual void DialogHiding() {}
    virtual void DialogHidden() {}
    virtual void FocusDefaultControl();
    virtual void CloseDialog();
    virtual void AcceptDialog() {}
    virtual QPushButton *OkButton() const { return nullptr; }
    virtual QPushButton *CancelButton() const { return nullptr; }
    // False postpones a close request (an operation is still running).
    virtual bool ReadyToClose(bool ok)
    {
        (void)ok;
        return true;
    }

    void keyPressEvent(QKeyEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void reject() override;
    void done(int) override;

    // Moves r (global) so that it lies on the work area, not above or left
    // of it.
    static QPoint KeepOnScreen(const QRect &r);

    bool FConstructing = true;
    bool FHandleKeys = true;
    bool FAutoLayout = false;
    bool FOkClicked = false;
    bool FAccepted = false;
    bool FUpdating = false;
    bool FPlaced = false;
    bool FConstructed = false;

private:
    TShowMode FShowMode = smModeless;
    bool FClosing = false;
    bool FOpen = false;
};

// Runs f with the dialog's Updating flag set (restored afterwards).
class TUpdatingScope {
public:
    explicit TUpdatingScope(bool &flag) : FFlag(flag), FOld(flag) { FFlag = true; }
    ~TUpdatingScope() { FFlag = FOld; }
    TUpdatingScope(const TUpdatingScope &) = delete;
    TUpdatingScope &operator=(const TUpdatingScope &) = delete;

private:
    bool &FFlag;
    bool FOld;
};

template <class T, class... A> T *NewDialog(A &&...args)
{
    T *dialog = new T(std::forward<A>(args)...);
    dialog->AfterConstruction();
    return dialog;
}
