// The batch script: a line-oriented command language run on the active
// document, or on every file of a source list with each result saved
// under a name built from the destination definition.
//
//   define source "folder" ["*.jpg;*.png"]   (or one file name)
//   define destination "folder" .jpg [index|date] ["prefix=Name"] [overwrite]
//   resize 50x50 percent
//   rotate -12.5 ffffff bicubic
//
// Lines are normalised (NormalizeLine with lower case): comments after
// "#" and stray punctuation go, and file names must be quoted to keep
// their capitals, spaces and path separators. An unrecognised command or
// an unreadable argument makes the line do nothing.
//
// Without a source definition every command is one undoable step ("Batch
// script"; consecutive steps share one record) on the active document.
// In file mode nothing is recorded; a failed load or save stops the run
// with a message, and an existing destination file is replaced only with
// "overwrite". One run at a time, on the user-interface thread; between
// commands the host may process events, and StopBatch (its Break button)
// ends the run after the current command.
#pragma once

#include "script/ScriptHost.h"

#include <string>
#include <vector>

enum class TBatchResult {
    Completed,   // every command ran, every file was processed and saved
    Stopped,     // StopBatch
    Failed,      // an open, load or save failed
    InvalidData, // a source was defined but no file matched
    Busy         // a run was already in progress: nothing done
};

// The parsed "define destination" line. Naming modes: 0 the source name,
// 1 "_" and the file index in three digits, 2 "_" and the local time
// "yymmdd_hhmmss_zzz".
struct TDestinationSpec {
    bool Defined = false;
    std::string Folder;    // empty: the source's folder
    std::string Extension; // with its dot; empty: the source's extension
    int Mode = 0;
    std::string Prefix; // replaces the source name; forces mode 1 over 0
    bool Overwrite = false;
};

// `defaultSources` (files named on the command line) form the source list
// when the script defines none: they are sorted by name without regard to
// case.
TBatchResult RunBatch(TScriptHost &host, const std::vector<std::string> &lines,
                      const std::vector<std::string> &defaultSources = {});
void StopBatch();
bool IsBatchRunning();

// The definitions, from normalised lines whose tokens 0 and 1 are "define"
// and "source" / "destination". A folder lists its image files matching
// the mask list (token 3; "*.*" or nothing: every readable format), sorted
// by name without regard to case, at most 1001; anything else is taken as
// one file name.
std::vector<std::string> ParseSource(const std::string &line);
TDestinationSpec ParseDestination(const std::string &line);
// The save name of the document whose file is `sourceName`.
std::string TargetName(const TDestinationSpec &spec, const std::string &sourceName, int fileIndex);
