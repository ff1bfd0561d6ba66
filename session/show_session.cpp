/*
 * Carries out run commands on one show and reports the outcome to observers. A command comes in
 * through Apply directly, or from another thread through Post and then ServePosted, and Run hands
 * it to the operation for its kind. The operations change the shared selection, active scene and
 * run flags, send scenes through the board operations and end in Publish, which tells observers
 * only about a state that differs from the last one told. Observers and the front end may call
 * back into the session while they are told, so the operations look at the flags again after a
 * selection. Two mutexes guard the posted queue and the waker; the other state has no lock and
 * belongs to the session's thread.
 */
#include "session/show_session.h"

#include "board/live_boards.h"
#include "link/link.h"
#include "scenario/show_recovery.h"

#include <algorithm>
#include <optional>
#include <ctime>
#include <utility>

#include <wx/filename.h>

namespace {

const char* const BUSY_DIALOG = "The program waits for an answer in a dialog.";
const char* const BUSY_COMMAND = "Another command is under way.";
const char* const NO_SHOW = "The show has no scenes.";
const char* const NOT_RUNNING = "No run is going.";
const char* const UNTITLED =
    "The show has no file name yet: save it at the computer before running it.";
const char* const NOT_SAVED = "The unsaved changes of the show could not be saved.";
const char* const NO_PORT = "No port is set in the settings.";
const char* const PORT_FAILED = "The port could not be opened.";
const char* const LINK_LOST = "The port stopped taking bytes.";
const char* const QUEUE_FULL = "Too many commands are waiting; this one was not taken.";
const char* const ENDED = "The show was closed before the command's turn came.";

// Scene numbers are zero-based in the code and one-based in texts: scene 5 of a show with 3 gives
// "There is no scene 6: the show has scenes 1 to 3."
wxString NoSuchScene(int scene, int count)
{
    if (count == 0)
        return NO_SHOW;
    return wxString::Format("There is no scene %d: the show has scenes 1 to %d.", scene + 1, count);
}

} // namespace

const char* ResultCodeName(ResultCode code)
{
    // There is no default label, so a compiler that checks enum switches can point out a code
    // added without a name; a value outside the cases falls through to "unknown".
    switch (code) {
    case ResultCode::DONE:
        return "done";
    case ResultCode::NO_SHOW:
        return "no_show";
    case ResultCode::NO_SUCH_SCENE:
        return "no_such_scene";
    case ResultCode::NO_SUCH_INPUT:
        return "no_such_input";
    case ResultCode::NOT_RUNNING:
        return "not_running";
    case ResultCode::BUSY:
        return "busy";
    case ResultCode::UNTITLED:
        return "untitled";
    case ResultCode::NOT_SAVED:
        return "not_saved";
    case ResultCode::NO_PORT:
        return "no_port";
    case ResultCode::PORT_FAILED:
        return "port_failed";
    case ResultCode::LINK_LOST:
        return "link_lost";
    case ResultCode::QUEUE_FULL:
        return "queue_full";
    case ResultCode::ENDED:
        return "ended";
    }
    return "unknown";
}

// Publish does not use this operator but compares field by field with the live values, so a new
// member needs a place in those checks as well.
bool SessionState::operator==(const SessionState& other) const
{
    return file == other.file && title == other.title && modified == other.modified &&
           scenes == other.scenes && selected == other.selected && active == other.active &&
           running == other.running && paused == other.paused &&
           remainingTenths == other.remainingTenths && countdown == other.countdown &&
           autoTransfer == other.autoTransfer && inputLines == other.inputLines &&
           link == other.link && port == other.port && lastMessage == other.lastMessage &&
           schedule == other.schedule;
}

// The board gets a function instead of a port, so a port changed in the settings is picked up
// without building the session again.
ShowSession::ShowSession(Reporter& reporter, SessionFrontEnd& front, Settings& programSettings,
                         const Options& sessionOptions)
    : telling(*this, reporter), frontEnd(front), settings(programSettings), options(sessionOptions),
      board(telling, boardView, [this] { return SettingsPort(settings); })
{
    // From here on changes of the show arrive at ShowChanged and Edited. The state taken next is
    // the base that the first Publish compares with.
    show.AddView(*this);
    published = State();
}

