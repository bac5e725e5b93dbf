/*
 * Drives the image view's tools, zoom commands and mouse wheel on top of the scrolling box. A
 * static table of factories, indexed by tool number, builds each tool's child object whenever
 * SetTool changes the tool. The selection slot is filled from the start with the band maker from
 * the selection side, and its object is wired to BandNotify; other objects report to the owner
 * through OnToolNotify. Zoom commands, zoom keys and wheel turns all end in ZoomToStep, which sets
 * a manual zoom and recentres on an image point. Wheel deltas accumulate across events, so partial
 * notches are not lost.
 */
#include "view/HdrImgBox.h"

#include "dialogs/CtrlColors.h"
#include "view/tools/SelectionTools.h"

#include <QKeyEvent>
#include <QWheelEvent>

#include <array>

namespace {
// A function-local static, so the table is built on first use. Slot 0 (none) stays empty and slot
// 1 holds the selection band maker; the remaining slots start empty until SetToolFactory fills
// them.
std::array<TToolFactory, tlClone + 1> &Factories()
{
    static std::array<TToolFactory, tlClone + 1> factories{
        nullptr, [](THdrImageBox &box, int) { return MakeSelectionBand(box); }};
    return factories;
}
} // namespace

THdrImageBox::THdrImageBox(QWidget *parent) : THdrVirtualBox(parent)
{
    // Tool metrics scale from a 96-dpi base; for example, a screen scale of 1.5 gives 144.
    ScaleToolMetrics(96 * ScreenScale());
}

THdrImageBox::~THdrImageBox()
{
    // DropObjects runs while the object is still a THdrImageBox, so this class's ChildDestroying
    // override can still reset FSelection.
    DropObjects();
}

void THdrImageBox::SetToolFactory(int tool, TToolFactory factory)
{
    // Numbers outside 1..5 are ignored, so slot 0 can never get a factory.
    if (tool > tlNone && tool <= tlClone)
        Factories()[size_t(tool)] = std::move(factory);
}

TToolFactory THdrImageBox::ToolFactory(int tool)
{
    // An unknown tool number yields no factory, so SetTool then leaves the view without a tool
    // object.
    return tool > tlNone && tool <= tlClone ? Factories()[size_t(tool)] : nullptr;
}

void THdrImageBox::SetTool(int tool)
{
    // Choosing the current tool again keeps the existing object and any band being drawn.
    if (tool == FTool)
        return;
    FTool = tool;
    MakeToolObject();
}

void THdrImageBox::MakeToolObject()
{
    // The old object is destroyed before the new one is asked for, even when no new object
    // follows.
    if (ToolObject)
        DestroyChild(ToolObject);
    const TToolFactory factory = ToolFactory(FTool);
    TVirtualChild *object = factory ? factory(*this, FTool) : nullptr;
    if (!object)
        return;
    ToolObject = object;
    if (FTool == tlSelection) {
        // Below the selection, which thus receives the presses first.
        MoveChild(object, 0);
        // This replaces any handler set by the factory, because the band's results must become the
        // selection object.
        object->OnNotify = [this](TVirtualChild *sender, int code) { BandNotify(sender, code); };
    } else if (!object->OnNotify) {
        object->OnNotify = [this](TVirtualChild *sender, int code) {
            if (OnToolNotify)
                OnToolNotify(sender, code);
        };
    }
    // vnToolCreated is sent last, once the handler and visibility are in place.
    object->SetVisible(!ChildrenDisabled);
    object->Notify(vnToolCreated);
}

void THdrImageBox::DropObjects()
{
    if (FSelection)
        DestroyChild(FSelection);
    if (ToolObject)
        DestroyChild(ToolObject);
    // Resetting FTool keeps a later SetTool with the previous number from being skipped by the
    // equality check.
    FTool = tlNone;
}

void THdrImageBox::ChildDestroying(TVirtualChild *object)
{
    if (object == FSelection)
        FSelection = nullptr;
}

void THdrImageBox::MousePositionChanged(TPoint p)
{
    if (OnMousePos && HasImage())
        OnMousePos(ScreenToImage(p));
}

// ---------------------------------------------------------------- zoom

bool THdrImageBox::CanZoomIn() const
{
    // A step of 0 means no further step exists, so this is false at the largest step.
    return NextZoomStep(Zoom()) != 0;
}

bool THdrImageBox::CanZoomOut() const
{
    return PreviousZoomStep(Zoom()) != 0;
}

