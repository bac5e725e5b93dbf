// The selection's canvas objects: the two rubber bands of the selection
// tool and the selection itself, each a thin object over its logic in
// src/paint.
#pragma once

#include "paint/SelLasso.h"
#include "paint/SelShape.h"
#include "paint/Selection.h"
#include "view/tools/VirtualTool.h"

class THdrImageBox;

// Rubber band of a new selection inscribed in a rectangle.
class TVirtualSelShape : public TVirtualTool {
public:
    explicit TVirtualSelShape(THdrVirtualBox &box) : TVirtualTool(box), FBand(Install<TShapeBand>()) {}
    TShapeBand &Band() const { return FBand; }

private:
    TShapeBand &FBand;
};

// Rubber band of a new lasso selection.
class TVirtualPolyLine : public TVirtualTool {
public:
    explicit TVirtualPolyLine(THdrVirtualBox &box) : TVirtualTool(box), FBand(Install<TLassoBand>()) {}
    TLassoBand &Band() const { return FBand; }

private:
    TLassoBand &FBand;
};

// A box with eight handles; the base of the selection.
class TVirtualBox : public TVirtualTool {
public:
    THandleBox &HandleBox() const { return *FHandleBox; }

protected:
    explicit TVirtualBox(THdrVirtualBox &box) : TVirtualTool(box) {}
    THandleBox *FHandleBox = nullptr;
};

// The selection of a document.
class TVirtualSelCtrl : public TVirtualBox {
public:
    explicit TVirtualSelCtrl(THdrVirtualBox &box) : TVirtualBox(box), FSelection(Install<TSelection>())
    {
        FHandleBox = &FSelection;
    }
    TSelection &Selection() const { return FSelection; }

private:
    TSelection &FSelection;
};

// The selection tool's object for the view's current selection shape: the
// lasso band for kind 5 while the view draws lassos with it, else the
// rectangle-based band.
TVirtualChild *MakeSelectionBand(THdrImageBox &box);
