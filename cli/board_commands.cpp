#include "cli/board_commands.h"

#include "cli/cli_output.h"
#include "cli/tool_reporter.h"
#include "link/link.h"
#include "link/port_scan.h"
#include "link/wait.h"

#include <cstdio>

#include <unistd.h>

namespace {

// The port was open at some point: a failure after that is one of the
// operation, before it one of the port.
struct Stepper
{
    bool opened = false;

    void Run(BoardSequence& sequence, const std::function<void()>& afterStep = {},
             const std::function<void()>& beforeStep = {})
    {
        while (!sequence.Done()) {
            if (beforeStep)
                beforeStep();
            const int pause = sequence.Step();
            opened = opened || link_isopen();
            if (afterStep)
                afterStep();
            if (pause > 0)
                WaitMilliseconds(pause);
        }
    }

    int Result(bool failed) const
    {
        if (!failed)
            return EXIT_CLEAN;
        return opened ? EXIT_PROBLEMS : EXIT_UNUSABLE;
    }
};

// "scene 3 of 12, 4.2 s left" while Program runs: rewritten in place on a
// terminal, one line per scene elsewhere.
class ProgramProgress
{
public:
    ProgramProgress(const Scenario& shown, std::ostream& to)
        : scenario(shown), err(to), terminal(isatty(STDERR_FILENO) == 1)
    {
    }

    void Update(const BoardSequence& sequence)
    {
        const int scene = sequence.Scene();
        if (scene < 0 || sequence.Done())
            return;
        char left[32];
        std::snprintf(left, sizeof left, "%.1f", sequence.RemainingMs() / 1000.0);
        const std::string line = "scene " + std::to_string(scene + 1) + " of " +
                                 std::to_string(scenario.scenes.size()) + " \"" +
                                 Utf8(scenario.scenes[scene].name) + "\", " + left + " s left";
        if (terminal) {
            err << "\r\033[K" << line << std::flush;
            shownLine = true;
        } else if (scene != lastScene) {
            err << line << "\n" << std::flush;
        }
        lastScene = scene;
    }

    // A step may print a message: it starts on a line of its own.
    void Clear()
    {
        if (shownLine)
            err << "\r\033[K" << std::flush;
        shownLine = false;
    }

    void End()
    {
        if (shownLine)
            err << "\n" << std::flush;
        shownLine = false;
    }

private:
    const Scenario& scenario;
    std::ostream& err;
    bool terminal;
    bool shownLine = false;
    int lastScene = -1;
};

} // namespace

int RunPorts(std::ostream& out)
{
    const PortScan scan = ScanPorts();
    for (const PortInfo& port : scan.ports) {
        out << port.name;
        if (!port.description.empty())
            out << "  " << port.description;
        out << "\n";
    }
    if (scan.adaptersDenied == 1)
        out << "An FTDI adapter was left out: you may not open it.\n";
    else if (scan.adaptersDenied > 1)
        out << scan.adaptersDenied << " FTDI adapters were left out: you may not open them.\n";
    if (scan.adaptersDenied > 0)
        out << ADAPTER_PERMISSION_ADVICE << "\n";
    return EXIT_CLEAN;
}

int RunBoardCommand(BoardCommand command, const std::string& file, const SceneChoice& choice,
                    const PortOptions& options, std::ostream& out, std::ostream& err)
{
    Scenario scenario;
    const bool needsFile = command == BoardCommand::SEND || command == BoardCommand::PROGRAM;
    if (needsFile && !ReadScenarioForTool(file, scenario, err))
        return EXIT_UNUSABLE;
    std::size_t chosen = 0;
    if (command == BoardCommand::SEND && !FindChosenScene(scenario, choice, chosen, err))
        return EXIT_UNUSABLE;
    const int scene = static_cast<int>(chosen) + 1;
    BoardPort port;
    if (!ResolvePort(options, port, err))
        return EXIT_UNUSABLE;

    ToolReporter reporter(err);
    ToolView view;
    BoardOperations board(reporter, view, [port] { return port; });
    Stepper stepper;
    int result = EXIT_CLEAN;
    switch (command) {
    case BoardCommand::SEND: {
        // The window's Send: the link opened with its whole sequence, then the
        // scene.
        const SendResult sent = board.SendScene(scenario, scene - 1, false);
        // A port lost during the scene failed the operation; one that did not
        // open was unusable.
        result = sent == SendResult::SENT        ? EXIT_CLEAN
                 : sent == SendResult::LINK_LOST ? EXIT_PROBLEMS
                                                 : EXIT_UNUSABLE;
        if (sent == SendResult::SENT)
            out << "Sent scene " << scene << " \"" << Utf8(scenario.scenes[scene - 1].name)
                << "\"\n";
        break;
    }
    case BoardCommand::PROGRAM: {
        BoardSequence sequence = board.ProgramSequence(scenario);
        ProgramProgress progress(scenario, err);
        reporter.quietStatus = true;
        stepper.Run(
            sequence, [&] { progress.Update(sequence); }, [&] { progress.Clear(); });
        progress.End();
        result = stepper.Result(sequence.Failed());
        break;
    }
    case BoardCommand::ERASE: {
        BoardSequence sequence = board.EraseSequence();
        stepper.Run(sequence);
        result = stepper.Result(sequence.Failed());
        break;
    }
    case BoardCommand::RESET: {
        BoardSequence sequence = board.ResetSequence();
        stepper.Run(sequence);
        result = stepper.Result(sequence.Failed());
        break;
    }
    }
    // Closing drains what is still queued for the line.
    link_close();
    return result;
}
