#pragma once

#include <wx/grid.h>

// The editor of the From, To and Blink cells. It judges the whole typed
// text when editing ends: only an empty text or a whole number is taken,
// anything else leaves the cell as it was. The toolkit's number editor
// instead drops the keys it does not like as they are typed, so "1.5"
// would become 15, another board. The cell keeps the typed text: the
// toolkit would store the number it parsed ("0" for an emptied cell, "3"
// for "+3"), and an emptied To cell means a single board, not board 0.
class SceneNumberEditor : public wxGridCellNumberEditor
{
public:
    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override;
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                 wxString* newval) override;
    void ApplyEdit(int row, int col, wxGrid* grid) override;
    wxGridCellEditor* Clone() const override { return new SceneNumberEditor; }

private:
    wxString typed;
};
