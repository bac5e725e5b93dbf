/*
 * Hosts interactive objects over the image view and routes Qt input to them. Mouse and key events
 * become integer client points and TShiftState bits, then go to the objects from the topmost down.
 * Whatever they leave unhandled falls back to the view: cursor, focus, mouse position and view
 * keys. The view owns the objects in one list, whose order sets both paint order and input
 * priority. It frees them through DestroyChild, so hiding and ChildDestroying run first. Objects
 * draw into the back buffer through a canvas that maps client coordinates onto it.
 */
#include "view/HdrVirtualBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

// Key events pass no buttons, so their state carries only the Shift, Alt and Ctrl bits.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

namespace {
// Only the left, right and middle buttons map. For any other button the caller offers nothing to
// the objects but still does its own focus and position handling.
bool ButtonOf(Qt::MouseButton b, TMouseButton &result)
{
    switch (b) {
    case Qt::LeftButton: result = mbLeft; return true;
    case Qt::RightButton: result = mbRight; return true;
    case Qt::MiddleButton: result = mbMiddle; return true;
    default: return false;
    }
}
TPoint PointOf(const QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    return {p.x(), p.y()};
}
} // namespace

// ---------------------------------------------------------------- TVirtualChild

void TVirtualChild::SetVisible(bool on)
{
    // Returning on an unchanged state keeps VisibilityChanged, and with it the cursor refresh, to
    // real changes.
    if (Visible() == on)
        return;
    Flags = on ? Flags | vfVisible : Flags & ~vfVisible;
    VisibilityChanged();
}

void TVirtualChild::SetEnabled(bool on)
{
    Flags = on ? Flags | vfEnabled : Flags & ~vfEnabled;
}

void TVirtualChild::Notify(int code)
{
    if (OnNotify)
        OnNotify(this, code);
}

void TVirtualChild::InvalidateRect(const TRect &r)
{
    // An empty rectangle invalidates nothing.
    if (!RectIsEmpty(r))
        Box->InvalidateImageRect(InflateRect(r, 1, 1));
}

void TVirtualChild::BeginCanvasDraw(const TRect &clip)
{
    BeginDraw(Box->Canvas(), clip);
    SetPlotMode(4);
}

void TVirtualChild::VisibilityChanged()
{
    // The cursor may have been set by this object, so it is chosen again by whichever object or
    // the view now answers.
    Box->RefreshCursor();
}

// ---------------------------------------------------------------- back-buffer canvas

// The back buffer seen in client coordinates of the view.
class THdrVirtualBox::TBufferCanvas : public TDrawCanvas {
public:
    explicit TBufferCanvas(THdrVirtualBox &box) : FBox(box) {}
    TRect Bounds() const override { return FBox.BackBufferRect(); }
    TColor32 GetPixel(int x, int y) override
    {
        const uint32_t v = *Pixel(x, y);
        // Buffer pixels hold the low and third bytes in the opposite order to TColor32, so they
        // are swapped and the top byte forced to 255: buffer 0x00112233 reads as 0xFF332211.
        return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16) | 0xFF000000u;
    }
    void SetPixel(int x, int y, TColor32 c) override
    {
        *Pixel(x, y) = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }

private:
    uint32_t *Pixel(int x, int y)
    {
        // Client coordinates become buffer coordinates by subtracting the buffer rectangle's
        // top-left, so x and y are expected inside Bounds().
        const TRect r = FBox.BackBufferRect();
        QImage &buffer = FBox.BackBufferImage();
        return reinterpret_cast<uint32_t *>(buffer.scanLine(y - r.Top)) + (x - r.Left);
    }
    THdrVirtualBox &FBox;
};

// ---------------------------------------------------------------- THdrVirtualBox

THdrVirtualBox::THdrVirtualBox(QWidget *parent) : THdrScrollBox(parent), FCanvas(std::make_unique<TBufferCanvas>(*this))
{
}

THdrVirtualBox::~THdrVirtualBox()
{
    // Objects are destroyed from the topmost down, each through DestroyChild's hiding and
    // ChildDestroying.
    while (!FChildren.empty())
        DestroyChild(FChildren.back().get());
}

TDrawCanvas &THdrVirtualBox::Canvas()
{
    return *FCanvas;
}

TVirtualChild *THdrVirtualBox::Child(int index) const
{
    return index >= 0 && index < ChildCount() ? FChildren[size_t(index)].get() : nullptr;
}

int THdrVirtualBox::IndexOfChild(const TVirtualChild *object) const
{
    for (size_t i = 0; i < FChildren.size(); ++i)
        if (FChildren[i].get() == object)
            return int(i);
    return -1;
}

void THdrVirtualBox::DestroyChild(TVirtualChild *object)
{
    if (IndexOfChild(object) < 0)
        return;
    // Hiding runs first, while the object is still listed, so VisibilityChanged and
    // ChildDestroying see it intact.
    object->SetVisible(false);
    ChildDestroying(object);
    if (ToolObject == object)
        ToolObject = nullptr;
    // Hiding may have reordered the list.
    const int i = IndexOfChild(object);
    if (i < 0)
        return;
    // The object is freed only when owned goes out of scope, after it has left the list.
    std::unique_ptr<TVirtualChild> owned = std::move(FChildren[size_t(i)]);
    FChildren.erase(FChildren.begin() + i);
}

