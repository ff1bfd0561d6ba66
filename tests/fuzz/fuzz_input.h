#pragma once

// Splitting a fuzzer's input into the C strings and the file text of one
// call, and a file that holds the text for the calls that read from a file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

// Takes the bytes up to the next NUL (or the end) as one C string.
inline std::string TakeCString(std::string_view& data)
{
    const std::size_t end = data.find('\0');
    const std::string text(data.substr(0, end));
    data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
    return text;
}

// One file per process, in the temporary folder, removed at exit.
class FuzzFile
{
public:
    FuzzFile()
    {
        const char* folder = std::getenv("TMPDIR");
        path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
               "/lumidrop-fuzz-XXXXXX";
        const int fd = ::mkstemp(path.data());
        if (fd < 0) {
            std::perror("mkstemp");
            std::abort();
        }
        ::close(fd);
    }
    ~FuzzFile() { ::unlink(path.c_str()); }

    // Without flushing to the disk, which would slow every run down.
    const std::string& Write(std::string_view text)
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
            std::fclose(out) != 0) {
            std::perror(path.c_str());
            std::abort();
        }
        return path;
    }

private:
    std::string path;
};

// Stops the run with a message; libFuzzer keeps the input that did it.
#define FUZZ_CHECK(condition, ...)                                                                 \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "check failed: %s\n", #condition);                                \
            std::fprintf(stderr, __VA_ARGS__);                                                     \
            std::fprintf(stderr, "\n");                                                            \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