// Commands still waiting get an answer too, so nobody who posted one waits for a reply forever.
// The queue is emptied under the lock but answered outside it: a reply that posted again would
// otherwise lock the same non-recursive mutex twice.
ShowSession::~ShowSession()
{
    std::deque<Posted> left;
    {
        std::lock_guard<std::mutex> lock(postedMutex);
        left.swap(posted);
    }
    for (Posted& command : left)
        command.reply(CommandResult::Refused(ResultCode::ENDED, ENDED));
}

// --- Reports -----------------------------------------------------------------

void ShowSession::Telling::Status(const wxString& text)
{
    session.lastMessage = text;
    shown.Status(text);
    session.Publish();
}

void ShowSession::Telling::Message(const wxString& message, const wxString& caption,
                                   Severity severity)
{
    // The text is published before it is shown, so observers have it even while the front end's
    // Message has not yet returned.
    session.lastMessage = message;
    session.Publish();
    shown.Message(message, caption, severity);
}

void ShowSession::BoardListener::ShowScene(int position)
{
    session.Select(position);
}

void ShowSession::BoardListener::SceneSent(const Scenario& scenario, int position)
{
    // No live boards are set until SetLiveBoards is called. The position must name a scene of the
    // scenario, as it is used as an index unchecked.
    if (session.live)
        session.live->SceneSent(position, scenario.scenes[static_cast<std::size_t>(position)].name,
                                std::time(nullptr));
}

bool ShowSession::BoardListener::PortFailed(bool transmission)
{
    // Whatever used the port has ended: a run would otherwise fail again at
    // its next step, and a message per step is no use to anybody.
    session.linkFailed = true;
    // linkFailed is set before this because StopRun publishes: observers then learn of the failed
    // link together with the end of the run.
    session.StopRun();
    // The answer is true only when this failure switched automatic transfer off; with the toggle
    // already off, or a failure outside a transmission, it is false.
    const bool wentOff = transmission && session.autoTransfer;
    if (wentOff)
        session.autoTransfer = false;
    session.Publish();
    return wentOff;
}

// --- State ---------------------------------------------------------------------

namespace {

// Nothing is returned when the scene has no rows or its first row has an empty colour cell. State
// and PublishedScenesAreCurrent both use this, so a summary and its later check follow the same
// rule.
std::optional<Rgb> FirstColour(const Scenario& scenario, const Scene& scene)
{
    if (scene.rows.empty() || scene.rows[0].cells[COLUMN_COLOUR].empty())
        return std::nullopt;
    return scenario.Background(scene.rows[0]);
}

} // namespace

// Builds the whole state with a fresh summary for each scene. Publish takes this way only when the
// scenes differ from those last told.
SessionState ShowSession::State() const
{
    SessionState state = StateBesideScenes();
    state.scenes.reserve(show.scenario.scenes.size());
    for (int position = 0; position < SceneCount(); ++position) {
        const Scene& scene = show.scenario.scenes[position];
        SceneSummary summary;
        summary.number = position + 1;
        summary.name = scene.name;
        summary.hold = scene.hold;
        summary.firstColour = FirstColour(show.scenario, scene);
        state.scenes.push_back(std::move(summary));
    }
    return state;
}

// A field filled in here must also be compared in PublishedBesideScenesIsCurrent, or a change of
// that field alone reaches no observer. The title needs no comparison, since it follows from the
// file.
SessionState ShowSession::StateBesideScenes() const
{
    SessionState state;
    state.file = show.File();
    state.title =
        state.file.empty() ? wxString("[Untitled]") : wxFileName(state.file).GetFullName();
    state.modified = show.IsModified();
    state.selected = SelectedScene();
    state.active = activeScene;
    state.running = running;
    state.paused = paused;
    state.remainingTenths = remainingTenths;
    state.countdown = countdown;
    state.autoTransfer = autoTransfer;
    state.inputLines = inputState;
    state.link = Link();
    state.port = settings.com;
    state.lastMessage = lastMessage;
    state.schedule = scheduleState;
    return state;
}

