#include "cli/run_command.h"

#include "board/tick_schedule.h"
#include "cli/cli_output.h"
#include "cli/findings_summary.h"
#include "cli/phone_remote.h"
#include "cli/port_check.h"
#include "cli/schedule_command.h"
#include "cli/service_notifier.h"
#include "cli/stop_signals.h"
#include "cli/tool_loop.h"
#include "cli/tool_reporter.h"
#include "cli/tool_time.h"
#include "link/link.h"
#include "remote/mqtt_player.h"
#include "remote/osc_server.h"
#include "remote/remote_control.h"
#include "scenario/file_name.h"
#include "session/schedule_driver.h"
#include "session/schedule_listing.h"
#include "session/show_session.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

constexpr int RETRY_MS = 1000;
// While the port stays away, why is said again this often (tool time).
constexpr int64_t REMINDER_NS = 60LL * 1000 * 1000 * 1000;

std::string ClockTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

// The show on its loop: the session's run and its tick, the port tried again
// every second while it is away, and a line per scene on standard error.
// With a schedule, its driver chooses the show and when it runs.
class ShowLoop : private SessionFrontEnd, private SessionObserver, private ScheduleTeller
{
public:
    ShowLoop(const std::string& showFile, const PortOptions& portOptions,
             const BoardPort& boardPort, const RemoteSettings& remoteSettings, std::ostream& errors)
        : file(showFile), options(portOptions), err(errors),
          session(reporter, *this, settings, LoopOptions())
    {
        UsePort(boardPort);
        settings.remote = remoteSettings;
        session.AddObserver(*this);
    }
    ~ShowLoop() override { session.RemoveObserver(*this); }

    bool Load()
    {
        ScenarioFindings findings;
        const ScenarioReadResult read = session.Load(FileNameFromBytes(file), false, &findings);
        if (!TellRead(file, read, err))
            return false;
        PrintFirstFindings(file, findings, err);
        return true;
    }

    // The schedule to follow instead of one show.
    bool LoadSchedule(const std::string& scheduleFile)
    {
        std::string problem;
        zone = TimeZone::System(&problem);
        if (!problem.empty())
            err << "lumidrop-cli: " << problem << "\n";
        ScheduleTeller& teller = *this;
        driver = std::make_unique<ScheduleDriver>(session, teller, zone,
                                                  [] { return std::time(nullptr); });
        ScenarioFindings findings;
        const ScheduleReadResult read = driver->Load(scheduleFile, &findings);
        if (read.outcome == ScheduleRead::UNREADABLE) {
            err << "lumidrop-cli: " << scheduleFile << ": cannot be read: " << read.reason << "\n";
            return false;
        }
        PrintScheduleFindings(scheduleFile, findings, err);
        if (!read) {
            err << "lumidrop-cli: " << scheduleFile << ": the schedule cannot be used\n";
            return false;
        }
        return true;
    }

    const Scenario& Scenes() const { return session.Scenes(); }

    // A pairing code for `role` is printed once the phone remote is on.
    void PairAtStart(RemoteRole role) { pairFor = role; }

