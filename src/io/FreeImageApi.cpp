/*
 * Binds the FreeImage library at run time. LoadImageLibrary opens a shared library with dlopen and
 * resolves each required entry point by name into a local TApi table. Only when all of them
 * resolve does it store the handle, path and table in one function-local static record, which
 * fi::Api and the query functions read. Any earlier binding is dropped first, so a failed load
 * leaves nothing bound. Two entry points are optional and stay null when absent. ProgramFolder is
 * separate: it finds the executable's folder through /proc/self/exe.
 */
#include "io/FreeImageApi.h"

#include <climits>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// One record for the whole process: a non-null Handle means Api holds every required pointer and
// Path holds the name given to dlopen.
struct TBinding {
    void *Handle = nullptr;
    std::string Path;
    fi::TApi Api{};
};

// A function-local static is built on first use, so callers in other files never meet it before it
// is initialised.
TBinding &Binding()
{
    static TBinding binding;
    return binding;
}

// The library's file-name entry points take the name as bytes, which on
// Linux is exactly the file system's encoding (UTF-8 names included); its
// wide-character variants only work on Windows.
struct TEntry {
    const char *Name;
    void **Slot;
};

} // namespace

const fi::TApi &fi::Api()
{
    return Binding().Api;
}

bool LoadImageLibrary(const std::string &path)
{
    // The previous binding is dropped before opening, so a failed call leaves no library bound
    // rather than the old one.
    UnloadImageLibrary();
    // RTLD_NOW resolves the library's own symbols at open time, so a library with unresolved
    // dependencies fails here instead of at its first call; RTLD_LOCAL keeps its symbols out of
    // the global namespace.
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    // Filled locally and copied into the binding only once every required entry has resolved, so
    // fi::Api() never exposes a half-filled table.
    fi::TApi api{};
    const TEntry entries[] = {
        {"FreeImage_GetFileType", reinterpret_cast<void **>(&api.GetFileType)},
        {"FreeImage_GetFIFFromFilename", reinterpret_cast<void **>(&api.GetFIFFromFilename)},
        {"FreeImage_Load", reinterpret_cast<void **>(&api.Load)},
        {"FreeImage_Save", reinterpret_cast<void **>(&api.Save)},
        {"FreeImage_GetVersion", reinterpret_cast<void **>(&api.GetVersion)},
        {"FreeImage_GetFIFDescription", reinterpret_cast<void **>(&api.GetFIFDescription)},
        {"FreeImage_GetFIFExtensionList", reinterpret_cast<void **>(&api.GetFIFExtensionList)},
        {"FreeImage_FIFSupportsReading", reinterpret_cast<void **>(&api.FIFSupportsReading)},
        {"FreeImage_FIFSupportsWriting", reinterpret_cast<void **>(&api.FIFSupportsWriting)},
        {"FreeImage_FIFSupportsExportType", reinterpret_cast<void **>(&api.FIFSupportsExportType)},
        {"FreeImage_Unload", reinterpret_cast<void **>(&api.Unload)},
        {"FreeImage_AllocateT", reinterpret_cast<void **>(&api.AllocateT)},
        {"FreeImage_IsTransparent", reinterpret_cast<void **>(&api.IsTransparent)},
        {"FreeImage_GetImageType", reinterpret_cast<void **>(&api.GetImageType)},
        {"FreeImage_GetBPP", reinterpret_cast<void **>(&api.GetBPP)},
        {"FreeImage_GetWidth", reinterpret_cast<void **>(&api.GetWidth)},
        {"FreeImage_GetHeight", reinterpret_cast<void **>(&api.GetHeight)},
        {"FreeImage_GetScanLine", reinterpret_cast<void **>(&api.GetScanLine)},
        {"FreeImage_ConvertTo24Bits", reinterpret_cast<void **>(&api.ConvertTo24Bits)},
        {"FreeImage_ConvertTo32Bits", reinterpret_cast<void **>(&api.ConvertTo32Bits)},
        {"FreeImage_GetDotsPerMeterX", reinterpret_cast<void **>(&api.GetDotsPerMeterX)},
        {"FreeImage_GetDotsPerMeterY", reinterpret_cast<void **>(&api.GetDotsPerMeterY)},
        {"FreeImage_SetDotsPerMeterX", reinterpret_cast<void **>(&api.SetDotsPerMeterX)},
        {"FreeImage_SetDotsPerMeterY", reinterpret_cast<void **>(&api.SetDotsPerMeterY)},
        {"FreeImage_GetMetadataCount", reinterpret_cast<void **>(&api.GetMetadataCount)},
        {"FreeImage_FindFirstMetadata", reinterpret_cast<void **>(&api.FindFirstMetadata)},
        {"FreeImage_FindNextMetadata", reinterpret_cast<void **>(&api.FindNextMetadata)},
        {"FreeImage_FindCloseMetadata", reinterpret_cast<void **>(&api.FindCloseMetadata)},
        {"FreeImage_GetTagID", reinterpret_cast<void **>(&api.GetTagID)},
        {"FreeImage_GetTagKey", reinterpret_cast<void **>(&api.GetTagKey)},
        {"FreeImage_GetTagType", reinterpret_cast<void **>(&api.GetTagType)},
        {"FreeImage_GetTagCount", reinterpret_cast<void **>(&api.GetTagCount)},
        {"FreeImage_GetTagLength", reinterpret_cast<void **>(&api.GetTagLength)},
        {"FreeImage_GetTagValue", reinterpret_cast<void **>(&api.GetTagValue)},
        {"FreeImage_GetTagDescription", reinterpret_cast<void **>(&api.GetTagDescription)},
        {"FreeImage_TagToString", reinterpret_cast<void **>(&api.TagToString)},
        {"FreeImage_CreateTag", reinterpret_cast<void **>(&api.CreateTag)},
        {"FreeImage_DeleteTag", reinterpret_cast<void **>(&api.DeleteTag)},
        {"FreeImage_SetTagID", reinterpret_cast<void **>(&api.SetTagID)},
        {"FreeImage_SetTagKey", reinterpret_cast<void **>(&api.SetTagKey)},
        {"FreeImage_SetTagType", reinterpret_cast<void **>(&api.SetTagType)},
        {"FreeImage_SetTagCount", reinterpret_cast<void **>(&api.SetTagCount)},
        {"FreeImage_SetTagLength", reinterpret_cast<void **>(&api.SetTagLength)},
        {"FreeImage_SetTagValue", reinterpret_cast<void **>(&api.SetTagValue)},
        {"FreeImage_SetTagDescription", reinterpret_cast<void **>(&api.SetTagDescription)},
        {"FreeImage_GetMetadata", reinterpret_cast<void **>(&api.GetMetadata)},
        {"FreeImage_SetMetadata", reinterpret_cast<void **>(&api.SetMetadata)},
    };
    // Compile-time check of the table length: adding or removing an entry without changing 47
    // stops the build.
    static_assert(sizeof(entries) / sizeof(entries[0]) == 47);
    // Each address is written through Slot straight into api's member. The first missing name
    // closes the library and fails the whole load.
    for (const TEntry &e : entries) {
        *e.Slot = dlsym(handle, e.Name);
        if (!*e.Slot) {
            dlclose(handle);
            return false;
        }
    }
    // Optional entry points stay null when the library lacks them and do not fail the load, so
    // callers must test them before calling.
    api.FIFSupportsNoPixels =
        reinterpret_cast<fi::BOOL (*)(fi::FORMAT)>(dlsym(handle, "FreeImage_FIFSupportsNoPixels"));
    api.SaveToHandle = reinterpret_cast<decltype(api.SaveToHandle)>(dlsym(handle, "FreeImage_SaveToHandle"));
    // The TIFF reader underneath the library prints every oddity of a file
    // on standard error; the program reports failures itself.
    using THandlerSetter = void *(*)(void *);
    // The setters are looked up through the same handle, which also searches the libraries it
    // depends on. When neither is found, nothing changes. Passing null as the handler is what
    // silences the messages.
    for (const char *setter : {"TIFFSetWarningHandler", "TIFFSetErrorHandler"})
        if (auto set = reinterpret_cast<THandlerSetter>(dlsym(handle, setter)))
            set(nullptr);
    // The binding is committed only here, after every required entry resolved.
    TBinding &b = Binding();
    b.Handle = handle;
    b.Path = path;
    b.Api = api;
    return true;
}

void UnloadImageLibrary()
{
    TBinding &b = Binding();
    if (b.Handle)
        dlclose(b.Handle);
    b.Handle = nullptr;
    b.Path.clear();
    // Resetting to a value-initialised TApi sets every pointer to null, so no address into the
    // closed library stays in the table.
    b.Api = fi::TApi{};
}

bool IsLibraryLoaded()
{
    return Binding().Handle != nullptr;
}
std::string LibraryPath()
{
    return Binding().Path;
}

std::string LibraryVersion()
{
    if (!IsLibraryLoaded())
        return {};
    const char *v = fi::Api().GetVersion();
    // The result is empty when nothing is bound and also when GetVersion returns null, because
    // std::string cannot be built from a null pointer.
    return v ? v : "";
}

std::string ProgramFolder()
{
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from exactly n bytes; on failure
    // the current folder "." is used.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return ".";
    std::string path(buf, size_t(n));
    const size_t slash = path.rfind('/');
    // "/usr/bin/app" gives "/usr/bin". "/app" has its slash at 0 and gives "/", because substr(0,
    // 0) would give an empty string.
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}
