// The image view with tools and selection, zoom commands and the mouse
// wheel.
//
// Tools: 0 none, 1 selection, 2 scroll, 3 line, 4 brush, 5 clone. The view
// holds the number and the tool's object; the objects themselves come from
// the tool factory that the selection and painting tools install.
#pragma once

#include "view/HdrVirtualBox.h"

class THdrImageBox;

enum TToolNumber { tlNone = 0, tlSelection = 1, tlScroll = 2, tlLine = 3, tlBrush = 4, tlClone = 5 };

// Zoom commands: "Zoom auto", "Original size", "Zoom (+)", "Zoom (-)",
// smallest, largest.
enum TZoomCommand { zcAuto = 0, zcOriginal = 1, zcIn = 2, zcOut = 3, zcSmallest = 4, zcLargest = 5 };

// Makes the object of a tool in the view (through CreateChild), or nullptr.
using TToolFactory = std::function<TVirtualChild *(THdrImageBox &box, int tool)>;

class THdrImageBox : public THdrVirtualBox {
    Q_OBJECT
public:
    explicit THdrImageBox(QWidget *parent = nullptr);

    static void SetToolFactory(TToolFactory factory);

    int Tool() const { return FTool; }
    // Frees the previous tool's object and makes the new one, visible
    // unless the tools are suspended; its handler receives 5 (created).
    void SetTool(int tool);
    // The selection shown over the image (owned like every object) and its
    // bounding rectangle in image pixels.
    TVirtualChild *Selection = nullptr;
    TRect SelectionBounds = EmptyRect;
    bool SelectionShown() const;
    int DefaultShape = 0;
    bool WheelFocus = true;
    // Frees the selection and the tool object; Tool becomes 0.
    void DropObjects();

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
    int FTool = tlNone;
    int FWheelRest = 0;
    Qt::KeyboardModifiers FWheelModifiers;
};