    int Run(int from)
    {
        ToolLoop loop(session);
        if (!loop.Ok()) {
            err << "lumidrop-cli: cannot make the loop's wake-up\n";
            return EXIT_UNUSABLE;
        }
        waiting = &loop;
        if (!driver)
            session.Select(from);
        StartRemoteControl();
        StartPhoneRemote(
            remote.Http(), settings.remote,
            RemoteDevicesPath(options.config.empty() ? DefaultConfigPath() : options.config),
            pairFor, isatty(STDERR_FILENO) != 0, err);
        StartMqtt();
        reporter.quietStatus = true;
        keys.emplace(STDIN_FILENO);
        if (keys->Active())
            err << RUN_KEYS_HELP << "\n" << std::flush;
        loop.TakeKeys(&*keys, [this](const RunKeyPress& press) { Act(press); });
        int next = 0;
        bool started = false;
        while (!StopAsked() && !sceneGone) {
            notifier.Alive();
            SayMqttNotices();
            if (TakeReloadRequest())
                ReloadOnHangUp();
            if (driver) {
                // A start the driver tries without the port says why once,
                // as the loop's own attempts do.
                reporter.quietMessages = !connected && saidAbsent;
                driverTried = false;
                driver->Follow();
            }
            if (!connected && driver && !driver->WantsRun() && !session.State().running) {
                // Nothing to send until the schedule's next change (or a
                // remote control's run): ready all the same, for a service
                // manager that waits for it.
                notifier.Ready(IdleStatus());
                if (loop.WaitOrStop(RealMilliseconds(ShowSession::TICK_MS)))
                    break;
                continue;
            }
            if (!connected) {
                // Every attempt fails the same way while the port is away;
                // once said is enough.
                reporter.quietMessages = saidAbsent;
                // The schedule's driver (or, between entries, a remote
                // control) may have started the run, or the driver tried to
                // in this turn.
                const bool startedByDriver = driver && session.State().running;
                const bool failedForDriver = driverTried && !startedByDriver;
                if (!startedByDriver &&
                    (failedForDriver || !session.Apply(RunCommand::Start()).Done())) {
                    session.StopRun();
                    if (StopAsked())
                        break;
                    // Waiting is for a port that may come; the first
                    // attempt has told why this one never will.
                    std::string never;
                    if (!started && PortCanNeverWork(FileNameBytes(settings.com), &never)) {
                        link_close();
                        err << "lumidrop-cli: " << Utf8(settings.com) << ": " << never
                            << ": it cannot carry the show\n"
                            << std::flush;
                        return EXIT_UNUSABLE;
                    }
                    SayWaiting();
                    started = true;
                    if (loop.WaitOrStop(RealMilliseconds(RETRY_MS)))
                        break;
                    continue;
                }
                started = true;
                if (saidAbsent)
                    err << "lumidrop-cli: " << Utf8(settings.com) << ": the port is back\n";
                saidAbsent = false;
                reporter.quietMessages = false;
                connected = true;
                wasRunning = true;
                stoppedSinceLook = false;
                // The first scene line of the run, or the one again after the
                // port is back: said here only, once.
                SayScene(session.State(), true);
                next = schedule.Start();
            }
            if (loop.WaitOrStop(RealMilliseconds(next)))
                break;
            if (loop.WaitEnded()) {
                // A command started a run: its hold counts from now.
                next = schedule.Start();
                continue;
            }
            if (RunEnded())
                continue;
            session.Tick();
            if (sceneGone)
                break;
            if (RunEnded())
                continue;
            next = schedule.Advance();
        }
        waiting = nullptr;
        remote.StopOsc();
        remote.Http().Stop();
        notifier.Stopping();
        session.StopRun();
        // The broker keeps the state of a run that ended, then offline.
        mqtt.Stop();
        // Closing drains what is queued for the line.
        link_close();
        if (sceneGone)
            return EXIT_UNUSABLE;
        err << "lumidrop-cli: stopped\n" << std::flush;
        return EXIT_CLEAN;
    }

private:
    static ShowSession::Options LoopOptions()
    {
        ShowSession::Options options;
        // The file is looked at every tick, and a change that held still is
        // taken without a question.
        options.fileCheckTicks = 1;
        options.reloadWithoutAsking = true;
        options.collectFindings = true;
        return options;
    }

    void UsePort(const BoardPort& port)
    {
        settings.com = port.name;
        settings.baud = port.highSpeed ? BAUD_SETTING_HIGH : 0;
    }

