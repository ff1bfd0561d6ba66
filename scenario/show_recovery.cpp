/*
 * Turns the show's changes and the timer's ticks into writes and removals of one recovery copy.
 * ShowChanged notes a change as waiting or discards the copy; Tick and SceneTurned decide when
 * Keep writes it. A failed write leaves a waiting change waiting, so a later tick tries again.
 */
#include "scenario/show_recovery.h"

#include "scenario/file_name.h"
#include "scenario/reporter.h"

ShowRecovery::ShowRecovery(::Show& show, RecoveryStore store) : show(show), store(std::move(store))
{
    // The show stores a plain pointer and offers no way to take it back, so this object must exist
    // as long as the show notifies its views.
    show.AddView(*this);
}

void ShowRecovery::Tick(Reporter& reporter)
{
    const bool minute = ++ticks >= COPY_INTERVAL_TICKS;
    if (minute)
        ticks = 0;
    if (minute || (changedSinceCopy && ++quietTicks >= COPY_DELAY_TICKS))
        Keep(reporter);
}

void ShowRecovery::SceneTurned(Reporter& reporter)
{
    if (changedSinceCopy)
        Keep(reporter);
}

void ShowRecovery::Keep(Reporter& reporter)
{
    if (!show.IsModified())
        return;
    const std::string showPath = FileNameBytes(show.File());
    if (keepsCopy && copiedShow != showPath)
        store.Remove(copiedShow);
    // Set before the write, so that Discard also asks for removal after a write that failed.
    keepsCopy = true;
    copiedShow = showPath;
    std::string error;
    if (!store.Write(showPath, show.scenario, clock(), &error)) {
        if (!failureReported)
            reporter.Status(wxString::Format("Could not write the recovery copy in %s: %s",
                                             FileNameFromBytes(store.Directory()),
                                             wxString::FromUTF8(error)));
        failureReported = true;
        return;
    }
    failureReported = false;
    changedSinceCopy = false;
    quietTicks = 0;
}

void ShowRecovery::Discard()
{
    if (keepsCopy)
        store.Remove(copiedShow);
    keepsCopy = false;
    changedSinceCopy = false;
}

void ShowRecovery::Adopt(const RecoveryCopy& copy)
{
    // A copy that cannot be moved stays where it is, to be offered again;
    // the show's own copy is written at the next change as usual.
    keepsCopy = store.Adopt(copy);
    copiedShow = copy.showPath;
    changedSinceCopy = !keepsCopy;
    quietTicks = 0;
}

void ShowRecovery::ShowChanged()
{
    if (show.IsModified()) {
        changedSinceCopy = true;
        quietTicks = 0;
    } else
        Discard();
}
