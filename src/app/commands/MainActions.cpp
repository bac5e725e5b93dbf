/*
 * Answers the menus' questions about each command row by reading the row's rules (Present,
 * CaptionRule, Enabled, Checked, Keys), and Run sends an enabled row to its handler or to
 * DialogCommand. Immediate commands are wrapped by BeginCommand and EndCommand, which share
 * FCommandFrame and pair PushBusy with PopBusy. Dialog commands record the row's undo step, then
 * show a dialog that FDialogs creates on first use. Refreshes go to subscribers whose flags match,
 * and DoRepeat reruns the method stored in RepeatData.
 */
#include "app/commands/MainActions.h"

#include "app/EditorScriptHost.h"
#include "app/Main.h"
#include "app/MessageBox.h"
#include "dialogs/DlgCustomFilter.h"
#include "image/HdrProgress.h"

#include <QStandardPaths>

// The sibling path is looked up once, here; SetDialogShell makes this object the shell that
// dialogs report to.
TMainActions::TMainActions(TFrmMain &window) : QObject(&window), FWindow(window), FSibling(FindSibling())
{
    SetDialogShell(this);
}

TMainActions::~TMainActions()
{
    // Dialogs go before the shell is cleared, and the shell is cleared only while it is still this
    // object.
    DestroyDialogs();
    if (DialogShell() == this)
        SetDialogShell(nullptr);
}

QString TMainActions::FindSibling()
{
    // findExecutable searches PATH and gives an empty string when nothing is found.
    return QStandardPaths::findExecutable(QString::fromLatin1(SiblingExecutable));
}

// ---------------------------------------------------------------- the table's view

bool TMainActions::Available(TCommandId id) const
{
    // A Present rule that answers false hides the row, however it is bound.
    const TCommand &row = Command(id);
    if (row.Present && !row.Present(*this))
        return false;
    // Submenu entries have no handler of their own.
    return row.Bound() || id == cmShapeMenu || id == cmTransformMenu;
}

QString TMainActions::Caption(TCommandId id) const
{
    const TCommand &row = Command(id);
    return row.CaptionRule ? row.CaptionRule(*this) : row.Caption;
}

bool TMainActions::Enabled(TCommandId id) const
{
    const TCommand &row = Command(id);
    // Unless the row has cfNoLock, an open dialog or a running operation disables it; a row with
    // no Enabled rule is otherwise enabled.
    if (!(row.Flags & cfNoLock) && Locked())
        return false;
    return !row.Enabled || row.Enabled(*this);
}

bool TMainActions::Checkable(TCommandId id) const
{
    // A row is checkable exactly when it has a Checked rule, even if that rule answers false.
    return bool(Command(id).Checked);
}

bool TMainActions::Checked(TCommandId id) const
{
    const TCommand &row = Command(id);
    return row.Checked && row.Checked(*this);
}

QString TMainActions::ShortcutText(TCommandId id) const
{
    // Keys separates alternatives with '|': "s|Ctrl+S" gives "s, Ctrl+S", and empty pieces such as
    // those from "||" are dropped.
    return Command(id).Keys.split('|', Qt::SkipEmptyParts).join(", ");
}

QString TMainActions::Hint(TCommandId id) const
{
    const QString keys = ShortcutText(id);
    // With keys "s|Ctrl+S" and caption "Save" this gives "Save (s, Ctrl+S)".
    return keys.isEmpty() ? Caption(id) : Caption(id) + " (" + keys + ")";
}

bool TMainActions::Run(TCommandId id)
{
    // The range check runs before Command is indexed. The submenu entries pass Available but fail
    // Bound, so they never run.
    if (id <= cmNone || id >= cmCommandCount || !Command(id).Bound() || !Available(id) || !Enabled(id))
        return false;
    const TCommand &row = Command(id);
    if (row.Handler)
        row.Handler(*this);
    else
        DialogCommand(id);
    return true;
}

// ---------------------------------------------------------------- refresh

void TMainActions::Subscribe(uint32_t flags, QObject *owner, std::function<void(uint32_t flags)> refresh)
{
    // umRules is always added, so every subscriber also refreshes when the rules change.
    FSubscribers.push_back({flags | umRules, owner, std::move(refresh)});
}

