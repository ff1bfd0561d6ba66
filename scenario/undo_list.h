#pragma once

#include "scenario/edit.h"

#include <cstddef>
#include <optional>
#include <vector>

// The history of the changes of a show: for each change the edit that takes
// it back, newest last, and the changes undone since, which a redo applies
// again. It also knows where the show was last saved, so that the show is
// modified exactly when it is elsewhere.
class UndoList
{
public:
    // A new change: its inverse is kept, and the changes undone before it
    // can no longer be redone.
    void Record(Edit inverse);

    bool CanUndo() const { return !undo.empty(); }
    bool CanRedo() const { return !redo.empty(); }
    // The name of the change an undo (a redo) takes back (applies again);
    // empty when there is none.
    wxString UndoLabel() const;
    wxString RedoLabel() const;

    // For undo: the newest change's inverse, taken from the history; then
    // the inverse of that, which redoes it, is kept for a redo.
    Edit TakeUndo();
    void KeepRedo(Edit redoEdit);
    // The same the other way round: the redo taken, its inverse kept for an
    // undo (the changes undone after it stay redoable).
    Edit TakeRedo();
    void KeepUndo(Edit inverse);

    // Forgets every change; the show is at its saved state afterwards
    // exactly when `atSaved`.
    void Clear(bool atSaved);
    // The show is at its saved state now (saved, or read from its file).
    void MarkSaved() { saved = undo.size(); }
    // The saved state lies beyond what undo and redo reach.
    void LoseSaved() { saved.reset(); }
    bool AtSaved() const { return saved && *saved == undo.size(); }

private:
    std::vector<Edit> undo;
    std::vector<Edit> redo;
    // How many changes the history held at the saved state; none when no
    // undo or redo leads back there.
    std::optional<std::size_t> saved = std::size_t{0};
};
