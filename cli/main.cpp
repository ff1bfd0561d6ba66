// lumidrop-cli: check, show and list the bytes of scenario files, and send,
// program and run them on the boards, without a window, with the same core
// as the program.
#include "cli/board_commands.h"
#include "cli/bytes_command.h"
#include "cli/check_command.h"
#include "cli/cli_output.h"
#include "cli/descriptor_output.h"
#include "cli/port_options.h"
#include "cli/remote_command.h"
#include "cli/run_command.h"
#include "cli/schedule_command.h"
#include "cli/show_command.h"
#include "cli/simulate_command.h"
#include "cli/stop_signals.h"
#include "cli/tool_time.h"

#include "lumidrop_version.h"

#include <ctime>
#include <iostream>

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <wx/init.h>

namespace {

// Shared by bytes and send, whose --scene takes the same two forms.
const char* const SCENE_HELP =
    "The scene: its position N (1 is the first), or its name (the first scene of that name)";

// The exit codes of a board command; `unusable` is what gives 2 besides a
// wrong command line.
std::string BoardExitStatus(const char* unusable)
{
    // `unusable` is a noun phrase that the fixed text completes: "the settings file or the port"
    // ends as "2 the settings file or the port cannot be used, or the command line is wrong."
    return std::string(
               "Exit status: 0 done; 1 the port failed during the operation, or a "
               "signal stopped it (SIGINT, SIGTERM, SIGQUIT, SIGHUP); 2 ") +
           unusable + " cannot be used, or the command line is wrong.";
}

// The help of the subcommand the person was typing, or of the tool.
std::string HelpFor(const CLI::App& app)
{
    // get_subcommands gives the subcommands met in parsing, also when the parse then failed, and
    // the loop returns at the first. Only the top level is looked at, so an error in `remote
    // revoke` shows the help of `remote`. With none met, the help of the tool is left.
    for (const CLI::App* sub : app.get_subcommands())
        return sub->help();
    return app.help();
}

// --port, --baud and --config of the subcommands that use the boards.
void AddPortOptions(CLI::App* command, PortOptions& options)
{
    // The options are bound by reference and written during parsing, so the object passed in must
    // outlive app.parse.
    command->add_option("--port", options.port, "The port (default: com in the settings file)");
    // Another speed is a parse error, which main turns into exit code 2 before a port is touched.
    command
        ->add_option("--baud", options.baud, "The line speed (default: baud in the settings file)")
        ->check(CLI::IsMember({9600u, 115200u}));
    command->add_option("--config", options.config,
                        "The settings file (default: the window's lumidrop.ini)");
}

} // namespace

