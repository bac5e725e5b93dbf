/*
 * Builds the menus from static trees of nodes (the main menu and three context menus) and turns a
 * tree into a QMenu each time one opens. Tree building is separate from what is shown: NodeShown
 * and ShownEntries filter the nodes through the actions' Available checks and tidy the separators,
 * while BuildMenu reads each command's caption, shortcut text, enabled and checked state as it
 * builds the menu. Menu actions never run a command directly; they queue it for after the menu
 * closes. The rules namespace holds the predicates on the actions' active frame that command
 * states are read from.
 */
#include "app/commands/MainMenus.h"

#include "app/Main.h"
#include "app/commands/MainActions.h"
#include "io/FreeImageApi.h"

#include <QMenu>
#include <QPointer>

namespace {

// A command entry has no title or children; its caption comes from the command table when the menu
// is built.
TMenuNode Entry(TCommandId id)
{
    return {mnCommand, id, {}, {}};
}
TMenuNode Separator()
{
    return {mnSeparator, cmNone, {}, {}};
}
// A submenu opened by the entry `id`, or a top-level menu (cmNone).
TMenuNode Submenu(TCommandId id, const QString &title, std::vector<TMenuNode> children)
{
    // When id is set, the submenu's caption and enabled state come from that command instead of
    // title.
    return {mnSubmenu, id, title, std::move(children)};
}

// Shared by the Selection menu and the selection context menu; each call builds its own copy of
// the nodes.
TMenuNode ShapeMenu()
{
    return Submenu(cmShapeMenu, "Selection shape",
                   {Entry(cmShapeRectangle), Entry(cmShapeEllipse), Entry(cmShapeRoundRect), Entry(cmShapeLosange),
                    Entry(cmShapeTriangle), Separator(), Entry(cmShapeLasso)});
}

TMenuNode TransformMenu()
{
    return Submenu(cmTransformMenu, "Transform selection",
                   {Entry(cmSelFlipVertical), Entry(cmSelFlipHorizontal), Separator(), Entry(cmSelRotateCw),
                    Entry(cmSelRotateCcw), Entry(cmSelRotate180)});
}

TMenuNode BuildMainTree()
{
    // The root has neither id nor title, so BuildMenu gives it no title; separators among its
    // children divide the top-level menus into groups.
    TMenuNode root = Submenu(cmNone, {}, {});
    root.Children = {
        Submenu(cmNone, "File",
                {Entry(cmOpen), Entry(cmNew), Entry(cmDuplicate), Separator(), Entry(cmProperties), Separator(),
                 Entry(cmSave), Entry(cmSaveAs), Separator(), Entry(cmClose), Entry(cmCloseAll), Separator(),
                 Entry(cmExit)}),
        Submenu(cmNone, "Edit",
                {Entry(cmUndo), Entry(cmRedo), Entry(cmFade), Entry(cmHistories), Separator(), Entry(cmRepeat),
                 Separator(), Entry(cmErase), Entry(cmStrokeAndFill), Separator(), Entry(cmClearUndo)}),
        Submenu(cmNone, "Selection",
                {Entry(cmShowSelection), Entry(cmSelectAll), Separator(), ShapeMenu(), Entry(cmModeExpand), Separator(),
                 Entry(cmInvertSelection), Entry(cmPreserveAspect), Entry(cmShowControlPoints), Separator(),
                 TransformMenu()}),
        Separator(),
        Submenu(cmNone, "Image",
                {Entry(cmFlipHorizontal), Entry(cmFlipVertical), Separator(), Entry(cmRotateCw), Entry(cmRotateCcw),
                 Entry(cmRotate180), Separator(), Entry(cmImageSize), Entry(cmCanvasSize), Entry(cmRotateFree),
                 Entry(cmCrop), Separator(), Entry(cmDisableAlpha)}),
        Submenu(cmNone, "Adjust",
                {Entry(cmAutoEqualize), Entry(cmAutoWhiteBalance), Separator(), Entry(cmBrightness),
                 Entry(cmContrastLinear), Entry(cmSaturation), Entry(cmHue), Entry(cmLevelsLinear), Separator(),
                 Entry(cmHistogram), Entry(cmGamma), Entry(cmSCurve), Entry(cmLevelsExponential)}),
        Submenu(cmNone, "Filter",
                {Entry(cmNegative), Entry(cmGrayscale), Entry(cmColoredLayer), Separator(), Entry(cmSoften),
                 Entry(cmBlur), Entry(cmGaussBlur), Separator(), Entry(cmUnsharpMask), Entry(cmMicroDetails),
                 Entry(cmDenoise), Entry(cmFineDenoise), Entry(cmPartialDesaturate)}),
        Separator(),
        Submenu(cmNone, "View",
                {Entry(cmOriginalSize), Entry(cmZoomAuto), Entry(cmZoomIn), Entry(cmZoomOut), Separator(),
                 Entry(cmShowGrid), Entry(cmSnapToGrid), Separator(), Entry(cmSynchronize)}),
        Submenu(cmNone, "Tools",
                {Entry(cmToneMapping), Entry(cmRTouch), Separator(), Entry(cmOpenWithSibling), Separator(),
                 Entry(cmFirstImage), Entry(cmPreviousImage), Entry(cmNextImage), Entry(cmLastImage), Separator(),
                 Entry(cmVectorScript), Entry(cmBatchScript)}),
        Submenu(
            cmNone, "Tool palette",
            {Entry(cmSelectionTool), Entry(cmScrollTool), Entry(cmLineTool), Entry(cmBrushTool), Entry(cmCloneTool)}),
        Separator(),
        Submenu(cmNone, "Settings", {Entry(cmAutoToneMap)}),
        Separator(),
        Submenu(cmNone, "About", {Entry(cmAboutProgram), Entry(cmAboutLibrary)}),
    };
    return root;
}

// Separators count as shown here; ShownEntries removes the ones that would be out of place.
bool NodeShown(const TMainActions &actions, const TMenuNode &node)
{
    switch (node.Kind) {
    case mnCommand: return actions.Available(node.Id);
    case mnSeparator: return true;
    case mnSubmenu:
        // A submenu with its own command is hidden when that command is unavailable, whatever its
        // children.
        if (node.Id != cmNone && !actions.Available(node.Id))
            return false;
        // A submenu is shown only when at least one child that is not a separator is shown,
        // checked recursively; a submenu holding only separators or hidden entries disappears.
        for (const TMenuNode &child : node.Children)
            if (child.Kind != mnSeparator && NodeShown(actions, child))
                return true;
        return false;
    }
    // Reached only for a kind outside the three above.
    return false;
}

TImageFrameChild *Frame(const TMainActions &a)
{
    return a.ActiveFrame();
}

} // namespace