    // A key does what the window's command or an input of that function
    // does; without the port, the scene chosen is the one it starts with.
    void Act(const RunKeyPress& press)
    {
        const int count = static_cast<int>(Scenes().scenes.size());
        const bool running = session.State().running;
        switch (press.key) {
        case RunKey::NEXT:
            session.Apply(RunCommand::Next());
            break;
        case RunKey::PREVIOUS:
            session.Apply(RunCommand::Previous());
            break;
        case RunKey::SCENE:
            if (press.scene > count) {
                err << "lumidrop-cli: no scene " << press.scene << ": the scenario has scenes 1 to "
                    << count << "\n"
                    << std::flush;
                return;
            }
            if (running)
                session.Apply(RunCommand::GoTo(press.scene - 1));
            else
                session.Select(press.scene - 1);
            break;
        case RunKey::PAUSE: {
            if (!running)
                return;
            const bool paused = !session.State().paused;
            session.Apply(paused ? RunCommand::Pause() : RunCommand::Resume());
            err << ClockTime() << (paused ? " paused" : " resumed") << "\n" << std::flush;
            return;
        }
        case RunKey::STOP:
            return;
        }
        RunEnded();
    }

    // The run is over since the last look: a port that failed is tried
    // again until the run goes on; a stop by a command leaves the show on
    // the tick, ready for the next one. True when it ended now.
    bool RunEnded()
    {
        const SessionState state = session.State();
        if (state.running || !wasRunning || !connected)
            return false;
        wasRunning = false;
        stoppedSinceLook = false;
        if (state.link != LinkState::OPEN) {
            Lost();
            return true;
        }
        // The schedule stopped it, and said so.
        if (driver && !driver->WantsRun())
            return true;
        err << ClockTime() << " stopped; waiting for a command\n" << std::flush;
        notifier.Status("stopped; waiting for a command");
        return true;
    }

    // OSC as the settings and options ask. A port in use is said and the
    // show runs without it.
    void StartRemoteControl()
    {
        if (settings.remote.oscPort == 0)
            return;
        std::string error;
        if (!remote.UseOsc(settings.remote, error)) {
            err << "lumidrop-cli: " << error
                << " Remote control over OSC is off; the show runs without it.\n"
                << std::flush;
            return;
        }
        err << "lumidrop-cli: remote control over OSC on " << remote.OscStatus().listening << "\n"
            << std::flush;
    }

public:
    // A player on the MQTT broker the options name, from the start of the
    // run.
    void UseMqtt(const MqttPlayerOptions& options) { mqttOptions = options; }

private:
    void StartMqtt()
    {
        if (!mqttOptions)
            return;
        std::string error;
        if (!mqtt.Start(*mqttOptions, error)) {
            err << "lumidrop-cli: " << error << " The show runs without MQTT.\n" << std::flush;
            return;
        }
        err << "lumidrop-cli: MQTT player on " << mqtt.Description() << "\n" << std::flush;
    }

    // What the player has to say (the broker away, back), once each, in
    // the log and as the service's status.
    void SayMqttNotices()
    {
        for (const std::string& notice : mqtt.TakeNotices()) {
            err << "lumidrop-cli: " << notice << "\n" << std::flush;
            notifier.Status(notice);
        }
    }

    // The port stopped taking bytes: the selected scene, which a run keeps on
    // the active one, goes out again once the port is back.
    void Lost()
    {
        connected = false;
        err << "lumidrop-cli: " << Utf8(settings.com)
            << ": the port was lost, trying again every second\n"
            << std::flush;
        saidAbsent = true;
        nextReminderNs = ToolClockNanoseconds() + REMINDER_NS;
        notifier.Status(WaitingStatus());
    }

    std::string WaitingStatus() const
    {
        const std::string reason = link_error();
        return "waiting for the port " + Utf8(settings.com) + (reason.empty() ? "" : ": " + reason);
    }

