#pragma once

#include "scenario/file_monitor.h"
#include "scenario/scenario_model.h"
#include "scenario/scenario_reader.h"
#include "scenario/undo_list.h"

#include <cstdint>
#include <future>
#include <memory>
#include <utility>
#include <vector>

#include <wx/string.h>

class Reporter;

// A change of the scenes' order, names or rows, as told to the views so
// that what they show follows the model.
struct SceneChange
{
    enum class Kind
    {
        // `scene` is the new scene's position.
        SCENE_INSERTED,
        // `scene` is the position the scene had; later scenes moved one
        // position forward.
        SCENE_REMOVED,
        // The scenes at `scene` and `other` changed places.
        SCENES_SWAPPED,
        SCENE_RENAMED,
        // The scene's rows were replaced by one empty row.
        SCENE_CLEARED,
        // An empty row was inserted at `row` of `scene`.
        ROW_INSERTED,
        ROW_REMOVED,
        // Rows `row` and `otherRow` of `scene` changed places.
        ROWS_SWAPPED,
        // Every scene was replaced: a file was read into the show.
        SCENARIO_REPLACED
    };
    Kind kind;
    int scene = -1;
    int other = -1;
    int row = -1;
    int otherRow = -1;
};

// What is said of a show file that is a FIFO, device or socket.
wxString NotRegularFileMessage(const wxString& path);
// The system's reason for a failure ("Permission denied"), as strerror gives
// it in the locale's encoding.
wxString SystemReasonText(const std::string& reason);

// Something that shows the show: told after each change of its state, it
// brings what it shows up to date.
class ShowView
{
public:
    virtual ~ShowView() = default;
    virtual void ShowChanged() = 0;
    // Told before the change marks the show modified.
    virtual void ScenesChanged(const SceneChange&) { }
};

// The open scenario with what belongs to it: the name of its file, the
// modified mark, the watch on the file and the undo history. Loading and
// saving go through here; a change marks the show modified and then tells
// the views. Nothing here shows a message: it reports through a Reporter or
// by return value.
class Show
{
public:
    Scenario scenario;
    UndoList undoList;
    FileMonitor monitor;

    void AddView(ShowView& view) { views.push_back(&view); }

    // The scenario's own file; empty while it has none.
    const wxString& File() const { return file; }
    void SetFile(const wxString& path) { file = path; }

    // A new scenario without a file (the caller has made it empty): no
    // name, nothing watched, no undo history, not modified.
    void StartUntitled();

    bool IsModified() const { return modified; }
    // Every change but an undoable cell edit is one that undo cannot take
    // back; a cleared mark means the scenario is as its file has it.
    void SetModified(bool flag);
    // Marks the show modified by an edit of cell values. `undoable`: the
    // undo history can take the whole edit back, so an undo that empties
    // the history may clear the mark again.
    void SetModifiedByCellEdit(bool undoable);
    // The undo history ran empty: unless a change beyond undo remains, the
    // scenario is as its file has it again.
    void UndoneToFile();

    // Changes of the scenario that undo cannot take back. Each changes the
    // model, marks the show modified and then tells the views. Custom
    // colours that are the model's already change nothing and tell nobody;
    // the others mark the show even so, as the commands always did.
    void SetTimes(int position, int fade, double hold);
    void SetFadeOfAll(int fade);
    void SetHoldOfAll(double hold);
    void SetCustomColours(const std::array<std::optional<Rgb>, CUSTOM_COLOUR_COUNT>& colours);
    void SetInputFunctions(const std::array<int, INPUT_COUNT>& functions);

