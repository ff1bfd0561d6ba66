#pragma once

class wxButton;
class wxDialog;
class wxSizer;
class wxStaticLine;
class wxStdDialogButtonSizer;

// The line and the OK / Cancel row that end the program's dialogs.
struct DialogButtons
{
    wxStaticLine* line = nullptr;
    wxStdDialogButtonSizer* sizer = nullptr;
    wxButton* ok = nullptr;
    wxButton* cancel = nullptr;
};

// Adds them under the dialog's controls, then lays the dialog out to fit.
DialogButtons FinishDialogLayout(wxDialog* dialog, wxSizer* topSizer);
