// The dialogs' view of a document, over its undo history.
//
// The selection fields stand for the document's selection: the work
// rectangle is the selection's bounding rectangle (WholeRect without a
// selection), and a selection that is not a plain rectangle gives its
// inverted mask (1 outside the selection) with the image position of the
// mask's top-left corner, through which every preview mixes the saved
// pixels back. A document frame overrides WorkRect and ApplySelection to
// ask its view instead. Area snapshots (ukTool) start empty and save the
// area their dialog asks for before it applies.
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
    bool SnapshotArea(const TRect &area) override;
    void ApplySelection() override;
    void Repaint() override;
    TUndoHost *UndoHost() override { return &FHost; }
    const THdrImage *SavedCopy() override;
    bool AlphaEnabled() override { return FHost.UndoState().AlphaEnabled; }
    float Resolution() override { return FHost.UndoState().Resolution; }
    void SetResolution(float ppi) override;
    void ImageResized() override;

private:
    TUndoHost &FHost;
};
