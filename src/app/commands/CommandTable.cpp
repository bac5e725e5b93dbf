/*
 * Builds the single command table and finds rows by key. The constructor makes one row per
 * TCommandId, so an id indexes its own row. It then fills in captions, refresh bits, handlers,
 * rules, flags and keys through the TRow chain, and finally lets the family bindings attach
 * dialogs and handlers. A row's keys are one string split on "|": single characters are matched
 * against the typed text, and longer entries become key sequences. FindKey tries typed characters
 * before key sequences and returns the first matching row in id order.
 */
#include "app/commands/CommandTable.h"

#include "app/commands/MainActions.h"
#include "app/commands/MainMenus.h"
#include "view/HdrImgBox.h"

namespace {

// Fills one row in a readable chain.
class TRow {
public:
    // Holds a reference into FRows, which is sized once in the constructor and never resized, so
    // the reference stays valid through the chain.
    explicit TRow(TCommand &row) : R(row) {}
    TRow &Run(TCommandHandler handler)
    {
        // Replaces any handler set before; a later BindHandler replaces this one in turn.
        R.Handler = std::move(handler);
        return *this;
    }
    // A dialog command: what opening it records, and whether it drops the
    // selection first. Its dialog is bound by the family's bindings.
    TRow &Opens(TDialogStep step, bool dropsSelection = false)
    {
        R.Step = step;
        R.DropsSelection = dropsSelection;
        return *this;
    }
    // The menus show the dialog mark.
    TRow &Dots()
    {
        // Flags are combined with |=, so Dots, Mark, Keys and Flags can be chained in any order.
        R.Flags |= cfDialog;
        return *this;
    }
    TRow &When(TCommandRule rule)
    {
        R.Enabled = std::move(rule);
        return *this;
    }
    TRow &Mark(TCommandRule rule, bool radio = false)
    {
        R.Checked = std::move(rule);
        // Only a radio mark adds cfRadio; a plain Mark leaves the flags as they were.
        if (radio)
            R.Flags |= cfRadio;
        return *this;
    }
    TRow &CaptionBy(TCaptionRule rule)
    {
        R.CaptionRule = std::move(rule);
        return *this;
    }
    TRow &PresentWhen(TCommandRule rule)
    {
        R.Present = std::move(rule);
        return *this;
    }
    TRow &Keys(const char *keys, uint32_t flags = 0)
    {
        // Key names are Latin-1, while captions go through UTF-8 because some contain the degree
        // sign.
        R.Keys = QString::fromLatin1(keys);
        R.Flags |= flags;
        return *this;
    }
    TRow &Flags(uint32_t flags)
    {
        R.Flags |= flags;
        return *this;
    }

private:
    TCommand &R;
};

} // namespace

QList<QKeySequence> TCommand::KeySequences() const
{
    QList<QKeySequence> list;
    // Empty parts from doubled or trailing bars are skipped; "o|O|Ctrl+O" yields a sequence only
    // for "Ctrl+O".
    for (const QString &k : Keys.split('|', Qt::SkipEmptyParts))
        if (k.size() > 1)
            list << QKeySequence(k, QKeySequence::PortableText);
    return list;
}

QStringList TCommand::CharacterKeys() const
{
    QStringList list;
    for (const QString &k : Keys.split('|', Qt::SkipEmptyParts))
        if (k.size() == 1)
            list << k;
    return list;
}

TCommandId TCommandTable::FindKey(const QKeyCombination &key, const QString &text) const
{
    // Holding Ctrl, Alt or Meta turns a key into a shortcut. Shift is not among them, so a typed
    // "S" still matches as a character.
    const Qt::KeyboardModifiers commandMods = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Typed characters first (keypad keys type the same characters), unless
    // a command modifier is held.
    if (text.size() == 1 && text[0].isPrint() && !(key.keyboardModifiers() & commandMods))
        for (const TCommand &row : FRows)
            if (row.CharacterKeys().contains(text))
                return row.Id;
    // The keypad modifier is removed, so, for example, a keypad PgUp matches the "PgUp" row.
    const QKeySequence pressed(QKeyCombination(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key()));
    for (const TCommand &row : FRows)
        for (const QKeySequence &sequence : row.KeySequences())
            if (sequence.matches(pressed) == QKeySequence::ExactMatch)
                return row.Id;
    return cmNone;
}

TCommandTable &TCommandTable::Instance()
{
    // Built on the first call. A call to Instance from inside the constructor or its bindings
    // would re-enter an unfinished static initialization.
    static TCommandTable table;
    return table;
}

