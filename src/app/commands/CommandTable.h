// The command table: one row per entry of the window's menus. The Alt / "-"
// popup, the side-bar text menu, the context menus, palette and zoom
// buttons and the keyboard all reach a command through its row, so the
// caption, the enabling, check and caption rules and the keys of an entry
// are stated once, here. TMainActions (MainActions.h) reads the rows: Run
// refuses what the rules refuse, Caption/Enabled/Checked/ShortcutText give
// what a control shows, and Subscribe + UpdateMainWindow tell a control
// when to read them again (a row's Refresh bits).
//
// Adding a dialog command
// -----------------------
// Every dialog entry already has its row (caption, what it records when the
// dialog opens, whether it drops the selection, enabling rule). A row whose
// dialog is not bound yet is left out of every menu, so no entry does
// nothing. Bind yours in the bindings function of your family
// (DialogBindings_Adjust.cpp, DialogBindings_Filters.cpp,
// DialogBindings_Paint.cpp, or BindSelectionCommands in
// MainActions_Selection.cpp), one line per dialog:
//     table.BindDialog<TFrmGaussBlur>(cmGaussBlur);
// TMainActions::DialogCommand then records the row's undo step first (named
// with the row's caption, which the dialog takes as its own caption), makes
// the dialog on first use with NewDialog<T>(main window), reuses it later
// and shows it. A command that needs more (a modal dialog that makes a new
// document, say) binds a handler instead and uses TMainActions' public
// calls (ActiveFrame, Dialog, RecordDialogStep, Frames...):
//     table.BindHandler(cmNew, [](TMainActions &a) { ... });
// Rules and captions of an existing row can be replaced the same way
// (table.Row(id).Enabled = ...).
#pragma once

#include "dialogs/DlgManager.h"

#include <QKeySequence>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class TMainActions;

// One value per menu entry (and per command a key reaches without a menu
// entry).
enum TCommandId : int {
    cmNone = 0,
    // File
    cmOpen,
    cmNew,
    cmDuplicate,
    cmProperties,
    cmSave,
    cmSaveAs,
    cmClose,
    cmCloseAll,
    cmExit,
    // Edit
    cmUndo,
    cmRedo,
    cmFade,
    cmHistories,
    cmRepeat,
    cmErase,
    cmStrokeAndFill,
    cmClearUndo,
    // Selection
    cmShowSelection,
    cmSelectAll,
    cmShapeMenu,
    cmModeExpand,
    cmInvertSelection,
    cmPreserveAspect,
    cmShowControlPoints,
    cmTransformMenu,
    cmShapeRectangle,
    cmShapeEllipse,
    cmShapeRoundRect,
    cmShapeLosange,
    cmShapeTriangle,
    cmShapeLasso,
    cmSelFlipVertical,
    cmSelFlipHorizontal,
    cmSelRotateCw,
    cmSelRotateCcw,
    cmSelRotate180,
    // Image
    cmFlipHorizontal,
    cmFlipVertical,
    cmRotateCw,
    cmRotateCcw,
    cmRotate180,
    cmImageSize,
    cmCanvasSize,
    cmRotateFree,
    cmCrop,
    cmDisableAlpha,
    // Adjust
    cmAutoEqualize,
    cmAutoWhiteBalance,
    cmBrightness,
    cmContrastLinear,
    cmSaturation,
    cmHue,
    cmLevelsLinear,
    cmHistogram,
    cmGamma,
    cmSCurve,
    cmLevelsExponential,
    // Filter
    cmNegative,
    cmGrayscale,
    cmColoredLayer,
    cmSoften,
    cmBlur,
    cmGaussBlur,
    cmUnsharpMask,
    cmMicroDetails,
    cmDenoise,
    cmFineDenoise,
    cmPartialDesaturate,
    // View
    cmOriginalSize,
    cmZoomAuto,
    cmZoomIn,
    cmZoomOut,
    cmShowGrid,
    cmSnapToGrid,
    cmSynchronize,
    // Tools
    cmToneMapping,
    cmRTouch,
    cmOpenWithSibling,
    cmFirstImage,
    cmPreviousImage,
    cmNextImage,
    cmLastImage,
    cmVectorScript,
    cmBatchScript,
    // Tool palette
    cmSelectionTool,
    cmScrollTool,
    cmLineTool,
    cmBrushTool,
    cmCloneTool,
    // Settings
    cmAutoToneMap,
    // About
    cmAboutProgram,
    cmAboutLibrary,
    // Keys only
    cmDuplicateSynchronized,
    cmCommandCount
};

