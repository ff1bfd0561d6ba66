// Edits applied to the show: each part changes the model, tells the views
// and gives back the part that takes it back.
#include "scenario/show.h"

#include "scenario/number_text.h"

#include <algorithm>
#include <utility>

namespace {

using Kind = Edit::Kind;

// The part a group takes back is its steps' inverses, last first; the group
// keeps the forward one's name and where it is shown.
Edit GroupLike(const Edit& forward, std::vector<Edit> steps)
{
    // The name and place are set on the group itself because Revert and FocusOf read them from
    // there and never look into its steps.
    Edit group = Edit::Group(std::move(steps));
    group.label = forward.label;
    group.scene = forward.scene;
    group.row = forward.row;
    group.column = forward.column;
    return group;
}

// Scene positions and their rows as the inverse of a step names them.
Edit Shown(Edit edit, int scene, int row = -1, int column = -1)
{
    // A row or column not given becomes -1, so a position the edit carried before does not linger:
    // undo then shows the scene alone.
    edit.scene = scene;
    edit.row = row;
    edit.column = column;
    return edit;
}

// Where undo and redo show an edit.
void FocusOf(const Edit& edit, int* scene, int* row, int* column)
{
    *scene = -1;
    *row = -1;
    *column = -1;
    switch (edit.kind) {
    // A group answers with its own place, not that of its steps, so the undo of a scene insertion
    // shows the position given by Shown.
    case Kind::GROUP:
    case Kind::CELL_VALUE:
        *scene = edit.scene;
        *row = edit.row;
        *column = edit.column;
        break;
    case Kind::ROW_COLOUR:
        *scene = edit.scene;
        *row = edit.row;
        *column = COLUMN_COLOUR;
        break;
    case Kind::SET_ROW:
    case Kind::INSERT_ROWS:
    case Kind::DELETE_ROWS:
    case Kind::REMOVE_ROWS:
        *scene = edit.scene;
        *row = edit.row;
        break;
    case Kind::SWAP_ROWS:
        // Where the moved row went.
        *scene = edit.scene;
        *row = edit.otherRow;
        break;
    case Kind::SWAP_SCENES:
        *scene = edit.other;
        break;
    case Kind::REPLACE_ROWS:
    case Kind::TIMES:
    case Kind::INSERT_SCENE:
    case Kind::REMOVE_SCENE:
    case Kind::RENAME_SCENE:
        *scene = edit.scene;
        break;
    // Edits such as the inputs or the custom colours belong to no scene and leave the three values
    // at -1.
    default:
        break;
    }
}

} // namespace

// An edit that gives no inverse returns before Record, so a refused edit does not cost the user
// the redo list. Record comes before Edited and Notify because views ask IsModified there, and the
// mark is read from the history.
Edit Show::Apply(const Edit& edit)
{
    Edit inverse = Perform(edit);
    if (inverse.IsNone())
        return inverse;
    undoList.Record(inverse);
    Edited();
    Notify();
    return inverse;
}

// Leaves the history alone: the caller puts *back on the opposite list. The label can be read from
// the edit because the parts give their inverses the forward edit's name.
Show::Reverted Show::Revert(const Edit& edit, Edit* back)
{
    Reverted reverted;
    *back = Perform(edit);
    if (back->IsNone())
        return reverted;
    reverted.done = true;
    reverted.label = edit.label;
    FocusOf(edit, &reverted.scene, &reverted.row, &reverted.column);
    return reverted;
}

// Performing the stored inverse yields its own inverse, which is the forward change again; that is
// what Redo later applies.
Show::Reverted Show::Undo()
{
    // A step that no longer fits the scenario (changed behind the history's
    // back) is dropped; the one before it is taken then.
    while (undoList.CanUndo()) {
        Edit redoEdit;
        const Reverted reverted = Revert(undoList.TakeUndo(), &redoEdit);
        if (!reverted.done)
            continue;
        // KeepRedo and not Record: an undo is no new change, and Record would empty the redo list.
        undoList.KeepRedo(std::move(redoEdit));
        Edited();
        Notify();
        return reverted;
    }
    // Steps may have been dropped on the way here, which can move the history and with it the
    // mark, so the views are told though nothing was taken back. Edited is left out because the
    // scenario is the same.
    Notify();
    return Reverted();
}

