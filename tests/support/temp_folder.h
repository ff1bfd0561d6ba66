#pragma once

// A folder of its own for a test's files, removed with everything in it
// when the test ends.
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

class TempFolder
{
public:
    TempFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumidrop-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "no folder for the test's files";
        else
            path = pattern;
    }
    ~TempFolder()
    {
        if (!path.empty()) {
            const std::string command = "rm -rf '" + path + "'";
            EXPECT_EQ(0, std::system(command.c_str()));
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes a file of the folder; its path.
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string file = path + "/" + name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    std::string path;
};
