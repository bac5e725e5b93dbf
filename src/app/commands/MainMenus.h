// The menus of the main window as data, and the Qt menus made from it.
//
// The window has no menu bar: the whole tree is shown as a popup (the Alt
// key and the palette's "-" button) and as the side bar's text menu, and
// three context menus show parts of it. Every entry is a row of the command
// table; entries whose row is not Available are left out, and separators
// that would then lead, trail or double are dropped (ShownEntries).
//
// The enabling, check and caption rules of the rows live here too: each
// reads the window's state through TMainActions.
#pragma once

#include "app/commands/CommandTable.h"

#include <QString>

#include <vector>

class QMenu;
class QPoint;
class QWidget;
class TImageFrameChild;

enum TMenuNodeKind { mnCommand, mnSeparator, mnSubmenu };

struct TMenuNode {
    TMenuNodeKind Kind = mnCommand;
    // Commands: their row. Submenus: the row of the entry that opens them
    // ("Shape"), or cmNone for a top-level menu.
    TCommandId Id = cmNone;
    // Submenus: their title ("File", "Selection shape").
    QString Title;
    std::vector<TMenuNode> Children;
};

// The root's children are the top-level menus and the separators between
// them, in order.
const TMenuNode &MainMenuTree();

enum TContextMenu { cxGeneral, cxImage, cxSelection };
const TMenuNode &ContextMenuTree(TContextMenu which);

// The children of a submenu that are shown, separators tidied.
std::vector<const TMenuNode *> ShownEntries(const TMainActions &actions, const TMenuNode &menu);
// The caption of an entry as a menu shows it: "Gaussian blur..." for the
// entries that open a dialog.
QString MenuCaption(const TMainActions &actions, TCommandId id);

// A Qt menu of a submenu's shown entries with the current captions, states
// and marks; choosing an entry runs its command once the menu has closed.
// The caller owns the menu.
QMenu *BuildMenu(TMainActions &actions, const TMenuNode &menu, QWidget *parent);
// Pops up a menu at a global position; it deletes itself once closed.
QMenu *PopupMenu(TMainActions &actions, const TMenuNode &menu, const QPoint &globalPos, QWidget *parent);

// The general context menu on a widget (document area, page bar).
void InstallGeneralContextMenu(TMainActions &actions, QWidget *widget);
// The image or selection context menu on a document's view: offered only
// while the selection tool is active and idle and nothing runs.
void InstallImageContextMenu(TMainActions &actions, TImageFrameChild *frame);

// ---------------------------------------------------------------- rules
namespace rules {
bool Document(const TMainActions &a);
bool Usable(const TMainActions &a);
bool CanSave(const TMainActions &a);
bool CanUndo(const TMainActions &a);
bool CanRedo(const TMainActions &a);
bool CanFade(const TMainActions &a);
bool CanRepeat(const TMainActions &a);
bool HasHistory(const TMainActions &a);
bool Selection(const TMainActions &a);
bool CanCrop(const TMainActions &a);
bool HasAlpha(const TMainActions &a);
bool CanOriginalSize(const TMainActions &a);
bool AtOriginalSize(const TMainActions &a);
bool CanZoomAuto(const TMainActions &a);
bool InZoomAuto(const TMainActions &a);
bool CanZoomIn(const TMainActions &a);
bool CanZoomOut(const TMainActions &a);
bool GridShown(const TMainActions &a);
bool Snapping(const TMainActions &a);
bool HasTwin(const TMainActions &a);
bool Synchronized(const TMainActions &a);
bool CanToneMap(const TMainActions &a);
bool CanBrowse(const TMainActions &a, int mode);
bool ToolActive(const TMainActions &a, int tool);
bool SiblingFound(const TMainActions &a);
bool LibraryLoaded(const TMainActions &a);
bool AutoToneMapOn(const TMainActions &a);
} // namespace rules
