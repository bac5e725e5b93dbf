// The widgets around the documents of the main window: the tool palette
// along the top, the side bar at the right, the zoom bar under the
// documents and the status line along the bottom. They are made once with
// the window and refreshed by the same flag bits as the menus.
#pragma once

#include "app/commands/CommandTable.h"
#include "image/Rects.h"

#include <QObject>

#include <cstdint>

class QBoxLayout;
class TFrmMain;
class TImageFrameChild;
class TMainActions;
class TMainStatusBar;
class TSideBar;
class TToolPalette;
class TZoomBar;

class TWindowPanels : public QObject {
    Q_OBJECT
public:
    // Makes the widgets into the window's hosts and the document column.
    TWindowPanels(TFrmMain &window, QBoxLayout *documentColumn);

    TToolPalette *Palette() const { return FPalette; }
    TSideBar *SideBar() const { return FSideBar; }
    TZoomBar *ZoomBar() const { return FZoomBar; }
    TMainStatusBar *Status() const { return FStatus; }

    // The palette's buttons, the side bar's text menu and its folder and
    // history buttons run their commands and follow their enabled state.
    void BindCommands(TMainActions &actions);
    // Refreshes what the UpdateMainWindow bits cover.
    void Update(uint32_t flags);
    // The image position under the mouse in the active view; outside the
    // image the field is empty.
    void ShowMousePosition(const TImageFrameChild *document, TPoint imagePos);
    // A view the mouse can leave.
    void WatchView(QObject *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TFrmMain &FWindow;
    TToolPalette *FPalette = nullptr;
    TSideBar *FSideBar = nullptr;
    TZoomBar *FZoomBar = nullptr;
    TMainStatusBar *FStatus = nullptr;
};
