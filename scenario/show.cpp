/*
 * Carries out the operations on the scenario being edited and keeps it in step with its file name,
 * its undo list and the monitor of the file on disk. Loading goes through Read into a separate
 * scenario, which replaces the held one only on success; ReadAhead can start that read on another
 * thread beforehand. Saving goes through WriteTo, while the questions to the user are separate
 * methods that change nothing and that Save does not call itself. Views learn of changes through
 * Notify and NotifyScenes.
 */
#include "scenario/show.h"

#include "scenario/file_bytes.h"
#include "scenario/file_name.h"
#include "scenario/file_time.h"
#include "scenario/reporter.h"
#include "scenario/scenario_writer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <wx/filename.h>

wxString NotRegularFileMessage(const wxString& path)
{
    return wxString::Format("The file\n%s\nis not a regular file.", path);
}

wxString SystemReasonText(const std::string& reason)
{
    return wxString(reason.c_str(), wxConvLibc);
}

// The scenes stay as they are: only the name, the watch and the undo history go, and the present
// state then counts as saved.
void Show::StartUntitled()
{
    file.clear();
    monitor.Stop();
    undoList.Clear(true);
    Notify();
}

// The file name and its watch are left alone and the modified state carries over, so an untitled
// show takes StartUntitled as well.
void Show::MakeEmpty()
{
    scenario.Clear();
    Scene scene;
    scene.name = DefaultSceneName(0);
    scenario.scenes.push_back(scene);
    ClearHistory();
    NotifyScenes({SceneChange::Kind::SCENARIO_REPLACED});
    Notify();
}

void Show::SetModified(bool flag)
{
    if (flag)
        undoList.LoseSaved();
    else
        undoList.MarkSaved();
    Notify();
}

void Show::ClearHistory()
{
    // Clear is told whether the present state counts as saved, so dropping the edits does not turn
    // a modified scenario into a saved one.
    undoList.Clear(!IsModified());
}

// Positions out of range are ignored. A width is set without an undo step and without notifying
// the views.
void Show::SetColumnWidth(int scene, int column, int width)
{
    if (ValidScene(scene) && column >= 0 && column < COLUMN_COUNT)
        scenario.scenes[scene].widths[column] = std::clamp(width, 0, MAX_COLUMN_WIDTH);
}

bool Show::ValidScene(int position) const
{
    return position >= 0 && position < static_cast<int>(scenario.scenes.size());
}

bool Show::ValidRow(int scene, int row) const
{
    return ValidScene(scene) && row >= 0 &&
           row < static_cast<int>(scenario.scenes[scene].rows.size());
}

// Fills loaded and, on success, already makes path the show's file and watches it; the held
// scenario is left for Load to replace. On failure the file and the watch stay as they were.
ScenarioReadResult Show::Read(const wxString& path, Scenario& loaded, bool keepOnEmpty,
                              ScenarioFindings* findings)
{
    // The reader tells a missing file from a special one, which it never
    // opens.
    if (path.empty())
        return ScenarioReadResult{};
    int64_t time = 0;
    ScenarioReadResult read;
    // Taken out whether it fits or not, so a read begun ahead serves at most one Read. One that
    // does not fit is dropped on return, which waits for its thread to end.
    std::unique_ptr<ReadStarted> started = std::move(readAhead);
    // A read begun ahead stands for this one when it read the same file
    // from the same start, and nobody asks for findings.
    if (started && !findings && started->path == path &&
        started->customColours == scenario.customColours &&
        started->defaultBackground == scenario.defaultBackground) {
        time = started->time;
        // Blocks until the background read is done.
        auto result = started->result.get();
        read = result.first;
        loaded = std::move(result.second);
    } else {
        // Taken before the reading, so that a change made meanwhile is not hidden behind a newer
        // time.
        time = FileModificationTime(path);
        loaded.customColours = scenario.customColours;
        loaded.defaultBackground = scenario.defaultBackground;
        read = ReadScenarioFile(FileNameBytes(path), loaded, nullptr, findings);
    }
    // An empty file reads as an empty scenario; here it becomes a failure, so the caller keeps
    // what it has. emptyFile stays set and tells this case from a real read error.
    if (read && keepOnEmpty && read.emptyFile)
        read.outcome = ScenarioRead::Unreadable;
    if (!read)
        return read;
    file = path;
    monitor.Watch(path, time, read.digest);
    return read;
}

void Show::ReadAhead(const wxString& path)
{
    if (path.empty())
        return;
    auto started = std::make_unique<ReadStarted>();
    started->path = path;
    // As Read does: the file is watched from its time before the read.
    started->time = FileModificationTime(path);
    // The reader keeps the colours that the file does not give, so the result depends on these
    // values; Read compares them before using it.
    started->customColours = scenario.customColours;
    started->defaultBackground = scenario.defaultBackground;
    Scenario start;
    start.customColours = scenario.customColours;
    start.defaultBackground = scenario.defaultBackground;
    // The reader touches nothing but the file and its own scenario.
    started->result = std::async(std::launch::async,
                                 [file = FileNameBytes(path), start = std::move(start)]() mutable {
                                     const ScenarioReadResult read = ReadScenarioFile(file, start);
                                     return std::make_pair(read, std::move(start));
                                 });
    // Replacing an earlier read that nobody fetched waits for that one to finish.
    readAhead = std::move(started);
}