// One row per id, cmNone included. A row never added below keeps its empty caption, no rules and
// no handler.
TCommandTable::TCommandTable() : FRows(size_t(cmCommandCount))
{
    for (int i = 0; i < cmCommandCount; ++i)
        FRows[size_t(i)].Id = TCommandId(i);
    // Sets the caption and refresh bits and returns a chain for the rest. Adding an id twice
    // overwrites those two but keeps earlier handlers, rules and flags.
    auto add = [this](TCommandId id, const char *caption, uint32_t refresh) {
        TCommand &row = FRows[size_t(id)];
        row.Caption = QString::fromUtf8(caption);
        row.Refresh = refresh;
        return TRow(row);
    };
    using A = TMainActions;
    namespace r = rules;

    // File
    add(cmOpen, "Open", umFileEdit).Run(&A::Open).Dots().Keys("o|O|Ctrl+O");
    // No handler is set here, so the row stays unbound until a family binding gives it a dialog or
    // a handler.
    add(cmNew, "New", umFileEdit).Opens(dsNothing).Dots().Keys("Ctrl+N");
    add(cmDuplicate, "Duplicate", umFileEdit).Run(&A::Duplicate).When(r::Document).Keys("u");
    add(cmProperties, "Properties", umFileEdit).Opens(dsNothing).When(r::Document);
    add(cmSave, "Save", umFileEdit).Run(&A::Save).When(r::CanSave).Keys("s|Ctrl+S");
    add(cmSaveAs, "Save as", umFileEdit).Run(&A::SaveAs).Dots().When(r::Document).Keys("S|Ctrl+Shift+S");
    // With cfKeyQueued, a key press runs Close only after its key handling has finished; Close all
    // and Exit do the same.
    add(cmClose, "Close", umFileEdit).Run(&A::Close).When(r::Document).Keys("x|Ctrl+W", cfKeyQueued);
    add(cmCloseAll, "Close all", umFileEdit).Run(&A::CloseAll).When(r::Document).Keys("X", cfKeyQueued);
    add(cmExit, "Exit", umFileEdit).Run(&A::Exit).Keys("Ctrl+Q", cfKeyQueued);

    // Edit
    add(cmUndo, "Undo", umFileEdit).Run(&A::Undo).When(r::CanUndo).CaptionBy(&A::UndoCaption).Keys("Ctrl+Z");
    add(cmRedo, "Redo", umFileEdit)
        .Run(&A::Redo)
        .When(r::CanRedo)
        .CaptionBy(&A::RedoCaption)
        .Keys("Ctrl+Shift+Z|Ctrl+Y");
    add(cmFade, "Fade", umFileEdit).Opens(dsFade).When(r::CanFade).CaptionBy(&A::FadeCaption);
    add(cmHistories, "Histories", umFileEdit).Opens(dsNothing).Dots().When(r::HasHistory);
    add(cmRepeat, "Repeat", umFileEdit).Run(&A::Repeat).When(r::CanRepeat).CaptionBy(&A::RepeatCaption);
    add(cmErase, "Erase", umFileEdit).Run(&A::Erase).When(r::Usable);
    add(cmStrokeAndFill, "Stroke and fill", umFileEdit).Opens(dsSnapshot).When(r::Usable);
    add(cmClearUndo, "Clear undo histories", umFileEdit).Run(&A::ClearUndo).When(r::HasHistory);

    // Selection: the selection's own code binds handlers and the other
    // rules (BindSelectionCommands).
    add(cmShowSelection, "Show the selection", umSelection).When(r::Document).CaptionBy([](const A &a) {
        return a.SelectionShown() ? QStringLiteral("Hide the selection") : QStringLiteral("Show the selection");
    });
    add(cmSelectAll, "Select all", umSelection).When(r::Document);
    // Shape entries need a document and either a shown selection or the active selection tool.
    const TCommandRule shapeRule = [](const A &a) {
        return a.HasDocument() && (a.SelectionShown() || r::ToolActive(a, tlSelection));
    };
    add(cmShapeMenu, "Shape", umSelection).When(shapeRule);
    add(cmModeExpand, "Mode expand", umSelection);
    add(cmInvertSelection, "Invert", umSelection).When(r::Selection);
    add(cmPreserveAspect, "Preserve aspect ratio", umSelection).When(r::Selection);
    add(cmShowControlPoints, "Show control points", umSelection).When(r::Selection);
    add(cmTransformMenu, "Transform", umSelection).When(r::Selection);
    add(cmShapeRectangle, "Rectangle", umSelection).When(shapeRule);
    add(cmShapeEllipse, "Ellipse", umSelection).When(shapeRule);
    add(cmShapeRoundRect, "Round rectangle", umSelection).When(shapeRule);
    add(cmShapeLosange, "Losange", umSelection).When(shapeRule);
    add(cmShapeTriangle, "Triangle", umSelection).When(shapeRule);
    // Lasso also needs the selection hidden. shapeRule is captured by value, so the copy outlives
    // this constructor.
    add(cmShapeLasso, "Lasso", umSelection).When([shapeRule](const A &a) {
        return shapeRule(a) && !a.SelectionShown();
    });
    add(cmSelFlipVertical, "Flip vertcal", umSelection).When(r::Selection);
    add(cmSelFlipHorizontal, "Flip horizontal", umSelection).When(r::Selection);
    add(cmSelRotateCw, "Rotate 90° cw", umSelection).When(r::Selection);
    add(cmSelRotateCcw, "Rotate 90° ccw", umSelection).When(r::Selection);
    add(cmSelRotate180, "Rotate 180°", umSelection).When(r::Selection);

    // Image
    const uint32_t image = umImage | umSelection;
    add(cmFlipHorizontal, "Flip horizontal", image).Run(&A::FlipHorizontal).When(r::Document);
    add(cmFlipVertical, "Flip vertcal", image).Run(&A::FlipVertical).When(r::Document);
    add(cmRotateCw, "Rotate 90° cw", image).Run(&A::RotateCw).When(r::Document);
    add(cmRotateCcw, "Rotate 90° ccw", image).Run(&A::RotateCcw).When(r::Document);
    add(cmRotate180, "Rotate 180°", image).Run(&A::Rotate180).When(r::Document);
    // The second argument drops the selection before the geometry dialog records a whole-image
    // step.
    add(cmImageSize, "Image size", image).Opens(dsGeometry, true).Dots().When(r::Usable);
    add(cmCanvasSize, "Canvas size", image).Opens(dsGeometry, true).Dots().When(r::Usable);
    add(cmRotateFree, "Rotate free", image).Opens(dsGeometry, true).Dots().When(r::Usable);
    add(cmCrop, "Crop", image).Run(&A::Crop).When(r::CanCrop);
    add(cmDisableAlpha, "Disable alpha channel", image).Run(&A::DisableAlpha).When(r::HasAlpha);

    // Adjust
    add(cmAutoEqualize, "Automatic equalization", umImage).Run(&A::AutoEqualize).When(r::Usable);
    add(cmAutoWhiteBalance, "Automatic white balance", umImage).Run(&A::AutoWhiteBalance).When(r::Usable);
    // Each of these adjust rows gets a dsPixels step, the dialog mark and the r::Usable rule;
    // dialogs come from BindAdjustDialogs.
    for (auto [id, caption] : {std::pair{cmBrightness, "Brightness / Color balance"},
                               {cmContrastLinear, "Contrast linear"},
                               {cmSaturation, "Saturation"},
                               {cmHue, "Hue"},
                               {cmLevelsLinear, "Levels linear"},
                               {cmHistogram, "Histogram"},
                               {cmGamma, "Gamma correct"},
                               {cmSCurve, "Contrast exponential (S curve)"},
                               {cmLevelsExponential, "Levels exponential"}})
        add(id, caption, umImage).Opens(dsPixels).Dots().When(r::Usable);

    // Filter
    add(cmNegative, "Negative", umImage).Run(&A::Negative).When(r::Usable);
    for (auto [id, caption] : {std::pair{cmGrayscale, "Grayscale"},
                               {cmColoredLayer, "Colored layer"},
                               {cmSoften, "Soften"},
                               {cmBlur, "Blur"},
                               {cmGaussBlur, "Gaussian blur"},
                               {cmUnsharpMask, "Unsharp mask"},
                               {cmMicroDetails, "Micro details"},
                               {cmDenoise, "Denoise"},
                               {cmFineDenoise, "Fine denoise"},
                               {cmPartialDesaturate, "Partial desaturate"}})
        add(id, caption, umImage).Opens(dsPixels).Dots().When(r::Usable);

    // View: usable while a dialog is open (nothing changes pixels).
    add(cmOriginalSize, "Original size", umZoom)
        .Run([](A &a) { a.Zoom(zcOriginal); })
        .When(r::CanOriginalSize)
        .Mark(r::AtOriginalSize)
        .Keys("=", cfNoLock);
    add(cmZoomAuto, "Zoom auto", umZoom)
        .Run([](A &a) { a.Zoom(zcAuto); })
        .When(r::CanZoomAuto)
        .Mark(r::InZoomAuto)
        .Keys("0", cfNoLock);
    add(cmZoomIn, "Zoom (+)", umZoom).Run([](A &a) { a.Zoom(zcIn); }).When(r::CanZoomIn).Keys("+", cfNoLock);
    add(cmZoomOut, "Zoom (-)", umZoom).Run([](A &a) { a.Zoom(zcOut); }).When(r::CanZoomOut).Keys("-", cfNoLock);
    add(cmShowGrid, "Show grid", umZoom).Run(&A::ToggleGrid).When(r::Document).Mark(r::GridShown).Flags(cfNoLock);
    // Snap is enabled only while the grid is shown; both marks are read again on umZoom.
    add(cmSnapToGrid, "Snap to grid", umZoom).Run(&A::ToggleSnap).When(r::GridShown).Mark(r::Snapping).Flags(cfNoLock);
    add(cmSynchronize, "Synchronize images", umZoom)
        .Run(&A::ToggleSynchronize)
        .When(r::HasTwin)
        .Mark(r::Synchronized)
        .Flags(cfNoLock);

    // Tools
    add(cmToneMapping, "Tone mapping", umFileEdit | umImage).Opens(dsToneMap, true).Dots().When(r::CanToneMap);
    add(cmRTouch, "R-Touch", umFileEdit | umImage).Opens(dsSnapshot, true).Dots().When(r::Usable);
    // Hidden from the menus, not just disabled, unless r::SiblingFound holds.
    add(cmOpenWithSibling, "Open with Lumenvistra Studio", umFileEdit)
        .Run([](A &a) { a.OpenWithSibling(); })
        .When(r::Document)
        .PresentWhen(r::SiblingFound);
    // browse, browseKeys and the mode passed to Browse share one index; for example, mode 1 is
    // "Previous image" on PgUp.
    const std::pair<TCommandId, const char *> browse[] = {{cmFirstImage, "First image"},
                                                          {cmPreviousImage, "Previouse image"},
                                                          {cmNextImage, "Next image"},
                                                          {cmLastImage, "Last image"}};
    const char *browseKeys[] = {"Home", "PgUp", "PgDown", "End"};
    // Each lambda captures mode by value, so each row keeps its own number after the loop.
    for (int mode = 0; mode < 4; ++mode)
        add(browse[mode].first, browse[mode].second, umFileEdit)
            .Run([mode](A &a) { a.Browse(mode); })
            .When([mode](const A &a) { return r::CanBrowse(a, mode); })
            .Keys(browseKeys[mode]);
    add(cmVectorScript, "Vector script", umFileEdit | umImage).Opens(dsNothing, true).When(r::Usable);
    add(cmBatchScript, "Batch script", umFileEdit).Opens(dsNothing);

    // Tool palette
    const std::pair<TCommandId, const char *> tools[] = {{cmSelectionTool, "Selection tool"},
                                                         {cmScrollTool, "Scroll tool"},
                                                         {cmLineTool, "Line tool"},
                                                         {cmBrushTool, "Brush tool"},
                                                         {cmCloneTool, "Clone tool"}};
    const char *toolKeys[] = {"a|A", "b|B", "c|C", "d|D", "e|E"};
    // tools[t - 1] pairs each tool number with its row only while tlSelection is 1 and the five
    // numbers run consecutively up to tlClone.
    for (int t = tlSelection; t <= tlClone; ++t)
        add(tools[t - 1].first, tools[t - 1].second, umImage | umTools)
            .Run([t](A &a) { a.SetTool(t); })
            .When(t <= tlScroll ? TCommandRule(r::Document) : TCommandRule(r::Usable))
            .Mark([t](const A &a) { return r::ToolActive(a, t); }, true)
            .Keys(toolKeys[t - 1], cfKeyPassOn);

    // Settings and About
    add(cmAutoToneMap, "Automatic tone mapping", umAutoToneMap).Run(&A::ToggleAutoToneMap).Mark(r::AutoToneMapOn);
    add(cmAboutProgram, "About Lumenvistra Mini", 0).Run(&A::AboutProgram).Keys("F1", cfNoLock);
    // Present only while r::LibraryLoaded holds.
    add(cmAboutLibrary, "About FreeImage", 0).Run(&A::AboutLibrary).PresentWhen(r::LibraryLoaded).Flags(cfNoLock);

    // Keys only
    add(cmDuplicateSynchronized, "Duplicate", umFileEdit).Run(&A::DuplicateSynchronized).When(r::Document).Keys("U");

    // The bindings run last, after every row exists, so they can add dialogs and replace handlers,
    // rules or captions set above.
    BindAdjustDialogs(*this);
    BindFilterDialogs(*this);
    BindPaintDialogs(*this);
    BindSelectionCommands(*this);
}
