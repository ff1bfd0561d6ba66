/*
 * Adds the closing rows to the caller's sizer and gives that sizer to the dialog, so the caller's
 * own controls must be in it already.
 */
#include "ui/dialog_buttons.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statline.h>

DialogButtons FinishDialogLayout(wxDialog* dialog, wxSizer* topSizer)
{
    DialogButtons buttons;
    buttons.line =
        new wxStaticLine(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    topSizer->Add(buttons.line, 0, wxEXPAND | wxALL, 5);
    buttons.sizer = new wxStdDialogButtonSizer();
    buttons.ok = new wxButton(dialog, wxID_OK);
    buttons.sizer->AddButton(buttons.ok);
    buttons.cancel = new wxButton(dialog, wxID_CANCEL);
    buttons.sizer->AddButton(buttons.cancel);
    // Realize puts the buttons in the platform's order, so it must follow both AddButton calls.
    buttons.sizer->Realize();
    topSizer->Add(buttons.sizer, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    dialog->SetSizer(topSizer);
    dialog->Layout();
    topSizer->Fit(dialog);
    return buttons;
}
