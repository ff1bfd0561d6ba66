/*
 * Prints the board messages that one scene, or the whole program sequence, puts on the line.
 * RunBytes reads the file first, then either walks the steps BoardOperations builds or joins the
 * writes of the chosen scene. Both paths end in PrintMessages, which decodes the bytes back into
 * messages, so each line shows real bytes beside their meaning.
 */
#include "cli/bytes_command.h"

#include "board/board_operations.h"
#include "board/line_decoder.h"
#include "board/scene_encoding.h"
#include "cli/cli_output.h"

#include <cstdio>

namespace {

// Two lowercase hex digits a byte with one space between: the bytes 10 and 255 give "0a ff".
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

// The writes are joined before decoding, so a message is decoded whole even if a write ends inside
// it.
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

void PrintBreak(int milliseconds, std::ostream& out)
{
    out << "line break " << milliseconds << " ms\n";
}

// Building a board sequence reports nothing and shows nothing; only running
// it would.
class Silent : public Reporter
{
public:
    void Status(const wxString&) override { }
    void Busy(bool) override { }
    void Message(const wxString&, const wxString&, Severity) override { }
    bool Ask(const wxString&, const wxString&) override { return false; }
};

class NoView : public BoardView
{
public:
    void ShowScene(int) override { }
    bool PortFailed(bool) override { return false; }
};

// Program as the window runs it at 9600 baud: its own sequence, step by
// step, without running it.
void PrintProgram(const Scenario& scenario, std::ostream& out)
{
    Silent reporter;
    NoView view;
    BoardOperations board(reporter, view, [] { return BoardPort{"", false}; });
    const BoardSequence program = board.ProgramSequence(scenario);
    for (const BoardStep& step : program.Steps()) {
        // A step can carry bytes, a held break and a pause at once; they are listed in that order,
        // and an empty or zero part gives no line.
        if (!step.sent.empty())
            PrintMessages(step.sent, out);
        if (step.holdMs > 0)
            PrintBreak(step.holdMs, out);
        if (step.pauseMs > 0)
            PrintPause(step.pauseMs, out);
    }
}

} // namespace

int RunBytes(const std::string& file, const SceneChoice& choice, bool program, std::ostream& out,
             std::ostream& err)
{
    Scenario scenario;
    if (!ReadScenarioForTool(file, scenario, err))
        return EXIT_UNUSABLE;
    // The scene choice is not looked at on this path, so it may be left empty.
    if (program) {
        PrintProgram(scenario, out);
        return EXIT_CLEAN;
    }
    std::size_t position = 0;
    if (!FindChosenScene(scenario, choice, position, err))
        return EXIT_UNUSABLE;
    PrintScene(scenario, position, out);
    return EXIT_CLEAN;
}
