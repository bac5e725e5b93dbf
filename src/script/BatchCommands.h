// The command table of the batch script (used by Batch.cpp).
#pragma once

#include "app/headless/Operations.h"
#include "script/ScriptHost.h"

#include <string>

// Keyword tables; the index is the value used.
inline constexpr const char *BatchUnits[] = {"pixels", "percent", "cm", "inches"};
inline constexpr const char *BatchFilters[] = {"nearest", "bilinear", "hermite",  "bell",   "bicubic",
                                               "spline",  "lagrange", "mitchell", "lanczos"};
inline constexpr const char *BatchPositions[] = {"topleft",     "topcenter",  "topright",     "centerleft", "center",
                                                 "centerright", "bottomleft", "bottomcenter", "bottomright"};

// Runs one normalised command line on the host's active document. Outside
// file mode an image command records an undo step first; "open" and
// "save" act only outside file mode. False when the run must stop: an
// open or save failed, or an operation ran out of memory (the host was
// told, except for a cancelled dialog).
bool RunBatchCommand(TScriptHost &host, const std::string &line, bool fileMode);

// The image operation a normalised command line names, with its record as
// the document would receive it; false for any other line (also open,
// save, message) and for arguments that do not read.
bool ParseBatchCommand(const std::string &line, const TImageDocument &document, const TOperation *&operation,
                       TOpRecord &record);

// The quiet save of a batch run: replaces an existing file only with
// overwrite. On failure the host is shown "Unable to save image" with the
// reason in LastError().
bool SaveBatchTarget(TScriptHost &host, TImageDocument *document, const std::string &name, bool overwrite);

// The text of a "message" line: each space outside quotes becomes "\r".
std::string BatchMessageText(const std::string &line);
