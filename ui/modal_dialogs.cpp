/*
 * Keeps two records of open modal dialogs: a count of those that hold the run back, and a stack of
 * those the toolkit shows. The hook registered by CountModalDialogs updates both as a dialog opens
 * and closes, while ModalDialogOpen changes the count alone.
 */
#include "ui/modal_dialogs.h"

#include "ui/input_config_dialog.h"

#include <algorithm>
#include <vector>

#include <wx/modalhook.h>
#include <wx/printdlg.h>

namespace {

int g_openDialogs = 0;
// Every modal dialog open now, the innermost last.
std::vector<wxDialog*> g_modalDialogs;

class ModalDialogCounter : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        if (!RunGoesOnUnder(dialog))
            ++g_openDialogs;
        g_modalDialogs.push_back(dialog);
        // wxID_NONE lets the dialog open; another value would become ShowModal's result without
        // showing it.
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (!RunGoesOnUnder(dialog))
            --g_openDialogs;
        const auto at = std::find(g_modalDialogs.rbegin(), g_modalDialogs.rend(), dialog);
        // Searched from the innermost; std::next(at).base() is the forward iterator to the same
        // element, which erase needs.
        if (at != g_modalDialogs.rend())
            g_modalDialogs.erase(std::next(at).base());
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

wxDialog* InnermostModalDialog()
{
    return g_modalDialogs.empty() ? nullptr : g_modalDialogs.back();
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

ModalDialogOpen::ModalDialogOpen(const wxDialog* dialog) : counted(!RunGoesOnUnder(dialog))
{
    if (counted)
        ++g_openDialogs;
}

ModalDialogOpen::~ModalDialogOpen()
{
    // Uses the answer kept at construction, so the dialog is not touched again here.
    if (counted)
        --g_openDialogs;
}
