#include "scenario/show.h"

#include "scenario/colour_cube.h"
#include "scenario/file_time.h"
#include "scenario/number_text.h"
#include "scenario/reporter.h"
#include "scenario/scenario_writer.h"

#include <wx/filename.h>

namespace {

std::string FileSystemPath(const wxString& file)
{
    const wxCharBuffer path = file.fn_str();
    return path.data() ? std::string(path.data()) : std::string();
}

} // namespace

void Show::StartUntitled()
{
    file.clear();
    monitor.Stop();
    undoList.Clear();
    SetModified(false);
}

void Show::SetModified(bool flag)
{
    modified = flag;
    changedBeyondUndo = flag;
    Notify();
}

void Show::SetModifiedByCellEdit(bool undoable)
{
    const bool beyondUndo = changedBeyondUndo || !undoable;
    modified = true;
    changedBeyondUndo = beyondUndo;
    Notify();
}

void Show::SetTimes(int position, int fade, double hold)
{
    if (position < 0 || position >= static_cast<int>(scenario.scenes.size()))
        return;
    Scene& scene = scenario.scenes[position];
    scene.fade = fade;
    scene.hold = hold;
    SetModified(true);
}

void Show::SetFadeOfAll(int fade)
{
    for (Scene& scene : scenario.scenes)
        scene.fade = fade;
    SetModified(true);
}

void Show::SetHoldOfAll(double hold)
{
    for (Scene& scene : scenario.scenes)
        scene.hold = hold;
    SetModified(true);
}

void Show::SetCustomColours(const std::array<std::optional<Rgb>, CUSTOM_COLOUR_COUNT>& colours)
{
    if (scenario.customColours == colours)
        return;
    scenario.customColours = colours;
    SetModified(true);
}

void Show::SetInputFunctions(const std::array<int, INPUT_COUNT>& functions)
{
    scenario.inputFunction = functions;
    SetModified(true);
}

void Show::UndoneToFile()
{
    if (!changedBeyondUndo)
        SetModified(false);
}

Show::Undone Show::Undo()
{
    Undone undone;
    if (undoList.IsEmpty())
        return undone;
    undone.taken = true;
    undone.entry = undoList.Pop();
    const UndoEntry& entry = undone.entry;
    if (entry.scene >= 0 && entry.scene < static_cast<int>(scenario.scenes.size())) {
        Scene& scene = scenario.scenes[entry.scene];
        if (entry.row >= 0 && entry.row < static_cast<int>(scene.rows.size()) &&
            entry.column >= 0 && entry.column < COLUMN_COUNT) {
            SceneRow& row = scene.rows[entry.row];
            if (entry.column == COLUMN_COLOUR) {
                long index = 0;
                ParseWholeNumber(entry.text, &index);
                row.background = CubeColour(static_cast<int>(index));
            } else {
                row.cells[entry.column] = entry.text;
            }
            undone.restored = true;
        }
    }
    if (undoList.IsEmpty())
        UndoneToFile();
    return undone;
}

ScenarioReadResult Show::Read(const wxString& path, Scenario& loaded)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return ScenarioReadResult{};
    const int64_t time = FileModificationTime(path);
    loaded.customColours = scenario.customColours;
    loaded.defaultBackground = scenario.defaultBackground;
    const ScenarioReadResult read = ReadScenarioFile(FileSystemPath(path), loaded);
    if (!read)
        return read;
    file = path;
    monitor.Watch(path, time);
    // The scenario is now as the file has it; undo entries kept from before
    // the load would lead away from that.
    changedBeyondUndo = !undoList.IsEmpty();
    return read;
}

bool Show::MayWriteOver(const wxString& target, Reporter& reporter) const
{
    // Any other file was chosen in the save dialog, which asked before
    // replacing it.
    if (file.empty() || !wxFileName(target).SameAs(wxFileName(file)))
        return true;
    const std::string path = FileSystemPath(target);
    if (path.empty())
        return true;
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

bool Show::WriteTo(const wxString& path, Reporter& reporter)
{
    std::string reason;
    if (!WriteScenarioFile(FileSystemPath(path), scenario, &reason)) {
        reporter.Message(wxString::Format("The scenario could not be saved to the file\n%s\n\n%s",
                                          path, wxString(reason.c_str(), wxConvLibc)),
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
    // The name is the scenario's from here on, even when the write fails;
    // the version watched so far was another file's.
    if (!asCopy && path != file) {
        file = path;
        monitor.Stop();
    }
    if (!WriteTo(path, reporter))
        return false;
    undoList.Clear();
    if (!asCopy)
        SetModified(false);
    return true;
}

void Show::Notify()
{
    for (ShowView* view : views)
        view->ShowChanged();
}
