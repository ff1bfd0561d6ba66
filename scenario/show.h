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

// A change of the scenario, as told to the views so that what they show
// follows the model.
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
        // The scene's rows were replaced.
        ROWS_REPLACED,
        // `count` rows were inserted at `row` of `scene`.
        ROWS_INSERTED,
        // `count` rows from `row` of `scene` were taken away.
        ROWS_REMOVED,
        // Rows `row` and `otherRow` of `scene` changed places.
        ROWS_SWAPPED,
        // What row `row` of `scene` holds changed.
        ROW_CHANGED,
        // The fade or hold of `scene` changed.
        TIMES_CHANGED,
        // The input functions or the custom colours changed.
        SETTINGS_CHANGED,
        // Every scene was replaced: a file was read into the show.
        SCENARIO_REPLACED
    };
    Kind kind;
    int scene = -1;
    int other = -1;
    int row = -1;
    int otherRow = -1;
    int count = 0;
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
    // Told of each part of a change as the model has it, before the mark
    // follows.
    virtual void ScenesChanged(const SceneChange&) { }
    // An edit, an undo or a redo changed the scenario (after its
    // ScenesChanged, before ShowChanged).
    virtual void Edited() { }
};

// The open scenario with what belongs to it: the name of its file, the
// modified mark, the watch on the file and the history of its changes.
// Loading and saving go through here, and every change of the scenario is
// an Edit applied here. Nothing here shows a message: it reports through a
// Reporter or by return value.
class Show
{
public:
    Scenario scenario;
    FileMonitor monitor;

    void AddView(ShowView& view) { views.push_back(&view); }

    // The scenario's own file; empty while it has none.
    const wxString& File() const { return file; }
    void SetFile(const wxString& path) { file = path; }

    // A new scenario without a file (the caller has made it empty): no
    // name, nothing watched, no history, not modified.
    void StartUntitled();
    // The scenario becomes one empty scene "Scene 1" (inputs as at start,
    // custom colours kept); the history goes, the mark stays.
    void MakeEmpty();

    // The show is modified exactly when it is not at the state it was last
    // saved in (or read from its file): an undo back to that state clears
    // the mark, one past it sets it again.
    bool IsModified() const { return !undoList.AtSaved(); }
    // Set: the show differs from its file in a way no undo or redo leads
    // back from. Cleared: the show is as its file has it now.
    void SetModified(bool flag);

    // --- Changes -------------------------------------------------------------
    // Applies an edit: the model changes, the views are told each part of
    // it (ScenesChanged), then that it was edited, and the change joins the
    // history (a new change empties the redo list) and the mark follows.
    // Returns the edit that takes the change back, the same name; NONE
    // when the edit changed nothing or is not possible (no such scene or
    // row, no room for a scene), which changes nothing and tells nobody.
    // Inputs that jump to a scene follow it when scenes move
    // (Scenario::InputsFollowScenes), and come back exactly with an undo.
    Edit Apply(const Edit& edit);

    const UndoList& History() const { return undoList; }
    // What an undo or redo did.
    struct Reverted
    {
        // A change was taken back (applied again).
        bool done = false;
        // Its name ("Delete scene").
        wxString label;
        // Where it happened: the scene to show, and the row and column in
        // it; -1 where it names none (Set All, the inputs).
        int scene = -1;
        int row = -1;
        int column = -1;
    };
    // Takes back the newest change, or applies again the change undone
    // last; either is an edit as any other (told alike), kept for the way
    // back.
    Reverted Undo();
    Reverted Redo();
    // Forgets every change (another scenario was read); the mark stays.
    void ClearHistory();

    // A column's width, a setting of the view that no undo takes back and
    // that does not mark the show.
    void SetColumnWidth(int scene, int column, int width);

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
    // the views are told that every scene was replaced. The history goes
    // (its edits were of the scenario that is gone); the mark stays.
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
    // Whether rows may be pasted above `row` of a scene: it asks first when
    // they would take a row with content past the first MAX_SAVED_ROWS
    // rows, which a file holds, as a save asks before it leaves rows out.
    bool MayPasteRows(int scene, int row, const std::vector<SceneRow>& rows,
                      Reporter& reporter) const;
    // Writes the scenario to path; on failure reports why and returns false.
    // Only a regular file is replaced: a FIFO or device (also behind a
    // symbolic link) is refused as not a regular file.
    // A write of the own file is no change by another program.
    bool WriteTo(const wxString& path, Reporter& reporter);
    // Saves to path: as the show's file, which marks this state as the
    // saved one, or as a copy that leaves the file name, the mark and the
    // watch as they are. The history stays either way: an undo after the
    // save leads away from the file, and marks the show again.
    bool Save(const wxString& path, bool asCopy, Reporter& reporter);

private:
    // Reports path as not a regular file when it is a FIFO, device, ...
    bool RefuseSpecialFile(const wxString& path, Reporter& reporter) const;
    void Notify();
    void NotifyScenes(const SceneChange& change);
    // The edit applied, the views told each part; its inverse (NONE when
    // it changed nothing).
    Edit Perform(const Edit& edit);
    Edit PerformCellValue(const Edit& edit);
    Edit PerformRowColour(const Edit& edit);
    Edit PerformSetRow(int scene, int row, const SceneRow& value, const wxString& label);
    Edit PerformInsertRows(const Edit& edit);
    Edit PerformRemoveRows(const Edit& edit, bool keepLastRow);
    Edit PerformReplaceRows(const Edit& edit);
    Edit PerformSwapRows(const Edit& edit);
    Edit PerformTimes(const Edit& edit);
    Edit PerformTimesOfAll(const Edit& edit);
    Edit PerformInsertScene(const Edit& edit);
    Edit PerformDuplicateScene(const Edit& edit);
    Edit PerformRemoveScene(const Edit& edit);
    Edit PerformSwapScenes(const Edit& edit);
    Edit PerformRename(const Edit& edit);
    Edit PerformInputs(const Edit& edit);
    Edit PerformCustomColours(const Edit& edit);
    Edit PerformGroup(const Edit& edit);
    // An undo or redo: the edit applied and told as an edit is.
    Reverted Revert(const Edit& edit, Edit* back);
    void Edited();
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
    UndoList undoList;
};
