#include "dialogs/DlgDocument.h"

#include "image/HdrOps.h"

QString TUndoDialogDocument::UndoCaption()
{
    const TUndoItem *item = FHost.UndoList().CurrentItem();
    return item ? QString::fromStdString(item->Caption) : QString();
}

bool TUndoDialogDocument::SaveUndo(TUndoKind kind, const QString &caption)
{
    return ::SaveUndo(FHost, kind, caption.toStdString(), kind == ukTool ? EmptyRect : WorkRect());
}

namespace {
// The area of the current record when it is an area snapshot.
bool SnapshotRect(TUndoHost &host, TRect &rect)
{
    const auto *item = dynamic_cast<const TUndoHdrItem *>(host.UndoList().CurrentItem());
    if (!item || item->Kind() != ukTool)
        return false;
    rect = item->GetRect();
    return true;
}
} // namespace

bool TUndoDialogDocument::SnapshotArea(const TRect &area)
{
    TRect old = EmptyRect;
    SnapshotRect(FHost, old);
    if (!RetakeArea(FHost, area))
        return false;
    // The old area holds restored pixels that the screen does not show yet.
    TRect now = EmptyRect;
    if (SnapshotRect(FHost, now) && now != old)
        FHost.UndoRepaint(old, false);
    return true;
}

void TUndoDialogDocument::RestoreUndo()
{
    if (auto *item = dynamic_cast<TUndoHdrItem *>(FHost.UndoList().CurrentItem()))
        item->Restore();
}

void TUndoDialogDocument::DeleteUndo()
{
    TRect area;
    if (SnapshotRect(FHost, area))
        FHost.UndoRepaint(area, false);
    FHost.UndoList().DeleteLast();
    FHost.UndoRefresh();
}

void TUndoDialogDocument::ApplySelection()
{
    if (InvertedMask)
        RestrictToSelection(FHost, *InvertedMask, MaskX, MaskY);
}

void TUndoDialogDocument::Repaint()
{
    // An area snapshot holds exactly what the dialog changes, which may
    // reach beyond the selection (a stroke of its outline).
    TRect area = WorkRect();
    SnapshotRect(FHost, area);
    ClipToImage(area, FHost.UndoImage());
    FHost.UndoRepaint(area, false);
}

const THdrImage *TUndoDialogDocument::SavedCopy()
{
    const auto *item = dynamic_cast<const TUndoHdrItem *>(FHost.UndoList().CurrentItem());
    return item ? item->Copy() : nullptr;
}

void TUndoDialogDocument::SetResolution(float ppi)
{
    TUndoDocState state = FHost.UndoState();
    state.Resolution = ppi;
    FHost.SetUndoState(state);
}

void TUndoDialogDocument::ImageResized()
{
    FHost.UndoRepaint(WholeRect, true);
}
