// The dialogs' shell: what the parameter dialogs ask of the main window.
#include "app/commands/MainActions.h"

#include "app/Main.h"
#include "view/MultiFrame.h"
#include "view/tools/VirtOverlay.h"

#include <QMouseEvent>

QWidget *TMainActions::MainWindow()
{
    return &FWindow;
}

bool TMainActions::DialogAnchor(QPoint &topRight)
{
    // Over the top-right corner of the documents, clear of the page bar.
    const QWidget *area = FWindow.Frames();
    if (!area || !area->isVisible())
        return false;
    // The inset pulls the anchor in from both the right edge and the top of the documents area;
    // with no visible area the caller gets false and topRight is left untouched.
    const int inset = ScaleDpi(8);
    topRight = area->mapToGlobal(QPoint(area->width() - inset, inset));
    return true;
}

void TMainActions::LockTools(bool locked)
{
    // Only the active frame's tools are locked or unlocked; other frames keep their state.
    if (TImageFrameChild *frame = ActiveFrame())
        frame->ImageBox->SetToolsEnabled(!locked);
}

void TMainActions::DialogOpened(QWidget *, int)
{
    // Every opening locks, but closing unlocks only at a count of zero: with two dialogs open,
    // closing one leaves the tools locked.
    LockTools(true);
    UpdateMainWindow(umAll);
}

void TMainActions::DialogClosed(QWidget *)
{
    if (OpenDialogCount() == 0)
        LockTools(false);
    UpdateMainWindow(umAll);
}

TDialogDocument *TMainActions::ActiveDocument()
{
    TImageFrameChild *frame = ActiveFrame();
    return frame ? &frame->DialogDocument : nullptr;
}

void TMainActions::SetRepeat(const QString &caption, QObject *dialog, std::function<void()> repeat)
{
    // The counter starts at 0 for each new repeatable action; umFileEdit refreshes the Repeat
    // entry's caption and state.
    RepeatData = {dialog, caption, std::move(repeat), 0};
    UpdateMainWindow(umFileEdit);
}

void TMainActions::RefreshMain()
{
    TImageFrameChild *frame = ActiveFrame();
    if (frame)
        frame->SyncFromDocument();
    // CommandDone runs even without an active frame.
    CommandDone(frame, umCommand);
}

void TMainActions::StartColorPicking(std::function<void(int x, int y, TColor colour)> pick)
{
    // While set, left clicks on the active view are taken by eventFilter instead of reaching the
    // tools.
    FPick = std::move(pick);
}

void TMainActions::StopColorPicking()
{
    FPick = nullptr;
}

void TMainActions::SetImageOverlay(const TShapeData *shape, const TRectF &imageRect)
{
    // Removed from the document that shows it, even when another is active
    // by now.
    if (FOverlayFrame && (!shape || FOverlayFrame != ActiveFrame()))
        SetViewOverlay(*FOverlayFrame->ImageBox, nullptr, EmptyRectF);
    FOverlayFrame = shape ? ActiveFrame() : nullptr;
    if (FOverlayFrame)
        SetViewOverlay(*FOverlayFrame->ImageBox, shape, imageRect);
}

void TMainActions::AttachFrame(TImageFrameChild *frame)
{
    // Colour picking reaches only views whose frame was attached here.
    frame->ImageBox->installEventFilter(this);
}

bool TMainActions::eventFilter(QObject *watched, QEvent *event)
{
    // Anything but a press during picking passes through untouched.
    if (event->type() != QEvent::MouseButtonPress || !FPick)
        return QObject::eventFilter(watched, event);
    auto *box = qobject_cast<TFrameImageBox *>(watched);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (!box || mouse->button() != Qt::LeftButton || box->Frame() != ActiveFrame())
        return QObject::eventFilter(watched, event);
    const QPoint at = mouse->position().toPoint();
    const TPoint p = box->ScreenToImage({at.x(), at.y()});
    const THdrImage &image = box->Frame()->Document().Image;
    // Clicks outside the image are consumed but picked nothing.
    if (p.X < 0 || p.Y < 0 || p.X >= image.Width() || p.Y >= image.Height())
        return true;
    // The colour as the screen shows it: channels clamped to bytes.
    const TColor colour = PixelToColor(image.Pixel(p.X, p.Y)) & 0xFFFFFF;
    // The handler may stop the picking.
    const auto pick = FPick;
    pick(p.X, p.Y, colour);
    return true;
}