// The session keeps a bare pointer, so an observer must be removed before it is destroyed. Adding
// it tells it nothing yet; State gives the current values.
void ShowSession::AddObserver(SessionObserver& observer)
{
    observers.push_back(&observer);
}

void ShowSession::RemoveObserver(SessionObserver& observer)
{
    observers.erase(std::remove(observers.begin(), observers.end(), &observer), observers.end());
}

// The stored selection may lie outside the show, for instance 4 after the show shrank to 3 scenes;
// observers then see -1.
int ShowSession::SelectedScene() const
{
    return selected >= 0 && selected < SceneCount() ? selected : -1;
}

LinkState ShowSession::Link() const
{
    // An open link wins over an earlier failure, which shows only while the port is closed.
    return link_isopen() ? LinkState::OPEN : linkFailed ? LinkState::FAILED : LinkState::CLOSED;
}

bool ShowSession::PublishedBesideScenesIsCurrent() const
{
    const SessionState& told = published;
    return told.file == show.File() && told.modified == show.IsModified() &&
           told.selected == SelectedScene() && told.active == activeScene &&
           told.running == running && told.paused == paused &&
           told.remainingTenths == remainingTenths && told.countdown == countdown &&
           told.autoTransfer == autoTransfer && told.inputLines == inputState &&
           told.link == Link() && told.port == settings.com && told.lastMessage == lastMessage &&
           told.schedule == scheduleState;
}

bool ShowSession::PublishedScenesAreCurrent() const
{
    const SessionState& told = published;
    const std::vector<Scene>& scenes = show.scenario.scenes;
    // The sizes are compared first because the loop indexes both lists with the same position.
    if (told.scenes.size() != scenes.size())
        return false;
    for (std::size_t position = 0; position < scenes.size(); ++position) {
        const SceneSummary& summary = told.scenes[position];
        if (summary.name != scenes[position].name || summary.hold != scenes[position].hold ||
            summary.firstColour != FirstColour(show.scenario, scenes[position]))
            return false;
    }
    return true;
}

// Tells every observer the state, unless nothing changed. An observer may change the session and
// so enter this method again; the inner call then tells the newer state and the outer one stops.
void ShowSession::Publish()
{
    if (link_isopen())
        linkFailed = false;
    // Compared where the values live, so that a state that did not change
    // (most ticks, most edits) costs no copy, and scenes that stayed as they
    // were are not copied again: an edit waits for this before its scene
    // goes out.
    const bool scenesCurrent = PublishedScenesAreCurrent();
    if (scenesCurrent && PublishedBesideScenesIsCurrent())
        return;
    if (scenesCurrent) {
        SessionState state = StateBesideScenes();
        // The summaries are moved out of the old state only after the rest has been built, and
        // published is replaced right after, so it is never told without its scenes.
        state.scenes = std::move(published.scenes);
        published = std::move(state);
    } else {
        published = State();
    }
    const unsigned long publication = ++publications;
    // A copy of the list: an observer may come or go while it is told.
    const std::vector<SessionObserver*> told = observers;
    // The loop runs over the copy, but each pointer is looked up in the live list before use,
    // since an earlier observer may have removed and destroyed it. One added meanwhile waits for
    // the next publication.
    for (SessionObserver* observer : told) {
        if (std::find(observers.begin(), observers.end(), observer) == observers.end())
            continue;
        observer->SessionChanged(published);
        // What the observer did changed the state again, and everybody has
        // been told the newer one.
        if (publications != publication)
            return;
    }
}

void ShowSession::ShowChanged()
{
    // A notice that leaves the show unmodified does not end the run. When StopRun has already
    // published, the Publish below finds nothing new and returns.
    if (show.IsModified())
        StopRun();
    Publish();
}

// --- Around the show ---------------------------------------------------------------

void ShowSession::KeepRecoveryCopies(RecoveryStore store)
{
    recovery = std::make_unique<ShowRecovery>(show, std::move(store));
}

ScenarioReadResult ShowSession::Load(const wxString& path, bool keepOnEmpty,
                                     ScenarioFindings* findings)
{
    const ScenarioReadResult read = show.Load(path, keepOnEmpty, findings);
    // A failed read keeps the selection, but the state is published either way, since messages or
    // the show may have changed.
    if (read)
        selected = 0;
    Publish();
    return read;
}