    // The first failed attempt says why; while the port stays away, the
    // reason is said again once a minute, for whoever reads the journal
    // later.
    void SayWaiting()
    {
        notifier.Ready(WaitingStatus());
        if (!saidAbsent) {
            err << "lumidrop-cli: " << Utf8(settings.com)
                << ": waiting for the port, trying again every second\n"
                << std::flush;
            saidAbsent = true;
            nextReminderNs = ToolClockNanoseconds() + REMINDER_NS;
            return;
        }
        if (ToolClockNanoseconds() < nextReminderNs)
            return;
        nextReminderNs = ToolClockNanoseconds() + REMINDER_NS;
        err << "lumidrop-cli: " << Utf8(settings.com) << ": still waiting for the port";
        const std::string reason = link_error();
        if (!reason.empty())
            err << ": " << reason;
        err << "\n" << std::flush;
    }

    // SIGHUP, as a daemon's reload: the settings give the port again (a
    // port that changed is opened afresh, with its opening sequence and the
    // active scene), and the show is read again, changed or not.
    void ReloadOnHangUp()
    {
        notifier.Reloading();
        err << "lumidrop-cli: reading the show and the settings again\n" << std::flush;
        BoardPort fresh;
        if (!ResolvePort(options, fresh, err)) {
            err << "lumidrop-cli: the port stays " << Utf8(settings.com) << "\n" << std::flush;
        } else if (fresh.name != settings.com ||
                   fresh.highSpeed != (settings.baud == BAUD_SETTING_HIGH)) {
            UsePort(fresh);
            err << "lumidrop-cli: the port is now " << Utf8(settings.com) << " at "
                << (fresh.highSpeed ? "115200" : "9600") << " baud\n"
                << std::flush;
            session.StopRun();
            link_close();
            connected = false;
            saidAbsent = false;
        }
        if (driver)
            driver->ReadAgain();
        session.ReadShowAgain();
        notifier.Ready(connected ? SceneStatus(session.State()) : WaitingStatus());
    }

    // SessionFrontEnd: nobody is there to ask, and what happens is said on
    // standard error.
    bool TakeOutsideChange() override { return true; }
    void Reloaded(const ScenarioReadResult&, const ScenarioFindings& findings) override
    {
        PrintFirstFindings(file, findings, err);
        err << "lumidrop-cli: " << file << ": read again\n" << std::flush;
    }
    void ReloadRefused(const wxString&, const ScenarioReadResult& read) override
    {
        TellRead(file, read, err, true);
    }
    void ActiveSceneGone(int number) override
    {
        err << "lumidrop-cli: " << file << ": scene " << number
            << " is gone from the file read again; the run stopped"
            << (driver ? ", and the schedule's entry starts again" : "") << "\n"
            << std::flush;
        // A schedule goes on: its entry is made to run again (or waits for
        // its show to have the scene).
        if (driver)
            driver->RunStopped();
        else
            sceneGone = true;
    }

    // "idle until Entry1 at Fri 2027-12-24 18:00 CET".
    std::string IdleStatus() const
    {
        const ScheduleState& state = session.State().schedule;
        std::string status = "idle, nothing is sent";
        if (state.nextAt >= 0)
            status += ", until " + Utf8(state.next) + " at " + LocalTimeText(zone, state.nextAt);
        return status;
    }

    // ScheduleTeller: each change of what runs and each reading of the
    // schedule again, on standard error.
    void ScheduleChanged(const std::string& line) override
    {
        err << ClockTime() << " " << line << "\n" << std::flush;
        driverTried = true;
    }
    void ScheduleShowFailed(const std::string& what) override
    {
        err << "lumidrop-cli: " << what << "\n" << std::flush;
    }
    void ScheduleReadAgain(const ScheduleReadResult& read, const ScenarioFindings& findings,
                           bool taken) override
    {
        const std::string& scheduleFile = FileNameBytes(session.State().schedule.file);
        if (read.outcome == ScheduleRead::UNREADABLE) {
            err << "lumidrop-cli: " << scheduleFile << ": cannot be read: " << read.reason
                << "; the schedule stays as it was\n"
                << std::flush;
            return;
        }
        PrintScheduleFindings(scheduleFile, findings, err);
        err << "lumidrop-cli: " << scheduleFile
            << (taken ? ": read again" : ": cannot be used; the schedule stays as it was") << "\n"
            << std::flush;
    }

