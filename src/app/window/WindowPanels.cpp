/*
 * Creates the four panel widgets in the main window and connects their callbacks to the active
 * document. Update maps the update flag bits onto the status line, the side bar and the palette,
 * and a document without an image counts as no document there. The event filter empties the mouse
 * position when the mouse leaves a watched view.
 */
#include "app/window/WindowPanels.h"

#include "app/Main.h"
#include "app/ToolActions.h"
#include "app/commands/MainActions.h"
#include "app/window/AdjustPanel.h"
#include "app/window/SideBar.h"
#include "app/window/StatusBar.h"
#include "app/window/ToolPalette.h"
#include "app/window/ZoomBar.h"
#include "view/ImgData.h"

#include <QBoxLayout>
#include <QEvent>

TWindowPanels::TWindowPanels(TFrmMain &window, QBoxLayout *documentColumn) : QObject(&window), FWindow(window)
{
    FPalette = new TToolPalette(window.ToolSettings(), window.PaletteHost());
    window.PaletteHost()->layout()->addWidget(FPalette);
    window.PaletteHost()->show();
    // Any setting change reapplies the tool settings to the active view's tool object, if it has
    // one; the id is not used.
    FPalette->OnSettingChanged = [this](TToolSettingId) {
        if (TImageFrameChild *document = FWindow.ActiveDocument(); document && document->ImageBox->ToolObject)
            FWindow.ToolActions().ApplySettings(*document, document->ImageBox->ToolObject);
    };
    FPalette->OnEscape = [this] {
        // Escape gives focus back to the image view.
        if (TImageFrameChild *document = FWindow.ActiveDocument(); document && document->HasImage)
            document->ImageBox->setFocus();
    };

    FSideBar = new TSideBar(window.SideBarHost());
    window.SideBarHost()->layout()->addWidget(FSideBar);
    window.SideBarHost()->show();
    FSideBar->Adjust()->ActiveDocument = [this] { return FWindow.ActiveDocument(); };
    FSideBar->Adjust()->OnApplied = [this] {
        // After the adjust panel applies a change, the rules, memory and file-edit parts are
        // refreshed.
        Update(umRules | umMemory | umFileEdit);
        // The panel's own step takes each new position without a new undo
        // record.
        emit FWindow.Actions()->DocumentChanged(FWindow.ActiveDocument());
    };

    // Made without a parent; adding it to the document column's layout reparents it.
    FZoomBar = new TZoomBar;
    documentColumn->addWidget(FZoomBar);

    // The status bar gets the window as parent and is not put into a layout here.
    FStatus = new TMainStatusBar(&window);
}

void TWindowPanels::Update(uint32_t flags)
{
    TImageFrameChild *document = FWindow.ActiveDocument();
    // An open document without an image is treated as no document by every step below.
    if (document && !document->HasImage)
        document = nullptr;
    if (flags & umRules)
        FStatus->ShowFile(document);
    // With a document the position comes from ShowMousePosition instead.
    if ((flags & umMousePos) && !document)
        FStatus->ClearPosition();
    if (flags & umMemory)
        FSideBar->ShowMemory(document);
    // The histogram follows both memory and image changes; nullptr empties it.
    if (flags & (umMemory | umImage))
        FSideBar->ShowHistogram(document ? &document->Document().Image : nullptr);
    if (flags & umImage)
        FStatus->ShowSize(document);
    if (flags & umZoom)
        FStatus->ShowZoom(document);
    if (flags & umFileEdit)
        FSideBar->Adjust()->SyncFromDocument(document);
    // Tool pages follow image and tool changes; without a document, tool 0 hides every option
    // page.
    if (flags & (umImage | umTools))
        FPalette->ShowToolPage(document ? document->ImageBox->Tool() : 0, document != nullptr);
    if (flags & umToolOptions)
        FPalette->LoadToolSettings();
}

void TWindowPanels::ShowMousePosition(const TImageFrameChild *document, TPoint p)
{
    const THdrImage &image = document->Document().Image;
    // Checked against the image size: in a 640x480 image, X 640 lies outside and empties the
    // field.
    if (p.X >= 0 && p.Y >= 0 && p.X < image.Width() && p.Y < image.Height())
        FStatus->ShowPosition(p);
    else
        FStatus->ClearPosition();
}

void TWindowPanels::WatchView(QObject *view)
{
    view->installEventFilter(this);
}

bool TWindowPanels::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving any watched view empties the position; the event still goes on to the default
    // handling.
    if (event->type() == QEvent::Leave)
        FStatus->ClearPosition();
    return QObject::eventFilter(watched, event);
}
