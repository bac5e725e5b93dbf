// Image-library calls in a short-lived worker process.
//
// The image library crashes inside its own code on some damaged or merely
// unusual files. So that such a file fails its load or save instead of
// ending the program (and every unsaved document with it), each library
// call that opens a file - content detection, load with metadata, save with
// metadata - can run in a worker: the program starts itself again as
// "PROGRAM --io-worker" (no shell) and hands the request over in shared
// memory (io/IoProtocol.h). Pixels cross in strips of a small shared ring:
// the worker converts the library's rows straight into a strip and the
// program copies it into its own image, so neither side ever holds the
// float image twice, and the program's image lives in its usual memory. A
// save runs the other way round; the worker writes the temporary file that
// SaveImageFile renames only on success.
//
// A worker that dies by a signal, ends without a complete answer, sends an
// answer that does not add up, or takes longer than the time limit (or the
// header's limit, for format detection and a load's header) fails the call
// like any library failure, with TFreeExtraData::Error beginning with "the
// image library crashed". A worker that answered is left to end on its own
// and collected by the next call or, at the latest, when the program exits. Nothing the worker sends is trusted:
// every size, count and row number is checked before anything is allocated
// or copied for it.
//
// Without a worker program (the default of the core library) the calls run
// in this process: the core cannot know which executable carries the worker
// entry, and the tests of the conversions and the benchmarks want the
// plain path. The program sets itself as the worker at start. The toolkit's
// built-in codecs, used when the library is missing, stay in this process.
//
// For tests, the worker reads LUMINI_IO_WORKER_FAULT: "crash" (dies by
// SIGSEGV), "hang" (never answers), "exit" (ends with status 0 and no
// answer), "truncate" (half an answer), "overrun" (sends rows past the
// image's end), "flood" (claims 1 TiB of metadata), "slowheader" (a load
// that never gets past the file's header). A prefix "load:", "save:" or
// "probe:" limits the fault to that kind of call. Apart from "slowheader",
// the fault strikes after the library did its work, just before the answer.
#pragma once

#include "image/HdrImg.h"

#include <chrono>
#include <string>

struct TFreeExtraData;

inline constexpr const char *IoWorkerSwitch = "--io-worker";
inline constexpr std::chrono::milliseconds DefaultIoWorkerTimeLimit = std::chrono::minutes(5);
// Format detection and a load's header come first and take little time on
// any file; a damaged header can make the library read it a byte at a time
// for minutes, so that phase has a limit of its own.
inline constexpr std::chrono::milliseconds DefaultIoWorkerHeaderTimeLimit = std::chrono::seconds(10);

// The program started for every library call; empty runs them in this
// process.
void SetIoWorkerProgram(const std::string &program);
const std::string &IoWorkerProgram();
bool UsesIoWorker();
// Longest time one call may take, from start to the worker's exit.
void SetIoWorkerTimeLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds IoWorkerTimeLimit();
// Longest time from the start to a load's header being read, and for a
// whole format detection (never more than the call's limit).
void SetIoWorkerHeaderTimeLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds IoWorkerHeaderTimeLimit();

// The worker side ("PROGRAM --io-worker"): serves the one request handed
// over by the program and ends the process; call it before anything else.
[[noreturn]] void RunIoWorker();

// The calls LoadImageFile, SaveImageFile and IsReadableImage make when a
// worker is set; the library must be loaded (the worker loads the same
// file). They behave as LoadWithLibrary and SaveWithLibrary and leave the
// same `extra`, except that a failed worker leaves `extra` as it was apart
// from Error.
bool LoadInWorker(THdrImage &image, const std::string &name, TFreeExtraData &extra);
bool SaveInWorker(const THdrImage &image, const std::string &name, int target, TFreeExtraData &extra);
// The library's format of the file from its content, then its name (as
// GetFileType). `failed` is set when the worker failed; the format is then
// -1.
int FileTypeInWorker(const std::string &name, bool &failed);