// UpdateMainWindow bits: what a refresh covers. A row names the bits after
// which its rules must be read again; umRules covers every row.
enum TUpdateFlags : uint32_t {
    umAutoToneMap = 0x001, // the "Automatic tone mapping" mark
    umRules = 0x002,       // status field 4 and every menu and palette rule
    umMousePos = 0x004,    // status field 3
    umMemory = 0x008,      // the "Memory used" label
    umImage = 0x010,       // status field 1; Image, Adjust, Filter menus; tool entries and pages
    umZoom = 0x020,        // status field 2; the View menu
    umFileEdit = 0x040,    // File, Edit and Tools menus; the adjust sliders
    umSelection = 0x080,   // Selection menus and the Image menu
    umTools = 0x100,       // tool entries and tool option pages
    umToolOptions = 0x200, // tool option controls, from the stored tool settings
    umAll = 0x3FF,
    // What an image command changes.
    umCommand = umRules | umMemory | umImage | umZoom | umFileEdit | umSelection,
};

enum TCommandFlags : uint32_t {
    cfDialog = 1,     // opens a dialog: the menus show the dialog mark
    cfRadio = 2,      // its check mark is a radio mark
    cfNoLock = 4,     // stays usable while a dialog is open or an operation runs
    cfKeyQueued = 8,  // a key runs it once the key handling has finished
    cfKeyPassOn = 16, // its character keys reach the image view as well
};

// What a dialog command records before its dialog shows.
enum TDialogStep {
    dsPixels,   // a ukArea step of the active area, named like the entry
    dsGeometry, // a ukWholeImage step of the whole image, named like the entry
    dsNothing,  // no step ("New", "Properties", "Histories", scripts)
    dsToneMap,  // a tone-mapping step (ukToneMapping) of the whole image
    dsSnapshot, // a ukTool area snapshot named like the entry
    dsFade,     // a ukFade step named after the step being faded
};

using TCommandHandler = std::function<void(TMainActions &)>;
using TCommandRule = std::function<bool(const TMainActions &)>;
using TCaptionRule = std::function<QString(const TMainActions &)>;
using TDialogFactory = std::function<TDialogForm *(QWidget *parent)>;

struct TCommand {
    TCommandId Id = cmNone;
    QString Caption;
    // Immediate and window commands; for dialog commands, set by BindHandler.
    TCommandHandler Handler;
    // Dialog commands: the dialog, once bound, and what opening it records.
    TDialogFactory Dialog;
    TDialogStep Step = dsPixels;
    bool DropsSelection = false;
    // Unset rules: always enabled, no mark, the fixed caption, always
    // present in the menus.
    TCommandRule Enabled;
    TCommandRule Checked;
    TCaptionRule CaptionRule;
    TCommandRule Present;
    uint32_t Refresh = 0;
    uint32_t Flags = 0;
    // "O", "s", "PgUp", "Ctrl+O"... separated by "|". A single character is
    // matched against the typed text (so "s" and "S" differ); the rest are
    // key sequences.
    QString Keys;

    // A handler or a dialog to run.
    bool Bound() const { return bool(Handler) || bool(Dialog); }
    QList<QKeySequence> KeySequences() const;
    QStringList CharacterKeys() const;
};

class TCommandTable {
public:
    // The program's table, built on first use together with the bindings.
    static TCommandTable &Instance();

    const TCommand &Row(TCommandId id) const { return FRows[size_t(id)]; }
    TCommand &Row(TCommandId id) { return FRows[size_t(id)]; }
    int Count() const { return int(FRows.size()); }

    template <class T> void BindDialog(TCommandId id)
    {
        Row(id).Dialog = [](QWidget *parent) -> TDialogForm * { return NewDialog<T>(parent); };
    }
    void BindHandler(TCommandId id, TCommandHandler handler) { Row(id).Handler = std::move(handler); }

    // The row that a key event reaches, or cmNone. text is the typed text.
    TCommandId FindKey(const QKeyCombination &key, const QString &text) const;

private:
    TCommandTable();
    std::vector<TCommand> FRows;
};

inline const TCommand &Command(TCommandId id)
{
    return TCommandTable::Instance().Row(id);
}

// The bindings of the families that add rows' handlers and dialogs.
void BindAdjustDialogs(TCommandTable &table);
void BindFilterDialogs(TCommandTable &table);
void BindPaintDialogs(TCommandTable &table);
void BindSelectionCommands(TCommandTable &table);
