#pragma once

// The phone page: its HTML, CSS and script, written here (res/remote/) and
// compiled into the program, so that nothing is fetched from anywhere else
// and nothing on the disk can change what a browser runs.
#include <string_view>

struct PageFile
{
    // Where a browser asks for it: "/", "/pair", "/remote.js".
    std::string_view url;
    std::string_view contentType;
    std::string_view body;
    // Served without a paired device: what pairing itself needs.
    bool forAnyone;
};

// The file at that URL path; none for any other path.
const PageFile* FindPageFile(std::string_view url);

// The bytes of a file of res/remote/ by its name ("remote.js"); empty for
// a name there is none of. Made by the build from the files themselves.
std::string_view EmbeddedPageFile(std::string_view name);
