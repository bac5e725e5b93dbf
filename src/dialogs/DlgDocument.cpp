#include "dialogs/DlgDocument.h"

#include "image/HdrOps.h"

QString TUndoDialogDocument::UndoCaption()
{
    const TUndoItem *item = FHost.UndoList().CurrentItem();
    return item ? QString::fromStdString(item->Caption) : QString();
}

bool TUndoDialogDocument::SaveUndo(TUndoKind kind, const QString &caption)
{
    return ::SaveUndo(FHost, kind, caption.toStdString(), Selection);
}

void TUndoDialogDocument::RestoreUndo()
{
    if (auto *item = dynamic_cast<TUndoHdrItem *>(FHost.UndoList().CurrentItem()))
        item->Restore();
}

void TUndoDialogDocument::DeleteUndo()
{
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
    TRect area = Selection;
    ClipToImage(area, FHost.UndoImage());
    FHost.UndoRepaint(area, false);
}
