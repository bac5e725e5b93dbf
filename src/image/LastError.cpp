#include "image/LastError.h"

#include <mutex>

namespace {

// Shared by every thread: a worker of a parallel operation may be the one
// that detects the failure its caller reports.
std::mutex &Lock()
{
    static std::mutex lock;
    return lock;
}

std::string &Reason()
{
    static std::string reason;
    return reason;
}

} // namespace

bool Fail(const std::string &reason)
{
    const std::lock_guard<std::mutex> guard(Lock());
    Reason() = reason;
    return false;
}

std::string LastError()
{
    const std::lock_guard<std::mutex> guard(Lock());
    return Reason();
}

void ClearLastError()
{
    const std::lock_guard<std::mutex> guard(Lock());
    Reason().clear();
}