// Declares the command line, parses it, refuses what the parser was not told to refuse, starts the
// toolkit and runs the one subcommand that was given. The option variables are locals of main
// because CLI11 holds references to them and fills them in during app.parse. Subcommands whose
// output is their result write to `out` and return through ExitAfterOutput; the board commands,
// simulate and run return their own code directly.
int main(int argc, char** argv)
{
    // Comes before any output: by default a write to a closed pipe raises SIGPIPE, which ends the
    // process before write can return the EPIPE that ExitAfterOutput looks for.
    IgnoreBrokenPipes();
    // Has to come before a file or port is opened: with descriptor 1 closed, the next open could
    // get that number and receive the tool's output. The answer is kept for ExitAfterOutput, since
    // /dev/null accepts every write and would hide the loss.
    const bool outputClosed = KeepStandardDescriptors();
    CLI::App app{"Check, show, send, program and run Lumidrop scenario files.", "lumidrop-cli"};
    app.set_version_flag("--version", LUMIDROP_VERSION);
    // Exactly one subcommand. The dispatch at the end relies on it: when no other branch has
    // returned, bytes is what was given.
    app.require_subcommand(1);
    app.footer(
        "Exit status: 0 all is well; 1 check found problems, a board operation failed or was "
        "stopped, or the output cannot be written; 2 a file or the port cannot be used or the "
        "command line is wrong. Each subcommand's help gives its own.");

    std::vector<std::string> checkFiles;
    std::string checkSettings;
    bool checkJson = false;
    CLI::App* check = app.add_subcommand(
        "check", "List every problem of each file as FILE:LINE: [Section] key: what");
    check->footer(
        "Exit status: 0 no problem in any file; 1 problems found, or the output cannot be "
        "written; 2 a file cannot be read or is no scenario, or the command line is wrong.");
    // Not marked as required, because --config alone is enough; the case with neither is refused
    // after parsing.
    check->add_option("FILE", checkFiles, "Scenario files");
    check->add_option("--config", checkSettings,
                      "Also check this settings file (the window's is "
                      "~/.config/lumidrop/lumidrop.ini)");
    check->add_flag("--json", checkJson, "One JSON object per problem per line");

    std::string showFile;
    bool showJson = false;
    CLI::App* show = app.add_subcommand("show", "Print the scenes and the inputs as a table");
    show->footer(
        "Exit status: 0 printed; 1 the output cannot be written; 2 the file cannot be read or is "
        "no scenario, or the command line is wrong.");
    show->add_option("FILE", showFile, "Scenario file")->required();
    show->add_flag("--json", showJson, "The whole scenario as one JSON document");

    std::string bytesFile;
    std::string sceneText;
    std::string sceneName;
    bool program = false;
    CLI::App* bytes = app.add_subcommand(
        "bytes", "Print what the program sends for a scene, one board message per line");
    bytes->footer(
        "Exit status: 0 printed; 1 the output cannot be written; 2 the file cannot be read or is "
        "no scenario, it has no such scene, or the command line is wrong.");
    bytes->add_option("FILE", bytesFile, "Scenario file")->required();
    CLI::Option* sceneOption = bytes->add_option("--scene", sceneText, SCENE_HELP);
    CLI::Option* nameOption =
        bytes->add_option("--scene-name", sceneName, "The first scene with this name");
    CLI::Option* programOption =
        bytes->add_flag("--program", program, "The whole Program sequence with its pauses");
    // An exclusion works both ways in CLI11, so these two lines cover all three pairs of --scene,
    // --scene-name and --program. That one of them is given at all is tested after parsing.
    sceneOption->excludes(nameOption)->excludes(programOption);
    nameOption->excludes(programOption);

    // One object serves send, program, erase, reset and run, as only the subcommand on the command
    // line writes to it.
    PortOptions portOptions;
    CLI::App* ports = app.add_subcommand("ports", "List the ports as the settings offer them");
    ports->footer(
        "Exit status: 0 listed; 1 the output cannot be written; 2 the command line is "
        "wrong.");

    std::string sendFile;
    std::string sendScene;
    CLI::App* send = app.add_subcommand("send", "Send one scene to the boards");
    send->footer(BoardExitStatus("the file, the scene, the settings file or the port"));
    send->add_option("FILE", sendFile, "Scenario file")->required();
    send->add_option("--scene", sendScene, SCENE_HELP)->required();
    AddPortOptions(send, portOptions);

    std::string programFile;
    CLI::App* programBoards =
        app.add_subcommand("program", "Store every scene of the file in the boards");
    programBoards->footer(BoardExitStatus("the file, the settings file or the port"));
    programBoards->add_option("FILE", programFile, "Scenario file")->required();
    AddPortOptions(programBoards, portOptions);

    CLI::App* erase = app.add_subcommand("erase", "Reset the boards and erase their scenario");
    erase->footer(BoardExitStatus("the settings file or the port"));
    AddPortOptions(erase, portOptions);
    CLI::App* reset = app.add_subcommand("reset", "Reset the boards");
    reset->footer(BoardExitStatus("the settings file or the port"));
    AddPortOptions(reset, portOptions);

    std::string runFile;
    // The default does not count as given, so --schedule clashes with --from only when --from is
    // typed.
    std::string runFrom = "1";
    CLI::App* run = app.add_subcommand(
        "run",
        "Run the show on the boards until stopped (SIGINT, SIGTERM, SIGQUIT, or q on a terminal, "
        "where n, p, Space and 1 to 9 steer it), or follow a schedule; SIGHUP reads the show (and "
        "the schedule) and the settings again");
    run->footer(
        "Exit status: 0 stopped by SIGINT, SIGTERM, SIGQUIT or q; 2 the file, the scene, the "
        "schedule, the port setting or the remote-control settings cannot be used, the port can "
        "never work (no serial port), or the command line is wrong.");
    // Not marked as required, because --schedule can stand in for it. Both pointers are kept for
    // the exclusions below.
    CLI::Option* runFileOption = run->add_option("FILE", runFile, "Scenario file");
    CLI::Option* fromOption = run->add_option(
        "--from", runFrom, "Start at this scene: its position N (1 is the first) or its name");
    std::string runSchedule;
    run->add_option("--schedule", runSchedule,
                    "Follow this schedule (schedule.ini) instead of running one show")
        ->excludes(runFileOption)
        ->excludes(fromOption);
    AddPortOptions(run, portOptions);
    RemoteOptions remoteOptions;
    run->add_option("--osc", remoteOptions.oscPort,
                    "Remote control over OSC on this UDP port; 0 off (default: osc_port in the "
                    "settings file, else off)")
        ->check(CLI::Range(0, 65535));
    // The pointer is kept so that main can ask after parsing whether the option was typed; the
    // same goes for --osc-allow and --http-bind.
    CLI::Option* oscBind = run->add_option(
        "--osc-bind", remoteOptions.oscBind,
        "The address OSC listens on (default: osc_bind in the settings file, else 127.0.0.1); "
        "any other than loopback needs --osc-allow");
    CLI::Option* oscAllow = run->add_option(
        "--osc-allow", remoteOptions.oscAllow,
        "The only addresses and networks that may send OSC, as \"192.168.1.20, 10.0.0.0/24\" "
        "(default: osc_allow in the settings file, else this computer only)");
    run->add_option("--http", remoteOptions.httpPort,
                    "The phone remote (HTTP API and page) on this TCP port; 0 off (default: "
                    "http_port in the settings file, else off)")
        ->check(CLI::Range(0, 65535));
    CLI::Option* httpBind = run->add_option(
        "--http-bind", remoteOptions.httpBind,
        "The address the phone remote listens on (default: http_bind in the settings file, "
        "else 127.0.0.1); 0.0.0.0 for every network");
    // Kept for --role, which needs it: --role without --pair is a parse error.
    CLI::Option* pairOption =
        run->add_flag("--pair", remoteOptions.pair,
                      "Print a one-time pairing code as a QR code, with its link, for one phone");
    run->add_option("--role", remoteOptions.pairRole,
                    "The role of the device --pair pairs: operator (default) or viewer")
        ->check(CLI::IsMember({"operator", "viewer"}))
        ->needs(pairOption);
    AddMqttRunOptions(run, remoteOptions.mqtt);

    CLI::App* remote = app.add_subcommand("remote", "The devices paired with the phone remote");
    // Exactly one of devices, revoke and token, which is why revoke and token can share
    // `deviceName`.
    remote->require_subcommand(1);
    remote->footer(
        "Exit status: 0 done; 1 no such device, or the devices' file cannot be read or written; "
        "2 the command line is wrong.");
    std::string remoteConfig;
    std::string deviceName;
    // Stays "operator" unless token is given another --role.
    std::string tokenRole = "operator";
    remote->add_option("--config", remoteConfig,
                       "The settings file beside which remote-devices.ini lies (default: the "
                       "window's lumidrop.ini)");
    remote->add_subcommand("devices", "List the paired devices: name, role, paired, last seen");
    CLI::App* remoteRevoke = remote->add_subcommand(
        "revoke", "Remove a device: its next request is refused and its page says so");
    remoteRevoke->add_option("NAME", deviceName, "The device's name")->required();
    CLI::App* remoteToken = remote->add_subcommand(
        "token", "Pair a script: print a bearer token (Authorization: Bearer) once");
    remoteToken->add_option("--name", deviceName, "The name it goes by")->required();
    remoteToken->add_option("--role", tokenRole, "operator (default) or viewer")
        ->check(CLI::IsMember({"operator", "viewer"}));

    CLI::App* schedule = app.add_subcommand(
        "schedule", "Check a schedule (schedule.ini) or show what it runs in the coming days");
    // `schedule` alone is a parse error, so the dispatch has only check and next to tell apart.
    schedule->require_subcommand(1);
    std::vector<std::string> scheduleCheckFiles;
    CLI::App* scheduleCheck = schedule->add_subcommand(
        "check", "List every problem of each schedule as FILE:LINE: [Section] key: what");
    scheduleCheck->footer(
        "Exit status: 0 no problem in any file; 1 problems found (the days of the coming year "
        "on which an entry does not run for the sun among them), or the output cannot be "
        "written; 2 a file cannot be read, or the command line is wrong.");
    scheduleCheck->add_option("FILE", scheduleCheckFiles, "Schedule files")->required();
    std::string scheduleNextFile;
    int scheduleDays = 7;
    CLI::App* scheduleNext = schedule->add_subcommand(
        "next", "Print what runs now, then each start and end of the coming days at local time");
    scheduleNext->footer(
        "Exit status: 0 printed; 1 the output cannot be written; 2 the schedule cannot be read "
        "or used, or the command line is wrong.");
    scheduleNext->add_option("FILE", scheduleNextFile, "Schedule file")->required();
    // Zero and negative numbers are refused by the parser, so RunScheduleNext gets a value from 1
    // to 3660.
    scheduleNext->add_option("--days", scheduleDays, "How many days (default 7)")
        ->check(CLI::Range(1, 3660));

    std::string simulateLink;
    CLI::App* simulate = app.add_subcommand(
        "simulate",
        "A virtual chain of boards on a pseudo-terminal: prints the path to put in "
        "the settings, then what the boards do, until stopped (SIGINT, SIGTERM, SIGQUIT, "
        "SIGHUP)");
    simulate->footer(
        "Exit status: 0 stopped by SIGINT, SIGTERM, SIGQUIT or SIGHUP; 2 no pseudo-terminal or "
        "link can be made (a file that is no stale link of a simulator is in the way), or the "
        "command line is wrong.");
    simulate->add_option("--link", simulateLink,
                         "Also reach it through a symbolic link at PATH, removed at exit");

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        // Help and version arrive as exceptions too. CLI::Success derives from CLI::ParseError, so
        // this handler must stand first, or `--help` would be told as an error with code 2.
        // app.exit prints the text and gives 0.
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        // Written here rather than by app.exit, whose own codes for parse errors lie outside the
        // 0, 1 and 2 that the help texts promise.
        std::cerr << "lumidrop-cli: " << error.what() << "\n\n" << HelpFor(app);
        return EXIT_UNUSABLE;
    }

    // A run needs a show or a schedule.
    if (run->parsed() && runFile.empty() == runSchedule.empty()) {
        // Equal emptiness means both or neither. The parser has already refused FILE together with
        // --schedule, so neither is what is told here.
        std::cerr << "lumidrop-cli: run needs a FILE or --schedule FILE\n\n" << run->help();
        return EXIT_UNUSABLE;
    }

    if (check->parsed() && checkFiles.empty() && checkSettings.empty()) {
        std::cerr << "lumidrop-cli: check needs a FILE or --config SETTINGS\n\n" << check->help();
        return EXIT_UNUSABLE;
    }

    // One of the three says what bytes prints.
    if (bytes->parsed() && !*sceneOption && !*nameOption && !*programOption) {
        // The options themselves are asked whether they were given, rather than the texts whether
        // they are empty.
        std::cerr << "lumidrop-cli: bytes needs --scene N, --scene-name NAME or --program\n\n"
                  << bytes->help();
        return EXIT_UNUSABLE;
    }

    // Conversions of file text and scene names rely on the toolkit's base.
    wxInitializer toolkit;
    // Help, version and command line errors have returned by now, so they work without the
    // toolkit. The initializer is a local of main and thus keeps the toolkit up until the
    // subcommand is done.
    if (!toolkit.IsOk()) {
        std::cerr << "lumidrop-cli: the toolkit cannot be initialised\n";
        return EXIT_UNUSABLE;
    }

    SetUpToolTime();
    // What these print is their result: a write that fails is an error.
    DescriptorOutput out(STDOUT_FILENO, false);
    // The subcommand runs to its end while the arguments are evaluated; only then does
    // ExitAfterOutput flush `out` and look for a failed write. Because `out` holds text back in
    // large pieces, a short output may not have been written at all before that flush, so
    // returning the subcommand's code directly would miss the failure.
    if (ports->parsed())
        return ExitAfterOutput(RunPorts(out), out, outputClosed, std::cerr);
    // The code goes back as it is: for a board command 1 means that the port failed or a signal
    // stopped the operation. Only send passes a scene; program, erase and reset give an empty
    // choice.
    if (send->parsed())
        return RunBoardCommand(BoardCommand::SEND, sendFile, SceneChoiceFromText(sendScene),
                               portOptions, std::cout, std::cerr);
    if (programBoards->parsed())
        return RunBoardCommand(BoardCommand::PROGRAM, programFile, {}, portOptions, std::cout,
                               std::cerr);
    // Erase and reset read no file, hence the empty path.
    if (erase->parsed())
        return RunBoardCommand(BoardCommand::ERASE, "", {}, portOptions, std::cout, std::cerr);
    if (reset->parsed())
        return RunBoardCommand(BoardCommand::RESET, "", {}, portOptions, std::cout, std::cerr);
    // Whether the output is a terminal is asked of the descriptor here, because a std::ostream
    // cannot tell.
    if (simulate->parsed())
        return RunSimulate(simulateLink, isatty(STDOUT_FILENO) != 0, std::cout, std::cerr);
    if (run->parsed()) {
        // The show goes on when its log cannot be written.
        DescriptorOutput log(STDERR_FILENO, true);
        // count() tells an option that was typed from one left out, whatever its text, which the
        // string alone cannot show. These flags are set only now because the counts exist only
        // after parsing.
        remoteOptions.bindGiven = oscBind->count() > 0;
        remoteOptions.allowGiven = oscAllow->count() > 0;
        remoteOptions.httpBindGiven = httpBind->count() > 0;
        TakeMqttRunOptions(run, remoteOptions.mqtt);
        // Exactly one of schedule and file is left by the test after parsing. `runFrom` is not
        // passed to the schedule loop, since --from is excluded there.
        if (!runSchedule.empty())
            return RunScheduleLoop(runSchedule, portOptions, remoteOptions, log);
        return RunShowLoop(runFile, SceneChoiceFromText(runFrom), portOptions, remoteOptions, log);
    }
    if (remote->parsed()) {
        // `devices` needs no test of its own: the parser demands one of the three, so neither
        // revoke nor token means the list.
        const RemoteDevicesAction action = remoteRevoke->parsed()  ? RemoteDevicesAction::REVOKE
                                           : remoteToken->parsed() ? RemoteDevicesAction::TOKEN
                                                                   : RemoteDevicesAction::LIST;
        // Name and role are passed for every action; with `devices` they are still the empty name
        // and "operator".
        const int status =
            RunRemoteDevices(action, remoteConfig.empty() ? DefaultConfigPath() : remoteConfig,
                             deviceName, tokenRole, out, std::cerr);
        return ExitAfterOutput(status, out, outputClosed, std::cerr);
    }
    // The current time is read here and handed in, for check as for next, so one run starts from a
    // single moment.
    if (scheduleCheck->parsed())
        return ExitAfterOutput(
            RunScheduleCheck(scheduleCheckFiles, std::time(nullptr), out, std::cerr), out,
            outputClosed, std::cerr);
    if (scheduleNext->parsed())
        return ExitAfterOutput(
            RunScheduleNext(scheduleNextFile, scheduleDays, std::time(nullptr), out, std::cerr),
            out, outputClosed, std::cerr);
    // RunCheck's block output is destroyed when it returns, so the whole listing is in `out`
    // before ExitAfterOutput flushes it.
    if (check->parsed())
        return ExitAfterOutput(RunCheck(checkFiles, checkSettings, checkJson, out, std::cerr), out,
                               outputClosed, std::cerr);
    if (show->parsed())
        return ExitAfterOutput(RunShow(showFile, showJson, out, std::cerr), out, outputClosed,
                               std::cerr);
    // Only bytes gets this far. With --program neither option below was given and the choice stays
    // empty, which RunBytes accepts because it prints the sequence before looking for a scene.
    SceneChoice choice;
    if (*sceneOption)
        choice = SceneChoiceFromText(sceneText);
    // Set directly, without SceneChoiceFromText, so that --scene-name 2 means a scene called "2"
    // and not the second position.
    if (*nameOption)
        choice.name = sceneName;
    return ExitAfterOutput(RunBytes(bytesFile, choice, program, out, std::cerr), out, outputClosed,
                           std::cerr);
}