const TMenuNode &MainMenuTree()
{
    // Built once, on the first call, and returned by reference afterwards.
    static const TMenuNode tree = BuildMainTree();
    return tree;
}

const TMenuNode &ContextMenuTree(TContextMenu which)
{
    // Each context tree is built once on first use; any value other than cxImage and cxSelection
    // gets the general menu.
    static const TMenuNode general =
        Submenu(cmNone, {}, {Entry(cmOpen), Entry(cmNew), Separator(), Entry(cmCloseAll), Separator(), Entry(cmExit)});
    static const TMenuNode image = Submenu(cmNone, {},
                                           {Entry(cmSave), Entry(cmSaveAs), Entry(cmClose), Separator(), Entry(cmUndo),
                                            Entry(cmRedo), Separator(), Entry(cmOpenWithSibling)});
    static const TMenuNode selection = Submenu(
        cmNone, {},
        {Entry(cmInvertSelection), Entry(cmPreserveAspect), Entry(cmShowControlPoints), Separator(), ShapeMenu(),
         Separator(), TransformMenu(), Entry(cmCrop), Entry(cmStrokeAndFill), Separator(), Entry(cmShowSelection)});
    switch (which) {
    case cxImage: return image;
    case cxSelection: return selection;
    default: return general;
    }
}

