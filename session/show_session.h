#pragma once

// One show being worked on, for every front end: the show, the scene the
// person looks at, the run (active scene, running, paused, the hold, the
// keep-alive and the inputs), automatic transfer, the board operations and
// the 100 ms tick with the check for a change of the file by another program.
// A run is driven only through RunCommands and seen only through the
// SessionState its observers get.
//
// Everything here runs on the session's thread (the window's event loop, the
// tool's own loop); only Post may be called from any thread.
#include "board/board_operations.h"
#include "board/scene_encoding.h"
#include "scenario/recovery_store.h"
#include "scenario/reporter.h"
#include "scenario/show.h"
#include "session/run_command.h"
#include "session/session_front_end.h"
#include "session/session_state.h"
#include "session/settings.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class LiveBoards;
class ShowRecovery;

class ShowSession : private ShowView
{
public:
    static constexpr int TICK_MS = 100;
    // Commands posted and not yet served; one more is refused.
    static constexpr std::size_t POSTED_LIMIT = 64;
    // How long a changed file must stay as it is before it is taken.
    static constexpr int SETTLE_MS = 1000;

    struct Options
    {
        // Ticks from one look at the show's file to the next.
        int fileCheckTicks = 50;
        // A change is taken without a question even when no run is going,
        // once it settled, as during a run.
        bool reloadWithoutAsking = false;
        // The findings of a file read again go to the front end.
        bool collectFindings = false;
    };

    using Reply = std::function<void(const CommandResult&)>;

    // The port and its speed are those of `settings` when a command starts;
    // the settings outlive the session.
    ShowSession(Reporter& reporter, SessionFrontEnd& frontEnd, Settings& settings,
                const Options& options);
    ShowSession(Reporter& reporter, SessionFrontEnd& frontEnd, Settings& settings)
        : ShowSession(reporter, frontEnd, settings, Options())
    {
    }
    ~ShowSession() override;
    ShowSession(const ShowSession&) = delete;
    ShowSession& operator=(const ShowSession&) = delete;

    // The program's settings, which the front end shows and changes.
    Settings& ProgramSettings() { return settings; }
    ::Show& Show() { return show; }
    const ::Show& Show() const { return show; }
    const Scenario& Scenes() const { return show.scenario; }
    BoardOperations& Board() { return board; }

    // --- Commands -----------------------------------------------------------
    CommandResult Apply(const RunCommand& command);
    // From any thread: the command waits for the session's next turn
    // (ServePosted), where it runs as Apply runs it, and `reply` gets the
    // result on the session's thread. A command that finds POSTED_LIMIT
    // others waiting is refused at once, on the caller's thread.
    void Post(const RunCommand& command, Reply reply);
    // Wakes the session's loop after a Post, from the posting thread; the
    // loop then calls ServePosted.
    void SetWaker(std::function<void()> wake);
    // The session's turn: the commands posted so far, in order. A command
    // that comes while Program, Erase or Reset holds the line, while another
    // command is under way or while the front end waits for an answer is
    // refused as busy.
    void ServePosted();

    // --- The operations behind the window's handlers ------------------------
    // Ends a run or an automatic-transfer session.
    void StopRun();
    // With automatic transfer on: ends a run and sends the scene (-1: the
    // selected one), which becomes the active one.
    bool AutoTransmit(int scene);
    // Sends a scene (-1: the selected one) while a scene is active.
    bool TransmitScene(int scene, bool quiet);
    bool AutoTransferOn() const { return autoTransfer; }
    // The toggle set without sending anything, as the window's start sets
    // it from the settings.
    void SetAutoTransfer(bool on);

    // The scene the person looks at; the window's notebook follows it, and
    // tells it when the person turns to another page. A position that names
    // no scene stands for none.
    int Selected() const { return selected; }
    void Select(int position);

    // Program, Erase or Reset holds the line for the lifetime of the scope:
    // the tick sends nothing and posted commands are refused as busy.
    class BoardCommandScope
    {
    public:
        BoardCommandScope(ShowSession& session, const wxString& what);
        ~BoardCommandScope();
        BoardCommandScope(const BoardCommandScope&) = delete;
        BoardCommandScope& operator=(const BoardCommandScope&) = delete;

    private:
        ShowSession& session;
    };
    bool BoardCommandRunning() const { return !boardCommand.empty(); }

    // --- The tick -------------------------------------------------------------
    // One tick of 100 ms: the keep-alive byte, the look at the show's file,
    // the recovery copy and the run's step.
    void Tick();

    // --- The show's file ------------------------------------------------------
    // Reads path into the show (the views rebuild what they show); the
    // selection goes to the first scene. With keepOnEmpty an empty file is
    // not taken.
    ScenarioReadResult Load(const wxString& path, bool keepOnEmpty = false,
                            ScenarioFindings* findings = nullptr);

