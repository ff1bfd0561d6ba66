// The tip of the day: which tip is shown and which one comes next.
#include "support/frame_fixture.h"

#include "ui/tips.h"

#include <cstdio>
#include <fstream>

#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/window.h>

namespace {

// Answers the tip dialog: records the tip shown and sets the start-up box.
class ExpectTip : public wxExpectModalBase<wxDialog, ExpectTip>
{
public:
    explicit ExpectTip(bool keepShowingAtStartUp) : keep(keepShowingAtStartUp) { }

    // Mutable because the toolkit calls OnInvoked as const. Tests read it after the dialog has
    // closed.
    mutable wxString shown;

protected:
    int OnInvoked(wxDialog* dialog) const override
    {
        // Only direct children are searched, so the text and the box must sit on the dialog
        // itself, not on a panel inside it.
        for (wxWindow* child : dialog->GetChildren()) {
            if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                shown = text->GetValue();
            if (auto* box = dynamic_cast<wxCheckBox*>(child)) {
                EXPECT_TRUE(box->GetValue()) << "the box starts ticked";
                box->SetValue(keep);
            }
        }
        return wxID_CLOSE;
    }

private:
    bool keep;
};

class TipsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The temporary stream closes at the end of this statement, so the tips are on disk before
        // a test opens them.
        std::ofstream(path) << "# comment lines are skipped\nFirst tip\nSecond tip\n\nThird tip\n";
    }
    void TearDown() override { std::remove(path.c_str()); }

    // Returns the position to store for next time, or -1 once the box is cleared; `shown` receives
    // the tip's text.
    long Show(long nextTip, bool keep, wxString* shown)
    {
        long result = 0;
        // A named object rather than a temporary, so that the recorded text can still be read
        // after the dialog.
        ExpectTip expectation(keep);
        wxTEST_DIALOG(result = ShowTipOfTheDay(nullptr, path, nextTip), expectation);
        *shown = expectation.shown;
        return result;
    }

    std::string path = "/tmp/lumidrop-tips-test.tips";
};

TEST_F(TipsTest, ShowsTheNextTipAndMovesOn)
{
    wxString shown;
    // Positions count from 1 and skip the comment line: 1 shows "First tip" and gives 2 as the
    // next.
    EXPECT_EQ(2, Show(1, true, &shown));
    EXPECT_EQ("First tip", Utf8(shown));
    EXPECT_EQ(3, Show(2, true, &shown));
    EXPECT_EQ("Second tip", Utf8(shown));
}

TEST_F(TipsTest, MinusOneStartsAtTheFirstTip)
{
    wxString shown;
    // The value that clearing the box returns is also accepted as a start, and acts like position
    // 1.
    const long next = Show(-1, true, &shown);
    EXPECT_EQ("First tip", Utf8(shown));
    EXPECT_EQ(2, next);
}

TEST_F(TipsTest, ClearingTheBoxSwitchesTipsOff)
{
    wxString shown;
    EXPECT_EQ(-1, Show(0, false, &shown));
}

using TipsCommandTest = FrameTest;

TEST_F(TipsCommandTest, TipsCommandStopsARunAndStoresThePosition)
{
    const std::string directory = "/tmp/lumidrop-tips-doc";
    wxFileName::Mkdir(directory, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    std::ofstream(directory + "/lumidrop.tips") << "Only tip\n";
    const wxString previousDirectory = App().documentationDirectory;
    App().documentationDirectory = directory;
    // Differs from the 1 expected below, so the check proves that the command stored a position.
    App().tip = -1;
    RunOnALine();
    ExpectTip expectation(true);
    wxCommandEvent command(wxEVT_MENU, wxID_HELP_PROCEDURES);
    wxTEST_DIALOG(frame->OnTips(command), expectation);
    EXPECT_FALSE(frame->Session().State().running);
    EXPECT_EQ("Only tip", Utf8(expectation.shown));
    // With a single tip the position after 1 wraps round to 1.
    EXPECT_EQ(1, App().tip);
    App().documentationDirectory = previousDirectory;
    wxFileName::Rmdir(directory, wxPATH_RMDIR_RECURSIVE);
}

} // namespace