// The mirror of Undo: the inverse goes back to the undo list through KeepUndo, so the changes
// still waiting to be redone stay.
Show::Reverted Show::Redo()
{
    while (undoList.CanRedo()) {
        Edit inverse;
        const Reverted reverted = Revert(undoList.TakeRedo(), &inverse);
        if (!reverted.done)
            continue;
        undoList.KeepUndo(std::move(inverse));
        Edited();
        Notify();
        return reverted;
    }
    Notify();
    return Reverted();
}

// Called once for a whole edit, undo or redo, however many steps its group had; the single parts
// were told through NotifyScenes.
void Show::Edited()
{
    for (ShowView* view : views)
        view->Edited();
}

// Changes the model and tells its parts, but touches neither the history nor the mark. That lets
// PerformGroup call it for each step, and Undo and Redo use it without recording a new change.
Edit Show::Perform(const Edit& edit)
{
    switch (edit.kind) {
    case Kind::NONE:
        return Edit();
    case Kind::CELL_VALUE:
        return PerformCellValue(edit);
    case Kind::ROW_COLOUR:
        return PerformRowColour(edit);
    case Kind::SET_ROW:
        if (edit.rows.empty())
            return Edit();
        return PerformSetRow(edit.scene, edit.row, edit.rows.front(), edit.label);
    case Kind::INSERT_ROWS:
        return PerformInsertRows(edit);
    case Kind::DELETE_ROWS:
        return PerformRemoveRows(edit, true);
    // The inverse of an insertion, which may have added the last row of the grid, so that row may
    // be taken here. DELETE_ROWS leaves the last row alone.
    case Kind::REMOVE_ROWS:
        return PerformRemoveRows(edit, false);
    case Kind::REPLACE_ROWS:
        return PerformReplaceRows(edit);
    case Kind::SWAP_ROWS:
        return PerformSwapRows(edit);
    case Kind::TIMES:
        return PerformTimes(edit);
    case Kind::FADE_OF_ALL:
    case Kind::HOLD_OF_ALL:
        return PerformTimesOfAll(edit);
    case Kind::INSERT_SCENE:
        return PerformInsertScene(edit);
    case Kind::DUPLICATE_SCENE:
        return PerformDuplicateScene(edit);
    case Kind::REMOVE_SCENE:
        return PerformRemoveScene(edit);
    case Kind::SWAP_SCENES:
        return PerformSwapScenes(edit);
    case Kind::RENAME_SCENE:
        return PerformRename(edit);
    case Kind::INPUTS:
        return PerformInputs(edit);
    case Kind::CUSTOM_COLOURS:
        return PerformCustomColours(edit);
    case Kind::GROUP:
        return PerformGroup(edit);
    }
    return Edit();
}

// Steps run in order, each on the model the one before it left, so their positions must allow for
// earlier steps. A step that changes nothing is passed over and does not stop the rest; the group
// is NONE only when no step had an effect.
Edit Show::PerformGroup(const Edit& edit)
{
    std::vector<Edit> inverses;
    for (const Edit& step : edit.steps) {
        Edit inverse = Perform(step);
        if (!inverse.IsNone())
            inverses.push_back(std::move(inverse));
    }
    if (inverses.empty())
        return Edit();
    // The last step must be taken back first. Typing in row 4 of 5 sets row 4 and inserts row 5;
    // the inverse removes row 5, then restores row 4.
    std::reverse(inverses.begin(), inverses.end());
    return GroupLike(edit, std::move(inverses));
}