// --- Selection and automatic transfer ------------------------------------------------

void ShowSession::Select(int position)
{
    // The position is stored unchecked; SelectedScene and Transmit deal with one out of range.
    // Publish may run observers that edit the show and end the run, so callers must not rely on
    // flags read before this call.
    selected = position;
    Publish();
}

void ShowSession::SetScheduleState(const ScheduleState& state)
{
    scheduleState = state;
    Publish();
}

void ShowSession::SetAutoTransfer(bool on)
{
    autoTransfer = on;
    Publish();
}

// --- The run ------------------------------------------------------------------------

bool ShowSession::Transmit(int scene, bool quiet)
{
    // Callers set activeScene first; without an active scene nothing is sent.
    if (activeScene < 0)
        return false;
    const int count = SceneCount();
    int position = scene;
    // A selection that names no scene falls back to the first: with 3 scenes and selected at 5,
    // scene 0 goes out. An explicit scene number is passed on as it is.
    if (position == -1)
        position = selected >= 0 && selected < count ? selected : 0;
    return board.SendScene(show.scenario, position, quiet) == SendResult::SENT;
}

bool ShowSession::TransmitScene(int scene, bool quiet)
{
    const bool sent = Transmit(scene, quiet);
    Publish();
    return sent;
}

bool ShowSession::AutoTransmit(int scene)
{
    if (!autoTransfer)
        return false;
    // StopRun comes first because it resets activeScene to -1, which would make Transmit refuse.
    // Afterwards a scene is active while running stays false.
    StopRun();
    activeScene = scene >= 0 ? scene : selected;
    const bool sent = Transmit(scene, true);
    Publish();
    return sent;
}

void ShowSession::StopRun()
{
    // An active scene without a run, as SendScene and AutoTransmit leave it, is ended here too.
    // The check also stops the recursion when an observer calls StopRun from the Publish below.
    if (activeScene < 0)
        return;
    holdElapsed = 0.0;
    activeScene = -1;
    running = false;
    SetCountdown("", -1);
    Publish();
}

void ShowSession::SetCountdown(const wxString& text, long long tenths)
{
    countdown = text;
    remainingTenths = tenths;
}

void ShowSession::MoveTo(int target)
{
    // Set before Select so that observers see the new active scene and the new selection in one
    // state.
    activeScene = target;
    Select(target);
    // -1 sends the scene just selected. If an observer ended the run during Select, activeScene is
    // -1 and nothing goes out.
    if (!Transmit(-1, false))
        StopRun();
    holdElapsed = 0.0;
}

// Works out the reason from the settings and the link as they are now, so it must be called right
// after the failed transmission. A port still open means the bytes were not taken; a closed one
// means it failed.
CommandResult ShowSession::NotSent() const
{
    if (settings.com.empty())
        return CommandResult::Refused(ResultCode::NO_PORT, NO_PORT);
    if (link_isopen())
        return CommandResult::Refused(ResultCode::LINK_LOST, LINK_LOST);
    return CommandResult::Refused(ResultCode::PORT_FAILED, PORT_FAILED);
}

CommandResult ShowSession::StartRun(int scene)
{
    const int count = SceneCount();
    if (count == 0)
        return CommandResult::Refused(ResultCode::NO_SHOW, NO_SHOW);
    // -1 stands for the selected scene, so with 4 scenes the values -1 to 3 are accepted.
    if (scene < -1 || scene >= count)
        return CommandResult::Refused(ResultCode::NO_SUCH_SCENE, NoSuchScene(scene, count));
    if (scene >= 0)
        Select(scene);
    // A run goes from what the file holds: unsaved changes are saved first,
    // as Transfer / run does.
    if (show.IsModified()) {
        if (show.File().empty())
            return CommandResult::Refused(ResultCode::UNTITLED, UNTITLED);
        if (!show.MayWriteOver(show.File(), telling) || !show.Save(show.File(), false, telling))
            return CommandResult::Refused(ResultCode::NOT_SAVED, NOT_SAVED);
    }
    // A run and automatic transfer exclude each other. The refusals above return before this, so
    // they leave the toggle alone.
    autoTransfer = false;
    activeScene = selected;
    if (!Transmit(-1, false))
        return NotSent();
    holdElapsed = 0.0;
    paused = false;
    // Set only after the first scene went out, with the hold at zero and any earlier pause lifted,
    // which StopRun does not do. The status call below then publishes all of it.
    running = true;
    keepAliveTicks = 0;
    telling.Status("Transferred the scene to the serial port");
    return CommandResult::Success();
}

