#include "scenario/edit.h"

#include "scenario/number_text.h"

#include <cmath>
#include <utility>

namespace {

const char* const COLUMN_NAMES[COLUMN_COUNT] = {"From", "To", "Colour", "Blink", "Description"};

Edit Made(Edit::Kind kind, const wxString& label, int scene)
{
    Edit edit;
    edit.kind = kind;
    edit.label = label;
    edit.scene = scene;
    return edit;
}

bool IsBoardIdText(const wxString& text)
{
    long value = 0;
    return ParseWholeNumber(text, &value) && value >= 1;
}

} // namespace

Edit Edit::CellValue(int scene, int row, int column, const wxString& text)
{
    const bool known = column >= 0 && column < COLUMN_COUNT;
    Edit edit =
        Made(Kind::CELL_VALUE, wxString("Edit ") + (known ? COLUMN_NAMES[column] : "cell"), scene);
    edit.row = row;
    edit.column = column;
    edit.text = text;
    return edit;
}

Edit Edit::RowColour(int scene, int row, int colourIndex,
                     const std::optional<CustomColours>& palette)
{
    Edit edit = Made(Kind::ROW_COLOUR, "Row colour", scene);
    edit.row = row;
    edit.colour = colourIndex;
    edit.palette = palette;
    return edit;
}

Edit Edit::Times(int scene, int fade, double hold)
{
    Edit edit = Made(Kind::TIMES, "Fade and hold time", scene);
    edit.fade = fade;
    edit.hold = hold;
    return edit;
}

Edit Edit::FadeOfAll(int fade)
{
    Edit edit = Made(Kind::FADE_OF_ALL, "Set All fade", -1);
    edit.fade = fade;
    return edit;
}

Edit Edit::HoldOfAll(double hold)
{
    Edit edit = Made(Kind::HOLD_OF_ALL, "Set All hold", -1);
    edit.hold = hold;
    return edit;
}

Edit Edit::InsertRow(int scene, int row)
{
    return InsertRows(scene, row, std::vector<SceneRow>(1)).Named("Insert row");
}

Edit Edit::DeleteRows(int scene, int row, int count)
{
    Edit edit = Made(Kind::DELETE_ROWS,
                     count == 1 ? wxString("Delete row") : RowsLabel("Delete", count), scene);
    edit.row = row;
    edit.count = count;
    return edit;
}

Edit Edit::MoveRow(int scene, int row, int direction)
{
    Edit edit = Made(Kind::SWAP_ROWS, direction < 0 ? "Move row up" : "Move row down", scene);
    edit.row = row;
    edit.otherRow = row + direction;
    return edit;
}

Edit Edit::Paste(int scene, int row, std::vector<SceneRow> rows)
{
    const int count = static_cast<int>(rows.size());
    return InsertRows(scene, row, std::move(rows)).Named(RowsLabel("Paste", count));
}

Edit Edit::AddScene(const wxString& name, bool hideTo)
{
    Scene scene;
    scene.name = name;
    if (hideTo)
        scene.widths[COLUMN_TO] = 0;
    return InsertScene(-1, std::move(scene)).Named("Add scene");
}

Edit Edit::DuplicateScene(int source, const wxString& name, bool hideTo)
{
    Edit edit = Made(Kind::DUPLICATE_SCENE, "Duplicate scene", source);
    edit.text = name;
    edit.hideTo = hideTo;
    return edit;
}

Edit Edit::PasteScene(int position, Scene scene)
{
    return InsertScene(position, std::move(scene)).Named("Paste scene");
}

Edit Edit::DeleteScene(int position)
{
    return RemoveScene(position).Named("Delete scene");
}

Edit Edit::ClearScene(int position)
{
    return ReplaceRows(position, std::vector<SceneRow>(1)).Named("Delete scene");
}

Edit Edit::RenameScene(int position, const wxString& name)
{
    return Rename(position, name).Named("Rename scene");
}

