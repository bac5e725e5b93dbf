/*
 * Decides what a run does before any window exists. Help and version are answered first. The
 * conversion, script and thumbnail modes are then each offered the arguments in turn, and the
 * first to return a code of 0 or more ends the run with that code. If none claims them,
 * EditorArguments reads them as the editor's: toolkit options are skipped together with their
 * values, "--" ends option reading, and the first remaining name becomes the image to open. An
 * unknown option, or an option missing its value, ends the run with ExitUsage and one line on
 * standard error.
 */
#include "app/headless/CommandLine.h"

#include "app/headless/Convert.h"
#include "app/headless/ScriptCommands.h"
#include "app/headless/Thumbnail.h"
#include "io/FreeHdr.h"
#include "io/FreeImageApi.h"

#include <cstdio>
#include <string_view>

#ifndef LUMINI_VERSION
// When the build defines no version, --version prints this word in its place.
#define LUMINI_VERSION "unknown"
#endif

namespace {

// Qt's own options, which QApplication takes off the command line itself;
// `Value` when the next argument (or "=VALUE") belongs to the option.
struct TToolkitOption {
    std::string_view Name;
    bool Value;
};
// Names are stored without dashes and without any "=VALUE", because EditorArguments strips both
// before the look-up; so "-style", "--style" and "-style=x" all find "style".
constexpr TToolkitOption ToolkitOptions[] = {{"platform", true},        {"platformpluginpath", true},
                                             {"platformtheme", true},   {"plugin", true},
                                             {"qwindowgeometry", true}, {"qwindowicon", true},
                                             {"qwindowtitle", true},    {"session", true},
                                             {"display", true},         {"geometry", true},
                                             {"style", true},           {"stylesheet", true},
                                             {"qmljsdebugger", true},   {"reverse", false},
                                             {"widgetcount", false},    {"nograb", false},
                                             {"dograb", false},         {"sync", false}};

// A linear search of the static table; the returned pointer stays valid for the whole run, and
// nullptr makes the caller refuse the argument.
const TToolkitOption *FindToolkitOption(std::string_view name)
{
    for (const TToolkitOption &option : ToolkitOptions)
        if (option.Name == name)
            return &option;
    return nullptr;
}

// Prints the reason and the hint on standard error, and returns ExitUsage with no start file, so
// the run ends without the editor.
TCommandLine Refuse(const std::string &line)
{
    std::fprintf(stderr, "lumini: %s (lumini --help lists the options)\n", line.c_str());
    return {ExitUsage, {}};
}

// The editor's arguments: Qt's options with their values, at most one
// image (further names are ignored, as the editor opens one at start).
TCommandLine EditorArguments(const std::vector<std::string> &args)
{
    TCommandLine editor;
    // Stays true until "--" is seen; after that every argument, even one starting with "-", counts
    // as a file name.
    bool options = true;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (options && arg == "--") {
            options = false;
            continue;
        }
        // The length test lets a lone "-" pass as a file name rather than an option.
        if (options && arg.size() > 1 && arg[0] == '-') {
            std::string_view name(arg);
            // Removes two dashes when there are two, else one: "--style=fusion" becomes
            // "style=fusion", and "-style" becomes "style".
            name.remove_prefix(name.substr(0, 2) == "--" ? 2 : 1);
            const size_t equals = name.find('=');
            // With no "=", equals is npos and substr keeps the whole name.
            const TToolkitOption *option = FindToolkitOption(name.substr(0, equals));
            if (!option)
                return Refuse("unknown option \"" + arg + "\"");
            // The ++i runs only for a valued option without "=", and it consumes the next argument
            // as the value; "lumini -style" with nothing after it is refused here.
            if (option->Value && equals == std::string_view::npos && ++i >= args.size())
                return Refuse("option \"" + arg + "\" needs a value");
            continue;
        }
        // Only the first name is kept, so "lumini a.png b.png" opens a.png.
        if (editor.StartFile.empty())
            editor.StartFile = arg;
    }
    // ExitCode keeps its default of -1, which tells the caller to start the editor.
    return editor;
}

} // namespace

