// Why the last operation failed: the one way errors travel in the core.
//
// The code that detects a failure writes its reason once with Fail and
// returns false; the layers above pass the false on without writing again,
// and the caller that talks to the user decides what the reason becomes
// (a message box in the editor, a line on standard error in the command-line
// modes, a test failure), shown alone or after its own context.
//
// Operations do not throw: an allocation failure inside one is caught at
// its boundary (GuardedRun) and becomes the reason NotEnoughMemory. The
// only exception of the program is the damaged path file of the vector
// script, caught at the script's top level.
#pragma once

#include <new>
#include <string>

inline constexpr const char *NotEnoughMemory = "Not enough memory for this operation.";
inline constexpr const char *SizeOutOfRange = "The new size must be between 1 and 65535 pixels.";

// Sets the reason and returns false, so that `return Fail("...");` ends a
// failing function.
bool Fail(const std::string &reason);
// The reason of the last failure; empty after ClearLastError.
std::string LastError();
void ClearLastError();

// Runs body (returning bool); a std::bad_alloc thrown inside becomes
// Fail(NotEnoughMemory).
template <class F> bool GuardedRun(F &&body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return Fail(NotEnoughMemory);
    }
}
