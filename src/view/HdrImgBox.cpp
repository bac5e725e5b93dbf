#include "view/HdrImgBox.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace {
TToolFactory &Factory()
{
    static TToolFactory factory;
    return factory;
}
} // namespace

THdrImageBox::THdrImageBox(QWidget *parent) : THdrVirtualBox(parent) {}

void THdrImageBox::SetToolFactory(TToolFactory factory)
{
    Factory() = std::move(factory);
}

void THdrImageBox::SetTool(int tool)
{
    if (tool == FTool)
        return;
    if (ToolObject)
        DestroyChild(ToolObject);
    FTool = tool;
    if (tool == tlNone || !Factory())
        return;
    TVirtualChild *object = Factory()(*this, tool);
    if (!object)
        return;
    ToolObject = object;
    if (!object->OnNotify)
        object->OnNotify = [this](TVirtualChild *sender, int code) {
            if (OnToolNotify)
                OnToolNotify(sender, code);
        };
    object->SetVisible(!ChildrenDisabled);
    object->Notify(vnToolCreated);
}

bool THdrImageBox::SelectionShown() const
{
    return Selection && Selection->Visible();
}

void THdrImageBox::DropObjects()
{
    if (Selection)
        DestroyChild(Selection);
    if (ToolObject)
        DestroyChild(ToolObject);
    FTool = tlNone;
    SelectionBounds = EmptyRect;
}

void THdrImageBox::ChildDestroying(TVirtualChild *object)
{
    if (object == Selection) {
        Selection = nullptr;
        SelectionBounds = EmptyRect;
    }
}

void THdrImageBox::MousePositionChanged(TPoint p)
{
    if (OnMousePos && HasImage())
        OnMousePos(ScreenToImage(p));
}

// ---------------------------------------------------------------- zoom

bool THdrImageBox::CanZoomIn() const
{
    return NextZoomStep(Zoom()) != 0;
}

bool THdrImageBox::CanZoomOut() const
{
    return PreviousZoomStep(Zoom()) != 0;
}

TPointF THdrImageBox::DefaultZoomCentre() const
{
    if (SelectionShown() && !RectIsEmpty(SelectionBounds))
        return {(SelectionBounds.Left + SelectionBounds.Right) / 2.0f,
                (SelectionBounds.Top + SelectionBounds.Bottom) / 2.0f};
    const TRect v = VisibleImageArea();
    if (RectIsEmpty(v))
        return {ImageSize().X / 2.0f, ImageSize().Y / 2.0f};
    return Mapping().ScreenToImageF({(v.Left + v.Right) / 2.0f, (v.Top + v.Bottom) / 2.0f});
}

void THdrImageBox::ZoomToStep(int thousandths, const TPointF *keep)
{
    const float target = LimitZoom(ZoomStepValue(thousandths));
    if (target == Zoom()) {
        if (ZoomAuto())
            SetZoom(Zoom(), false);
        return;
    }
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
    return ScrollKey(event->key(), event->modifiers()) || ZoomKey(event->text());
}

void THdrImageBox::wheelEvent(QWheelEvent *event)
{
    event->accept();
    FWheelModifiers = event->modifiers();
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
    const bool sizedTool = FTool == tlLine || FTool == tlBrush || FTool == tlClone;
    if (sizedTool && ToolsEnabled() && ToolObject) {
        for (int i = 0; i < std::abs(notches); ++i)
            ToolObject->Notify(notches > 0 ? vnSizeUp : vnSizeDown);
        return;
    }
    const TPointF keep = Mapping().ScreenToImageF({float(p.X), float(p.Y)});
    for (int i = 0; i < std::abs(notches); ++i) {
        const int step = notches > 0 ? NextZoomStep(Zoom()) : PreviousZoomStep(Zoom());
        if (step)
            ZoomToStep(step, &keep);
    }
}
