/*
 * Keeps a session running whatever the schedule says is due. Load has to succeed in making a plan
 * first; after that, repeated calls of Follow do the work: look at the schedule file, work out the
 * current moment, compare its key with the one last applied, and switch shows where they differ.
 * The keys carry the state between calls: appliedKey is what was made to run, failedKey what could
 * not be. A schedule or show that cannot be read leaves the running one in place.
 */
#include "session/schedule_driver.h"

#include "scenario/file_bytes.h"
#include "scenario/file_name.h"
#include "scenario/scenario_reader.h"
#include "session/schedule_listing.h"
#include "session/show_session.h"

#include <cerrno>
#include <cstring>

namespace {

// A show that cannot be run is tried again this often.
constexpr Instant RETRY_SECONDS = 60;
// What should run is worked out again at least this often, should the
// clock be set.
constexpr Instant EVALUATE_SECONDS = 60;
// A changed file is taken once it held still this long.
constexpr Instant SETTLE_SECONDS = 1;

} // namespace

ScheduleDriver::ScheduleDriver(ShowSession& driven, ScheduleTeller& told, const TimeZone& timeZone,
                               Clock now)
    : session(driven), teller(told), zone(timeZone), clock(std::move(now))
{
}

// Leaves the session with an empty schedule state, so the session must still exist here.
ScheduleDriver::~ScheduleDriver()
{
    session.SetScheduleState(ScheduleState());
}

ScheduleReadResult ScheduleDriver::Load(const std::string& path, ScenarioFindings* findings)
{
    file = path;
    std::string text;
    const FileReadResult read = ReadFileBytes(path, &text);
    if (read != FileReadResult::Read) {
        ScheduleReadResult result;
        result.outcome = ScheduleRead::UNREADABLE;
        result.reason =
            read == FileReadResult::NotRegular ? "it is no regular file" : std::strerror(errno);
        return result;
    }
    Schedule schedule;
    // The plan is replaced only by a schedule that reads well; a failed Load keeps the earlier
    // one, if any.
    const ScheduleReadResult result = ReadScheduleText(path, text, &schedule, findings);
    if (result) {
        plan.emplace(schedule, zone);
        takenBytes = text;
    }
    return result;
}

// Identifies what runs by name, show path and scene. Times are left out, so editing only an
// entry's hours does not restart its show.
std::string ScheduleDriver::KeyOf(int entry) const
{
    const Schedule& schedule = plan->Entries();
    if (entry == IDLE_ENTRY) {
        if (schedule.idle.off)
            return "idle, off";
        return "idle\n" + schedule.idle.showPath + "\n" + std::to_string(schedule.idle.scene);
    }
    const ScheduleEntry& run = schedule.entries[static_cast<std::size_t>(entry)];
    return run.name + "\n" + run.showPath + "\n" + std::to_string(run.scene);
}

bool ScheduleDriver::WantsRun() const
{
    return runs;
}

// With the applied key gone, the next Follow finds a difference and makes the due entry run again.
void ScheduleDriver::RunStopped()
{
    runs = false;
    appliedKey.clear();
}

void ScheduleDriver::Follow()
{
    if (!plan)
        return;
    const Instant now = clock();
    // However often Follow is called, the file is read at most once per clock second.
    if (now != lookedAt) {
        lookedAt = now;
        LookAtFile(now);
    }
    Evaluate(now);
    const std::string key = KeyOf(moment.entry);
    // A different entry is tried at once; one that failed waits until retryAt.
    if (key != appliedKey && (key != failedKey || now >= retryAt))
        MakeItRun(moment.entry, now);
    TellState();
}

void ScheduleDriver::Evaluate(Instant now)
{
    // The last answer stands while it is under a minute old, the clock has not gone back and the
    // next change is not reached: worked out at 1000 with nextAt 1030, it holds at 1029 and is
    // renewed at 1030.
    if (evaluated && now >= evaluatedAt && now - evaluatedAt < EVALUATE_SECONDS &&
        (!moment.nextAt || now < *moment.nextAt))
        return;
    moment = plan->At(now);
    evaluated = true;
    evaluatedAt = now;
}

