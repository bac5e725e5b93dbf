// Replacing a file without ever leaving a partial one.
#pragma once

#include <functional>
#include <string>

// Calls write(temporaryName) for a new temporary file in the folder of
// `name`; when it succeeds the temporary file takes the permissions of the
// file it replaces (or the usual ones for a new file) and is renamed over
// `name`. On any failure the temporary file is removed, `name` is left as it
// was, `error` says why, and the result is false.
bool WriteFileAtomically(const std::string &name, std::string &error,
                         const std::function<bool(const std::string &temporaryName)> &write);
