// What the interactive objects over the image view (selection, rubber
// bands, painting tools) share without the toolkit: input codes, the view
// they work in, and the base of their logic.
//
// The logic of an object is a TToolLogic: it receives client (screen)
// coordinates of the view, converts them through its TToolHost, and
// answers true when it has handled a request. The view side wraps each
// logic object in a canvas object (view/tools) that forwards the toolkit's
// events and implements the host. Interactions report through Notify:
// 0 started, 1 about to change pixels, 2 changed, 3 finished, 4 cancelled;
// the view also sends 5 (tool created), 6 and 7 (tool size down and up).
#pragma once

#include "image/Rects.h"

#include <cstdint>

// Keyboard and mouse-button state of a request.
using TShiftState = uint32_t;
enum : uint32_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
enum TMouseButton { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

enum TVirtualNotify {
    vnStarted = 0,
    vnChanging = 1,
    vnChanged = 2,
    vnFinished = 3,
    vnCancelled = 4,
    vnToolCreated = 5,
    vnSizeDown = 6,
    vnSizeUp = 7
};

// The keys the objects react to; the view maps the toolkit's codes.
enum TToolKey { tkOther = 0, tkLeft, tkRight, tkUp, tkDown, tkShift, tkEscape, tkEnter };

// Cursor wishes; tcNone means no opinion (the view decides).
enum TToolCursor {
    tcNone = 0,
    tcArrow,
    tcCross,
    tcSizeAll,
    tcSizeNW,
    tcSizeNE,
    tcSizeSE,
    tcSizeSW,
    tcSizeN,
    tcSizeE,
    tcSizeS,
    tcSizeW,
    tcHidden
};

// Screen lengths of the objects, at 96 dots per inch until
// ScaleToolMetrics scales them to the screen.
struct TToolMetrics {
    int HandleSize = 4;   // half-size of a handle square
    int HitDistance = 8;  // how near a handle must be
    int CrossSize = 4;    // half-size of the centre cross of "Mode expand"
    int LassoClosing = 8; // how near the first vertex closes a lasso
};
const TToolMetrics &ToolMetrics();
// On screens of more than 96 dots per inch the lengths grow by dpi / 96,
// rounded, and the hit distance becomes twice the handle size.
void ScaleToolMetrics(double dotsPerInch);

// The view as the objects see it. Points are client pixels unless they say
// image pixels.
class TToolHost {
public:
    // Image width and height (0 x 0 without image).
    virtual TPoint ImageSize() const = 0;
    // Where the image is drawn, in client pixels.
    virtual TRect ImageArea() const = 0;
    virtual float Zoom() const = 0;
    // Truncated toward zero.
    virtual TPoint ScreenToImage(TPoint p) const = 0;
    virtual TPoint ImageToScreen(TPoint q) const = 0;
    // The grid is shown and snapping is on.
    virtual bool GridSnapping() const = 0;
    // Grid spacing in image pixels.
    virtual double GridSpacing() const = 0;
    // v snapped to a multiple of the spacing: direction < 0 down, 0 to the
    // nearest, > 0 up.
    virtual int SnapValue(double v, int direction) const = 0;
    // Repaints the client rectangle enlarged by one pixel (nothing when
    // empty).
    virtual void InvalidateRect(const TRect &r) = 0;
    virtual void Notify(int code) = 0;

    bool InImageArea(TPoint p) const { return PointInRect(ImageArea(), p); }
    // Corner by corner.
    TRect ImageToScreenRect(const TRect &r) const;

protected:
    ~TToolHost() = default;
};

// The behaviour of one object. Painting happens with the drawing engine's
// target on the view's back buffer (client coordinates) in the two-colour
// plot mode, already begun by the view.
class TToolLogic {
public:
    explicit TToolLogic(TToolHost &host) : Host(host) {}
    virtual ~TToolLogic() = default;
    TToolLogic(const TToolLogic &) = delete;
    TToolLogic &operator=(const TToolLogic &) = delete;

    virtual void VisibilityChanged(bool visible) { (void)visible; }
    virtual void Paint(const TRect &clip) { (void)clip; }
    virtual TToolCursor CursorAt(TPoint p)
    {
        (void)p;
        return tcNone;
    }
    virtual bool MouseEnter() { return false; }
    virtual bool MouseLeave() { return false; }
    virtual bool MouseDown(TMouseButton button, TShiftState shift, TPoint p)
    {
        (void)button, (void)shift, (void)p;
        return false;
    }
    virtual bool MouseMove(TShiftState shift, TPoint p)
    {
        (void)shift, (void)p;
        return false;
    }
    virtual bool MouseUp(TMouseButton button, TShiftState shift, TPoint p)
    {
        (void)button, (void)shift, (void)p;
        return false;
    }
    virtual bool DblClick() { return false; }
    virtual bool KeyDown(TToolKey key, TShiftState shift)
    {
        (void)key, (void)shift;
        return false;
    }
    virtual bool KeyUp(TToolKey key, TShiftState shift)
    {
        (void)key, (void)shift;
        return false;
    }
    virtual bool IsBusy() const { return false; }
    virtual void Cancel() {}

protected:
    TToolHost &Host;
};

// Dashed outline style of the objects: the dash restarts for each outline.
void BeginDashedOutline();
void BeginSolidOutline();
