// A temporary folder removed with everything in it at the end of a test.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <cstdlib>
#include <unistd.h>

class TTempDir {
public:
    TTempDir()
    {
        // mkdtemp swaps the six X's in place for a unique name and creates the folder with
        // owner-only rights; if it fails, FPath stays empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumini-test-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            FPath = pattern;
    }
    ~TTempDir()
    {
        std::error_code ec;
        // Gives the owner full rights to the folder again, so a test that locked it does not stop
        // remove_all. The error code keeps both calls from throwing, also when FPath is empty.
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(FPath, ec);
    }
    // Not copyable, since each copy would remove the same folder when destroyed.
    TTempDir(const TTempDir &) = delete;
    TTempDir &operator=(const TTempDir &) = delete;

    const std::string &Path() const { return FPath; }
    std::string File(const std::string &name) const { return FPath + "/" + name; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(FPath))
            names.push_back(e.path().filename().string());
        return names;
    }

private:
    std::string FPath;
};

// LUMINI_TEST_DATA has to be defined as a string literal at compile time.
inline std::string TestData(const std::string &name)
{
    return std::string(LUMINI_TEST_DATA) + "/" + name;
}

inline std::string ReadBytes(const std::string &name)
{
    std::ifstream f(name, std::ios::binary);
    // Reads the whole file unchanged; a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string &name, const std::string &bytes)
{
    std::ofstream f(name, std::ios::binary);
    f << bytes;
}