Edit Show::PerformSetRow(int scene, int row, const SceneRow& value, const wxString& label)
{
    if (!ValidRow(scene, row))
        return Edit();
    SceneRow& held = scenario.scenes[scene].rows[row];
    // Setting a row to what it already holds gives NONE, so it leaves no empty step in the
    // history.
    if (held == value)
        return Edit();
    // After the swap the model has the new row and old has the replaced one, which the inverse
    // carries.
    SceneRow old = value;
    std::swap(old, held);
    SceneChange change{SceneChange::Kind::ROW_CHANGED, scene};
    change.row = row;
    NotifyScenes(change);
    return Edit::SetRow(scene, row, old).Named(label);
}

// Works out the whole new row and hands it to PerformGroup as steps, so the cell, the colour that
// comes with it and the new last row are undone together.
Edit Show::PerformCellValue(const Edit& edit)
{
    if (!ValidRow(edit.scene, edit.row) || edit.column < 0 || edit.column >= COLUMN_COUNT)
        return Edit();
    const std::vector<SceneRow>& rows = scenario.scenes[edit.scene].rows;
    // A copy, so that the model changes only through the steps, which tell the views and supply
    // the inverses.
    SceneRow changed = rows[edit.row];
    if (changed.cells[edit.column] == Utf8Text(edit.text))
        return Edit();
    changed.cells[edit.column] = edit.text;
    // A row gets a colour, black, as soon as any of its cells changes.
    if (changed.cells[COLUMN_COLOUR].empty()) {
        // The space marks the row as coloured; the colour itself is in background. An empty colour
        // cell means the row has none.
        changed.cells[COLUMN_COLOUR] = " ";
        changed.background = Rgb{0, 0, 0};
    }
    std::vector<Edit> steps{Edit::SetRow(edit.scene, edit.row, changed)};
    // The grid always ends with an empty row to type into.
    if (edit.row == static_cast<int>(rows.size()) - 1)
        steps.push_back(Edit::InsertRows(edit.scene, edit.row + 1, std::vector<SceneRow>(1)));
    return PerformGroup(GroupLike(edit, std::move(steps)));
}

// Like PerformCellValue it builds a new row and applies it as a group, with the custom colours as
// a further step when the edit brings them.
Edit Show::PerformRowColour(const Edit& edit)
{
    if (!ValidRow(edit.scene, edit.row))
        return Edit();
    const std::vector<SceneRow>& rows = scenario.scenes[edit.scene].rows;
    SceneRow changed = rows[edit.row];
    changed.cells[COLUMN_COLOUR] = " ";
    // An index outside the cube is moved to its nearest end, so -3 gives colour 0.
    changed.background = CubeColour(std::clamp(edit.colour, 0, CUBE_COLOUR_COUNT - 1));
    // A row coloured without a board gets the one after the row above.
    if (changed.cells[COLUMN_FROM].empty()) {
        if (edit.row > 0) {
            // The last board of the row above counts: one that goes from 5 to 8 gives 9 here, one
            // with 5 and no end gives 6. Text that is no number, or a number below 1, leaves the
            // cell empty.
            const SceneRow& above = rows[edit.row - 1];
            const wxString previous =
                above.cells[COLUMN_TO].empty() ? above.Text(COLUMN_FROM) : above.Text(COLUMN_TO);
            long number = 0;
            if (ParseWholeNumber(previous, &number) && number > 0)
                changed.cells[COLUMN_FROM] = wxString::Format("%ld", number + 1);
        } else {
            changed.cells[COLUMN_FROM] = "1";
        }
    }
    std::vector<Edit> steps;
    // A row that would stay the same adds no step. Without a palette the group is then empty and
    // PerformGroup returns NONE.
    if (changed != rows[edit.row]) {
        steps.push_back(Edit::SetRow(edit.scene, edit.row, changed));
        if (edit.row == static_cast<int>(rows.size()) - 1)
            steps.push_back(Edit::InsertRows(edit.scene, edit.row + 1, std::vector<SceneRow>(1)));
    }
    if (edit.palette)
        steps.push_back(Edit::CustomColoursOf(*edit.palette));
    Edit forward = GroupLike(edit, std::move(steps));
    // GroupLike copied whatever column the edit had; undo and redo are to show the colour cell.
    forward.column = COLUMN_COLOUR;
    return PerformGroup(forward);
}

