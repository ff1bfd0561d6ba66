#include "cli/board_commands.h"

#include "cli/cli_output.h"
#include "cli/findings_summary.h"
#include "cli/stop_signals.h"
#include "cli/tool_reporter.h"
#include "link/link.h"
#include "link/port_scan.h"
#include "link/wait.h"

#include <cstdio>

#include <unistd.h>

namespace {

// Notes the line breaks that went out: after one, the boards were reset.
class BreakSeen : public LinkTap
{
public:
    BreakSeen() : before(link_set_tap(this)) { }
    ~BreakSeen() override { link_set_tap(before); }
    BreakSeen(const BreakSeen&) = delete;
    BreakSeen& operator=(const BreakSeen&) = delete;

    void Written(const unsigned char* bytes, unsigned count) override
    {
        if (before)
            before->Written(bytes, count);
    }
    void LineBreak() override
    {
        reset = true;
        if (before)
            before->LineBreak();
    }

    bool reset = false;

private:
    LinkTap* before;
};

// The port was open at some point: a failure after that is one of the
// operation, before it one of the port. A stop signal stops the sequence
// at its next step, as the window's Cancel does; its ending then runs with
// its pauses, and a second signal cuts those short too.
struct Stepper
{
    bool opened = false;
    bool stopped = false;
    BreakSeen breaks;

    void Run(BoardSequence& sequence, const std::function<void()>& afterStep = {},
             const std::function<void()>& beforeStep = {})
    {
        while (!sequence.Done()) {
            if (StopPending() && !sequence.Stopped()) {
                sequence.Stop();
                StopTaken();
            }
            if (beforeStep)
                beforeStep();
            const int pause = sequence.Step();
            opened = opened || link_isopen();
            if (afterStep)
                afterStep();
            // Nothing follows the ending of a stopped command: the tool
            // ends without the rest of its pause.
            if (pause > 0 && !(sequence.Stopped() && sequence.Done()))
                WaitMilliseconds(pause);
        }
        stopped = stopped || sequence.Stopped();
    }

    int Result(const BoardSequence& sequence) const
    {
        if (sequence.Stopped())
            return EXIT_PROBLEMS;
        if (!sequence.Failed())
            return EXIT_CLEAN;
        return opened ? EXIT_PROBLEMS : EXIT_UNUSABLE;
    }
};

// What the boards hold after a command was stopped (Program says it
// itself).
void SayStopped(BoardCommand command, int scene, bool reset, std::ostream& err)
{
    std::string what;
    switch (command) {
    case BoardCommand::SEND:
        what = "Sending stopped before scene " + std::to_string(scene) + " went out. " +
               (reset ? "The boards were reset: they run the scenario stored in them."
                      : "The boards show what they showed before.");
        break;
    case BoardCommand::ERASE:
        what =
            "Erasing stopped before the boards' ROM was erased. The boards hold the scenario "
            "they held before.";
        break;
    case BoardCommand::RESET:
        what = reset ? "Reset stopped after the boards' reset: they run the scenario stored in "
                       "them."
                     : "Reset stopped before the boards were reset: they go on as they were.";
        break;
    case BoardCommand::PROGRAM:
        return;
    }
    err << "lumidrop-cli: " << what << "\n" << std::flush;
}

// "scene 3 of 12, 4.2 s left" while Program runs: rewritten in place on a
// terminal, one line per scene elsewhere.
class ProgramProgress
{
public:
    // The terminal test looks at the process's standard error, not at the stream passed in, so
    // `to` has to be the stream that writes there. The scenario is held by reference and must
    // outlive this object.
    ProgramProgress(const Scenario& shown, std::ostream& to)
        : scenario(shown), err(to), terminal(isatty(STDERR_FILENO) == 1)
    {
    }

    void Update(const BoardSequence& sequence)
    {
        const int scene = sequence.Scene();
        // Without a current scene there is nothing to count down, and the check also keeps the
        // index into the scenes below from being negative.
        if (scene < 0 || sequence.Done())
            return;
        char left[32];
        std::snprintf(left, sizeof left, "%.1f", sequence.RemainingMs() / 1000.0);
        const std::string line = "scene " + std::to_string(scene + 1) + " of " +
                                 std::to_string(scenario.scenes.size()) + " \"" +
                                 Utf8(scenario.scenes[scene].name) + "\", " + left + " s left";
        // The carriage return and the erase sequence wipe the old text first; a shorter line would
        // otherwise leave the tail of a longer one behind.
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
    ScenarioFindings findings;
    const bool needsFile = command == BoardCommand::SEND || command == BoardCommand::PROGRAM;
    if (needsFile && !ReadScenarioForTool(file, scenario, err, &findings))
        return EXIT_UNUSABLE;
    std::size_t chosen = 0;
    if (command == BoardCommand::SEND && !FindChosenScene(scenario, choice, chosen, err))
        return EXIT_UNUSABLE;
    const int scene = static_cast<int>(chosen) + 1;
    BoardPort port;
    if (!ResolvePort(options, port, err))
        return EXIT_UNUSABLE;
    // The boards get the show as read: what reading noticed, in a word.
    PrintFindingsCount(file, findings, err);
    if (!CatchStopSignals()) {
        err << "lumidrop-cli: cannot catch the stop signals\n";
        return EXIT_UNUSABLE;
    }

    ToolReporter reporter(err);
    ToolView view;
    BoardOperations board(reporter, view, [port] { return port; });
    Stepper stepper;
    int result = EXIT_CLEAN;
    switch (command) {
    case BoardCommand::SEND: {
        // The window's Send: the link opened with its whole sequence, then the
        // scene.
        SendResult sent = SendResult::PORT_UNUSABLE;
        BoardSequence sequence = board.SendSequence(scenario, scene - 1, &sent);
        stepper.Run(sequence);
        // A port lost during the scene failed the operation; one that did not
        // open was unusable.
        result = sequence.Stopped()              ? stepper.Result(sequence)
                 : sent == SendResult::SENT      ? EXIT_CLEAN
                 : sent == SendResult::LINK_LOST ? EXIT_PROBLEMS
                                                 : EXIT_UNUSABLE;
        if (sent == SendResult::SENT && !sequence.Stopped())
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
        result = stepper.Result(sequence);
        break;
    }
    case BoardCommand::ERASE: {
        BoardSequence sequence = board.EraseSequence();
        stepper.Run(sequence);
        result = stepper.Result(sequence);
        break;
    }
    case BoardCommand::RESET: {
        BoardSequence sequence = board.ResetSequence();
        stepper.Run(sequence);
        result = stepper.Result(sequence);
        break;
    }
    }
    if (stepper.stopped)
        SayStopped(command, scene, stepper.breaks.reset, err);
    // Closing drains what is still queued for the line.
    link_close();
    return result;
}
