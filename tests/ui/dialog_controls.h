#pragma once

// What a user does to the controls of a dialog, as events the dialog's
// handlers receive.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>

#include <string>
#include <vector>

#include "support/dialog_testing.h"

inline void Click(wxButton* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

inline void Choose(wxChoice* choice, int position)
{
    choice->SetSelection(position);
    wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
    chosen.SetEventObject(choice);
    chosen.SetInt(position);
    choice->ProcessWindowEvent(chosen);
}

// The entries of a choice, and the one it shows ("" for none).
inline std::vector<std::string> Entries(const wxChoice* choice)
{
    std::vector<std::string> entries;
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        entries.push_back(choice->GetString(i).utf8_string());
    return entries;
}

inline std::string Shown(const wxChoice* choice)
{
    const int selection = choice->GetSelection();
    return selection == wxNOT_FOUND ? std::string() : choice->GetString(selection).utf8_string();
}

// An error box with an OK button, owned by a window that exists only while
// the test runs (the dialog that raises it).
class ExpectErrorBox : public wxExpectModalBase<wxMessageDialog, ExpectErrorBox>
{
public:
    ExpectErrorBox(const wxString& expectedMessage, wxWindow* const* expectedOwner)
        : message(expectedMessage), owner(expectedOwner)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        EXPECT_EQ(message.utf8_string(), box->GetMessage().utf8_string());
        EXPECT_EQ("Error", box->GetTitle().utf8_string());
        const long buttonsAndIcon = wxOK | wxCANCEL | wxYES_NO | wxICON_MASK;
        EXPECT_EQ(wxOK | wxICON_ERROR, box->GetMessageDialogStyle() & buttonsAndIcon);
        EXPECT_EQ(*owner, box->GetParent());
        return wxID_OK;
    }

    wxString GetDefaultDescription() const override { return "error box \"" + message + "\""; }

private:
    wxString message;
    wxWindow* const* owner;
};