Edit Edit::MoveScene(int position, int direction)
{
    return SwapScenes(position, position + direction)
        .Named(direction < 0 ? "Move scene left" : "Move scene right");
}

Edit Edit::Inputs(const InputFunctions& inputs)
{
    Edit edit = Made(Kind::INPUTS, "Input configuration", -1);
    edit.inputs = inputs;
    return edit;
}

Edit Edit::SetRow(int scene, int row, const SceneRow& value)
{
    Edit edit = Made(Kind::SET_ROW, "Edit row", scene);
    edit.row = row;
    edit.rows = {value};
    return edit;
}

Edit Edit::InsertRows(int scene, int row, std::vector<SceneRow> rows)
{
    Edit edit = Made(Kind::INSERT_ROWS, RowsLabel("Insert", static_cast<int>(rows.size())), scene);
    edit.row = row;
    edit.rows = std::move(rows);
    return edit;
}

Edit Edit::RemoveRows(int scene, int row, int count)
{
    Edit edit = Made(Kind::REMOVE_ROWS, RowsLabel("Delete", count), scene);
    edit.row = row;
    edit.count = count;
    return edit;
}

Edit Edit::ReplaceRows(int scene, std::vector<SceneRow> rows)
{
    Edit edit = Made(Kind::REPLACE_ROWS, "Replace rows", scene);
    edit.rows = std::move(rows);
    return edit;
}

Edit Edit::InsertScene(int position, Scene scene)
{
    Edit edit = Made(Kind::INSERT_SCENE, "Insert scene", position);
    edit.scenes.push_back(std::move(scene));
    return edit;
}

Edit Edit::RemoveScene(int position)
{
    return Made(Kind::REMOVE_SCENE, "Remove scene", position);
}

Edit Edit::SwapScenes(int first, int second)
{
    Edit edit = Made(Kind::SWAP_SCENES, "Move scene", first);
    edit.other = second;
    return edit;
}

Edit Edit::Rename(int position, const wxString& name)
{
    Edit edit = Made(Kind::RENAME_SCENE, "Rename scene", position);
    edit.text = name;
    return edit;
}

Edit Edit::CustomColoursOf(const CustomColours& palette)
{
    Edit edit = Made(Kind::CUSTOM_COLOURS, "Custom colours", -1);
    edit.palette = palette;
    return edit;
}

Edit Edit::Group(std::vector<Edit> steps)
{
    Edit edit = Made(Kind::GROUP, steps.empty() ? wxString() : steps.front().label, -1);
    edit.steps = std::move(steps);
    return edit;
}

Edit Edit::Named(const wxString& name) const
{
    Edit named = *this;
    named.label = name;
    return named;
}

wxString RowsLabel(const wxString& verb, int count)
{
    return wxString::Format("%s %d %s", verb, count, count == 1 ? "row" : "rows");
}

wxString CellValueProblem(int column, const wxString& text, bool toColumnShown)
{
    if (text.empty())
        return wxString();
    if (column == COLUMN_FROM || column == COLUMN_TO) {
        if (IsBoardIdText(text))
            return wxString();
        return wxString(toColumnShown
                            ? "Invalid numeric valid value for the \"From\" or \"To\" number."
                            : "Invalid numeric valid value for the Lumidrop \"ID\" number.") +
               "\nThis must be a positive non-zero number, without fractional part.";
    }
    if (column == COLUMN_BLINK) {
        long blink = 0;
        if (!ParseWholeNumber(text, &blink) || blink < 0)
            return "Not a (valid) numeric value for the blink interval.";
        if (blink > MAX_BLINK)
            return wxString::Format("Value for the blink speed is too high (max = %d).", MAX_BLINK);
    }
    return wxString();
}

double HoldInHalfSeconds(double hold)
{
    return std::trunc(2 * hold + 0.5) * 0.5;
}
