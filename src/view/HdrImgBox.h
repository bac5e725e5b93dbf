// The image view with tools and selection, zoom commands and the mouse
// wheel.
//
// Tools: 0 none, 1 selection, 2 scroll, 3 line, 4 brush, 5 clone. The view
// holds the number and the tool's object; the objects themselves come from
// the tool factories (the selection tool's is built in, the painting tools
// install theirs).
//
// The view owns at most one selection object. With the selection tool its
// rubber band lies below the selection, so a press on the selection moves
// it and a press elsewhere draws a new one; the other tools lie above it.
#pragma once

#include "paint/Selection.h"
#include "view/HdrVirtualBox.h"

class THdrImageBox;

enum TToolNumber { tlNone = 0, tlSelection = 1, tlScroll = 2, tlLine = 3, tlBrush = 4, tlClone = 5 };

// Zoom commands: "Zoom auto", "Original size", "Zoom (+)", "Zoom (-)",
// smallest, largest.
enum TZoomCommand { zcAuto = 0, zcOriginal = 1, zcIn = 2, zcOut = 3, zcSmallest = 4, zcLargest = 5 };

// Makes the object of a tool in the view (through CreateChild), or nullptr.
using TToolFactory = std::function<TVirtualChild *(THdrImageBox &box, int tool)>;

class TVirtualSelCtrl;

class THdrImageBox : public THdrVirtualBox {
    Q_OBJECT
public:
    explicit THdrImageBox(QWidget *parent = nullptr);
    // The objects go while the view can still hear from them.
    ~THdrImageBox() override;

    // The maker of one tool's object; the selection tool (1) has its
    // rubber bands from the start. An empty factory leaves the tool
    // without object.
    static void SetToolFactory(int tool, TToolFactory factory);
    static TToolFactory ToolFactory(int tool);

    int Tool() const { return FTool; }
    // Frees the previous tool's object and makes the new one, visible
    // unless the tools are suspended; its handler receives 5 (created).
    void SetTool(int tool);
    int DefaultShape = 0;
    bool WheelFocus = true;
    // Frees the selection and the tool object; Tool becomes 0.
    void DropObjects();

    // ------------------------------------------------ selection
    // What operations ask of the selection:
    //   SelectionRect()   the rectangle to process and to save in the undo
    //                     record: the selection's box within the image, or
    //                     the whole image (0, 0, width, height) when no
    //                     selection is shown or it is inverted;
    //   HasSelection()    the result must then be kept to the selection:
    //                     after the operation, mix the saved pixels back
    //                     through SelectionMask(true, SelectionRect()),
    //                     which is 1 outside the selection, placed at its
    //                     Origin (RestrictToSelection of undo/HdrUndo.h);
    //   SelectionMask()   the coverage itself (1 inside) over the box, to
    //                     fill, erase or limit painting; empty when
    //                     HasSelection is false;
    //   DeleteSelection() after the image changed as a whole.
    // OnSelectionRect reports every change of the shown selection and of a
    // rubber band being drawn (an empty rectangle when none is shown).
    bool SelectionVisible() const;
    // Shown and not a plain rectangle (inverted or another kind).
    bool HasSelection() const;
    TRect SelectionRect() const;
    // The mask over the image's part of rect (and of the selection's box
    // unless inverted), inverted once more with invert; empty without a
    // selection object or over an empty area.
    TPlacedMask SelectionMask(bool invert, const TRect &rect) const;
    TPlacedMask SelectionMask() const;
    // "Show the selection" / "Hide the selection"; the first showing makes
    // a box inset by a seventh of the image on each side.
    void ShowOrHideSelection();
    // "Select all": a rectangle over the whole image.
    void SelectAll();
    void DeleteSelection();
    // Kinds 0..5: a shown selection takes kinds 0..4; the kind also
    // becomes the default of the next selection and picks the selection
    // tool's rubber band.
    void SetSelectionShape(int kind);
    int GetSelectionShape() const;
    // The selection tool's rubber band is the lasso's.
    bool LassoBandActive() const;
    // The selection tool's rubber band exists and is not the lasso's.
    bool ShapeBandActive() const;
    // Options of a shown selection ("Invert", "Preserve aspect ratio",
    // "Show control points"); the setters do nothing without one.
    bool SelectionInverted() const;
    void SetInverted(bool on);
    bool SelectionPreservesRatio() const;
    void SetPreserveRatio(bool on);
    bool SelectionShowsControlPoints() const;
    void SetShowControlPoints(bool on);
    // "Mode expand": new rectangle-based shapes grow from their centre.
    bool FromCentre() const { return FFromCentre; }
    void SetFromCentre(bool on);
    // "Transform selection" 0..4 (TSelTransform) of a shown selection.
    void TransformSelection(int op);
    // The selection object (shown or hidden), or nullptr.
    TVirtualSelCtrl *Selection() const { return FSelection; }
    // Kind 5 is drawn with the lasso band.
    bool UseLassoObject = true;
    std::function<void(const TRect &rect)> OnSelectionRect;

    void ZoomCommand(int command);
    // Goes to a zoom step keeping image point `keep` (by default the centre
    // of the shown selection, else of the visible image) in the middle.
    void ZoomToStep(int thousandths, const TPointF *keep = nullptr);
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    // Character keys of the view: 0 = + - / *.
    bool ZoomKey(const QString &text);

    // ------------------------------------------------ owner events
    // Runs first on a wheel turn (notches > 0 away from the user); true
    // cancels the view's own handling.
    std::function<bool(int notches, TPoint p)> OnWheel;
    std::function<void(TPoint imagePos)> OnMousePos;
    std::function<void(TVirtualChild *sender, int code)> OnToolNotify;
    // Keys held during the last wheel turn (Ctrl makes tool sizes move by
    // 10).
    Qt::KeyboardModifiers WheelModifiers() const { return FWheelModifiers; }

protected:
    // Whether a wheel turn may take the focus (the frame decides with more
    // than one document shown).
    virtual bool WheelTakesFocus() const { return WheelFocus; }
    void ChildDestroying(TVirtualChild *object) override;
    void MousePositionChanged(TPoint p) override;
    void wheelEvent(QWheelEvent *event) override;
    bool HandleViewKey(QKeyEvent *event) override;

private:
    TPointF DefaultZoomCentre() const;
    void MakeToolObject();
    void BandNotify(TVirtualChild *band, int code);
    void SelectionNotify(int code);
    void CreateSelection(int kind, const TRect &rect, const TPointFArray &points, bool preserveRatio);
    void ReportSelectionRect(const TRect &rect);
    // The shown selection's logic, or nullptr.
    TSelection *ShownSelection() const;
    int FTool = tlNone;
    int FWheelRest = 0;
    Qt::KeyboardModifiers FWheelModifiers;
    bool FFromCentre = false;
    TVirtualSelCtrl *FSelection = nullptr;
};
