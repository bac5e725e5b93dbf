// The widgets around the documents of the main window: the tool palette
// along the top, the side bar at the right, the zoom bar under the
// documents and the status line along the bottom. They are made once with
// the window and refreshed by the same flag bits as the menus.
#pragma once

#include "image/Rects.h"

#include <QObject>

#include <cstdint>

class QBoxLayout;
class TFrmMain;
class TImageFrameChild;
class TMainStatusBar;
class TSideBar;
class TToolPalette;
class TZoomBar;

// What a refresh of the main window covers.
enum TWindowUpdate : uint32_t {
    wuToneMapCheck = 0x001,
    wuRules = 0x002, // status field 4 and every enabling rule
    wuMousePosition = 0x004,
    wuMemory = 0x008,
    wuImage = 0x010,   // status field 1, image menus, tool entries and pages
    wuZoom = 0x020,    // status field 2, view menu
    wuHistory = 0x040, // file, edit and tools menus, the adjust sliders
    wuSelection = 0x080,
    wuTools = 0x100,        // tool entries and option pages
    wuToolSettings = 0x200, // option controls from the stored settings
    wuAll = 0x3FF,
};

class TWindowPanels : public QObject {
    Q_OBJECT
public:
    // Makes the widgets into the window's hosts and the document column.
    TWindowPanels(TFrmMain &window, QBoxLayout *documentColumn);

    TToolPalette *Palette() const { return FPalette; }
    TSideBar *SideBar() const { return FSideBar; }
    TZoomBar *ZoomBar() const { return FZoomBar; }
    TMainStatusBar *Status() const { return FStatus; }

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
