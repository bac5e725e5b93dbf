// The program's command line, read before any window exists.
//
//   lumini [QT OPTION ...] [--] [IMAGE]          the editor
//   lumini -convert | -batch | -vector | -thumbnail ...   modes without a window
//   lumini --help | -h | --version
//
// Everything but the editor runs without a display. The editor accepts
// Qt's own options (-platform, -style, ... also written with "--") and the
// name of one image to open; "--" ends the options, so that an image whose
// name starts with "-" can be named. Any other argument that starts with
// "-" is refused with exit code 2 and one line naming it.
#pragma once

#include <string>
#include <vector>

// The usage line of each mode, for --help and for a malformed command.
inline constexpr const char *EditorUsage = "lumini [IMAGE]";
inline constexpr const char *ConvertUsage =
    "lumini -convert SOURCE DESTINATION [tmnone|tmgamma|tmreinhard|tmjimandrichard]";
inline constexpr const char *BatchUsage = "lumini -batch SCRIPT [FILE ...]";
inline constexpr const char *VectorUsage = "lumini -vector SCRIPT SOURCE DESTINATION";

// What the help prints: every mode, the exit codes, the environment.
std::string HelpText();
// The program's version and the image library's (or that it is missing).
std::string VersionText();

struct TCommandLine {
    int ExitCode = -1;     // >= 0: a mode without a window ran, end with this code
    std::string StartFile; // the editor's image; empty for none
};

// Runs whatever the arguments ask for that needs no window; ExitCode -1
// means the editor should start.
TCommandLine RunCommandLineModes(const std::vector<std::string> &args);