    // Changes of the scenes and their rows. Each changes the model, tells
    // the views what changed, then marks the show modified; undo entries
    // stay as they are (they name cells by position). Inputs that jump to
    // a scene follow it (Scenario::InputsFollowScenes). A change that is
    // not possible (no such scene or row, no room for a scene) changes
    // nothing and tells nobody.
    //
    // A scene appended as the last one, with one empty row and the default
    // column widths; the To column hidden when `hideTo`. Returns its
    // position, or -1 when there are MAX_SCENES scenes already.
    int AddScene(const wxString& name, bool hideTo);
    // A copy of the scene at `source` appended as the last one: its rows,
    // ending with one empty row, its fade and hold, under a new name, but
    // with the default column widths (the To column hidden when `hideTo`).
    int DuplicateScene(int source, const wxString& name, bool hideTo);
    bool InsertScene(int position, const Scene& scene);
    bool RemoveScene(int position);
    // Exchanges names, rows, fade and hold. Column widths, and with them
    // the To column's state, stay with the position.
    bool SwapScenes(int first, int second);
    bool RenameScene(int position, const wxString& name);
    // Leaves the scene one empty row; name, widths, fade and hold stay.
    // This does not mark the show: the scene is only emptied, as the
    // delete command does with the only scene.
    bool ClearScene(int position);
    // Inserts an empty row above `row` (at most the row count).
    bool InsertRow(int scene, int row);
    // Never the last row: the grid always ends with its empty row.
    bool DeleteRow(int scene, int row);
    bool SwapRows(int scene, int first, int second);

    // What an undo took back.
    struct Undone
    {
        // The history held an entry, now taken from it.
        bool taken = false;
        UndoEntry entry;
        // Its cell still exists and holds the recorded value again (entries
        // name cells by position; a scene or row that is gone drops it).
        bool restored = false;
    };
    // Takes back the newest cell edit in the scenario. When the history
    // runs empty, the mark is cleared unless changes beyond undo remain.
    Undone Undo();

    // Reads path into loaded, which starts with this scenario's custom
    // colours and default background. When it is read, path becomes the
    // show's file and is watched from its time before the read; the caller
    // then makes loaded the scenario. Otherwise nothing changes.
    // With keepOnEmpty an empty file is not taken (a running show is never
    // replaced by one): the result is then not Read, with emptyFile set.
    // findings, when given, gets what the read noticed.
    ScenarioReadResult Read(const wxString& path, Scenario& loaded, bool keepOnEmpty = false,
                            ScenarioFindings* findings = nullptr);
    // Reads path as Read does and, when it is read, makes it the scenario:
    // the views are told that every scene was replaced. The mark and the
    // undo history stay as they are.
    ScenarioReadResult Load(const wxString& path, bool keepOnEmpty = false,
                            ScenarioFindings* findings = nullptr);

    // Begins the read of path on a thread of its own, for a start that has
    // other work meanwhile (a window builds itself): the next Read of the
    // same file takes its result, as if it had read the file then.
    void ReadAhead(const wxString& path);

    // Whether a save over target may go on: it asks once before a save that
    // leaves out rows the file cannot hold (MayLeaveOutRows); over the
    // show's own file it also asks before it destroys what the reader left
    // out of it (scenes past the last, or the whole file when it holds no
    // scenario).
    bool MayWriteOver(const wxString& target, Reporter& reporter) const;
    // Asks whether to save all the same when the save would leave out rows
    // (see RowsLeftOutOnSaving), naming each scene with its count.
    bool MayLeaveOutRows(Reporter& reporter) const;
    // Writes the scenario to path; on failure reports why and returns false.
    // Only a regular file is replaced: a FIFO or device (also behind a
    // symbolic link) is refused as not a regular file.
    // A write of the own file is no change by another program.
    bool WriteTo(const wxString& path, Reporter& reporter);
    // Saves to path: as the show's file, or as a copy that leaves the file
    // name, the mark and the watch as they are. Either way the undo history
    // is cleared once the file is written.
    bool Save(const wxString& path, bool asCopy, Reporter& reporter);

private:
    // Reports path as not a regular file when it is a FIFO, device, ...
    bool RefuseSpecialFile(const wxString& path, Reporter& reporter) const;
    void Notify();
    void NotifyScenes(const SceneChange& change);
    bool ValidScene(int position) const;
    bool ValidRow(int scene, int row) const;

    // A read begun by ReadAhead, with what it started from.
    struct ReadStarted
    {
        wxString path;
        int64_t time = 0;
        decltype(Scenario::customColours) customColours;
        Rgb defaultBackground;
        std::future<std::pair<ScenarioReadResult, Scenario>> result;
    };
    std::unique_ptr<ReadStarted> readAhead;

    std::vector<ShowView*> views;
    wxString file;
    bool modified = false;
    // Since the scenario was last as its file has it, it was changed in a
    // way that undo cannot take back.
    bool changedBeyondUndo = false;
};
