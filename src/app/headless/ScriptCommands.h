// Command-line script runs, without any window or display:
//
//   lumini -batch SCRIPT [FILE ...]
//   lumini -vector SCRIPT SOURCE DESTINATION
//
// -batch runs a batch script; the files named after it are its source
// list when the script defines none. -vector draws a vector script onto
// SOURCE and saves the result as DESTINATION. Both offer the save formats
// of an ordinary document's Save As (bitmap, JPEG, PNG, TIFF, OpenEXR,
// Radiance with the image library). Exit codes as for -convert: 0 every
// file was processed and saved, 1 a load, a save or the script failed (one
// line on standard error says why), 2 the command line was malformed or
// the script cannot be read. Ctrl+C (SIGINT) stops a -batch run between
// two rows of the current operation: the files saved so far stay, the
// file being processed is not saved, and the exit code is 130; a second
// Ctrl+C ends the program at once.
#pragma once

#include <string>
#include <vector>

// -1 when the first argument selects neither mode, else the exit code.
int RunScriptCommandLine(const std::vector<std::string> &args);
int BatchCommandLine(const std::vector<std::string> &args);
int VectorCommandLine(const std::vector<std::string> &args);
