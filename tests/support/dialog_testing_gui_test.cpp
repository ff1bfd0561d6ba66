// The test hooks that answer modal dialogs, shown on the toolkit's own
// dialogs as later commands use them.
#include "support/dialog_testing.h"

#include <wx/colordlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

namespace {

TEST(DialogHooksTest, TextEntryDialogGetsTheTypedValue)
{
    wxString answer;
    wxTEST_DIALOG(answer = wxGetTextFromUser("Scene name", "Rename scene", "Old"),
                  wxExpectModal<wxTextEntryDialog>("Finale"));
    EXPECT_EQ("Finale", answer.utf8_string());

    wxTEST_DIALOG(answer = wxGetTextFromUser("Scene name", "Rename scene", "Old"),
                  wxExpectModal<wxTextEntryDialog>("Ignored", wxID_CANCEL));
    EXPECT_EQ("", answer.utf8_string());
}

TEST(DialogHooksTest, ColourDialogReturnsTheChosenColour)
{
    wxColourData offered;
    offered.SetColour(wxColour(1, 2, 3));
    wxColourDialog dialog(nullptr, &offered);
    int result = 0;
    wxExpectModal<wxColourDialog> expectation(ChosenColour(wxColour(200, 30, 30)));
    wxTEST_DIALOG(result = dialog.ShowModal(), expectation);
    EXPECT_EQ(wxID_OK, result);
    EXPECT_EQ(wxColour(200, 30, 30), dialog.GetColourData().GetColour());
    EXPECT_EQ(wxColour(1, 2, 3), expectation.offered.GetColour());
}

// What the window's colour chooser has to live with: the GTK dialog packs
// the custom colours it is given to the front of its palette and reads the
// palette back by position, over the data it was given.
TEST(DialogHooksTest, ColourDialogPacksTheGivenCustomColoursToTheFront)
{
    wxColourData offered;
    offered.SetCustomColour(2, wxColour(40, 83, 255));
    wxColourDialog dialog(nullptr, &offered);
    const wxExpectModal<wxColourDialog> expectation(ChosenColour(*wxRED));
    wxTEST_DIALOG(dialog.ShowModal(), expectation.KeepingPalette());

    const wxColourData& back = dialog.GetColourData();
    EXPECT_EQ(wxColour(40, 83, 255), back.GetCustomColour(0));
    EXPECT_FALSE(back.GetCustomColour(1).IsOk());
    EXPECT_EQ(wxColour(40, 83, 255), back.GetCustomColour(2));
}

TEST(DialogHooksTest, MessageBoxIsAnsweredAndItsTextChecked)
{
    int answer = 0;
    wxTEST_DIALOG(answer = wxMessageBox("Continue?", "Question", wxYES_NO | wxICON_QUESTION),
                  ExpectMessage("Continue?", wxNO, "Question"));
    EXPECT_EQ(wxNO, answer);
}

} // namespace
