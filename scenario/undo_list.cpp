/*
 * Stacks the values cells held before their edits, newest taken first.
 */
#include "scenario/undo_list.h"

bool UndoList::Commit(const UndoEntry& entry)
{
    if (pending.scene != entry.scene || pending.row != entry.row ||
        pending.column != entry.column || pending.text == entry.text)
        return false;
    entries.push_back(pending);
    pending = entry;
    return true;
}

UndoEntry UndoList::Pop()
{
    // Call only when IsEmpty() is false: back() needs an element.
    UndoEntry newest = entries.back();
    entries.pop_back();
    return newest;
}