void ScheduleDriver::MakeItRun(int entry, Instant now)
{
    const Schedule& schedule = plan->Entries();
    const bool idle = entry == IDLE_ENTRY;
    const int number = idle ? 0 : schedule.entries[static_cast<std::size_t>(entry)].number;
    const std::string name = RunningName(schedule, entry);
    // Said as `schedule next` says it.
    std::string line;
    // Worded from runningName and runningNumber before madeToRun overwrites them; number 0 stands
    // for idle. As higher numbers win, going from Entry1 to Entry3 reads "Entry3 starts over
    // Entry1", and going back reads "Entry3 ends: Entry1 again".
    if (first)
        line = (idle ? std::string("idle") : name) + " is on now: " + ShowText(schedule, entry);
    else if (name == runningName)
        line = name + " changed: " + ShowText(schedule, entry);
    else if (!idle && (runningNumber == 0 || number > runningNumber))
        line = name + " starts" + (runningNumber == 0 ? "" : " over " + runningName) + ": " +
               ShowText(schedule, entry);
    else
        line = runningName + " ends: " + (idle ? std::string("idle") : name + " again") + ", " +
               ShowText(schedule, entry);

    const std::string key = KeyOf(entry);
    // Called only after StopRun, once nothing can refuse the switch any more; setting appliedKey
    // earlier would make Follow take a failed show for a running one.
    const auto madeToRun = [&] {
        first = false;
        appliedKey = key;
        failedKey.clear();
        failedWhy.clear();
        runningNumber = number;
        runningName = name;
        // The state names the entry before its scenes go out.
        TellState();
    };
    if (idle && schedule.idle.off) {
        teller.ScheduleChanged(line);
        session.StopRun();
        madeToRun();
        runs = false;
    } else {
        const std::string& show =
            idle ? schedule.idle.show : schedule.entries[static_cast<std::size_t>(entry)].show;
        const std::string& path = idle ? schedule.idle.showPath
                                       : schedule.entries[static_cast<std::size_t>(entry)].showPath;
        const int scene =
            idle ? schedule.idle.scene : schedule.entries[static_cast<std::size_t>(entry)].scene;
        // Looked at before anything stops: what runs now goes on when the
        // next one cannot.
        Scenario scenario;
        std::string reason;
        const ScenarioReadResult read = ReadScenarioFile(path, scenario, &reason);
        std::string why;
        if (read.outcome == ScenarioRead::Unreadable ||
            read.outcome == ScenarioRead::NotRegularFile)
            why = show + " cannot be read: " + reason;
        else if (read.outcome == ScenarioRead::NotScenario)
            why = show + " holds no scenario";
        else if (read.emptyFile)
            why = show + " is empty";
        else if (scene > static_cast<int>(scenario.scenes.size()))
            why = show + " has no scene " + std::to_string(scene);
        if (!why.empty()) {
            // The same failure is told once, though the show is tried every 60 seconds; a new
            // reason is told again.
            if (key != failedKey || why != failedWhy)
                teller.ScheduleShowFailed(name + ": " + why + "; tried again in a minute");
            failedKey = key;
            failedWhy = why;
            retryAt = now + RETRY_SECONDS;
            // appliedKey is left alone, so Follow still sees a difference and comes back here
            // after retryAt.
            return;
        }
        teller.ScheduleChanged(line);
        session.StopRun();
        madeToRun();
        session.Load(FileNameFromBytes(path), true);
        // A port that fails now is the front end's to wait for: the
        // scene is selected, and its run starts once the port is there.
        session.Apply(RunCommand::Start(scene - 1));
        runs = true;
    }
}

void ScheduleDriver::LookAtFile(Instant now)
{
    std::string text;
    if (ReadFileBytes(file, &text) != FileReadResult::Read) {
        // A missing file is reported once, and the plan already taken goes on.
        if (!missingSaid) {
            ScheduleReadResult read;
            read.outcome = ScheduleRead::UNREADABLE;
            read.reason = std::strerror(errno);
            teller.ScheduleReadAgain(read, ScenarioFindings(), false);
        }
        missingSaid = true;
        return;
    }
    if (missingSaid && text == takenBytes) {
        // Back as it was.
        missingSaid = false;
    }
    // A change that was reverted before it settled is forgotten.
    if (text == takenBytes) {
        pendingBytes.reset();
        return;
    }
    // New bytes first seen at second 100 are taken at 101 if they are still the same; if they
    // differ by then, the wait starts over. This keeps a half-written file from being read.
    if (pendingBytes && *pendingBytes == text && now - pendingSince >= SETTLE_SECONDS) {
        Take(text);
        return;
    }
    if (!pendingBytes || *pendingBytes != text) {
        pendingBytes = text;
        pendingSince = now;
    }
}

// Reads at once, without the settling wait and even when the bytes are unchanged, and reports the
// outcome either way.
void ScheduleDriver::ReadAgain()
{
    std::string text;
    if (ReadFileBytes(file, &text) != FileReadResult::Read) {
        ScheduleReadResult read;
        read.outcome = ScheduleRead::UNREADABLE;
        read.reason = std::strerror(errno);
        teller.ScheduleReadAgain(read, ScenarioFindings(), false);
        return;
    }
    Take(text);
}

void ScheduleDriver::Take(const std::string& text)
{
    pendingBytes.reset();
    missingSaid = false;
    // Said once: the same bytes are not read again until they change.
    takenBytes = text;
    Schedule schedule;
    ScenarioFindings findings;
    const ScheduleReadResult read = ReadScheduleText(file, text, &schedule, &findings);
    if (read) {
        plan.emplace(schedule, zone);
        // moment still holds indexes into the old entries; Evaluate must renew it before KeyOf
        // looks them up in the new plan.
        evaluated = false;
        // A show that failed may be there now.
        failedKey.clear();
        failedWhy.clear();
    }
    teller.ScheduleReadAgain(read, findings, static_cast<bool>(read));
}

void ScheduleDriver::TellState()
{
    const Schedule& schedule = plan->Entries();
    ScheduleState state;
    state.file = FileNameFromBytes(file);
    // Names what was made to run, not what is due: while a due show fails, the state keeps the
    // earlier name.
    state.current = runningName;
    if (moment.nextAt) {
        state.next = RunningName(schedule, moment.nextEntry);
        state.nextAt = *moment.nextAt;
    }
    session.SetScheduleState(state);
}
