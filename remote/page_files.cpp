/*
 * Maps a fixed set of URL paths to page files built into the program.
 */
#include "remote/page_files.h"

#include <array>
#include <iterator>

namespace {

struct PageFileEntry
{
    const char* url;
    const char* file;
    const char* contentType;
    bool forAnyone;
};

// The pairing pages and what they share, the style sheet and icon, are open to anyone; the main
// page and its script are not.
const PageFileEntry FILES[] = {
    {"/", "index.html", "text/html; charset=utf-8", false},
    {"/remote.js", "remote.js", "text/javascript; charset=utf-8", false},
    {"/pair", "pair.html", "text/html; charset=utf-8", true},
    {"/pair.js", "pair.js", "text/javascript; charset=utf-8", true},
    {"/remote.css", "remote.css", "text/css; charset=utf-8", true},
    {"/icon.svg", "icon.svg", "image/svg+xml", true},
};

} // namespace

const PageFile* FindPageFile(std::string_view url)
{
    // Built on the first call and kept, so the returned pointers stay valid while the program
    // runs.
    static const auto files = [] {
        std::array<PageFile, std::size(FILES)> made{};
        for (std::size_t i = 0; i < std::size(FILES); ++i)
            made[i] = {FILES[i].url, FILES[i].contentType, EmbeddedPageFile(FILES[i].file),
                       FILES[i].forAnyone};
        return made;
    }();
    for (const PageFile& file : files) {
        // Matches the whole path exactly; "/pair/" finds nothing.
        if (file.url == url)
            return &file;
    }
    return nullptr;
}