    // Reads the show's file again now, changed or not, as a daemon's reload
    // asks: the same rule as for a change by another program follows (the
    // hold goes on; the active scene goes out again when its bytes changed).
    void ReadShowAgain();

    // --- State ----------------------------------------------------------------
    SessionState State() const;
    // What the schedule that drives the session runs now and next (its
    // driver tells it), published with the rest.
    void SetScheduleState(const ScheduleState& state);
    void AddObserver(SessionObserver& observer);
    void RemoveObserver(SessionObserver& observer);

    // --- Around the show --------------------------------------------------------
    // Recovery copies of unsaved changes are kept in `store` from now on.
    void KeepRecoveryCopies(RecoveryStore store);
    ShowRecovery* Recovery() { return recovery.get(); }
    // Told of every scene that went out whole.
    void SetLiveBoards(LiveBoards* boards) { live = boards; }

private:
    // What the board operations tell: the scene programming reached, a
    // scene sent, a port that failed.
    class BoardListener final : public BoardView
    {
    public:
        explicit BoardListener(ShowSession& owner) : session(owner) { }
        void ShowScene(int position) override;
        void SceneSent(const Scenario& scenario, int position) override;
        bool PortFailed(bool transmission) override;

    private:
        ShowSession& session;
    };

    // Records the last status text or message before the front end's
    // reporter shows it.
    class Telling final : public Reporter
    {
    public:
        Telling(ShowSession& owner, Reporter& to) : session(owner), shown(to) { }
        void Status(const wxString& text) override;
        void Busy(bool busy) override { shown.Busy(busy); }
        void Message(const wxString& message, const wxString& caption, Severity severity) override;
        bool Ask(const wxString& question, const wxString& caption) override
        {
            return shown.Ask(question, caption);
        }

    private:
        ShowSession& session;
        Reporter& shown;
    };

    struct Posted
    {
        RunCommand command;
        Reply reply;
    };

    // ShowView: a change of the show ends a run, and so does every edit,
    // undo and redo, also one that brings the show back to its file.
    void ShowChanged() override;
    void Edited() override { StopRun(); }

    int SceneCount() const { return static_cast<int>(show.scenario.scenes.size()); }
    CommandResult Run(const RunCommand& command);
    CommandResult StartRun(int scene);
    CommandResult Step(int direction);
    CommandResult GoTo(int scene);
    CommandResult SendScene(int scene);
    CommandResult InputBecameActive(int line);
    // Sends a scene (-1: the selected one) while a scene is active; tells
    // nobody yet.
    bool Transmit(int scene, bool quiet);
    // Why a transmission that was not done did not go.
    CommandResult NotSent() const;
    // Makes a scene of a run active: selects it and sends it.
    void MoveTo(int target);
    // The function of input `line` on the run.
    void InputActive(int line);
    void SetCountdown(const wxString& text, long long tenths);
    // Why a posted command cannot run now; empty when it can.
    wxString BusyReason() const;

    void KeepAliveTick();
    void RunTick();
    void CheckOutsideChange();
    // The file was found changed: read again when its bytes differ (or,
    // `asked`, at once).
    void TakeChange(bool running, bool asked);
    // After a read of the file during a run: the hold goes on; the active
    // scene goes out again when its bytes changed, and a scene that is gone
    // ends the run.
    void RunGoesOnAfterReload(int active, const BoardWrites& sentBefore);

    // Tells the observers the state when it changed since they were last
    // told.
    void Publish();
    bool PublishedBesideScenesIsCurrent() const;
    bool PublishedScenesAreCurrent() const;
    SessionState StateBesideScenes() const;
    int SelectedScene() const;
    LinkState Link() const;

    ::Show show;
    Telling telling;
    SessionFrontEnd& frontEnd;
    Settings& settings;
    Options options;
    BoardListener boardView{*this};
    BoardOperations board;
    std::unique_ptr<ShowRecovery> recovery;
    LiveBoards* live = nullptr;

    // The run.
    int selected = 0;
    int activeScene = -1;
    bool running = false;
    bool paused = false;
    double holdElapsed = 0.0;
    int keepAliveTicks = 0;
    unsigned char inputState = 0x0F;
    bool autoTransfer = false;
    wxString countdown;
    long long remainingTenths = -1;
    bool linkFailed = false;
    wxString lastMessage;
    ScheduleState scheduleState;

    // The look at the show's file: ticks since the last one, and the
    // session's time in ticks, which the settling of a change is measured in.
    int fileCheckTicks = 0;
    long long ticks = 0;

    // What holds the line ("Programming"), empty when nothing does.
    wxString boardCommand;
    // Commands applied now, one inside another (a dialog they opened).
    int applying = 0;

    std::mutex postedMutex;
    std::deque<Posted> posted;
    std::mutex wakerMutex;
    std::function<void()> waker;

    std::vector<SessionObserver*> observers;
    SessionState published;
    // Counts the states published, so that an observer that caused a newer
    // one is not followed by the older one.
    unsigned long publications = 0;
};
