#include "cli/run_command.h"

#include "board/player.h"
#include "board/tick_schedule.h"
#include "cli/cli_output.h"
#include "cli/findings_summary.h"
#include "cli/port_check.h"
#include "cli/service_notifier.h"
#include "cli/stop_signals.h"
#include "cli/terminal_keys.h"
#include "cli/tool_reporter.h"
#include "cli/tool_time.h"
#include "link/link.h"
#include "scenario/file_monitor.h"
#include "scenario/file_time.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

constexpr int RETRY_MS = 1000;
// While the port stays away, why is said again this often (tool time).
constexpr int64_t REMINDER_NS = 60LL * 1000 * 1000 * 1000;

// Waits `milliseconds` of real time; true when a stop was asked.
bool WaitOrStop(int milliseconds)
{
    return WaitUnlessStopped(milliseconds);
}

std::string ClockTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

class ShowLoop
{
public:
    ShowLoop(const std::string& showFile, const PortOptions& portOptions,
             const BoardPort& boardPort, std::ostream& errors)
        : file(showFile), options(portOptions), port(boardPort), err(errors)
    {
    }

    bool Load(Scenario& into, bool keepOnEmpty = false)
    {
        const int64_t before = FileModificationTime(wxString::FromUTF8(file));
        ScenarioFindings findings;
        if (!ReadScenarioForTool(file, into, err, &findings, keepOnEmpty))
            return false;
        PrintFirstFindings(file, findings, err);
        monitor.Watch(wxString::FromUTF8(file), before);
        return true;
    }