ScenarioReadResult Show::Load(const wxString& path, bool keepOnEmpty, ScenarioFindings* findings)
{
    Scenario loaded;
    const ScenarioReadResult read = Read(path, loaded, keepOnEmpty, findings);
    if (!read)
        return read;
    // The reader gives only widths from 0 to MAX_COLUMN_WIDTH; the views
    // are kept safe from any other all the same.
    for (Scene& scene : loaded.scenes)
        for (int& width : scene.widths)
            width = std::clamp(width, 0, MAX_COLUMN_WIDTH);
    scenario = std::move(loaded);
    // The history's edits name scenes and rows of the scenario that is gone.
    ClearHistory();
    NotifyScenes({SceneChange::Kind::SCENARIO_REPLACED});
    return read;
}

// The list reads like "Intro (1 row), Finale (3 rows)"; nothing is asked when every row can be
// stored.
bool Show::MayLeaveOutRows(Reporter& reporter) const
{
    const std::vector<RowsLeftOut> leftOut = RowsLeftOutOnSaving(scenario);
    if (leftOut.empty())
        return true;
    wxString list;
    for (const RowsLeftOut& scene : leftOut) {
        if (!list.empty())
            list += ", ";
        list += wxString::Format("%s (%d %s)", scenario.scenes[scene.scene].name, scene.count,
                                 scene.count == 1 ? "row" : "rows");
    }
    return reporter.Ask(
        "Saving will leave out rows that cannot be stored: " + list + ". Save anyway?", "Confirm");
}

// Empty rows past the limit lose nothing and raise no question. The row must lie from 0 to the
// number of rows held.
bool Show::MayPasteRows(int scene, int row, const std::vector<SceneRow>& rows,
                        Reporter& reporter) const
{
    if (!ValidScene(scene))
        return true;
    const std::vector<SceneRow>& held = scenario.scenes[scene].rows;
    const int inserted = static_cast<int>(rows.size());
    const int total = static_cast<int>(held.size()) + inserted;
    bool pastTheLimit = false;
    for (int position = MAX_SAVED_ROWS; position < total && !pastTheLimit; ++position) {
        // Looks up the row as it would stand after the paste, without building the list. With 10
        // rows held and 3 pasted at row 4, position 3 is held[3], position 5 is rows[1] and
        // position 9 is held[6].
        const SceneRow& after = position < row              ? held[position]
                                : position < row + inserted ? rows[position - row]
                                                            : held[position - inserted];
        pastTheLimit = !after.IsEmpty();
    }
    if (!pastTheLimit)
        return true;
    return reporter.Ask(
        wxString::Format("After the paste the scene \"%s\" has %d rows, and a file holds only the "
                         "first %d rows of a scene: saving will leave out the rest. Paste anyway?",
                         scenario.scenes[scene].name, total, MAX_SAVED_ROWS),
        "Confirm");
}

bool Show::MayWriteOver(const wxString& target, Reporter& reporter) const
{
    if (!MayLeaveOutRows(reporter))
        return false;
    // Any other file was chosen in the save dialog, which asked before
    // replacing it.
    if (file.empty() || !wxFileName(target).SameAs(wxFileName(file)))
        return true;
    const std::string path = FileNameBytes(target);
    if (path.empty())
        return true;
    // A file that is missing or unreadable raises no question here; if the write fails too,
    // WriteTo reports it.
    const ScenarioReadResult onDisk = JudgeScenarioFile(path);
    wxString question;
    if (onDisk.outcome == ScenarioRead::NotScenario)
        question = wxString::Format(
            "The file\n%s\nis not a Lumidrop scenario. Replace it with "
            "this scenario?",
            target);
    else if (onDisk.scenesPastLast)
        question = "Saving will remove the scenes past the 64th from the file. Save anyway?";
    else
        return true;
    return reporter.Ask(question, "Confirm");
}

bool Show::RefuseSpecialFile(const wxString& path, Reporter& reporter) const
{
    if (!IsSpecialFile(FileNameBytes(path)))
        return false;
    reporter.Message(NotRegularFileMessage(path), "Error", Reporter::Severity::ERROR);
    return true;
}

bool Show::WriteTo(const wxString& path, Reporter& reporter)
{
    // The write renames a new file over the path, which would replace a FIFO or device with a
    // regular file.
    if (RefuseSpecialFile(path, reporter))
        return false;
    std::string reason;
    // A slow disk can hold the flush for seconds.
    std::optional<BusyScope> busy(std::in_place, reporter);
    const bool written = WriteScenarioFile(FileNameBytes(path), scenario, &reason);
    // Ends the busy state before a message can wait for the user.
    busy.reset();
    if (!written) {
        reporter.Message(wxString::Format("The scenario could not be saved to the file\n%s\n\n%s",
                                          path, SystemReasonText(reason)),
                         "Error", Reporter::Severity::ERROR);
        return false;
    }
    // Also a copy saved over the own file is our own write.
    if (!file.empty() && wxFileName(path).SameAs(wxFileName(file)))
        monitor.Watch(file);
    return true;
}

bool Show::Save(const wxString& path, bool asCopy, Reporter& reporter)
{
    // A FIFO or device never becomes the show's file.
    if (RefuseSpecialFile(path, reporter))
        return false;
    // The name is the scenario's from here on, even when the write fails;
    // the version watched so far was another file's.
    if (!asCopy && path != file) {
        // Set before WriteTo, which compares path with file and so starts watching the new file
        // once it is written.
        file = path;
        monitor.Stop();
    }
    if (!WriteTo(path, reporter))
        return false;
    // A copy leaves the show's own file behind the scenario, so the modified state stays.
    if (!asCopy)
        SetModified(false);
    return true;
}

void Show::Notify()
{
    for (ShowView* view : views)
        view->ShowChanged();
}

void Show::NotifyScenes(const SceneChange& change)
{
    for (ShowView* view : views)
        view->ScenesChanged(change);
}
