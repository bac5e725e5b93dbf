// Interactive objects drawn over the image view (the selection, its rubber
// bands, the scroll, line, brush and clone tools) and the view that hosts
// them.
//
// Objects are not widgets: the view keeps them in a list (last = topmost),
// paints the visible ones over the image in list order, and offers them
// cursor, mouse and key requests from the topmost down. Only objects that
// are both visible and enabled (Active) receive requests, and none does
// while the view's children are disabled. An object that answers true has
// handled the request and the view stops offering it. Coordinates are
// client pixels of the view; objects convert them through the view.
//
// Objects are created and destroyed through the view, which owns them.
// Interactions report through OnNotify: 0 started, 1 about to change
// pixels, 2 changed, 3 finished, 4 cancelled; the view also sends 5 (tool
// created), 6 and 7 (tool size down and up) to the same handler.
#pragma once

#include "filters/DrawEngine.h"
#include "paint/ToolHost.h"
#include "view/HdrScrollBox.h"

#include <functional>
#include <memory>
#include <vector>

class THdrVirtualBox;

class TVirtualChild {
public:
    enum : uint32_t { vfVisible = 1, vfEnabled = 2 };

    explicit TVirtualChild(THdrVirtualBox &box) : Box(&box) {}
    virtual ~TVirtualChild() = default;
    TVirtualChild(const TVirtualChild &) = delete;
    TVirtualChild &operator=(const TVirtualChild &) = delete;

    uint32_t Flags = vfEnabled;
    THdrVirtualBox *Box;
    std::function<void(TVirtualChild *sender, int code)> OnNotify;

    bool Visible() const { return Flags & vfVisible; }
    bool Enabled() const { return Flags & vfEnabled; }
    bool Active() const { return Visible() && Enabled(); }
    // A change calls VisibilityChanged.
    void SetVisible(bool on);
    // No notification.
    void SetEnabled(bool on);
    void Notify(int code);
    // Repaints the client rectangle r enlarged by one pixel on each side.
    void InvalidateRect(const TRect &r);
    // Makes the view's back buffer the drawing target (client coordinates)
    // with clip, in the two-colour plot mode of the outlines.
    void BeginCanvasDraw(const TRect &clip);

    virtual void VisibilityChanged();
    virtual void Paint(const TRect &rect) { (void)rect; }
    virtual bool SetCursorAt(int x, int y)
    {
        (void)x;
        (void)y;
        return false;
    }
    virtual bool MouseEnter() { return false; }
    virtual bool MouseLeave() { return false; }
    virtual bool MouseDown(TMouseButton button, TShiftState shift, int x, int y)
    {
        (void)button, (void)shift, (void)x, (void)y;
        return false;
    }
    virtual bool MouseMove(TShiftState shift, int x, int y)
    {
        (void)shift, (void)x, (void)y;
        return false;
    }
    virtual bool MouseUp(TMouseButton button, TShiftState shift, int x, int y)
    {
        (void)button, (void)shift, (void)x, (void)y;
        return false;
    }
    virtual bool DblClick() { return false; }
    // Keys are Qt key codes.
    virtual bool KeyDown(int key, TShiftState shift)
    {
        (void)key, (void)shift;
        return false;
    }
    virtual bool KeyUp(int key, TShiftState shift)
    {
        (void)key, (void)shift;
        return false;
    }
    // True while a drag, drawing or stroke is in progress.
    virtual bool IsBusy() const { return false; }
    // Aborts the interaction in progress.
    virtual void Cancel() {}
};

class THdrVirtualBox : public THdrScrollBox {
    Q_OBJECT
public:
    explicit THdrVirtualBox(QWidget *parent = nullptr);
    ~THdrVirtualBox() override;

    // Creates an object on top of the list; T is built from (box, args...).
    template <class T, class... A> T *CreateChild(A &&...args)
    {
        auto object = std::make_unique<T>(*this, std::forward<A>(args)...);
        T *p = object.get();
        FChildren.push_back(std::move(object));
        return p;
    }
    // Hides the object (with its side effects) and frees it.
    void DestroyChild(TVirtualChild *object);
    // Places the object at index (0 = bottom) and repaints.
    void MoveChild(TVirtualChild *object, int index);
    int ChildCount() const { return int(FChildren.size()); }
    TVirtualChild *Child(int index) const;
    int IndexOfChild(const TVirtualChild *object) const;

    // While set, no object receives cursor, mouse or key requests.
    bool ChildrenDisabled = false;
    // A visible object answers IsBusy.
    bool AnyChildBusy() const;
    // Tool suspension: input to objects stops and the tool object hides.
    void SetToolsEnabled(bool on);
    bool ToolsEnabled() const { return !ChildrenDisabled; }
    TVirtualChild *ToolObject = nullptr;

    void SetObjectCursor(Qt::CursorShape shape) { setCursor(shape); }
    // Re-evaluates the cursor at the mouse position.
    void RefreshCursor() { UpdateCursor(); }
    // The drawing target of BeginCanvasDraw.
    TDrawCanvas &Canvas();

protected:
    // Called before an object is freed, so derived views forget it.
    virtual void ChildDestroying(TVirtualChild *object) { (void)object; }
    // The view's own part of a mouse request, after the objects: the focus
    // on a press, and the position.
    virtual void MousePositionChanged(TPoint p) { (void)p; }

    void PaintOverImage(const TRect &clip) override;
    void UpdateCursorAt(TPoint p) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

    // Offers a request to the active objects from the topmost down.
    template <class F> bool Offer(F &&request)
    {
        if (ChildrenDisabled)
            return false;
        for (int i = int(FChildren.size()) - 1; i >= 0; --i) {
            if (i >= int(FChildren.size()))
                continue; // an object removed others meanwhile
            TVirtualChild *object = FChildren[size_t(i)].get();
            if (object->Active() && request(object))
                return true;
        }
        return false;
    }

private:
    class TBufferCanvas;
    std::vector<std::unique_ptr<TVirtualChild>> FChildren;
    std::unique_ptr<TBufferCanvas> FCanvas;
};

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
