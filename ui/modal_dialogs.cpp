#include "ui/modal_dialogs.h"

#include <wx/modalhook.h>

namespace {

int openDialogs = 0;

class ModalDialogCounter : public wxModalDialogHook
{
protected:
    int Enter(wxDialog*) override
    {
        ++openDialogs;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { --openDialogs; }
};

} // namespace

int OpenModalDialogs()
{
    return openDialogs;
}

void CountModalDialogs()
{
    static ModalDialogCounter counter;
    static bool registered = false;
    if (!registered) {
        counter.Register();
        registered = true;
    }
}

ModalDialogOpen::ModalDialogOpen()
{
    ++openDialogs;
}

ModalDialogOpen::~ModalDialogOpen()
{
    --openDialogs;
}