// Hidden nodes are dropped, then separators that would lead the menu or follow another kept
// separator, then a trailing one. Example: Separator, hidden A, Separator, B, Separator gives just
// B.
std::vector<const TMenuNode *> ShownEntries(const TMainActions &actions, const TMenuNode &menu)
{
    std::vector<const TMenuNode *> shown;
    for (const TMenuNode &child : menu.Children) {
        if (!NodeShown(actions, child))
            continue;
        const bool separator = child.Kind == mnSeparator;
        if (separator && (shown.empty() || shown.back()->Kind == mnSeparator))
            continue;
        shown.push_back(&child);
    }
    if (!shown.empty() && shown.back()->Kind == mnSeparator)
        shown.pop_back();
    return shown;
}

QString MenuCaption(const TMainActions &actions, TCommandId id)
{
    const QString caption = actions.Caption(id);
    // Commands flagged cfDialog get "..." after their caption, e.g. "Open" becomes "Open...".
    return Command(id).Flags & cfDialog ? caption + "..." : caption;
}

QMenu *BuildMenu(TMainActions &actions, const TMenuNode &menu, QWidget *parent)
{
    // The QMenu is a child of parent, which owns it; submenus are children of their own menu.
    auto *qmenu = new QMenu(parent);
    if (!menu.Title.isEmpty())
        qmenu->setTitle(menu.Id != cmNone ? MenuCaption(actions, menu.Id) : menu.Title);
    for (const TMenuNode *node : ShownEntries(actions, menu)) {
        if (node->Kind == mnSeparator) {
            qmenu->addSeparator();
            continue;
        }
        if (node->Kind == mnSubmenu) {
            QMenu *sub = BuildMenu(actions, *node, qmenu);
            qmenu->addMenu(sub);
            // A submenu's entries are listed even while its own command is disabled; only the
            // whole submenu is greyed.
            if (node->Id != cmNone)
                sub->setEnabled(actions.Enabled(node->Id));
            continue;
        }
        const TCommandId id = node->Id;
        // The keys are shown, not bound: the window's key handling runs them.
        const QString keys = actions.ShortcutText(id);
        // The tab puts the shortcut text in the menu's shortcut column.
        QAction *action = qmenu->addAction(MenuCaption(actions, id) + (keys.isEmpty() ? QString() : "\t" + keys));
        action->setEnabled(actions.Enabled(id));
        // Only checkable commands get a check mark; others are plain actions.
        if (actions.Checkable(id)) {
            action->setCheckable(true);
            action->setChecked(actions.Checked(id));
        }
        // Runs once the menu has closed, so that the command's own windows
        // and questions are not shown over a closing menu.
        QPointer<TMainActions> target(&actions);
        // The triggered signal only queues the run; the QPointer skips it if the actions were
        // destroyed before the queued call came.
        QObject::connect(action, &QAction::triggered, &actions, [target, id] {
            QMetaObject::invokeMethod(
                target,
                [target, id] {
                    if (target)
                        target->Run(id);
                },
                Qt::QueuedConnection);
        });
    }
    return qmenu;
}

QMenu *PopupMenu(TMainActions &actions, const TMenuNode &menu, const QPoint &globalPos, QWidget *parent)
{
    QMenu *qmenu = BuildMenu(actions, menu, parent);
    // Each popup deletes itself when it closes; popup returns at once, without waiting for a
    // choice.
    qmenu->setAttribute(Qt::WA_DeleteOnClose);
    qmenu->popup(globalPos);
    return qmenu;
}

void InstallGeneralContextMenu(TMainActions &actions, QWidget *widget)
{
    // The menu is built anew on each request, so entries always reflect the current state.
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, &actions, [&actions, widget](const QPoint &pos) {
        PopupMenu(actions, ContextMenuTree(cxGeneral), widget->mapToGlobal(pos), widget);
    });
}

