// TMainActions: the command set of the main window. Every menu entry,
// palette button and key ends in one of its handlers, reached through the
// command table (CommandTable.h) by Run.
//
// Immediate image commands run in a frame: BeginCommand records the undo
// step (ukWholeImage for geometry, else ukArea of the active area, which is the
// selection's bounding rectangle or the whole image) and enters the busy
// state; the operation runs in place; EndCommand mixes the unselected
// pixels back when the selection is not a plain rectangle, leaves the busy
// state and refreshes. Dialog commands record the row's step and show the
// dialog, which previews in place and registers itself for "Repeat" on Ok.
//
// TMainActions is also the dialogs' shell (TDialogShell): dialogs work on
// the active document; while any is open the commands and the view's tools
// are locked, and a click in the image can pick a colour for them.
//
// Other code follows the window through UpdateMainWindow: Subscribe a
// refresh for the bits that concern it (TUpdateFlags).
#pragma once

#include "app/MessageBox.h"
#include "app/commands/CommandTable.h"
#include "app/headless/Operations.h"
#include "view/ImgData.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <string>

class TEditorScriptHost;
class TFrmMain;
struct TNewImageParams;

// The last operation that "Repeat" runs again.
struct TRepeatData {
    QPointer<QObject> Sender; // the dialog that performed it
    QString Caption;          // the dialog's caption
    std::function<void()> Method;
    int32_t Count = 0;
};

// Frame flags of immediate commands.
enum TFrameFlags : int {
    ffGeometry = 1,      // changes geometry: whole-image ukWholeImage step, the view relayouts
    ffKeepSelection = 2, // a geometry command that keeps the selection
    ffOwnSelection = 4,  // the command handles the selection itself
};

class TMainActions : public QObject, public TDialogShell {
    Q_OBJECT
public:
    explicit TMainActions(TFrmMain &window);
    ~TMainActions() override;

    // ------------------------------------------------ the table's view
    // Shown in the menus: bound and present (the sibling editor's entry
    // only when it was found...).
    bool Available(TCommandId id) const;
    QString Caption(TCommandId id) const;
    bool Enabled(TCommandId id) const;
    bool Checkable(TCommandId id) const;
    bool Checked(TCommandId id) const;
    // "s, Ctrl+S"; empty without keys.
    QString ShortcutText(TCommandId id) const;
    // Caption and shortcut, for tooltips.
    QString Hint(TCommandId id) const;
    // Runs the command when it is available and enabled.
    bool Run(TCommandId id);

    // ------------------------------------------------ refresh
    // refresh runs whenever UpdateMainWindow runs with one of flags (or
    // umRules) and is given the bits asked for; it ends with owner.
    void Subscribe(uint32_t flags, QObject *owner, std::function<void(uint32_t flags)> refresh);
    void UpdateMainWindow(uint32_t flags);

    // ------------------------------------------------ what the rules read
    TFrmMain &Window() const { return FWindow; }
    // The active document holding an image, or nullptr.
    TImageFrameChild *ActiveFrame() const;
    bool HasDocument() const { return ActiveFrame() != nullptr; }
    // A document whose values need no tone mapping first.
    bool Usable() const;
    bool SelectionShown() const;
    // A dialog is open or an operation runs.
    bool Locked() const;
    QString SiblingProgram() const { return FSibling; }
    void SetSiblingProgram(const QString &path) { FSibling = path; }
    // The sibling editor's executable: SiblingExecutable looked up on PATH.
    static QString FindSibling();
    static constexpr const char *SiblingExecutable = "lumenvistra-studio";

    // ------------------------------------------------ command frame
    // False when the undo step could not be made: the command must not run.
    bool BeginCommand(const QString &name, int flags);
    void EndCommand(int flags);
    // Runs the record's operation (Apply, app/headless/Operations.h) on the
    // active area, the whole image for geometry, inside the frame. A failure
    // restores the image, drops the step and shows the operation's reason.
    template <class R> void ImageCommand(TCommandId id, int flags, const R &record);
    void DropSelection();
    // What "Erase" and "Crop" leave: transparent black in a document with
    // alpha, else the opaque background colour.
    TPixelHdr EraseColour(const TImageFrameChild &frame) const;

