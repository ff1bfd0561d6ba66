#pragma once

// A change of the scenario as a value. The window's commands make edits and
// the show applies them (Show::Apply), which gives back the edit that takes
// the change back; undo applies that one, and what it gives back is the
// redo. The rules of the grid (what a typed value does to its row, the
// automatic From, the black colour of a row, the extra empty row) belong to
// the edits, so that every front end edits alike.
#include "scenario/custom_colours.h"
#include "scenario/scenario_model.h"

#include <array>
#include <optional>
#include <vector>

#include <wx/string.h>

using InputFunctions = std::array<int, INPUT_COUNT>;

struct Edit
{
    enum class Kind
    {
        // Changes nothing: what Apply gives back for an edit that changed
        // nothing or was not possible.
        NONE,
        // A value typed into a cell (`scene`, `row`, `column`, `text`): a row
        // without a colour becomes black, and an edit of the last row
        // appends an empty row.
        CELL_VALUE,
        // The colour dialog's answer for a row (`scene`, `row`, `colour`
        // index, and the dialog's custom colours in `palette` when given):
        // an empty From gets the ID after the row above, and the last row
        // gets an empty row below it.
        ROW_COLOUR,
        // A row made exactly as `rows[0]`.
        SET_ROW,
        // `rows` inserted above `row` (at most the row count).
        INSERT_ROWS,
        // `count` rows from `row` deleted, never the scene's last row.
        DELETE_ROWS,
        // `count` rows from `row` taken away, the last row too; a scene
        // keeps one row at least.
        REMOVE_ROWS,
        // The scene's rows become `rows`.
        REPLACE_ROWS,
        // Rows `row` and `otherRow` change places.
        SWAP_ROWS,
        // The scene's `fade` and `hold`.
        TIMES,
        // `fade` (`hold`) for every scene.
        FADE_OF_ALL,
        HOLD_OF_ALL,
        // `scenes[0]` inserted at `scene`; -1 appends it.
        INSERT_SCENE,
        // A copy of the scene at `scene` appended under the name `text`: its
        // rows (ending with one empty row), fade and hold, the default
        // column widths with the To column hidden when `hideTo`.
        DUPLICATE_SCENE,
        REMOVE_SCENE,
        // The scenes at `scene` and `other` exchange names, rows, fade and
        // hold; the column widths stay with the position.
        SWAP_SCENES,
        RENAME_SCENE,
        INPUTS,
        CUSTOM_COLOURS,
        // `steps` applied in order, as one change.
        GROUP,
    };

    Kind kind = Kind::NONE;
    // What the menus call the change: "Delete scene", "Paste 12 rows". The
    // edit that takes a change back keeps its name.
    wxString label;
    // A GROUP names where undo and redo show it: `scene` (-1: no scene in
    // particular), `row` and `column`.
    int scene = -1;
    int other = -1;
    int row = -1;
    int otherRow = -1;
    int column = -1;
    int count = 0;
    wxString text;
    int fade = 0;
    double hold = 0.0;
    int colour = 0;
    bool hideTo = false;
    std::vector<SceneRow> rows;
    std::vector<Scene> scenes;
    InputFunctions inputs{};
    std::optional<CustomColours> palette;
    std::vector<Edit> steps;

    bool IsNone() const { return kind == Kind::NONE; }

    // --- As the commands make them ---------------------------------------------
    static Edit CellValue(int scene, int row, int column, const wxString& text);
    static Edit RowColour(int scene, int row, int colourIndex,
                          const std::optional<CustomColours>& palette = std::nullopt);
    static Edit Times(int scene, int fade, double hold);
    static Edit FadeOfAll(int fade);
    static Edit HoldOfAll(double hold);
    static Edit InsertRow(int scene, int row);
    static Edit DeleteRows(int scene, int row, int count = 1);
    static Edit MoveRow(int scene, int row, int direction);
    static Edit Paste(int scene, int row, std::vector<SceneRow> rows);
    static Edit AddScene(const wxString& name, bool hideTo);
    static Edit DuplicateScene(int source, const wxString& name, bool hideTo);
    static Edit PasteScene(int position, Scene scene);
    static Edit DeleteScene(int position);
    // Deleting the only scene empties it instead: one empty row, its name,
    // widths, fade and hold kept.
    static Edit ClearScene(int position);
    static Edit RenameScene(int position, const wxString& name);
    // direction -1 (left) or 1 (right).
    static Edit MoveScene(int position, int direction);
    static Edit Inputs(const InputFunctions& inputs);

    // --- As the history keeps them ------------------------------------------------
    static Edit SetRow(int scene, int row, const SceneRow& value);
    static Edit InsertRows(int scene, int row, std::vector<SceneRow> rows);
    static Edit RemoveRows(int scene, int row, int count);
    static Edit ReplaceRows(int scene, std::vector<SceneRow> rows);
    static Edit InsertScene(int position, Scene scene);
    static Edit RemoveScene(int position);
    static Edit SwapScenes(int first, int second);
    static Edit Rename(int position, const wxString& name);
    static Edit CustomColoursOf(const CustomColours& palette);
    static Edit Group(std::vector<Edit> steps);

    // This edit under another name.
    Edit Named(const wxString& name) const;
};

// "Paste 12 rows", "Cut 1 row".
wxString RowsLabel(const wxString& verb, int count);

// What the editor says of a value typed into a cell of a scene whose To
// column is shown or not: empty when the value passes, else the message.
// The value stays as typed all the same.
wxString CellValueProblem(int column, const wxString& text, bool toColumnShown);

// A hold time as the field takes it over: rounded to half seconds (2.2
// gives 2.0, 2.25 gives 2.5, 1.55 gives 1.5), truncated in floating point
// so that a huge value cannot overflow.
double HoldInHalfSeconds(double hold);