void TMainActions::UpdateMainWindow(uint32_t flags)
{
    // Owners already destroyed are pruned first; the check in the loop also skips owners destroyed
    // by an earlier refresh in the same pass.
    std::erase_if(FSubscribers, [](const TSubscriber &s) { return s.Owner.isNull(); });
    // By index: a refresh may subscribe more.
    for (size_t i = 0; i < FSubscribers.size(); ++i)
        if ((FSubscribers[i].Flags & flags) && !FSubscribers[i].Owner.isNull())
            FSubscribers[i].Refresh(flags);
}

// ---------------------------------------------------------------- state

TImageFrameChild *TMainActions::ActiveFrame() const
{
    TImageFrameChild *frame = FWindow.ActiveDocument();
    // A frame without an image counts as no document at all.
    return frame && frame->HasImage ? frame : nullptr;
}

bool TMainActions::Usable() const
{
    const TImageFrameChild *frame = ActiveFrame();
    // A document with HdrState 1 is not usable, which also refuses Repeat.
    return frame && frame->Document().HdrState != 1;
}

bool TMainActions::SelectionShown() const
{
    const TImageFrameChild *frame = ActiveFrame();
    return frame && frame->ImageBox->SelectionVisible();
}

bool TMainActions::Locked() const
{
    return OpenDialogCount() > 0 || IsBusy();
}

// ---------------------------------------------------------------- command frame

void TMainActions::DropSelection()
{
    TImageFrameChild *frame = ActiveFrame();
    if (!frame || !frame->ImageBox->Selection())
        return;
    frame->ImageBox->DeleteSelection();
    UpdateMainWindow(umSelection);
}

bool TMainActions::BeginCommand(const QString &name, int flags)
{
    TImageFrameChild *frame = ActiveFrame();
    if (!frame)
        return false;
    // Geometry commands drop the selection first unless ffKeepSelection is set.
    if ((flags & ffGeometry) && !(flags & ffKeepSelection))
        DropSelection();
    // Geometry records the whole image; other commands record only the work area through the
    // dialog document.
    const bool recorded = (flags & ffGeometry) ? ::SaveUndo(*frame, ukWholeImage, name.toStdString())
                                               : frame->DialogDocument.SaveUndo(ukArea, name);
    // On failure no busy state is entered and FCommandFrame stays null, so a following EndCommand
    // does nothing.
    if (!recorded) {
        ShowMessageBox("", "Not enough memory to record the undo step: the command was not run.", mkWarning);
        return false;
    }
    // EndCommand finishes this frame even if another document becomes active meanwhile.
    FCommandFrame = frame;
    PushBusy();
    return true;
}

void TMainActions::EndCommand(int flags)
{
    TImageFrameChild *frame = FCommandFrame;
    // Clearing first makes a second EndCommand a no-op, so PopBusy stays paired with the single
    // PushBusy.
    FCommandFrame = nullptr;
    if (!frame)
        return;
    // Unless the command is geometry or handles the selection itself, the unselected pixels are
    // mixed back here.
    if (!(flags & (ffGeometry | ffOwnSelection)))
        frame->DialogDocument.ApplySelection();
    PopBusy();
    if (flags & ffGeometry)
        frame->ImageBox->ImageChanged();
    frame->SyncFromDocument();
    CommandDone(frame, umCommand);
}

void TMainActions::CommandDone(TImageFrameChild *frame, uint32_t flags)
{
    // The menus and views refresh before listeners hear that the document changed.
    UpdateMainWindow(flags);
    if (frame)
        emit DocumentChanged(frame);
}

// ---------------------------------------------------------------- dialogs