    // ------------------------------------------------ dialogs
    void DialogCommand(TCommandId id);
    // Records what the row's dialog needs before it shows.
    bool RecordDialogStep(const TCommand &row);
    // The row's dialog, made on first use; nullptr when none is bound.
    TDialogForm *Dialog(TCommandId id);
    template <class T> T *DialogAs(TCommandId id) { return qobject_cast<T *>(Dialog(id)); }
    // Before the window goes: the dialogs store their values meanwhile.
    void DestroyDialogs();
    // A document is about to close: no dialog may keep working on it.
    void DocumentClosing(TImageFrameChild *frame);
    // A new document frame: colour picking and its context menu.
    void AttachFrame(TImageFrameChild *frame);

    // ------------------------------------------------ Repeat and captions
    TRepeatData RepeatData;
    bool CanRepeat() const;
    void DoRepeat();
    QString UndoCaption() const;
    QString RedoCaption() const;
    QString RepeatCaption() const;
    QString FadeCaption() const;

    // ------------------------------------------------ handlers
    // File
    void Open();
    // "New": a document of the dialog's size, resolution and transparency;
    // false when it could not be made (the user was told why).
    bool NewImage(TNewImageParams &params);
    void Duplicate();
    void DuplicateSynchronized();
    void Save();
    void SaveAs();
    void Close();
    void CloseAll();
    void Exit();
    // Edit
    void Undo();
    void Redo();
    void Repeat();
    void Erase();
    void ClearUndo();
    // Image
    void FlipHorizontal();
    void FlipVertical();
    void RotateCw();
    void RotateCcw();
    void Rotate180();
    void Crop();
    void DisableAlpha();
    // Adjust
    void AutoEqualize();
    void AutoWhiteBalance();
    // Filter
    void Negative();
    // View
    void Zoom(int command);
    void ToggleGrid();
    void ToggleSnap();
    void ToggleSynchronize();
    // Tools
    void Browse(int mode);
    void OpenWithSibling();
    bool OpenWithSibling(TImageFrameChild *frame);
    void SetTool(int tool);
    void ToggleAutoToneMap();
    void AboutProgram();
    void AboutLibrary();
    // What the script dialogs run through.
    TEditorScriptHost &ScriptHost();
    // The copy handed to the sibling editor: base + "_lm.png", or
    // base + "_lm(n).png" for the first free n from 2.
    static std::string SiblingCopyName(const std::string &fileName);

    // ------------------------------------------------ TDialogShell
    QWidget *MainWindow() override;
    bool DialogAnchor(QPoint &topRight) override;
    void DialogOpened(QWidget *dialog, int showMode) override;
    void DialogClosed(QWidget *dialog) override;
    TDialogDocument *ActiveDocument() override;
    void SetRepeat(const QString &caption, QObject *dialog, std::function<void()> repeat) override;
    void RefreshMain() override;
    void StartColorPicking(std::function<void(int x, int y, TColor colour)> pick) override;
    void StopColorPicking() override;
    void SetImageOverlay(const TShapeData *shape, const TRectF &imageRect) override;
    bool ColorPicking() const { return bool(FPick); }

signals:
    // A command, undo step or dialog changed a document's image or state.
    void DocumentChanged(TImageFrameChild *frame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // After a command on frame: views, status fields, menus.
    void CommandDone(TImageFrameChild *frame, uint32_t flags);
    void LockTools(bool locked);
    void UndoRedo(bool redo);

    TFrmMain &FWindow;
    QString FSibling;
    TImageFrameChild *FCommandFrame = nullptr;
    std::unique_ptr<TEditorScriptHost> FScriptHost;
    QPointer<TImageFrameChild> FOverlayFrame;
    std::map<TCommandId, QPointer<TDialogForm>> FDialogs;
    std::function<void(int, int, TColor)> FPick;
    struct TSubscriber {
        uint32_t Flags;
        QPointer<QObject> Owner;
        std::function<void(uint32_t)> Refresh;
    };
    std::vector<TSubscriber> FSubscribers;
};

template <class R> void TMainActions::ImageCommand(TCommandId id, int flags, const R &record)
{
    if (!BeginCommand(Caption(id), flags))
        return;
    TImageFrameChild *frame = FCommandFrame;
    const TRect area = (flags & ffGeometry) ? WholeRect : frame->DialogDocument.WorkRect();
    ClearLastError();
    const bool done = Apply(frame->Document(), area, record);
    if (!done)
        CancelLast(*frame);
    EndCommand(flags);
    if (!done)
        ShowMessageBox(Caption(id), QString::fromStdString(LastError()), mkError);
}
