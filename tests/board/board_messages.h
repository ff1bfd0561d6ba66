#pragma once

// What the board commands show and send, as the tests of the core and of
// the window both expect it on the recorded line.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

inline const char* const PORT_FAILED =
    "Failed to initialize the COM port.\nPlease verify the settings.";
inline const char* const AUTO_OFF_NOTE =
    "\nAuto-transmit has been toggled off (to avoid this message being repeated).";
inline const char* const SCENE_FAILED =
    "Failed to transmit scene data (serial transmission error).";
inline const char* const COMPLETED = "Completed programming Lumidrops.";
inline const char* const LINK_LOST = "Connection to the port lost";
inline const char* const MISSING_PORT = "/nonexistent/lumidrop-port";
inline const char* const RESETTING = "Resetting the Lumidrop boards";
inline const char* const OPENING = "Opening COM port";
inline const char* const NO_PORT_LINE = "\nPort: none selected";

// The line that names the port below a message about it.
inline std::string PortLine(const std::string& port, int error)
{
    return "\nPort: " + port + " (" + std::strerror(error) + ")";
}

// The opening sequence as the line sees it, with the status text shown.
inline std::string Opening(const std::string& status, bool highSpeed = false)
{
    std::string text =
        "F8 | status \"" + status + "\" | wait 500 @9600 | break @9600 | wait 500 @9600";
    if (highSpeed)
        text += " | F6 02 | wait 100 @9600 | wait 100 @115200";
    return text;
}

// Programming the ROM with one or two scenes, at 9600 baud on a link that
// was open. Scene 1: board 1 in colour 5 blinking at 2, hold 2.5 s. Scene
// 2: boards 2 and 3 in colour 7, fade 4, hold 120 s.
struct ProgramCase
{
    const char* name;
    int scenes;
    std::string expected;
};

inline void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.name;
}

inline std::vector<ProgramCase> ProgramCases()
{
    const std::string scene1 = "F5 00 00 7F 7E F2 00 F5 00 00 01 00 F1 05 F3 02";
    const std::string scene2 = "F5 00 00 7F 7E F2 04 F5 01 00 02 00 F1 07 F3 00";
    const std::string start = Opening(OPENING) + " | " + scene1 +
                              " | wait 100 @9600 | F7 00 DF | status \"Erasing Lumidrop ROM\""
                              " | wait 2000 @9600 | " +
                              scene1 + " F7 05 01 | status \"Writing scene 1\" | wait 100 @9600";
    const std::string end =
        " | status \"Completed programming Lumidrops\" | box Lumidrop | "
        "break @9600 | wait 500 @9600";
    return {{"OneScene", 1, start + end},
            {"TwoScenes", 2,
             start + " | " + scene2 +
                 " | wait 100 @9600 | F7 F0 02 | status \"Writing scene 2\" | wait 100 @9600" +
                 end}};
}