    // SessionObserver: a line for each scene that becomes active, and again
    // when a file read again changed its name or hold. Until the port has
    // taken the run, the loop says the first line itself once it has. A run
    // that a command starts (also one stopped and started again before the
    // loop looked) counts its hold from its start, and says its scene even
    // when it is the last one said; so does a scene a command moves to, so
    // that players cued at one time keep step on the holds that follow.
    void SessionChanged(const SessionState& state) override
    {
        // The show's messages name the show the schedule loaded.
        if (driver)
            file = FileNameBytes(state.file);
        const bool moved = state.running && wasRunning && state.active != activeSeen;
        activeSeen = state.active;
        if (!connected)
            return;
        if (!state.running && wasRunning)
            stoppedSinceLook = true;
        const bool started = state.running && (!wasRunning || stoppedSinceLook);
        if (started || moved) {
            wasRunning = true;
            stoppedSinceLook = false;
            if (waiting)
                waiting->EndWait();
        }
        SayScene(state, started);
    }

    // `scene 3 "Finale" hold 5.0 s`, for the active scene.
    static std::string SceneStatus(const SessionState& state)
    {
        if (state.active < 0 || state.active >= static_cast<int>(state.scenes.size()))
            return "running";
        const SceneSummary& scene = state.scenes[state.active];
        std::string line = "scene " + std::to_string(scene.number) + " \"" + Utf8(scene.name) +
                           "\" hold " + HoldText(scene.hold) + " s";
        // The entry of the schedule that started the show.
        if (!state.schedule.file.empty())
            line += " (" + Utf8(state.schedule.current) + ")";
        return line;
    }

    // One line per scene change: `12:04:31 scene 3 "Finale" hold 5.0 s`.
    void SayScene(const SessionState& state, bool again)
    {
        if (!state.running || state.active < 0 ||
            state.active >= static_cast<int>(state.scenes.size()))
            return;
        const std::string line = SceneStatus(state);
        if (line == lastLine && !again)
            return;
        lastLine = line;
        err << ClockTime() << " " << line << "\n" << std::flush;
        notifier.Ready(line);
    }

    std::string file;
    PortOptions options;
    std::ostream& err;
    Settings settings;
    ToolReporter reporter{err};
    ShowSession session;
    TickSchedule schedule{ShowSession::TICK_MS, ToolClockNanoseconds};
    std::string lastLine;
    bool connected = false;
    // The run went on at the last look, and stopped since then (to start
    // again, maybe, before the loop looks).
    bool wasRunning = false;
    bool stoppedSinceLook = false;
    // The active scene the observer was last told of.
    int activeSeen = -1;
    ToolLoop* waiting = nullptr;
    bool saidAbsent = false;
    bool sceneGone = false;
    int64_t nextReminderNs = 0;
    ServiceNotifier notifier;
    std::unique_ptr<ScheduleDriver> driver;
    TimeZone zone = TimeZone::Utc();
    // The driver made a change in this turn.
    bool driverTried = false;
    // Taken when the run starts; the terminal gets its settings back when
    // the loop goes, however the run ended.
    std::optional<TerminalKeys> keys;
    std::optional<RemoteRole> pairFor;
    std::optional<MqttPlayerOptions> mqttOptions;
    // Last, so that they go first: no command comes in while the rest goes.
    RemoteControl remote{session};
    MqttPlayer mqtt{session};
};

} // namespace

RemoteSettings RemoteSettingsWith(RemoteSettings settings, const RemoteOptions& options)
{
    if (options.oscPort >= 0)
        settings.oscPort = options.oscPort;
    if (options.bindGiven)
        settings.oscBind = wxString::FromUTF8(options.oscBind);
    if (options.allowGiven)
        settings.oscAllow = wxString::FromUTF8(options.oscAllow);
    if (options.httpPort >= 0)
        settings.httpPort = options.httpPort;
    if (options.httpBindGiven)
        settings.httpBind = wxString::FromUTF8(options.httpBind);
    return settings;
}