CommandResult ShowSession::Step(int direction)
{
    const int count = SceneCount();
    if (count == 0)
        return CommandResult::Refused(ResultCode::NO_SHOW, NO_SHOW);
    // Adding count keeps the remainder from going negative: with 3 scenes, back from 0 gives (3 +
    // 0 - 1) % 3 = 2, and on from 2 gives 6 % 3 = 0.
    const int target = (count + selected + direction) % count;
    Select(target);
    // Read after Select, which may have ended the run. Without a run only the selection moves and
    // nothing is sent.
    if (running)
        MoveTo(target);
    return CommandResult::Success();
}

CommandResult ShowSession::GoTo(int scene)
{
    const int count = SceneCount();
    if (scene < 0 || scene >= count)
        return CommandResult::Refused(count == 0 ? ResultCode::NO_SHOW : ResultCode::NO_SUCH_SCENE,
                                      NoSuchScene(scene, count));
    if (running) {
        Select(scene);
        // What the view did at the selection may have ended the run (a value
        // typed in a field, taken over as an edit); then the scene goes out
        // as without a run.
        if (running) {
            MoveTo(scene);
            // MoveTo returns nothing, but it stops the run when the scene did not go out, so
            // running tells the outcome.
            return running ? CommandResult::Success() : NotSent();
        }
    }
    return SendScene(scene);
}

CommandResult ShowSession::SendScene(int scene)
{
    const int count = SceneCount();
    if (scene < 0 || scene >= count)
        return CommandResult::Refused(count == 0 ? ResultCode::NO_SHOW : ResultCode::NO_SUCH_SCENE,
                                      NoSuchScene(scene, count));
    StopRun();
    Select(scene);
    // Set after Select, because an edit made by an observer there calls StopRun, which would clear
    // it again. The scene stays active without a run, so no hold is started.
    activeScene = scene;
    if (Transmit(scene, false))
        return CommandResult::Success();
    return NotSent();
}

CommandResult ShowSession::InputBecameActive(int line)
{
    if (line < 0 || line >= INPUT_COUNT)
        return CommandResult::Refused(
            ResultCode::NO_SUCH_INPUT,
            wxString::Format("There is no input %d: the inputs are 1 to %d.", line + 1,
                             INPUT_COUNT));
    if (!running)
        return CommandResult::Refused(ResultCode::NOT_RUNNING, NOT_RUNNING);
    InputActive(line);
    return CommandResult::Success();
}

// Expects a checked line and a run under way, as InputBecameActive ensures. Previous and next
// count from the active scene, not the selected one: with 4 scenes and 0 active, previous gives (4
// + 0 - 1) % 4 = 3.
void ShowSession::InputActive(int line)
{
    const int count = SceneCount();
    const int function = show.scenario.inputFunction[line];
    int target = activeScene;
    if (function == INPUT_PAUSE)
        paused = !paused;
    else if (function == INPUT_PREVIOUS)
        target = (count + activeScene - 1) % count;
    else if (function == INPUT_NEXT)
        target = (activeScene + 1) % count;
    else if (function >= 0 && function < count)
        target = function;
    // Any other code names no scene: the input is only reported.
    if (target != activeScene)
        MoveTo(target);
    telling.Status(wxString::Format("Input %d active", line + 1));
}

CommandResult ShowSession::Apply(const RunCommand& command)
{
    // A counter and not a flag, because a command may be applied inside another; posted commands
    // count as busy until the outermost one is done.
    ++applying;
    const CommandResult result = Run(command);
    --applying;
    // Some commands only set a flag, such as pause and resume, and rely on this call to tell the
    // observers.
    Publish();
    return result;
}