void InstallImageContextMenu(TMainActions &actions, TImageFrameChild *frame)
{
    TFrameImageBox *box = frame->ImageBox;
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(box, &QWidget::customContextMenuRequested, &actions, [&actions, box](const QPoint &pos) {
        const TVirtualChild *tool = box->ToolObject;
        // The image context menu opens only on the active frame, with the selection tool, while
        // not locked and while the tool is not busy.
        if (box->Frame() != actions.ActiveFrame() || box->Tool() != tlSelection || actions.Locked() ||
            (tool && tool->IsBusy()))
            return;
        // A visible selection gets the selection menu; otherwise the image menu.
        const TContextMenu which = box->SelectionVisible() ? cxSelection : cxImage;
        PopupMenu(actions, ContextMenuTree(which), box->mapToGlobal(pos), box);
    });
}

// ---------------------------------------------------------------- rules

namespace rules {

bool Document(const TMainActions &a)
{
    return a.HasDocument();
}

bool Usable(const TMainActions &a)
{
    return a.Usable();
}

bool CanSave(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    // True for a document that has no file yet, whether modified or not, and for any modified one.
    return f && (!f->Document().HasFile || f->Document().IsModified(false));
}

bool CanUndo(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    return f && ::CanUndo(f->Document().UndoList);
}

bool CanRedo(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    return f && ::CanRedo(f->Document().UndoList);
}

bool CanFade(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    return f && ::CanFade(f->Document().UndoList);
}

bool CanRepeat(const TMainActions &a)
{
    return a.CanRepeat();
}

bool HasHistory(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    // True when the undo list holds any item, whatever the current position.
    return f && f->Document().UndoList.Count() > 0;
}

bool Selection(const TMainActions &a)
{
    return a.SelectionShown();
}

bool CanCrop(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    // The same test Crop makes before it does anything.
    return f && a.SelectionShown() && !f->ImageBox->SelectionInverted();
}

bool HasAlpha(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    return f && f->Document().AlphaEnabled;
}

bool CanOriginalSize(const TMainActions &a)
{
    // False when the zoom is exactly 1.0, an exact float comparison.
    return a.HasDocument() && !AtOriginalSize(a);
}

bool AtOriginalSize(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    return f && f->ImageBox->Zoom() == 1.0f;
}

bool CanZoomAuto(const TMainActions &a)
{
    // False while automatic zoom is already on.
    return a.HasDocument() && !InZoomAuto(a);
}

bool InZoomAuto(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    return f && f->ImageBox->ZoomAuto();
}

bool CanZoomIn(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    return f && f->ImageBox->CanZoomIn();
}

bool CanZoomOut(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    return f && f->ImageBox->CanZoomOut();
}

bool GridShown(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    return f && f->ImageBox->ShowGrid();
}

bool Snapping(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    return f && f->ImageBox->SnapToGrid();
}

bool HasTwin(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    // True when the active frame has a partner frame set.
    return f && f->Partner;
}

bool Synchronized(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    return f && f->IsSynchronized();
}

bool CanToneMap(const TMainActions &a)
{
    const TImageFrameChild *f = Frame(a);
    if (!f)
        return false;
    const TUndoItem *current = f->Document().UndoList.CurrentItem();
    // Enabled for a nonzero HdrState, or when the current undo item is a tone mapping.
    return f->Document().HdrState != 0 || (current && current->Kind() == ukToneMapping);
}

bool CanBrowse(const TMainActions &a, int mode)
{
    const TImageFrameChild *f = Frame(a);
    // Decided by the active document and the browse mode; false without an active frame.
    return f && ::CanBrowse(&f->Document(), mode);
}

bool ToolActive(const TMainActions &a, int tool)
{
    const TImageFrameChild *f = Frame(a);
    return f && f->ImageBox->Tool() == tool;
}

bool SiblingFound(const TMainActions &a)
{
    return !a.SiblingProgram().isEmpty();
}

bool LibraryLoaded(const TMainActions &)
{
    // Does not depend on the actions; only on the library.
    return IsLibraryLoaded();
}

bool AutoToneMapOn(const TMainActions &a)
{
    // Reads the window's flag that ToggleAutoToneMap flips.
    return a.Window().AutoToneMap;
}

} // namespace rules