Edit Show::PerformInsertRows(const Edit& edit)
{
    if (!ValidScene(edit.scene) || edit.rows.empty())
        return Edit();
    std::vector<SceneRow>& rows = scenario.scenes[edit.scene].rows;
    // A row equal to the number of rows is allowed and appends, which is how the new last row is
    // added.
    if (edit.row < 0 || edit.row > static_cast<int>(rows.size()))
        return Edit();
    rows.insert(rows.begin() + edit.row, edit.rows.begin(), edit.rows.end());
    const int count = static_cast<int>(edit.rows.size());
    SceneChange change{SceneChange::Kind::ROWS_INSERTED, edit.scene};
    change.row = edit.row;
    change.count = count;
    NotifyScenes(change);
    return Edit::RemoveRows(edit.scene, edit.row, count).Named(edit.label);
}

Edit Show::PerformRemoveRows(const Edit& edit, bool keepLastRow)
{
    if (!ValidScene(edit.scene) || edit.count < 1 || edit.row < 0)
        return Edit();
    std::vector<SceneRow>& rows = scenario.scenes[edit.scene].rows;
    const int size = static_cast<int>(rows.size());
    // The grid always ends with its row to type into; a scene keeps a row.
    const int end = keepLastRow ? size - 1 : size;
    // With 5 rows and the last one kept, end is 4: two rows from row 2 may go, two from row 3 may
    // not. The second test refuses to take all rows even when the last is not kept.
    if (edit.row + edit.count > end || edit.count >= size)
        return Edit();
    // The rows are moved out, not copied, so they must be erased right after; the inverse then
    // owns their contents.
    std::vector<SceneRow> removed(std::make_move_iterator(rows.begin() + edit.row),
                                  std::make_move_iterator(rows.begin() + edit.row + edit.count));
    rows.erase(rows.begin() + edit.row, rows.begin() + edit.row + edit.count);
    SceneChange change{SceneChange::Kind::ROWS_REMOVED, edit.scene};
    change.row = edit.row;
    change.count = edit.count;
    NotifyScenes(change);
    return Edit::InsertRows(edit.scene, edit.row, std::move(removed)).Named(edit.label);
}

Edit Show::PerformReplaceRows(const Edit& edit)
{
    // An empty list is refused because a scene must keep at least one row.
    if (!ValidScene(edit.scene) || edit.rows.empty())
        return Edit();
    std::vector<SceneRow>& rows = scenario.scenes[edit.scene].rows;
    if (rows == edit.rows)
        return Edit();
    std::vector<SceneRow> old = edit.rows;
    std::swap(old, rows);
    NotifyScenes({SceneChange::Kind::ROWS_REPLACED, edit.scene});
    return Edit::ReplaceRows(edit.scene, std::move(old)).Named(edit.label);
}

// A swap undoes itself; only the place shown differs. Moving row 3 to 4 gives an inverse with row
// 4 and otherRow 3, so undo shows row 3.
Edit Show::PerformSwapRows(const Edit& edit)
{
    if (!ValidRow(edit.scene, edit.row) || !ValidRow(edit.scene, edit.otherRow) ||
        edit.row == edit.otherRow)
        return Edit();
    std::vector<SceneRow>& rows = scenario.scenes[edit.scene].rows;
    std::swap(rows[edit.row], rows[edit.otherRow]);
    SceneChange change{SceneChange::Kind::ROWS_SWAPPED, edit.scene};
    change.row = edit.row;
    change.otherRow = edit.otherRow;
    NotifyScenes(change);
    // The row moved to otherRow goes back to row.
    Edit inverse = edit;
    std::swap(inverse.row, inverse.otherRow);
    return inverse;
}

