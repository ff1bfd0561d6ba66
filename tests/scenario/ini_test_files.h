#pragma once

// Small file helpers for the INI tests: a fresh directory per test and
// whole-file text access.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

// The sample file used throughout the INI tests: indentation, both
// separators, both comment styles, an empty value, a section name with
// blanks, and a second section of an earlier name.
inline const std::string INI_EXAMPLE_FILE =
    "[Main]\n"
    "  Key = some value\n"
    "a:b=c\n"
    "speed: 9\n"
    ";hidden=1\n"
    "#hidden2=1\n"
    "empty=\n"
    "[ Spaced ]\n"
    "x=1\n"
    "[Main]\n"
    "second=2\n";

class TempDirectory
{
public:
    TempDirectory()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumidrop-ini-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot create a temporary directory";
        path = pattern;
    }
    ~TempDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

inline void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
