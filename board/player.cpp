#include "board/player.h"

#include "link/link.h"
#include "link/wait.h"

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

int SceneCount(const Scenario& scenario)
{
    return static_cast<int>(scenario.scenes.size());
}

} // namespace

bool Player::Transmit(const Scenario& scenario, int scene, bool quiet)
{
    if (activeScene < 0)
        return false;
    return board.SendScene(scenario, scene, quiet) == SendResult::SENT;
}

bool Player::AutoTransmit(const Scenario& scenario, int scene)
{
    if (!view.IsAutoTransferOn())
        return false;
    Stop();
    activeScene = scene >= 0 ? scene : view.ShownScene();
    return Transmit(scenario, scene, true);
}

bool Player::Start(const Scenario& scenario)
{
    view.SetAutoTransfer(false);
    activeScene = view.ShownScene();
    if (!Transmit(scenario, -1, false))
        return false;
    reporter.Status("Transferred the scene to the serial port");
    holdElapsed = 0.0;
    paused = false;
    running = true;
    keepAliveTicks = 0;
    view.ShowRunning(true);
    return true;
}

void Player::Stop()
{
    if (activeScene < 0)
        return;
    holdElapsed = 0.0;
    activeScene = -1;
    running = false;
    view.ShowRunning(false);
    view.ShowCountdown("");
}

void Player::MoveTo(const Scenario& scenario, int target)
{
    activeScene = target;
    view.ShowScene(target);
    if (!Transmit(scenario, -1, false))
        Stop();
    holdElapsed = 0.0;
}

void Player::Step(const Scenario& scenario, int direction)
{
    const int count = SceneCount(scenario);
    const int current = view.ShownScene();
    const int target = (count + current + direction) % count;
    view.ShowScene(target);
    if (running)
        MoveTo(scenario, target);
}

void Player::Tick(const Scenario& scenario)
{
    KeepAliveTick();
    RunTick(scenario);
}

void Player::KeepAliveTick()
{
    if (++keepAliveTicks >= TICKS_PER_KEEP_ALIVE) {
        keepAliveTicks = 0;
        board.KeepAlive(running);
    }
}

void Player::RunTick(const Scenario& scenario)
{
    if (!running)
        return;
    const int count = SceneCount(scenario);
    if (count == 0)
        return;
    // A reload during the run may have left fewer scenes.
    if (activeScene >= count)
        activeScene = count - 1;

    if (!paused)
        holdElapsed += 0.1;

    double hold = scenario.scenes[activeScene].hold;
    if (hold >= 0.1 && !EndlessHold(hold) && Ticks(hold) <= Ticks(holdElapsed)) {
        MoveTo(scenario, (activeScene + 1) % count);
        if (!running)
            return;
        view.ShowCountdown("");
    }

    hold = scenario.scenes[activeScene].hold;
    if (hold >= 0.1 && EndlessHold(hold)) {
        // The remaining time is the hold itself, to the precision it has.
        view.ShowCountdown(wxString::Format("%.1f", hold));
    } else if (hold >= 0.1) {
        const long remainingTicks = Ticks(hold) - Ticks(holdElapsed);
        if (remainingTicks % 10 == 0 || remainingTicks % 10 == 5)
            view.ShowCountdown(wxString::Format("%.1f", remainingTicks / 10.0));
    }

    unsigned lines = ReadInputs();
    if (lines != inputState)
        lines = SettledInputs(lines);
    if (lines == inputState)
        return;
    const unsigned changed = lines ^ inputState;
    inputState = static_cast<unsigned char>(lines);
    for (int input = 0; input < INPUT_COUNT && running; ++input) {
        if (!(changed & (1u << input)) || (lines & (1u << input)))
            continue;
        const int function = scenario.inputFunction[input];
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
            MoveTo(scenario, target);
        reporter.Status(wxString::Format("Input %d active", input + 1));
    }
}
