// The run of the "Vector script" dialog's Execute, shared with the command
// line: the dialog and `lumini -vector` only host it.
#pragma once

#include "script/ScriptHost.h"

#include <string>
#include <vector>

// Drops the selection, records one undo step "Vector script" and runs the
// script under the busy state with a fresh TVectorialPath (auto-draw on,
// the document's image as target, its alpha flag deciding "clear"). A
// script without any statement does nothing. False when a damaged path
// file stopped the script: the host was shown why (title "Vector script"),
// and what was drawn before stays, undoable.
bool RunVectorScript(TScriptHost &host, TImageDocument &document, const std::vector<std::string> &lines);