    int Run(Scenario& loaded, int from)
    {
        scenario = loaded;
        view.shown = from;
        reporter.quietStatus = true;
        keys.emplace(STDIN_FILENO);
        if (keys->Active())
            err << RUN_KEYS_HELP << "\n" << std::flush;
        int next = 0;
        bool started = false;
        while (!StopAsked()) {
            notifier.Alive();
            Reload();
            if (!connected) {
                // Every attempt fails the same way while the port is away;
                // once said is enough.
                reporter.quietMessages = saidAbsent;
                view.runEnded = false;
                if (!player.Start(scenario)) {
                    player.Stop();
                    if (StopAsked())
                        break;
                    // Waiting is for a port that may come; the first
                    // attempt has told why this one never will.
                    std::string never;
                    if (!started && PortCanNeverWork(Utf8(port.name), &never)) {
                        link_close();
                        err << "lumidrop-cli: " << Utf8(port.name) << ": " << never
                            << ": it cannot carry the show\n"
                            << std::flush;
                        return EXIT_UNUSABLE;
                    }
                    SayWaiting();
                    started = true;
                    if (Wait(RealMilliseconds(RETRY_MS)))
                        break;
                    continue;
                }
                started = true;
                if (saidAbsent)
                    err << "lumidrop-cli: " << Utf8(port.name) << ": the port is back\n";
                saidAbsent = false;
                reporter.quietMessages = false;
                connected = true;
                lastScene = -1;
                SayScene();
                next = schedule.Start();
            }
            if (Wait(RealMilliseconds(next)))
                break;
            player.Tick(scenario);
            if (view.runEnded) {
                Lost();
                continue;
            }
            SayScene();
            next = schedule.Advance();
        }
        notifier.Stopping();
        player.Stop();
        // Closing drains what is queued for the line.
        link_close();
        err << "lumidrop-cli: stopped\n" << std::flush;
        return EXIT_CLEAN;
    }

private:
    // Waits `milliseconds` of real time, acting on the keys typed
    // meanwhile; true when the run is to stop.
    bool Wait(int milliseconds)
    {
        if (!keys || !keys->Active())
            return WaitOrStop(milliseconds);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            std::vector<RunKeyPress> typed;
            if (WaitForStopOrKeys(std::max(0, static_cast<int>(left.count())), *keys, typed))
                return true;
            if (typed.empty() && std::chrono::steady_clock::now() >= end)
                return false;
            for (const RunKeyPress& press : typed) {
                if (press.key == RunKey::STOP)
                    return true;
                Act(press);
            }
        }
    }

    // A key does what the window's command or an input of that function
    // does; without the port, the scene chosen is the one it starts with.
    void Act(const RunKeyPress& press)
    {
        const int count = static_cast<int>(scenario.scenes.size());
        switch (press.key) {
        case RunKey::NEXT:
        case RunKey::PREVIOUS:
            player.Step(scenario, press.key == RunKey::NEXT ? 1 : -1);
            break;
        case RunKey::SCENE:
            if (press.scene > count) {
                err << "lumidrop-cli: no scene " << press.scene << ": the scenario has scenes 1 to "
                    << count << "\n"
                    << std::flush;
                return;
            }
            view.shown = press.scene - 1;
            if (player.running)
                player.MoveTo(scenario, press.scene - 1);
            break;
        case RunKey::PAUSE:
            if (!player.running)
                return;
            player.paused = !player.paused;
            err << ClockTime() << (player.paused ? " paused" : " resumed") << "\n" << std::flush;
            return;
        case RunKey::STOP:
            return;
        }
        if (view.runEnded) {
            Lost();
            return;
        }
        SayScene();
    }

    // A change by another program is taken without a question; the active
    // scene goes out again as the file has it now.
    // The shown scene is the one to send again once the port is back.
    void Lost()
    {
        player.Stop();
        connected = false;
        err << "lumidrop-cli: " << Utf8(port.name)
            << ": the port was lost, trying again every second\n"
            << std::flush;
        saidAbsent = true;
        nextReminderNs = ToolClockNanoseconds() + REMINDER_NS;
        notifier.Status(WaitingStatus());
    }

    std::string WaitingStatus() const
    {
        const std::string reason = link_error();
        return "waiting for the port " + Utf8(port.name) + (reason.empty() ? "" : ": " + reason);
    }

    // The first failed attempt says why; while the port stays away, the
    // reason is said again once a minute, for whoever reads the journal
    // later.
    void SayWaiting()
    {
        notifier.Ready(WaitingStatus());
        if (!saidAbsent) {
            err << "lumidrop-cli: " << Utf8(port.name)
                << ": waiting for the port, trying again every second\n"
                << std::flush;
            saidAbsent = true;
            nextReminderNs = ToolClockNanoseconds() + REMINDER_NS;
            return;
        }
        if (ToolClockNanoseconds() < nextReminderNs)
            return;
        nextReminderNs = ToolClockNanoseconds() + REMINDER_NS;
        err << "lumidrop-cli: " << Utf8(port.name) << ": still waiting for the port";
        const std::string reason = link_error();
        if (!reason.empty())
            err << ": " << reason;
        err << "\n" << std::flush;
    }

    // SIGHUP: the settings give the port again. A port that changed is
    // opened afresh, with its opening sequence and the active scene.
    void ReloadSettings()
    {
        err << "lumidrop-cli: reading the show and the settings again\n" << std::flush;
        BoardPort fresh;
        if (!ResolvePort(options, fresh, err)) {
            err << "lumidrop-cli: the port stays " << Utf8(port.name) << "\n" << std::flush;
            return;
        }
        if (fresh.name == port.name && fresh.highSpeed == port.highSpeed)
            return;
        port = fresh;
        err << "lumidrop-cli: the port is now " << Utf8(port.name) << " at "
            << (port.highSpeed ? "115200" : "9600") << " baud\n"
            << std::flush;
        player.Stop();
        link_close();
        connected = false;
        saidAbsent = false;
    }

    void Reload()
    {
        const bool asked = TakeReloadRequest();
        if (asked) {
            notifier.Reloading();
            ReloadSettings();
        }
        // A program caught between truncating the file and writing it is
        // not taken at its word: the change must hold still for a check.
        const bool changed = monitor.ChangedAndSettled();
        Reread(asked, changed);
        if (asked)
            notifier.Ready(connected ? SceneStatus() : WaitingStatus());
    }

    void Reread(bool asked, bool changed)
    {
        if (!asked && !changed)
            return;
        Scenario fresh;
        if (!Load(fresh, true)) {
            if (changed)
                monitor.Refuse();
            return;
        }
        scenario = fresh;
        err << "lumidrop-cli: " << file << ": read again\n" << std::flush;
        const int count = static_cast<int>(scenario.scenes.size());
        if (view.shown >= count)
            view.shown = count - 1;
        if (!connected)
            return;
        view.runEnded = false;
        player.MoveTo(scenario, view.shown);
        lastScene = -1;
        if (view.runEnded || !player.running) {
            Lost();
            return;
        }
        SayScene();
    }

    // `scene 3 "Finale" hold 5.0 s`, for the active scene.
    std::string SceneStatus() const
    {
        const int active = player.activeScene;
        if (active < 0 || active >= static_cast<int>(scenario.scenes.size()))
            return "running";
        const Scene& scene = scenario.scenes[active];
        return "scene " + std::to_string(active + 1) + " \"" + Utf8(scene.name) + "\" hold " +
               HoldText(scene.hold) + " s";
    }

    // One line per scene change: `12:04:31 scene 3 "Finale" hold 5.0 s`.
    void SayScene()
    {
        const int active = player.activeScene;
        if (active < 0 || active == lastScene || active >= static_cast<int>(scenario.scenes.size()))
            return;
        lastScene = active;
        err << ClockTime() << " " << SceneStatus() << "\n" << std::flush;
        notifier.Ready(SceneStatus());
    }

    std::string file;
    PortOptions options;
    BoardPort port;
    std::ostream& err;
    Scenario scenario;
    FileMonitor monitor;
    ToolReporter reporter{err};
    ToolView view;
    BoardOperations board{reporter, view, [this] { return port; }};
    Player player{reporter, view, board};
    TickSchedule schedule{Player::TICK_MS, ToolClockNanoseconds};
    int lastScene = -1;
    bool connected = false;
    bool saidAbsent = false;
    int64_t nextReminderNs = 0;
    ServiceNotifier notifier;
    // Taken when the run starts; the terminal gets its settings back when
    // the loop goes, however the run ended.
    std::optional<TerminalKeys> keys;
};

} // namespace

int RunShowLoop(const std::string& file, const SceneChoice& from, const PortOptions& options,
                std::ostream& err)
{
    BoardPort port;
    if (!ResolvePort(options, port, err))
        return EXIT_UNUSABLE;
    ShowLoop loop(file, options, port, err);
    Scenario scenario;
    if (!loop.Load(scenario))
        return EXIT_UNUSABLE;
    std::size_t first = 0;
    if (!FindChosenScene(scenario, from, first, err))
        return EXIT_UNUSABLE;
    // SIGHUP reads the show and the settings again, as a daemon does.
    if (!CatchStopSignals(HangUp::RELOADS)) {
        err << "lumidrop-cli: cannot catch the stop signals\n";
        return EXIT_UNUSABLE;
    }
    return loop.Run(scenario, static_cast<int>(first));
}