Edit Show::PerformTimes(const Edit& edit)
{
    if (!ValidScene(edit.scene))
        return Edit();
    Scene& scene = scenario.scenes[edit.scene];
    if (scene.fade == edit.fade && scene.hold == edit.hold)
        return Edit();
    // Made before the fields are overwritten, since it has to hold the old times.
    const Edit inverse = Edit::Times(edit.scene, scene.fade, scene.hold).Named(edit.label);
    scene.fade = edit.fade;
    scene.hold = edit.hold;
    NotifyScenes({SceneChange::Kind::TIMES_CHANGED, edit.scene});
    return inverse;
}

// Becomes one TIMES step per scene, each keeping that scene's other value. Scenes that already
// have the time yield no inverse, so undo touches just those that changed.
Edit Show::PerformTimesOfAll(const Edit& edit)
{
    std::vector<Edit> steps;
    for (int position = 0; position < static_cast<int>(scenario.scenes.size()); ++position) {
        const Scene& scene = scenario.scenes[position];
        if (edit.kind == Kind::FADE_OF_ALL)
            steps.push_back(Edit::Times(position, edit.fade, scene.hold));
        else
            steps.push_back(Edit::Times(position, scene.fade, edit.hold));
    }
    // Every scene changes: undo shows none of them in particular.
    return PerformGroup(Shown(GroupLike(edit, std::move(steps)), -1));
}

Edit Show::PerformInsertScene(const Edit& edit)
{
    const int count = static_cast<int>(scenario.scenes.size());
    // A negative position means after the last scene.
    const int position = edit.scene < 0 ? count : edit.scene;
    if (edit.scenes.empty() || position > count || count >= MAX_SCENES)
        return Edit();
    Scene scene = edit.scenes.front();
    if (scene.name.empty())
        scene.name = DefaultSceneName(position);
    if (scene.rows.empty())
        scene.rows.emplace_back();
    // Taken before InputsFollowScenes rewrites the inputs, so that the inverse can put them back
    // exactly.
    const InputFunctions before = scenario.inputFunction;
    scenario.scenes.insert(scenario.scenes.begin() + position, std::move(scene));
    // Maps each old position to its new one. With 4 scenes and an insertion at 1, scene 0 stays
    // and 1, 2, 3 become 2, 3, 4.
    std::vector<int> newPositionOf(count);
    for (int old = 0; old < count; ++old)
        newPositionOf[old] = old < position ? old : old + 1;
    scenario.InputsFollowScenes(newPositionOf);
    // Told after the inputs have followed, so a view that reads the model now finds scenes and
    // inputs in agreement.
    NotifyScenes({SceneChange::Kind::SCENE_INSERTED, position});
    // Taking a scene away moves the inputs otherwise than adding it did
    // (a code past the last scene names the new one): they come back as
    // they were.
    std::vector<Edit> inverse{Edit::RemoveScene(position), Edit::Inputs(before)};
    // The position worked out above replaces edit.scene, which may be -1 for the end.
    return Shown(GroupLike(edit, std::move(inverse)), position);
}

Edit Show::PerformDuplicateScene(const Edit& edit)
{
    if (!ValidScene(edit.scene))
        return Edit();
    const Scene& original = scenario.scenes[edit.scene];
    // Built in full before the insertion, because growing the scene list can invalidate the
    // reference to the original. The widths are not copied.
    Scene copy;
    copy.name = edit.text;
    copy.rows = original.rows;
    // The copy ends with one empty row, as every scene does; a filled last
    // row (moved down there) is copied like any other.
    if (!copy.rows.empty() && copy.rows.back().IsEmpty())
        copy.rows.pop_back();
    copy.rows.emplace_back();
    copy.fade = original.fade;
    copy.hold = original.hold;
    if (edit.hideTo)
        copy.widths[COLUMN_TO] = 0;
    // The copy goes to the end. PerformInsertScene checks for room, names a copy without a name
    // and builds the inverse.
    return PerformInsertScene(Edit::InsertScene(-1, std::move(copy)).Named(edit.label));
}

