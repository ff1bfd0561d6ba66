#pragma once

#include "scenario/scenario_model.h"

#include <array>

#include <wx/grid.h>

// Shows one scene of the scenario in a wxGrid: cell texts and the Colour
// cell's background come from the model, so that saving, sending and
// printing read what the user sees. The table never changes the model:
// edits go through the show, whose notices the grid follows. Cell editors
// stay with the grid's own attribute provider.
class SceneTable : public wxGridTableBase
{
public:
    SceneTable(const Scenario& scenario, int position);

    // A table whose scene is gone (position out of range) shows an empty
    // scene until its grid is destroyed.
    const Scene& GetScene() const;
    const Scenario& GetScenario() const { return scenario; }
    // Scenes are inserted and removed before a grid's page: the table then
    // follows its scene to the new position.
    int Position() const { return position; }
    void SetPosition(int scenePosition) { position = scenePosition; }

    int GetNumberRows() override;
    int GetNumberCols() override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    bool IsEmptyCell(int row, int col) override;

    bool InsertRows(size_t pos = 0, size_t numRows = 1) override;
    bool AppendRows(size_t numRows = 1) override;
    bool DeleteRows(size_t pos = 0, size_t numRows = 1) override;

    wxString GetColLabelValue(int col) override;
    void SetColLabelValue(int col, const wxString& label) override;
    wxString GetRowLabelValue(int row) override;

    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

private:
    bool ValidRow(int row) const;

    const Scenario& scenario;
    int position;
    Scene none;
    std::array<wxString, COLUMN_COUNT> labels;
};

// The table behind a scene grid.
SceneTable& TableOf(wxGrid* grid);

// The Colour cell's background as the model holds it (the grid only draws
// it).
Rgb RowBackground(wxGrid* grid, int row);
// A cell's text as the model holds it; empty for a row that does not exist.
wxString CellText(wxGrid* grid, int row, int column);

// The model's rows of the grid's scene were inserted or deleted by the show:
// the grid is told, and the editors set on rows move with their rows.
void GridRowsInserted(wxGrid* grid, int row, int count);
void GridRowsDeleted(wxGrid* grid, int row, int count);
// The scene's rows were replaced: the grid takes over their number.
// Returns the number of rows the grid had.
int GridFollowsRowCount(wxGrid* grid);
// Every cell is drawn again from the model.
void RedrawRows(wxGrid* grid);

// The model's row changed: the grid draws it again.
void RedrawRow(wxGrid* grid, int row);

wxColour ToWxColour(const Rgb& colour);
Rgb FromWxColour(const wxColour& colour);
