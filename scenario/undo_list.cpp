/*
 * Keeps edits on two stacks, newest at the back, and moves them across in pairs of calls: TakeUndo
 * then KeepRedo, TakeRedo then KeepUndo.
 */
#include "scenario/undo_list.h"

#include <utility>

void UndoList::Record(Edit inverse)
{
    // The saved state lay among the changes undone: no redo leads there now.
    if (saved && *saved > undo.size())
        saved.reset();
    redo.clear();
    undo.push_back(std::move(inverse));
}

wxString UndoList::UndoLabel() const
{
    return undo.empty() ? wxString() : undo.back().label;
}

wxString UndoList::RedoLabel() const
{
    return redo.empty() ? wxString() : redo.back().label;
}

// CanUndo must hold: back() of an empty vector is undefined.
Edit UndoList::TakeUndo()
{
    Edit newest = std::move(undo.back());
    undo.pop_back();
    return newest;
}

void UndoList::KeepRedo(Edit redoEdit)
{
    redo.push_back(std::move(redoEdit));
}

Edit UndoList::TakeRedo()
{
    Edit newest = std::move(redo.back());
    redo.pop_back();
    return newest;
}

// Unlike Record this spares redo and the saved mark: saved at 3 changes, one undone and redone,
// AtSaved holds again.
void UndoList::KeepUndo(Edit inverse)
{
    undo.push_back(std::move(inverse));
}

void UndoList::Clear(bool atSaved)
{
    undo.clear();
    redo.clear();
    if (atSaved)
        saved = std::size_t{0};
    else
        saved.reset();
}
