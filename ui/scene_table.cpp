#include "ui/scene_table.h"

SceneTable::SceneTable(const Scenario& shown, int scenePosition)
    : scenario(shown),
      position(scenePosition), labels{"From", "To", "Colour", "Blink", "Description"}
{
    none.rows.clear();
}

const Scene& SceneTable::GetScene() const
{
    if (position < 0 || position >= static_cast<int>(scenario.scenes.size()))
        return none;
    return scenario.scenes[position];
}

bool SceneTable::ValidRow(int row) const
{
    return row >= 0 && row < static_cast<int>(GetScene().rows.size());
}

int SceneTable::GetNumberRows()
{
    return static_cast<int>(GetScene().rows.size());
}

int SceneTable::GetNumberCols()
{
    return COLUMN_COUNT;
}

wxString SceneTable::GetValue(int row, int col)
{
    if (!ValidRow(row) || col < 0 || col >= COLUMN_COUNT)
        return wxString();
    return GetScene().rows[row].cells[col];
}

void SceneTable::SetValue(int, int, const wxString&)
{
    // The grid never writes the model: a typed value comes as the change
    // event, which the window makes an edit of the show.
}

bool SceneTable::IsEmptyCell(int row, int col)
{
    return GetValue(row, col).empty();
}

bool SceneTable::InsertRows(size_t, size_t)
{
    // Rows come and go as edits of the show, which tell the grid.
    return false;
}

bool SceneTable::AppendRows(size_t)
{
    return false;
}

bool SceneTable::DeleteRows(size_t, size_t)
{
    return false;
}

wxString SceneTable::GetColLabelValue(int col)
{
    if (col < 0 || col >= COLUMN_COUNT)
        return wxString();
    return labels[col];
}

void SceneTable::SetColLabelValue(int col, const wxString& label)
{
    if (col >= 0 && col < COLUMN_COUNT)
        labels[col] = label;
}

wxString SceneTable::GetRowLabelValue(int row)
{
    return wxString::Format("%d", row + 1);
}

wxGridCellAttr* SceneTable::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind)
{
    wxGridCellAttr* attr = wxGridTableBase::GetAttr(row, col, kind);
    if (col != COLUMN_COLOUR || !ValidRow(row))
        return attr;

    // The Colour cell shows the colour the model gives its row, which is
    // what is saved and sent, also for a row that was never given one: the
    // grid's own default background is never taken for a colour. Editors
    // set on the cell through the attribute provider are kept.
    const SceneRow& shown = GetScene().rows[row];
    // The attribute may be shared by the whole column, so the row's colour goes on a copy;
    // colouring the original would colour every row. The reference to the original is then
    // released, and the caller owns the one returned.
    wxGridCellAttr* coloured = attr ? attr->Clone() : new wxGridCellAttr;
    if (attr)
        attr->DecRef();
    coloured->SetBackgroundColour(ToWxColour(scenario.Background(shown)));
    if (shown.background)
        coloured->SetAlignment(wxALIGN_CENTRE, wxALIGN_TOP);
    return coloured;
}

SceneTable& TableOf(wxGrid* grid)
{
    return *static_cast<SceneTable*>(grid->GetTable());
}

Rgb RowBackground(wxGrid* grid, int row)
{
    const SceneTable& table = TableOf(grid);
    const Scene& scene = table.GetScene();
    if (row < 0 || row >= static_cast<int>(scene.rows.size()))
        return table.GetScenario().defaultBackground;
    return table.GetScenario().Background(scene.rows[row]);
}

wxString CellText(wxGrid* grid, int row, int column)
{
    const Scene& scene = TableOf(grid).GetScene();
    if (row < 0 || row >= static_cast<int>(scene.rows.size()) || column < 0 ||
        column >= COLUMN_COUNT)
        return wxString();
    return scene.rows[row].Text(column);
}

// Only notifies the grid. The rows must already be in the model, or the two counts drift apart.
void GridRowsInserted(wxGrid* grid, int row, int count)
{
    wxGridTableMessage message(grid->GetTable(), wxGRIDTABLE_NOTIFY_ROWS_INSERTED, row, count);
    grid->ProcessTableMessage(message);
}

void GridRowsDeleted(wxGrid* grid, int row, int count)
{
    wxGridTableMessage message(grid->GetTable(), wxGRIDTABLE_NOTIFY_ROWS_DELETED, row, count);
    grid->ProcessTableMessage(message);
}

// Brings the grid to the model's row count by adding or removing rows at the end, and returns the
// count shown before. With 5 shown and 3 held it deletes 2 from row 3 and returns 5.
int GridFollowsRowCount(wxGrid* grid)
{
    const int shown = grid->GetNumberRows();
    const int held = TableOf(grid).GetNumberRows();
    if (held > shown) {
        wxGridTableMessage message(grid->GetTable(), wxGRIDTABLE_NOTIFY_ROWS_APPENDED,
                                   held - shown);
        grid->ProcessTableMessage(message);
    } else if (held < shown) {
        GridRowsDeleted(grid, held, shown - held);
    }
    return shown;
}

void RedrawRow(wxGrid* grid, int row)
{
    if (row < 0 || row >= grid->GetNumberRows())
        return;
    grid->RefreshAttr(row, COLUMN_COLOUR);
    grid->RefreshBlock(row, 0, row, COLUMN_COUNT - 1);
}

void RedrawRows(wxGrid* grid)
{
    // The grid keeps the attributes of the cell it looked at last.
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        grid->RefreshAttr(row, COLUMN_COLOUR);
    grid->ForceRefresh();
}

wxColour ToWxColour(const Rgb& colour)
{
    return wxColour(colour.red, colour.green, colour.blue);
}

Rgb FromWxColour(const wxColour& colour)
{
    return Rgb{colour.Red(), colour.Green(), colour.Blue()};
}
