#include "cli/bytes_command.h"

#include "board/board_timing.h"
#include "board/line_decoder.h"
#include "board/scene_encoding.h"
#include "cli/cli_output.h"

#include <cstdio>

namespace {

// How long link_break holds the line.
constexpr int LINE_BREAK_MS = 200;

std::string HexOf(const BoardBytes& bytes)
{
    std::string text;
    char piece[4];
    for (const unsigned char byte : bytes) {
        std::snprintf(piece, sizeof piece, "%02x", byte);
        text += (text.empty() ? "" : " ") + std::string(piece);
    }
    return text;
}

void PrintMessages(const BoardBytes& bytes, std::ostream& out)
{
    for (const BoardMessage& message : DecodeBoardLine(bytes))
        out << HexOf(message.bytes) << "  " << DescribeBoardMessage(message) << "\n";
}

BoardBytes Flattened(const BoardWrites& writes)
{
    BoardBytes bytes;
    for (const BoardBytes& write : writes)
        bytes.insert(bytes.end(), write.begin(), write.end());
    return bytes;
}

void PrintScene(const Scenario& scenario, std::size_t position, std::ostream& out)
{
    PrintMessages(Flattened(SceneTransmission(scenario, scenario.scenes[position])), out);
}

void PrintPause(int milliseconds, std::ostream& out)
{
    out << "pause " << milliseconds << " ms\n";
}

void PrintBreak(std::ostream& out)
{
    out << "line break " << LINE_BREAK_MS << " ms\n";
}

template <std::size_t N> BoardBytes BytesOf(const std::array<unsigned char, N>& message)
{
    return BoardBytes(message.begin(), message.end());
}

// Program as the window runs it at 9600 baud: the link opened afresh with
// the boards' reset, every scene followed by its Store message, the erase
// after the first scene has gone out once, and a reset at the end.
void PrintProgram(const Scenario& scenario, std::ostream& out)
{
    PrintMessages({KEEP_ALIVE}, out);
    PrintPause(RESET_SETTLE_MS, out);
    PrintBreak(out);
    PrintPause(RESET_SETTLE_MS, out);
    for (std::size_t position = 0; position < scenario.scenes.size(); ++position) {
        PrintScene(scenario, position, out);
        PrintPause(PROGRAM_STEP_MS, out);
        if (position == 0) {
            PrintMessages(BytesOf(ERASE_MESSAGE), out);
            PrintPause(ERASE_MS, out);
            PrintScene(scenario, position, out);
        }
        const int number = static_cast<int>(position) + 1;
        PrintMessages(BytesOf(StoreMessage(scenario.scenes[position].hold, number)), out);
        PrintPause(PROGRAM_STEP_MS, out);
    }
    PrintBreak(out);
    PrintPause(RESET_SETTLE_MS, out);
}

bool FindScene(const Scenario& scenario, const SceneChoice& choice, std::size_t* position,
               std::ostream& err)
{
    const std::size_t count = scenario.scenes.size();
    if (choice.name) {
        const wxString name = wxString::FromUTF8(*choice.name);
        for (std::size_t p = 0; p < count; ++p) {
            // Scene names compare as the editor compares them for duplicates.
            if (scenario.scenes[p].name.IsSameAs(name, false)) {
                *position = p;
                return true;
            }
        }
        err << "lumidrop-cli: no scene is named \"" << *choice.name << "\"\n";
        return false;
    }
    const int wanted = choice.position.value_or(0);
    if (wanted < 1 || static_cast<std::size_t>(wanted) > count) {
        err << "lumidrop-cli: no scene " << wanted << ": the scenario has scenes 1 to " << count
            << "\n";
        return false;
    }
    *position = static_cast<std::size_t>(wanted - 1);
    return true;
}

} // namespace

int RunBytes(const std::string& file, const SceneChoice& choice, bool program, std::ostream& out,
             std::ostream& err)
{
    Scenario scenario;
    if (!ReadScenarioForTool(file, scenario, err))
        return EXIT_UNUSABLE;
    if (program) {
        PrintProgram(scenario, out);
        return EXIT_CLEAN;
    }
    std::size_t position = 0;
    if (!FindScene(scenario, choice, &position, err))
        return EXIT_UNUSABLE;
    PrintScene(scenario, position, out);
    return EXIT_CLEAN;
}