Edit Show::PerformRemoveScene(const Edit& edit)
{
    const int count = static_cast<int>(scenario.scenes.size());
    // The only scene is emptied, never removed: a show has a scene.
    if (!ValidScene(edit.scene) || count < 2)
        return Edit();
    const int position = edit.scene;
    const InputFunctions before = scenario.inputFunction;
    Scene removed = std::move(scenario.scenes[position]);
    scenario.scenes.erase(scenario.scenes.begin() + position);
    std::vector<int> newPositionOf(count);
    // The removed scene maps to -1. Taking scene 1 out of 4 gives 0, -1, 1, 2.
    for (int old = 0; old < count; ++old)
        newPositionOf[old] = old < position ? old : old == position ? -1 : old - 1;
    scenario.InputsFollowScenes(newPositionOf);
    NotifyScenes({SceneChange::Kind::SCENE_REMOVED, position});
    // The scene goes back first, as inserting moves the inputs too; setting them last gives them
    // their former values.
    std::vector<Edit> inverse{Edit::InsertScene(position, std::move(removed)),
                              Edit::Inputs(before)};
    return Shown(GroupLike(edit, std::move(inverse)), position);
}

Edit Show::PerformSwapScenes(const Edit& edit)
{
    const int first = edit.scene;
    const int second = edit.other;
    if (!ValidScene(first) || !ValidScene(second) || first == second)
        return Edit();
    const InputFunctions before = scenario.inputFunction;
    Scene& a = scenario.scenes[first];
    Scene& b = scenario.scenes[second];
    // The members are swapped one by one so that the column widths stay with the position.
    std::swap(a.name, b.name);
    std::swap(a.rows, b.rows);
    std::swap(a.fade, b.fade);
    std::swap(a.hold, b.hold);
    std::vector<int> newPositionOf(scenario.scenes.size());
    for (int old = 0; old < static_cast<int>(newPositionOf.size()); ++old)
        newPositionOf[old] = old == first ? second : old == second ? first : old;
    scenario.InputsFollowScenes(newPositionOf);
    NotifyScenes({SceneChange::Kind::SCENES_SWAPPED, first, second});
    // The scene that went to `second` comes back to `first`; an input of
    // "Restart" that a move made of one naming the scene stays as it was.
    std::vector<Edit> inverse{Edit::SwapScenes(second, first), Edit::Inputs(before)};
    return Shown(GroupLike(edit, std::move(inverse)), first);
}

Edit Show::PerformRename(const Edit& edit)
{
    if (!ValidScene(edit.scene) || scenario.scenes[edit.scene].name == edit.text)
        return Edit();
    // Holds the old name, so it has to be made before the assignment.
    const Edit inverse = Edit::Rename(edit.scene, scenario.scenes[edit.scene].name);
    scenario.scenes[edit.scene].name = edit.text;
    NotifyScenes({SceneChange::Kind::SCENE_RENAMED, edit.scene});
    return inverse.Named(edit.label);
}

// The inputs are replaced as a whole. Scene changes use this as the last step of their inverse,
// where it gives NONE if the inputs are already right.
Edit Show::PerformInputs(const Edit& edit)
{
    if (scenario.inputFunction == edit.inputs)
        return Edit();
    const Edit inverse = Edit::Inputs(scenario.inputFunction).Named(edit.label);
    scenario.inputFunction = edit.inputs;
    NotifyScenes({SceneChange::Kind::SETTINGS_CHANGED});
    return inverse;
}

Edit Show::PerformCustomColours(const Edit& edit)
{
    // An edit without a palette changes nothing.
    if (!edit.palette || scenario.customColours == *edit.palette)
        return Edit();
    const Edit inverse = Edit::CustomColoursOf(scenario.customColours).Named(edit.label);
    scenario.customColours = *edit.palette;
    // The same kind as for the inputs, so a view cannot tell from it which of the two changed.
    NotifyScenes({SceneChange::Kind::SETTINGS_CHANGED});
    return inverse;
}