TPointF THdrImageBox::DefaultZoomCentre() const
{
    // The centre of a shown selection's box comes first; for example, box (10,20,110,60) gives
    // (60,40).
    if (const TSelection *selection = ShownSelection()) {
        const TRect r = selection->BoxRect();
        return {(r.Left + r.Right) / 2.0f, (r.Top + r.Bottom) / 2.0f};
    }
    const TRect v = VisibleImageArea();
    // With no visible image area, this falls back to the middle of the image.
    if (RectIsEmpty(v))
        return {ImageSize().X / 2.0f, ImageSize().Y / 2.0f};
    return Mapping().ScreenToImageF({(v.Left + v.Right) / 2.0f, (v.Top + v.Bottom) / 2.0f});
}

void THdrImageBox::ZoomToStep(int thousandths, const TPointF *keep)
{
    // ZoomCommand passes 1000 for original size; the result is clamped by LimitZoom.
    const float target = LimitZoom(ZoomStepValue(thousandths));
    if (target == Zoom()) {
        // Already at the target, an automatic zoom is still made manual, so a later resize no
        // longer refits.
        if (ZoomAuto())
            SetZoom(Zoom(), false);
        return;
    }
    // The centre is taken before SetZoom, because DefaultZoomCentre reads the mapping, which
    // changes with the zoom.
    const TPointF centre = keep ? *keep : DefaultZoomCentre();
    SetZoom(target, false);
    CentreOn(centre);
}

void THdrImageBox::ZoomCommand(int command)
{
    switch (command) {
    case zcAuto: ZoomToFit(true); break;
    case zcOriginal: ZoomToStep(1000); break;
    case zcIn:
        // At the last step in either direction, the command does nothing.
        if (const int step = NextZoomStep(Zoom()))
            ZoomToStep(step);
        break;
    case zcOut:
        if (const int step = PreviousZoomStep(Zoom()))
            ZoomToStep(step);
        break;
    case zcSmallest: ZoomToStep(ZoomSteps.front()); break;
    case zcLargest: ZoomToStep(ZoomSteps.back()); break;
    default: break;
    }
}

bool THdrImageBox::ZoomKey(const QString &text)
{
    // Only single-character texts can be zoom keys.
    if (text.size() != 1)
        return false;
    switch (text[0].unicode()) {
    case '0': ZoomCommand(zcAuto); return true;
    case '=': ZoomCommand(zcOriginal); return true;
    case '+': ZoomCommand(zcIn); return true;
    case '-': ZoomCommand(zcOut); return true;
    case '/': ZoomCommand(zcSmallest); return true;
    case '*': ZoomCommand(zcLargest); return true;
    default: return false;
    }
}

bool THdrImageBox::HandleViewKey(QKeyEvent *event)
{
    // Arrow keys are tried first; anything else falls through to the zoom characters.
    return ScrollKey(event->key(), event->modifiers()) || ZoomKey(event->text());
}

void THdrImageBox::wheelEvent(QWheelEvent *event)
{
    event->accept();
    FWheelModifiers = event->modifiers();
    // Qt reports 120 units per standard notch. The remainder is kept: for example, a rest of 100
    // plus a delta of 60 gives 160, which is one notch with 40 left. Division truncates toward
    // zero, so -130 gives -1 notch and a rest of -10.
    FWheelRest += event->angleDelta().y();
    const int notches = FWheelRest / 120;
    FWheelRest -= notches * 120;
    if (notches == 0)
        return;
    const QPoint qp = event->position().toPoint();
    const TPoint p{qp.x(), qp.y()};
    if (OnWheel && OnWheel(notches, p))
        return;
    if (WheelTakesFocus())
        setFocus(Qt::MouseFocusReason);
    // With the line, brush or clone tool enabled, each notch sends one size step instead of
    // zooming.
    const bool sizedTool = FTool == tlLine || FTool == tlBrush || FTool == tlClone;
    if (sizedTool && ToolsEnabled() && ToolObject) {
        for (int i = 0; i < std::abs(notches); ++i)
            ToolObject->Notify(notches > 0 ? vnSizeUp : vnSizeDown);
        return;
    }
    // The image point under the cursor is taken once, before any step, and each step then brings
    // it to the middle.
    const TPointF keep = Mapping().ScreenToImageF({float(p.X), float(p.Y)});
    for (int i = 0; i < std::abs(notches); ++i) {
        // The zoom is re-read on each notch, so two notches move two steps; notches past the end
        // are skipped.
        const int step = notches > 0 ? NextZoomStep(Zoom()) : PreviousZoomStep(Zoom());
        if (step)
            ZoomToStep(step, &keep);
    }
}
