/*
 * Runs a vector script on a document as one undoable step. It drops the selection and records the
 * whole image rectangle. It then lets a fresh auto-drawing path execute the lines onto the
 * document image under the busy state.
 */
#include "script/VectorScript.h"

#include "filters/DrawEngine.h"
#include "image/HdrProgress.h"
#include "script/ScriptParse.h"
#include "script/VPath.h"

#include <algorithm>
#include <new>

bool RunVectorScript(TScriptHost &host, TImageDocument &document, const std::vector<std::string> &lines)
{
    // Lines are tested after normalisation, so a script whose lines all normalise to nothing
    // touches neither the selection nor the history.
    if (std::all_of(lines.begin(), lines.end(), [](const std::string &l) { return NormalizeStatement(l).empty(); }))
        return true;
    host.DropSelection(document);
    if (!SaveUndo(host.UndoHostOf(document), ukArea, "Vector script")) {
        host.MessageBox("Vector script", "Not enough memory", mkError);
        return false;
    }
    TVectorialPath path;
    path.AutoDraw = true;
    path.Target = &document.Image;
    path.TargetHasAlpha = document.AlphaEnabled;
    std::string error;
    PushBusy();
    try {
        path.Execute(lines);
    } catch (const EReadError &e) {
        error = e.what();
    } catch (const std::bad_alloc &) {
        error = "Not enough memory";
    }
    // A drawing cut short by an exception must not leave the engine
    // pointing at the document.
    EndDraw();
    PopBusy();
    host.DocumentChanged(document, false);
    if (error.empty())
        return true;
    host.MessageBox("Vector script", error, mkError);
    return false;
}
