// Keys typed into the main window as a user types them: through the
// display server, so that the grid and the toolkit's own key handling see
// them as they would see a keyboard.
#include "support/frame_fixture.h"

#include "ui/command_ids.h"

#include <wx/uiaction.h>
#include <wx/utils.h>

namespace {

class KeysTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        frame->CreateSceneGrid(1, "", false);
        frame->CreateSceneGrid(2, "", false);
        frame->Raise();
        Settle();
    }

    // Puts the pointer over the window (no window manager gives it the
    // keyboard otherwise), then gives a window the focus.
    void FocusOn(wxWindow* window)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(frame->GetScreenRect().GetPosition() + wxPoint(10, 60));
        Settle();
        window->SetFocus();
        Settle();
    }

    void Press(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
        Settle();
    }

    static void Settle()
    {
        for (int i = 0; i < 10; ++i) {
            wxYield();
            wxMilliSleep(10);
        }
    }
};

} // namespace

TEST_F(KeysTest, PageKeysChangeTheSceneWhileTheGridHasTheFocus)
{
    FocusOn(Grid(0));
    ASSERT_TRUE(Grid(0)->HasFocus() || Grid(0)->GetGridWindow()->HasFocus());
    Press(WXK_PAGEDOWN);
    EXPECT_EQ(1, frame->notebook->GetSelection());
    Press(WXK_PAGEDOWN);
    EXPECT_EQ(2, frame->notebook->GetSelection());
    Press(WXK_PAGEUP);
    EXPECT_EQ(1, frame->notebook->GetSelection());
}

TEST_F(KeysTest, PageKeysChangeTheSceneFromTheTimeFieldsButNotInsideACellEditor)
{
    FocusOn(frame->holdField);
    Press(WXK_PAGEDOWN);
    EXPECT_EQ(1, frame->notebook->GetSelection());

    FocusOn(Grid(1));
    Grid(1)->SetGridCursor(0, COLUMN_DESCRIPTION);
    Grid(1)->EnableCellEditControl(true);
    Settle();
    ASSERT_TRUE(Grid(1)->IsCellEditControlShown());
    Press(WXK_PAGEDOWN);
    EXPECT_EQ(1, frame->notebook->GetSelection());
    Grid(1)->DisableCellEditControl();
}

TEST_F(KeysTest, StockCommandsWithoutAcceleratorIgnoreTheirUsualKeys)
{
    int commands = 0;
    // Bound last, so it runs first and keeps the real handlers (Quit among
    // them) from running.
    for (int id : {wxID_SAVEAS, wxID_REVERT_TO_SAVED, wxID_PRINT, wxID_PREVIEW, wxID_EXIT})
        frame->Bind(
            wxEVT_MENU, [&commands](wxCommandEvent&) { ++commands; }, id);
    FocusOn(Grid(0));
    Press('q', wxMOD_CONTROL);
    Press('p', wxMOD_CONTROL);
    Press('p', wxMOD_CONTROL | wxMOD_SHIFT);
    Press('s', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(0, commands);
}
