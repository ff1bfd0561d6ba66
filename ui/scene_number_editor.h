#pragma once

#include <wx/grid.h>

// The toolkit's numeric editor takes over only an empty text or a whole
// number, but stores the number it parsed ("0" for an emptied cell, "3" for
// "+3"). The cell must keep the typed text: an emptied To cell means a
// single board, not board 0.
class SceneNumberEditor : public wxGridCellNumberEditor
{
public:
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                 wxString* newval) override;
    void ApplyEdit(int row, int col, wxGrid* grid) override;
    wxGridCellEditor* Clone() const override { return new SceneNumberEditor; }

private:
    wxString typed;
};
