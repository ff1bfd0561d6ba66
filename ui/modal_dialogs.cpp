/*
 * Keeps one count of the open dialogs that hold a run back, fed by a toolkit hook and by
 * ModalDialogOpen objects. Both ask RunGoesOnUnder first, so exempt dialogs never enter the count.
 */
#include "ui/modal_dialogs.h"

#include "ui/input_config_dialog.h"

#include <wx/modalhook.h>
#include <wx/printdlg.h>

namespace {

int g_openDialogs = 0;

class ModalDialogCounter : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        if (!RunGoesOnUnder(dialog))
            ++g_openDialogs;
        // wxID_NONE lets the dialog appear; another value would become ShowModal's result without
        // showing it.
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (!RunGoesOnUnder(dialog))
            --g_openDialogs;
    }
};

} // namespace

bool RunGoesOnUnder(const wxDialog* dialog)
{
    // The print preview is a window of its own, not a modal dialog; its
    // Print button opens the same print dialog.
    return dynamic_cast<const LumidropInputConfig*>(dialog) != nullptr ||
           dynamic_cast<const wxPrintDialogBase*>(dialog) != nullptr;
}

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

// The answer is kept so that the destructor undoes exactly what was counted here, without using
// the dialog again.
ModalDialogOpen::ModalDialogOpen(const wxDialog* dialog) : counted(!RunGoesOnUnder(dialog))
{
    if (counted)
        ++g_openDialogs;
}

ModalDialogOpen::~ModalDialogOpen()
{
    if (counted)
        --g_openDialogs;
}
