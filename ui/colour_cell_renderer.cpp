/*
 * The string renderer paints text and background first, then a row that has a background colour
 * gets a grey outline on top.
 */
#include "ui/colour_cell_renderer.h"

#include "ui/scene_table.h"

#include <wx/dc.h>

void ColourCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect,
                              int row, int col, bool isSelected)
{
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    const Scene& scene = TableOf(&grid).GetScene();
    if (row < 0 || row >= static_cast<int>(scene.rows.size()) || !scene.rows[row].background)
        return;
    wxRect frame = rect;
    // Two pixels go from each side, so a cell 4 pixels wide or high leaves nothing to frame.
    frame.Deflate(2);
    if (frame.width <= 0 || frame.height <= 0)
        return;
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxColour(96, 96, 96)));
    dc.DrawRectangle(frame);
}