bool TMainActions::RecordDialogStep(const TCommand &row)
{
    // dsNothing needs no document, so it succeeds even without an active frame.
    if (row.Step == dsNothing)
        return true;
    TImageFrameChild *frame = ActiveFrame();
    if (!frame)
        return false;
    // The current item is kept so the tone-mapping case can tell whether the new step merged into
    // the previous one.
    const TUndoItem *before = frame->Document().UndoList.CurrentItem();
    bool recorded = false;
    switch (row.Step) {
    case dsPixels: recorded = frame->DialogDocument.SaveUndo(ukArea, row.Caption); break;
    case dsGeometry: recorded = ::SaveUndo(*frame, ukWholeImage, row.Caption.toStdString()); break;
    case dsToneMap:
        recorded = ::SaveUndo(*frame, ukToneMapping, row.Caption.toStdString());
        // A tone mapping right after another shares its step and works from
        // the values that step saved.
        if (recorded && frame->Document().UndoList.CurrentItem() == before)
            frame->DialogDocument.RestoreUndo();
        break;
    // The dialog grows the snapshot to the area it works on.
    case dsSnapshot: recorded = frame->DialogDocument.SaveUndo(ukTool, row.Caption); break;
    case dsFade: {
        // Named after the step being faded: "Fade Gaussian blur".
        QString name = FadeCaption();
        // Chopping the three dots turns "Fade Gaussian blur..." into "Fade Gaussian blur".
        if (name.endsWith("..."))
            name.chop(3);
        // The fade step covers only the work area.
        recorded = ::SaveUndo(*frame, ukFade, name.toStdString(), frame->DialogDocument.WorkRect());
        break;
    }
    case dsNothing: break;
    }
    if (!recorded)
        ShowMessageBox("", "Not enough memory to record the undo step: the command was not run.", mkWarning);
    return recorded;
}

TDialogForm *TMainActions::Dialog(TCommandId id)
{
    // operator[] inserts an empty QPointer for any id asked; a dialog destroyed elsewhere nulls
    // its QPointer and is made again on the next call.
    QPointer<TDialogForm> &dialog = FDialogs[id];
    if (!dialog && Command(id).Dialog)
        dialog = Command(id).Dialog(&FWindow);
    return dialog;
}

void TMainActions::DialogCommand(TCommandId id)
{
    const TCommand &row = Command(id);
    if (!row.Dialog)
        return;
    // The selection goes before the step is recorded, so the step does not see it.
    if (row.DropsSelection)
        DropSelection();
    // A step that could not be recorded means the dialog is not shown.
    if (!RecordDialogStep(row))
        return;
    if (TDialogForm *dialog = Dialog(id))
        dialog->Execute();
    UpdateMainWindow(umCommand);
}

void TMainActions::DestroyDialogs()
{
    // Each dialog stores its values in the settings file as it goes.
    for (auto &[id, dialog] : FDialogs)
        delete dialog.data();
    FDialogs.clear();
}

void TMainActions::DocumentClosing(TImageFrameChild *frame)
{
    if (frame)
        TFrmCustomFilter::ForgetDocument(&frame->DialogDocument);
}

// ---------------------------------------------------------------- Repeat and captions

bool TMainActions::CanRepeat() const
{
    // Sender becomes null once the dialog that registered the method is destroyed, which turns
    // Repeat off.
    return RepeatData.Method && !RepeatData.Sender.isNull() && Usable();
}

void TMainActions::DoRepeat()
{
    if (!CanRepeat())
        return;
    // The method may replace the record.
    const std::function<void()> method = RepeatData.Method;
    method();
    // The active frame is read again after the method has run.
    CommandDone(ActiveFrame(), umCommand);
}

QString TMainActions::UndoCaption() const
{
    const TImageFrameChild *frame = ActiveFrame();
    // The undo list names the step; without a document the caption is a plain "Undo".
    return frame ? QString::fromStdString(::UndoCaption(frame->Document().UndoList)) : QStringLiteral("Undo");
}

QString TMainActions::RedoCaption() const
{
    const TImageFrameChild *frame = ActiveFrame();
    return frame ? QString::fromStdString(::RedoCaption(frame->Document().UndoList)) : QStringLiteral("Redo");
}

QString TMainActions::RepeatCaption() const
{
    return RepeatData.Method && !RepeatData.Sender.isNull() ? "Repeat " + RepeatData.Caption : QStringLiteral("Repeat");
}

QString TMainActions::FadeCaption() const
{
    const TImageFrameChild *frame = ActiveFrame();
    return frame ? QString::fromStdString(::FadeCaption(frame->Document().UndoList)) : QStringLiteral("Fade");
}