void THdrVirtualBox::MoveChild(TVirtualChild *object, int index)
{
    const int i = IndexOfChild(object);
    if (i < 0)
        return;
    // With three objects, index 10 clamps to 2, the top. The insert uses the list already
    // shortened by one, so moving A of [A,B,C] to 2 gives [B,C,A].
    index = std::clamp(index, 0, ChildCount() - 1);
    if (i == index)
        return;
    std::unique_ptr<TVirtualChild> owned = std::move(FChildren[size_t(i)]);
    FChildren.erase(FChildren.begin() + i);
    FChildren.insert(FChildren.begin() + index, std::move(owned));
    RepaintAll();
}

bool THdrVirtualBox::AnyChildBusy() const
{
    // Only Visible is checked, not Enabled.
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it)
        if ((*it)->Visible() && (*it)->IsBusy())
            return true;
    return false;
}

void THdrVirtualBox::SetToolsEnabled(bool on)
{
    // Offer checks ChildrenDisabled, so every object stops receiving input, not only the tool
    // object.
    ChildrenDisabled = !on;
    if (ToolObject)
        ToolObject->SetVisible(on);
}

void THdrVirtualBox::PaintOverImage(const TRect &clip)
{
    bool drawn = false;
    // Objects paint bottom to top, so later ones cover earlier ones. EndDraw runs once after the
    // last and not at all when none is visible.
    for (size_t i = 0; i < FChildren.size(); ++i) {
        TVirtualChild *object = FChildren[i].get();
        if (!object->Visible())
            continue;
        object->Paint(clip);
        drawn = true;
    }
    if (drawn)
        EndDraw();
}

void THdrVirtualBox::UpdateCursorAt(TPoint p)
{
    // The first active object that sets a cursor wins; the view's own cursor applies only when
    // none does.
    if (Offer([&](TVirtualChild *o) { return o->SetCursorAt(p.X, p.Y); }))
        return;
    THdrScrollBox::UpdateCursorAt(p);
}

void THdrVirtualBox::mousePressEvent(QMouseEvent *event)
{
    const TPoint p = PointOf(event);
    TMouseButton button;
    if (ButtonOf(event->button(), button)) {
        const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
        Offer([&](TVirtualChild *o) { return o->MouseDown(button, shift, p.X, p.Y); });
    }
    // Focus and the position update happen whether or not an object handled the press.
    setFocus(Qt::MouseFocusReason);
    MousePositionChanged(p);
}

void THdrVirtualBox::mouseMoveEvent(QMouseEvent *event)
{
    const TPoint p = PointOf(event);
    const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
    Offer([&](TVirtualChild *o) { return o->MouseMove(shift, p.X, p.Y); });
    UpdateCursorAt(p);
    MousePositionChanged(p);
}

void THdrVirtualBox::mouseReleaseEvent(QMouseEvent *event)
{
    const TPoint p = PointOf(event);
    TMouseButton button;
    if (ButtonOf(event->button(), button)) {
        // At release Qt's buttons() no longer includes the released button, so shift holds only
        // the buttons still down.
        const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
        Offer([&](TVirtualChild *o) { return o->MouseUp(button, shift, p.X, p.Y); });
    }
    MousePositionChanged(p);
}

void THdrVirtualBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click arrives here instead of as a press.
    const TPoint p = PointOf(event);
    TMouseButton button;
    if (ButtonOf(event->button(), button)) {
        // ssDouble marks this MouseDown. DblClick is offered separately afterwards, so different
        // objects may take the two.
        const TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons()) | ssDouble;
        Offer([&](TVirtualChild *o) { return o->MouseDown(button, shift, p.X, p.Y); });
    }
    Offer([](TVirtualChild *o) { return o->DblClick(); });
    MousePositionChanged(p);
}

void THdrVirtualBox::enterEvent(QEnterEvent *event)
{
    Offer([](TVirtualChild *o) { return o->MouseEnter(); });
    const QPoint p = event->position().toPoint();
    UpdateCursorAt({p.x(), p.y()});
}

void THdrVirtualBox::leaveEvent(QEvent *)
{
    Offer([](TVirtualChild *o) { return o->MouseLeave(); });
    // The outside cursor is set directly, without asking the objects.
    setCursor(OutsideCursor);
}

void THdrVirtualBox::keyPressEvent(QKeyEvent *event)
{
    const TShiftState shift = ShiftStateOf(event->modifiers());
    // Objects get the key first, and only unhandled keys reach HandleViewKey. A key neither takes
    // is ignored so Qt passes it to the parent.
    if (Offer([&](TVirtualChild *o) { return o->KeyDown(event->key(), shift); })) {
        event->accept();
        return;
    }
    if (HandleViewKey(event))
        event->accept();
    else
        event->ignore();
}

void THdrVirtualBox::keyReleaseEvent(QKeyEvent *event)
{
    const TShiftState shift = ShiftStateOf(event->modifiers());
    // Key releases have no view fallback.
    if (Offer([&](TVirtualChild *o) { return o->KeyUp(event->key(), shift); }))
        event->accept();
    else
        event->ignore();
}
