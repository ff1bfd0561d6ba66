#pragma once

// `ports`, `send`, `program`, `erase` and `reset`: the window's board
// commands, stepped through the core's sequences with the real pauses.
#include "cli/port_options.h"
#include "cli/scene_choice.h"

#include <ostream>
#include <string>

// Lists the ports as the settings offer them, each with what the system
// tells about it, and the advice when adapters were left out. Returns 0.
int RunPorts(std::ostream& out);

enum class BoardCommand
{
    SEND,
    PROGRAM,
    ERASE,
    RESET
};

// Runs one command on the port the options give. `file` is read by SEND
// and PROGRAM, `scene` by SEND. Returns 0 when it went through, 1
// when the port failed during it, 2 when the file, the scene or the port
// cannot be used.
int RunBoardCommand(BoardCommand command, const std::string& file, const SceneChoice& scene,
                    const PortOptions& options, std::ostream& out, std::ostream& err);
