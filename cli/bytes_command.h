#pragma once

#include "cli/scene_choice.h"

#include <ostream>
#include <string>

// `bytes FILE --scene N`: what the program sends for the scene, one board
// message a line in hex with its meaning; with program, the whole Program
// sequence with its pauses and line breaks. Returns 0, or 2 when the file
// cannot be read, is no scenario or has no such scene.
int RunBytes(const std::string& file, const SceneChoice& choice, bool program, std::ostream& out,
             std::ostream& err);
