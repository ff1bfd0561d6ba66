#include "scenario/show.h"

#include "scenario/colour_cube.h"
#include "scenario/file_bytes.h"
#include "scenario/file_name.h"
#include "scenario/file_time.h"
#include "scenario/number_text.h"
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

bool Show::ValidScene(int position) const
{
    return position >= 0 && position < static_cast<int>(scenario.scenes.size());
}

bool Show::ValidRow(int scene, int row) const
{
    return ValidScene(scene) && row >= 0 &&
           row < static_cast<int>(scenario.scenes[scene].rows.size());
}

int Show::AddScene(const wxString& name, bool hideTo)
{
    const int position = static_cast<int>(scenario.scenes.size());
    Scene scene;
    scene.name = name.empty() ? DefaultSceneName(position) : name;
    if (hideTo)
        scene.widths[COLUMN_TO] = 0;
    return InsertScene(position, scene) ? position : -1;
}

int Show::DuplicateScene(int source, const wxString& name, bool hideTo)
{
    if (!ValidScene(source))
        return -1;
    const Scene& original = scenario.scenes[source];
    const int position = static_cast<int>(scenario.scenes.size());
    Scene copy;
    copy.name = name.empty() ? DefaultSceneName(position) : name;
    copy.rows = original.rows;
    // The copy ends with one empty row, as every scene does; a filled last
    // row (moved down there) is copied like any other.
    if (!copy.rows.empty() && copy.rows.back().IsEmpty())
        copy.rows.pop_back();
    copy.rows.emplace_back();
    copy.fade = original.fade;
    copy.hold = original.hold;
    if (hideTo)
        copy.widths[COLUMN_TO] = 0;
    return InsertScene(position, copy) ? position : -1;
}

bool Show::InsertScene(int position, const Scene& scene)
{
    const int count = static_cast<int>(scenario.scenes.size());
    if (position < 0 || position > count || count >= MAX_SCENES)
        return false;
    scenario.scenes.insert(scenario.scenes.begin() + position, scene);
    std::vector<int> newPositionOf(count);
    for (int old = 0; old < count; ++old)
        newPositionOf[old] = old < position ? old : old + 1;
    scenario.InputsFollowScenes(newPositionOf);
    NotifyScenes({SceneChange::Kind::SCENE_INSERTED, position});
    SetModified(true);
    return true;
}

bool Show::RemoveScene(int position)
{
    if (!ValidScene(position))
        return false;
    const int count = static_cast<int>(scenario.scenes.size());
    scenario.scenes.erase(scenario.scenes.begin() + position);
    std::vector<int> newPositionOf(count);
    for (int old = 0; old < count; ++old)
        newPositionOf[old] = old < position ? old : old == position ? -1 : old - 1;
    scenario.InputsFollowScenes(newPositionOf);
    NotifyScenes({SceneChange::Kind::SCENE_REMOVED, position});
    SetModified(true);
    return true;
}

bool Show::SwapScenes(int first, int second)
{
    if (!ValidScene(first) || !ValidScene(second) || first == second)
        return false;
    Scene& a = scenario.scenes[first];
    Scene& b = scenario.scenes[second];
    std::swap(a.name, b.name);
    std::swap(a.rows, b.rows);
    std::swap(a.fade, b.fade);
    std::swap(a.hold, b.hold);
    std::vector<int> newPositionOf(scenario.scenes.size());
    for (int old = 0; old < static_cast<int>(newPositionOf.size()); ++old)
        newPositionOf[old] = old == first ? second : old == second ? first : old;
    scenario.InputsFollowScenes(newPositionOf);
    NotifyScenes({SceneChange::Kind::SCENES_SWAPPED, first, second});
    SetModified(true);
    return true;
}

bool Show::RenameScene(int position, const wxString& name)
{
    if (!ValidScene(position))
        return false;
    scenario.scenes[position].name = name;
    NotifyScenes({SceneChange::Kind::SCENE_RENAMED, position});
    SetModified(true);
    return true;
}

bool Show::ClearScene(int position)
{
    if (!ValidScene(position))
        return false;
    scenario.scenes[position].rows = std::vector<SceneRow>(1);
    NotifyScenes({SceneChange::Kind::SCENE_CLEARED, position});
    return true;
}

bool Show::InsertRow(int scene, int row)
{
    if (!ValidScene(scene) || row < 0 || row > static_cast<int>(scenario.scenes[scene].rows.size()))
        return false;
    auto& rows = scenario.scenes[scene].rows;
    rows.insert(rows.begin() + row, SceneRow());
    SceneChange change{SceneChange::Kind::ROW_INSERTED, scene};
    change.row = row;
    NotifyScenes(change);
    SetModified(true);
    return true;
}

bool Show::DeleteRow(int scene, int row)
{
    if (!ValidRow(scene, row) || row == static_cast<int>(scenario.scenes[scene].rows.size()) - 1)
        return false;
    auto& rows = scenario.scenes[scene].rows;
    rows.erase(rows.begin() + row);
    SceneChange change{SceneChange::Kind::ROW_REMOVED, scene};
    change.row = row;
    NotifyScenes(change);
    SetModified(true);
    return true;
}

bool Show::SwapRows(int scene, int first, int second)
{
    if (!ValidRow(scene, first) || !ValidRow(scene, second) || first == second)
        return false;
    auto& rows = scenario.scenes[scene].rows;
    std::swap(rows[first], rows[second]);
    SceneChange change{SceneChange::Kind::ROWS_SWAPPED, scene};
    change.row = first;
    change.otherRow = second;
    NotifyScenes(change);
    SetModified(true);
    return true;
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

ScenarioReadResult Show::Read(const wxString& path, Scenario& loaded, bool keepOnEmpty,
                              ScenarioFindings* findings)
{
    // The reader tells a missing file from a special one, which it never
    // opens.
    if (path.empty())
        return ScenarioReadResult{};
    int64_t time = 0;
    ScenarioReadResult read;
    std::unique_ptr<ReadStarted> started = std::move(readAhead);
    // A read begun ahead stands for this one when it read the same file
    // from the same start, and nobody asks for findings.
    if (started && !findings && started->path == path &&
        started->customColours == scenario.customColours &&
        started->defaultBackground == scenario.defaultBackground) {
        time = started->time;
        auto result = started->result.get();
        read = result.first;
        loaded = std::move(result.second);
    } else {
        time = FileModificationTime(path);
        loaded.customColours = scenario.customColours;
        loaded.defaultBackground = scenario.defaultBackground;
        read = ReadScenarioFile(FileNameBytes(path), loaded, nullptr, findings);
    }
    if (read && keepOnEmpty && read.emptyFile)
        read.outcome = ScenarioRead::Unreadable;
    if (!read)
        return read;
    file = path;
    monitor.Watch(path, time, read.digest);
    // The scenario is now as the file has it; undo entries kept from before
    // the load would lead away from that.
    changedBeyondUndo = !undoList.IsEmpty();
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
    NotifyScenes({SceneChange::Kind::SCENARIO_REPLACED});
    return read;
}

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
    if (RefuseSpecialFile(path, reporter))
        return false;
    std::string reason;
    // A slow disk can hold the flush for seconds.
    std::optional<BusyScope> busy(std::in_place, reporter);
    const bool written = WriteScenarioFile(FileNameBytes(path), scenario, &reason);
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

void Show::NotifyScenes(const SceneChange& change)
{
    for (ShowView* view : views)
        view->ScenesChanged(change);
}
