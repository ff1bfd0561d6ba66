#pragma once

// A schedule that drives a show session, as `lumidrop-cli run --schedule`
// follows it: at each change the session gets the commands a person would
// give, the show of the entry loaded and run from its scene, the idle one
// between entries, or the run stopped with off=1. It acts only at changes,
// so that a command from elsewhere (a key, a remote control) holds until the
// next one. The clock and the time zone are given, so that a test can set
// the time.
#include "scenario/scenario_findings.h"
#include "session/schedule_plan.h"
#include "session/schedule_reader.h"

#include <functional>
#include <optional>
#include <string>

class ShowSession;

// What the driver tells its front end.
class ScheduleTeller
{
public:
    virtual ~ScheduleTeller() = default;
    // What runs changed: "Entry2 starts: window.cfg from scene 1".
    virtual void ScheduleChanged(const std::string& line) = 0;
    // What should run cannot: its show cannot be read or lacks the scene.
    // It is tried again once a minute, and said again only when the reason
    // changes.
    virtual void ScheduleShowFailed(const std::string& what) = 0;
    // The schedule's file was read again (`taken`), or not taken because it
    // cannot be used: the schedule stays as it was.
    virtual void ScheduleReadAgain(const ScheduleReadResult& read, const ScenarioFindings& findings,
                                   bool taken) = 0;
};

class ScheduleDriver
{
public:
    using Clock = std::function<Instant()>;

    ScheduleDriver(ShowSession& session, ScheduleTeller& teller, const TimeZone& zone, Clock clock);
    ~ScheduleDriver();
    ScheduleDriver(const ScheduleDriver&) = delete;
    ScheduleDriver& operator=(const ScheduleDriver&) = delete;

    // Reads the schedule to follow. False when it cannot be read or used;
    // `findings` gets its problems.
    ScheduleReadResult Load(const std::string& file, ScenarioFindings* findings);

    // A turn, as often as the session ticks: a change of the schedule's
    // file is taken once it held still for a second, and when what should
    // run is other than at the last turn (or at the first, after a reboot
    // in the middle of an entry), the session is made to run it.
    void Follow();

    // The schedule's file read now, changed or not, as a daemon's reload.
    void ReadAgain();

    // The run the driver started ended by itself (its scene is gone from
    // the show's file read again): what should run is made to run again at
    // the next turn.
    void RunStopped();

    // A run should be going now: an entry's show or the idle one.
    bool WantsRun() const;
    const Schedule& Current() const { return plan->Entries(); }

private:
    // What runs, told apart where it matters: the entry and its show.
    std::string KeyOf(int entry) const;
    void Evaluate(Instant now);
    void MakeItRun(int entry, Instant now);
    void LookAtFile(Instant now);
    void Take(const std::string& text);
    void TellState();

    ShowSession& session;
    ScheduleTeller& teller;
    TimeZone zone;
    Clock clock;
    std::string file;
    std::optional<SchedulePlan> plan;

    ScheduleMoment moment;
    bool evaluated = false;
    Instant evaluatedAt = 0;
    // What the session was last made to run, and the one that failed.
    std::string appliedKey;
    std::string failedKey;
    std::string failedWhy;
    Instant retryAt = 0;
    // The entry last made to run (number 0 and "Idle" between entries),
    // for what is said at the next change.
    int runningNumber = 0;
    std::string runningName = "Idle";
    bool runs = false;
    bool first = true;

    // The file's bytes as taken, and a change that waits to hold still.
    std::string takenBytes;
    std::optional<std::string> pendingBytes;
    Instant pendingSince = 0;
    Instant lookedAt = 0;
    bool missingSaid = false;
};