namespace {

// The port, and the remote settings with the options over them; false (and
// why on err) when they cannot be used: settings that would open the show
// to the network unchecked stop it before it starts.
bool PortAndRemote(const PortOptions& options, const RemoteOptions& remoteOptions,
                   std::ostream& err, BoardPort& port, RemoteSettings& remote)
{
    RemoteSettings fromFile;
    if (!ResolvePort(options, port, err, &fromFile))
        return false;
    remote = RemoteSettingsWith(fromFile, remoteOptions);
    if (remote.oscPort != 0) {
        OscServerOptions checked;
        std::string error;
        if (!OscOptionsFrom(remote.oscPort, remote.oscBind.utf8_string(),
                            remote.oscAllow.utf8_string(), checked, error)) {
            err << "lumidrop-cli: " << error << "\n";
            return false;
        }
    }
    return CheckPhoneRemote(remote, err);
}

// The MQTT player the settings and options ask for, if any; false (and why
// on err) when its settings cannot be used.
bool MqttAtStart(ShowLoop& loop, const RemoteSettings& remote, const RemoteOptions& remoteOptions,
                 std::ostream& err)
{
    MqttPlayerOptions mqtt;
    bool mqttOn = false;
    if (!MqttPlayerOptionsFor(MqttSettingsWith(remote, remoteOptions.mqtt), mqtt, mqttOn, err))
        return false;
    if (mqttOn)
        loop.UseMqtt(mqtt);
    return true;
}

void PairAtStart(ShowLoop& loop, const RemoteOptions& remoteOptions)
{
    if (!remoteOptions.pair)
        return;
    RemoteRole role = RemoteRole::OPERATOR;
    ParseRemoteRole(remoteOptions.pairRole, role);
    loop.PairAtStart(role);
}

} // namespace

int RunShowLoop(const std::string& file, const SceneChoice& from, const PortOptions& options,
                const RemoteOptions& remoteOptions, std::ostream& err)
{
    BoardPort port;
    RemoteSettings remote;
    if (!PortAndRemote(options, remoteOptions, err, port, remote))
        return EXIT_UNUSABLE;
    ShowLoop loop(file, options, port, remote, err);
    if (!MqttAtStart(loop, remote, remoteOptions, err))
        return EXIT_UNUSABLE;
    PairAtStart(loop, remoteOptions);
    if (!loop.Load())
        return EXIT_UNUSABLE;
    std::size_t first = 0;
    if (!FindChosenScene(loop.Scenes(), from, first, err))
        return EXIT_UNUSABLE;
    // SIGHUP reads the show and the settings again, as a daemon does.
    if (!CatchStopSignals(HangUp::RELOADS)) {
        err << "lumidrop-cli: cannot catch the stop signals\n";
        return EXIT_UNUSABLE;
    }
    return loop.Run(static_cast<int>(first));
}

int RunScheduleLoop(const std::string& scheduleFile, const PortOptions& options,
                    const RemoteOptions& remoteOptions, std::ostream& err)
{
    BoardPort port;
    RemoteSettings remote;
    if (!PortAndRemote(options, remoteOptions, err, port, remote))
        return EXIT_UNUSABLE;
    ShowLoop loop(std::string(), options, port, remote, err);
    if (!MqttAtStart(loop, remote, remoteOptions, err))
        return EXIT_UNUSABLE;
    PairAtStart(loop, remoteOptions);
    if (!loop.LoadSchedule(scheduleFile))
        return EXIT_UNUSABLE;
    // SIGHUP reads the schedule, its show and the settings again.
    if (!CatchStopSignals(HangUp::RELOADS)) {
        err << "lumidrop-cli: cannot catch the stop signals\n";
        return EXIT_UNUSABLE;
    }
    return loop.Run(0);
}
