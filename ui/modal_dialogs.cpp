#include "ui/modal_dialogs.h"

#include <wx/modalhook.h>

namespace {

int g_openDialogs = 0;

class ModalDialogCounter : public wxModalDialogHook
{
protected:
    int Enter(wxDialog*) override
    {
        ++g_openDialogs;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { --g_openDialogs; }
};

} // namespace

int OpenModalDialogs()
{
    return g_openDialogs;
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
    ++g_openDialogs;
}

ModalDialogOpen::~ModalDialogOpen()
{
    --g_openDialogs;
}
