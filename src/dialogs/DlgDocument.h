// The dialogs' view of a document, over its undo history.
//
// A document frame makes one of these over its TUndoHost and keeps the
// selection fields current: the work rectangle is the selection's bounding
// rectangle (WholeRect without a selection), and a selection that is not a
// plain rectangle gives its inverted mask (1 outside the selection) with
// the image position of the mask's top-left corner, through which every
// preview mixes the saved pixels back.
#pragma once

#include "dialogs/DlgManager.h"
#include "undo/HdrUndo.h"

class TUndoDialogDocument : public TDialogDocument {
public:
    explicit TUndoDialogDocument(TUndoHost &host) : FHost(host) {}

    TRect Selection = WholeRect;
    const THdrAlpha *InvertedMask = nullptr;
    int MaskX = 0;
    int MaskY = 0;

    THdrImage *Image() override { return &FHost.UndoImage(); }
    TRect WorkRect() override { return Selection; }
    QString UndoCaption() override;
    bool SaveUndo(TUndoKind kind, const QString &caption) override;
    void RestoreUndo() override;
    void DeleteUndo() override;
    void ApplySelection() override;
    void Repaint() override;

private:
    TUndoHost &FHost;
};
