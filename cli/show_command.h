#pragma once

#include <ostream>
#include <string>

// `show FILE`: the scenes as a table and the four inputs with their
// functions; with json, the whole scenario as one JSON document. Returns 0,
// or 2 when the file cannot be read or is no scenario.
int RunShow(const std::string& file, bool json, std::ostream& out, std::ostream& err);