// The leading std::string makes the + chain work with the const char* usage constants, so each
// mode's usage line is spliced in.
std::string HelpText()
{
    return std::string("Lumenvistra Mini, a photo editor that keeps every image in 32-bit floats.\n"
                       "\n"
                       "Usage:\n  ") +
           EditorUsage +
           "\n"
           "      Starts the editor, opening IMAGE when given. Qt's options (-platform NAME,\n"
           "      -style NAME, ...) may come first; \"--\" ends the options.\n  " +
           ConvertUsage +
           "\n"
           "      Converts one image into a bitmap, JPEG, PNG or TIFF file (the extension\n"
           "      picks the format), tone-mapping high-precision input with the named curve\n"
           "      (default tmjimandrichard).\n  " +
           BatchUsage +
           "\n"
           "      Runs a batch script; the FILEs are its sources when it defines none.\n  " +
           VectorUsage +
           "\n"
           "      Draws a vector script onto SOURCE and saves the result as DESTINATION.\n  " +
           ThumbnailUsage +
           "\n"
           "      Writes a PNG preview whose longer side is SIZE pixels, tone-mapping\n"
           "      high-precision input (the file managers' thumbnailer).\n"
           "  lumini --help | -h\n"
           "      Prints this help.\n"
           "  lumini --version\n"
           "      Prints the versions of the program and of its image library.\n"
           "\n"
           "Modes and keywords are compared without regard to letter case. Only the\n"
           "editor needs a display.\n"
           "\n"
           "Exit codes: 0 done; 1 a load, a save or a command failed (one line on\n"
           "standard error names the file and the reason); 2 malformed command line or\n"
           "unreadable script; 130 a -batch run stopped by Ctrl+C.\n"
           "\n"
           "Environment:\n"
           "  LUMINI_IO_WORKER_TIME_LIMIT         seconds one load or save may take (300)\n"
           "  LUMINI_IO_WORKER_HEADER_TIME_LIMIT  seconds to recognise a file (10)\n"
           "\n"
           "The manual page lumini(1) describes the scripts and the file formats.\n";
}

std::string VersionText()
{
    std::string text = std::string("lumini (Lumenvistra Mini) ") + LUMINI_VERSION + "\n";
    // The image library is set up only for this query and released again; its version and path are
    // read between the two calls.
    InitImageLibrary();
    if (IsLibraryLoaded())
        text += "image library: FreeImage " + LibraryVersion() + " (" + LibraryPath() + ")\n";
    else
        text += "image library: FreeImage not found; Qt's readers and writers (BMP, JPEG, PNG, TIFF) are used\n";
    DoneImageLibrary();
    return text;
}

TCommandLine RunCommandLineModes(const std::vector<std::string> &args)
{
    // Help and version count only as the first argument. For example, "lumini x --help" reaches
    // EditorArguments, which takes x as the image, finds no toolkit option named "help", and
    // refuses.
    if (args.size() >= 2 && (args[1] == "--help" || args[1] == "-h")) {
        std::fputs(HelpText().c_str(), stdout);
        return {ExitOk, {}};
    }
    if (args.size() >= 2 && args[1] == "--version") {
        std::fputs(VersionText().c_str(), stdout);
        return {ExitOk, {}};
    }
    // Each mode returns -1 when the first argument is not its keyword, so the order here only
    // decides which claimant is asked first.
    if (const int converted = RunCommandLine(args); converted >= 0)
        return {converted, {}};
    if (const int scripted = RunScriptCommandLine(args); scripted >= 0)
        return {scripted, {}};
    if (const int thumbnail = RunThumbnailCommandLine(args); thumbnail >= 0)
        return {thumbnail, {}};
    return EditorArguments(args);
}
