#include "scenario/show_recovery.h"

#include "scenario/reporter.h"

namespace {

std::string FileSystemPath(const wxString& file)
{
    const wxCharBuffer path = file.fn_str();
    return path.data() ? std::string(path.data()) : std::string();
}

} // namespace

ShowRecovery::ShowRecovery(::Show& show, RecoveryStore store) : show(show), store(std::move(store))
{
    show.AddView(*this);
}

void ShowRecovery::Tick(Reporter& reporter)
{
    if (++ticks < COPY_INTERVAL_TICKS)
        return;
    ticks = 0;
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
    const std::string showPath = FileSystemPath(show.File());
    if (keepsCopy && copiedShow != showPath)
        store.Remove(copiedShow);
    keepsCopy = true;
    copiedShow = showPath;
    if (!store.Write(showPath, show.scenario, clock())) {
        if (!failureReported)
            reporter.Status("Could not write the recovery copy");
        failureReported = true;
        return;
    }
    changedSinceCopy = false;
}

void ShowRecovery::Discard()
{
    if (keepsCopy)
        store.Remove(copiedShow);
    keepsCopy = false;
    changedSinceCopy = false;
}

void ShowRecovery::Adopt(const std::string& showPath)
{
    keepsCopy = true;
    copiedShow = showPath;
    changedSinceCopy = false;
}

void ShowRecovery::ShowChanged()
{
    if (show.IsModified())
        changedSinceCopy = true;
    else
        Discard();
}
