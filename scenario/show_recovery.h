#pragma once

#include "scenario/recovery_store.h"
#include "scenario/show.h"

#include <ctime>
#include <functional>

class Reporter;

// Keeps a recovery copy of the show's unsaved changes, so that a crash or a
// power cut does not take an evening's work with it. The copy is written
// while the show is modified (COPY_DELAY_TICKS after the last change, every
// COPY_INTERVAL_TICKS ticks, and when the user turns to another scene after
// a change), and removed as soon as the
// show is as its file has it again (saved, reverted, undone to the file) or
// the user let the changes go. It never touches the show's own file.
class ShowRecovery : public ShowView
{
public:
    // One minute of the window's 100 ms ticks.
    static constexpr int COPY_INTERVAL_TICKS = 600;
    // Two seconds: a crash loses at most the changes of the last moments.
    static constexpr int COPY_DELAY_TICKS = 20;

    ShowRecovery(::Show& show, RecoveryStore store);

    RecoveryStore& Store() { return store; }

    // One tick of the periodic timer: COPY_DELAY_TICKS after the last
    // change and every COPY_INTERVAL_TICKS, the copy of a modified show is
    // written.
    void Tick(Reporter& reporter);
    // Another scene was turned to: a change since the last copy is written.
    void SceneTurned(Reporter& reporter);
    // Writes the copy of a modified show now.
    void Keep(Reporter& reporter);

    // The user let the unsaved changes go: the copy goes too.
    void Discard();
    // The show now holds what the offered copy held: that copy is the
    // show's own from here on, removed like one written in this run.
    void Adopt(const RecoveryCopy& copy);

    void ShowChanged() override;

    // The clock of the copies' times; tests set their own.
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };

private:
    ::Show& show;
    RecoveryStore store;
    int ticks = 0;
    // Ticks since the last change not yet copied.
    int quietTicks = 0;
    // The show changed since its copy was last written.
    bool changedSinceCopy = false;
    // Whose copy this run keeps (the show's file as it was named then);
    // a rename of the show moves the copy with it.
    bool keepsCopy = false;
    std::string copiedShow;
    // A copy that cannot be written is said once, not every minute; again
    // when a copy fails after one succeeded.
    bool failureReported = false;
};
