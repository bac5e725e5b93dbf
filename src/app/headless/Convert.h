// Command-line conversion: lumini -convert SOURCE DESTINATION [tone mapping]
//
// Runs without any window or display. High-precision input is tone-mapped
// on the way (default "Jim & Richard"). The exit code tells what happened:
// 0 the destination was written, 1 something failed (one line on standard
// error says what and for which file), 2 the command line was malformed.
#pragma once

#include "adjust/ToneMap.h"
#include "io/FreeHdr.h"

#include <string>
#include <vector>

// ExitStopped: Ctrl+C (SIGINT) stopped a -batch run, as shells count it.
enum : int { ExitOk = 0, ExitFailed = 1, ExitUsage = 2, ExitStopped = 130 };

// -1 when the first argument does not select conversion mode, else the
// process exit code of the conversion that ran.
int RunCommandLine(const std::vector<std::string> &args);
int ConvertCommandLine(const std::vector<std::string> &args);
// The curve of a keyword ("tmnone", "tmgamma", "tmreinhard",
// "tmjimandrichard", any letter case); `fallback` for anything else.
TToneMapMode ToneMapFromName(const std::string &name, TToneMapMode fallback);
// Loads a file for a command-line mode: replaced values are said on standard
// error, an alpha channel that nothing uses is dropped and high-precision
// data tone-mapped. False with `error` set when the load failed.
bool LoadToneMapped(const std::string &source, TToneMapMode toneMapMode, THdrImage &image, TFreeExtraData &extra,
                    std::string &error);
// True when the destination was written; otherwise `error` says why.
bool ConvertFile(const std::string &source, const std::string &destination, TToneMapMode toneMapMode,
                 std::string &error);
