#pragma once

#include <wx/grid.h>

// Draws a Colour cell as its background colour with a thin frame inside,
// so that a row given white (or the grid's own background colour) still
// shows that it has a colour.
class ColourCellRenderer : public wxGridCellStringRenderer
{
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new ColourCellRenderer; }
};