CommandResult ShowSession::Run(const RunCommand& command)
{
    switch (command.kind) {
    case RunCommand::Kind::START:
        return StartRun(command.scene);
    case RunCommand::Kind::STOP:
        StopRun();
        return CommandResult::Success();
    case RunCommand::Kind::NEXT:
        return Step(1);
    case RunCommand::Kind::PREVIOUS:
        return Step(-1);
    case RunCommand::Kind::GO_TO:
        return GoTo(command.scene);
    case RunCommand::Kind::PAUSE:
    case RunCommand::Kind::RESUME:
        if (!running)
            return CommandResult::Refused(ResultCode::NOT_RUNNING, NOT_RUNNING);
        // Sets the state outright, so a repeated pause stays paused, whereas the pause input
        // toggles it.
        paused = command.kind == RunCommand::Kind::PAUSE;
        return CommandResult::Success();
    case RunCommand::Kind::INPUT:
        return InputBecameActive(command.line);
    case RunCommand::Kind::AUTO_TRANSFER:
        // Set before AutoTransmit, which checks it. Switching off makes that call return at once,
        // so the active scene stays as it is.
        autoTransfer = command.on;
        AutoTransmit(-1);
        return CommandResult::Success();
    case RunCommand::Kind::SEND_SCENE:
        return SendScene(command.scene);
    }
    return CommandResult::Success();
}

// --- Posted commands -----------------------------------------------------------------------

void ShowSession::Post(const RunCommand& command, Reply reply)
{
    bool taken = false;
    {
        std::lock_guard<std::mutex> lock(postedMutex);
        if (posted.size() < POSTED_LIMIT) {
            posted.push_back({command, std::move(reply)});
            taken = true;
        }
    }
    // The reply was moved only if the command was taken, so it is still usable here. It is called
    // after the queue's lock is released, so it may post again.
    if (!taken) {
        reply(CommandResult::Refused(ResultCode::QUEUE_FULL, QUEUE_FULL));
        return;
    }
    // The loop is woken to serve it; a loop that is going away waits for
    // the wake-up under way before it goes.
    std::lock_guard<std::mutex> lock(wakerMutex);
    // Runs under wakerMutex, so the waker must neither post nor call SetWaker, which would lock
    // that mutex again on the same thread.
    if (waker)
        waker();
}

void ShowSession::SetWaker(std::function<void()> wake)
{
    std::lock_guard<std::mutex> lock(wakerMutex);
    // An empty function ends the waking; commands posted after that stay queued until ServePosted
    // is called anyway.
    waker = std::move(wake);
}

wxString ShowSession::BusyReason() const
{
    if (BoardCommandRunning())
        return boardCommand;
    if (applying > 0)
        return BUSY_COMMAND;
    if (frontEnd.WaitingForAnswer())
        return BUSY_DIALOG;
    return wxString();
}

void ShowSession::ServePosted()
{
    std::deque<Posted> serving;
    {
        std::lock_guard<std::mutex> lock(postedMutex);
        // Taking the whole queue at once leaves commands posted meanwhile for the next turn. A
        // nested call, as from a dialog's event loop, finds only those newer ones and cannot serve
        // a command twice.
        serving.swap(posted);
    }
    for (Posted& command : serving) {
        // Asked anew for each command, since the one before it or its reply may have changed what
        // the session is waiting for.
        const wxString busy = BusyReason();
        if (!busy.empty()) {
            command.reply(CommandResult::Refused(ResultCode::BUSY, busy));
            continue;
        }
        command.reply(Apply(command.command));
    }
}

ShowSession::BoardCommandScope::BoardCommandScope(ShowSession& owner, const wxString& what)
    : session(owner)
{
    // The text itself marks the line as held, so it must not be empty. Scopes must not overlap
    // either: the end of an inner one clears the text and releases the line for the outer one.
    session.boardCommand = what;
}

ShowSession::BoardCommandScope::~BoardCommandScope()
{
    session.boardCommand.clear();
    // The link may have opened or failed meanwhile.
    session.Publish();
}
