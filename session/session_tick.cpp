// The session's 100 ms tick: the keep-alive byte, the look at the show's file
// for a change by another program, the recovery copy, and the run's hold,
// countdown and auxiliary inputs.
#include "session/show_session.h"

#include "board/scene_encoding.h"
#include "link/link.h"
#include "link/wait.h"
#include "scenario/show_recovery.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int TICKS_PER_KEEP_ALIVE = 10;
constexpr int DEBOUNCE_STEP_MS = 5;
constexpr int DEBOUNCE_STABLE_READINGS = 5;
// Lines that never settle must not freeze the program: after this long the
// last reading counts.
constexpr int DEBOUNCE_LIMIT_MS = 200;

// Times in whole ticks. The elapsed time is a sum of tenths, which floating
// point leaves a hair short (ten of them make 0.9999999999999999); compared
// as rounded ticks every hold ends on its own tick.
long Ticks(double seconds)
{
    return std::lround(seconds * 10.0);
}

// A hold beyond the largest count of ticks (hold=1e18) cannot be counted
// down: it holds until the next command.
bool EndlessHold(double hold)
{
    return !(hold * 10.0 < static_cast<double>(std::numeric_limits<long>::max()));
}

unsigned ReadInputs()
{
    return link_inputs(0, 0) & 0x0F;
}

// Reads on while the lines change; a change counts once it held for
// several readings in a row.
unsigned SettledInputs(unsigned first)
{
    unsigned reference = first;
    int stable = 0;
    for (int waited = 0; stable < DEBOUNCE_STABLE_READINGS && waited < DEBOUNCE_LIMIT_MS;
         waited += DEBOUNCE_STEP_MS) {
        WaitMilliseconds(DEBOUNCE_STEP_MS);
        const unsigned reading = ReadInputs();
        if (reading == reference) {
            ++stable;
        } else {
            reference = reading;
            stable = 0;
        }
    }
    return reference;
}

BoardBytes Flat(const BoardWrites& writes)
{
    BoardBytes bytes;
    for (const BoardBytes& write : writes)
        bytes.insert(bytes.end(), write.begin(), write.end());
    return bytes;
}

} // namespace

void ShowSession::Tick()
{
    // Nothing else goes on the line in the middle of a board command, and
    // nothing changes the scenario it reads; under the command's own
    // message boxes the keep-alive goes on as it does between commands.
    const bool answering = frontEnd.WaitingForAnswer();
    if (BoardCommandRunning() && !answering)
        return;
    ++ticks;
    KeepAliveTick();
    // A handler waits for an answer in the middle of its work: a reload or
    // a scene change now would pull the scenario from under it. Both wait
    // for the first tick after the answer.
    if (answering) {
        fileCheckTicks = std::min(fileCheckTicks + 1, options.fileCheckTicks - 1);
        Publish();
        return;
    }
    if (++fileCheckTicks >= options.fileCheckTicks) {
        fileCheckTicks = 0;
        CheckOutsideChange();
    }
    if (recovery)
        recovery->Tick(telling);
    RunTick();
    Publish();
}

void ShowSession::KeepAliveTick()
{
    if (++keepAliveTicks >= TICKS_PER_KEEP_ALIVE) {
        keepAliveTicks = 0;
        board.KeepAlive(running);
    }
}

void ShowSession::RunTick()
{
    if (!running)
        return;
    const int count = SceneCount();
    if (count == 0 || activeScene >= count) {
        StopRun();
        return;
    }

    if (!paused)
        holdElapsed += 0.1;

    double hold = show.scenario.scenes[activeScene].hold;
    if (hold >= 0.1 && !EndlessHold(hold) && Ticks(hold) <= Ticks(holdElapsed)) {
        MoveTo((activeScene + 1) % count);
        if (!running)
            return;
        SetCountdown("", -1);
    }

    hold = show.scenario.scenes[activeScene].hold;
    if (hold >= 0.1 && EndlessHold(hold)) {
        // The remaining time is the hold itself, to the precision it has.
        SetCountdown(wxString::Format("%.1f", hold), std::numeric_limits<long long>::max());
    } else if (hold >= 0.1) {
        const long remainingTicks = Ticks(hold) - Ticks(holdElapsed);
        if (remainingTicks % 10 == 0 || remainingTicks % 10 == 5)
            SetCountdown(wxString::Format("%.1f", remainingTicks / 10.0), remainingTicks);
    }

    unsigned lines = ReadInputs();
    if (lines != inputState)
        lines = SettledInputs(lines);
    if (lines == inputState)
        return;
    const unsigned changed = lines ^ inputState;
    inputState = static_cast<unsigned char>(lines);
    for (int input = 0; input < INPUT_COUNT && running; ++input) {
        if ((changed & (1u << input)) && !(lines & (1u << input)))
            InputActive(input);
    }
}

void ShowSession::CheckOutsideChange()
{
    // A running show, and a tool's, takes only a version that held still;
    // the window asks at once about a change while nothing runs. Either is
    // reported once: ticks go on while the question is open.
    const bool settle = running || options.reloadWithoutAsking;
    const bool changed = settle ? show.monitor.ChangedAndSettled(ticks * TICK_MS, SETTLE_MS)
                                : show.monitor.Changed();
    if (changed)
        TakeChange(running, false);
}

void ShowSession::ReadShowAgain()
{
    TakeChange(running, true);
}

void ShowSession::TakeChange(bool wasRunning, bool asked)
{
    // Touched, or written again as it was: nothing to read, and the run goes
    // on as it was.
    if (!asked && show.monitor.ChangedToTheSameBytes()) {
        show.monitor.Refuse();
        return;
    }
    if (!asked && !wasRunning && !options.reloadWithoutAsking && !frontEnd.TakeOutsideChange())
        return;
    const wxString file = show.File();
    const int active = running ? activeScene : -1;
    BoardWrites sentBefore;
    if (active >= 0 && active < SceneCount())
        sentBefore = SceneTransmission(show.scenario, show.scenario.scenes[active]);
    ScenarioFindings findings;
    const ScenarioReadResult read =
        show.Load(show.File(), running, options.collectFindings ? &findings : nullptr);
    if (!read) {
        // This version was refused once; a later change is noticed again.
        if (!asked)
            show.monitor.Refuse();
        frontEnd.ReloadRefused(file, read);
        Publish();
        return;
    }
    frontEnd.Reloaded(read, findings);
    if (active >= 0)
        RunGoesOnAfterReload(active, sentBefore);
    else if (selected >= SceneCount())
        // The scene to start from (a tool's, while its port is away) is
        // gone: the last one there is stands for it.
        selected = SceneCount() - 1;
    Publish();
}

void ShowSession::RunGoesOnAfterReload(int active, const BoardWrites& sentBefore)
{
    if (!running)
        return;
    if (active >= SceneCount()) {
        StopRun();
        telling.Status(wxString::Format(
            "Scene %d is gone from the file read again; the run stopped", active + 1));
        frontEnd.ActiveSceneGone(active + 1);
        return;
    }
    // The page shows what the boards show; the hold goes on where it was.
    Select(active);
    if (!running)
        return;
    const BoardWrites sentNow = SceneTransmission(show.scenario, show.scenario.scenes[active]);
    if (Flat(sentNow) != Flat(sentBefore) && !Transmit(active, false))
        StopRun();
}
