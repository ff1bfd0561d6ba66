#pragma once

#include <vector>

#include <wx/string.h>

// One recorded cell value: where it was and what it held before the edit
// (for the Colour column, the colour index as text).
struct UndoEntry
{
    int scene = 0;
    int row = 0;
    int column = 0;
    wxString text;
};

// The history of cell values. Editing a cell first names it as pending; a
// commit then records the pending value only if the same cell really changed.
class UndoList
{
public:
    void SetPending(const UndoEntry& entry) { pending = entry; }
    bool Commit(const UndoEntry& entry);
    UndoEntry Pop();
    bool IsEmpty() const { return entries.empty(); }
    void Clear() { entries.clear(); }

private:
    std::vector<UndoEntry> entries;
    UndoEntry pending;
};
