// The selection of a document: a shape in a box that the user moves and
// resizes, and its coverage mask.
//
// Shape kinds: 0 rectangle, 1 ellipse, 2 round rectangle, 3 losange,
// 4 triangle, each inscribed in the box, and 5 lasso, whose Points are
// stored relative to corner 0 with their bounding box starting at (0, 0)
// and are fitted into the box wherever it goes. Which parts react to the
// mouse follows the kind and ShowControlPoints: corner handles with
// control points or for a rectangle, the sides of a rectangle themselves,
// the side handles of the other kinds with control points, and the inside
// always. A double click inside toggles ShowControlPoints.
//
// The mask gives 1 inside the shape and 0 outside (the other way round
// when inverted), with antialiased edges for every kind but the rectangle.
#pragma once

#include "filters/DrawEngine.h"
#include "image/HdrAlpha.h"
#include "paint/SelBox.h"

// "Transform selection": the shape is mirrored or turned inside its box;
// the turns also turn the box about its centre.
enum TSelTransform { stFlipVertical = 0, stFlipHorizontal = 1, stRotateCw = 2, stRotateCcw = 3, stRotate180 = 4 };

// A mask and the image position of its top-left corner; an empty mask
// stands for none.
struct TPlacedMask {
    THdrAlpha Mask;
    TPoint Origin;
    bool IsEmpty() const { return Mask.IsEmpty(); }
};

class TSelection : public THandleBox {
public:
    explicit TSelection(TToolHost &host);

    TShapeData Shape;
    bool ShowControlPoints = true;
    bool Inverted = false;

    int Kind() const { return Shape.Kind; }
    // A new shape: kind 5 with fewer than 2 points becomes a rectangle; the
    // points (image pixels) move so that their box starts at (0, 0). Not
    // inverted; PreserveRatio as given.
    void Assign(int kind, const TRect &box, const TPointFArray &points, bool preserveRatio);
    // Another kind of an existing selection (not 5): the lasso points go,
    // the reacting parts follow, repaint and notify 2. False when refused.
    bool SetKind(int kind);
    void SetShowControlPoints(bool on);
    void SetInverted(bool on);
    void Transform(int op);
    // Recomputes which parts react from the kind and ShowControlPoints.
    void UpdateParts();
    // The mask over the image's part of rect (and of the box unless
    // inverted); inverted once more when invert is set.
    TPlacedMask Mask(bool invert, const TRect &rect) const;

    bool PointInside(TPoint p) const override;
    void Paint(const TRect &clip) override;
    bool MouseDown(TMouseButton button, TShiftState shift, TPoint p) override;
    bool DblClick() override;

protected:
    TRect PaintArea() const override;

private:
    TPoint FPress;
};

// The coverage mask of a selection shape in box (image pixels, right and
// bottom exclusive): the area is the image (width x height) intersected
// with the box unless inverted, then with rect; none when that is empty.
// The shape is drawn with level 1 into zeros, or with level 0 into ones
// when exactly one of inverted and invert is set. Throws std::bad_alloc
// when the mask cannot be allocated.
TPlacedMask ShapeMask(const TShapeData &shape, const TRect &box, bool inverted, TPoint imageSize, bool invert,
                      const TRect &rect);
// The vertex list of a kind in box, as the mask fills it (the inclusive
// box from left, top to right - 1, bottom - 1).
TPointFArray SelectionVertices(const TShapeData &shape, const TRect &box);
