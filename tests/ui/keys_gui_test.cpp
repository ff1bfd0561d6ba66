// Keys typed into the main window as a user types them: through the
// display server, so that the grid and the toolkit's own key handling see
// them as they would see a keyboard.
#include "support/dispatch_until.h"
#include "support/frame_fixture.h"

#include "ui/command_ids.h"

#include <wx/textctrl.h>
#include <wx/uiaction.h>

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
    }

    // With no window manager the keyboard goes to the window under the
    // pointer; the display server handles the move before any key that
    // follows it.
    void FocusOn(wxWindow* window)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(frame->GetScreenRect().GetPosition() + wxPoint(10, 60));
        window->SetFocus();
        ASSERT_TRUE(DispatchUntil([window] {
            return window->HasFocus() || wxWindow::FindFocus() == window ||
                   (wxWindow::FindFocus() && wxWindow::FindFocus()->GetParent() == window);
        }));
    }

    static void Press(int key, int modifiers = wxMOD_NONE)
    {
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
    }

    int Selection() const { return frame->notebook->GetSelection(); }
};

} // namespace

TEST_F(KeysTest, PageKeysChangeTheSceneWhileTheGridHasTheFocus)
{
    FocusOn(Grid(0));
    Press(WXK_PAGEDOWN);
    EXPECT_TRUE(DispatchUntil([this] { return Selection() == 1; }));
    Press(WXK_PAGEDOWN);
    EXPECT_TRUE(DispatchUntil([this] { return Selection() == 2; }));
    Press(WXK_PAGEUP);
    EXPECT_TRUE(DispatchUntil([this] { return Selection() == 1; }));
}

TEST_F(KeysTest, PageKeysChangeTheSceneFromTheTimeFieldsButNotInsideACellEditor)
{
    FocusOn(frame->holdField);
    Press(WXK_PAGEDOWN);
    EXPECT_TRUE(DispatchUntil([this] { return Selection() == 1; }));

    FocusOn(Grid(1));
    Grid(1)->SetGridCursor(0, COLUMN_DESCRIPTION);
    Grid(1)->EnableCellEditControl(true);
    ASSERT_TRUE(Grid(1)->IsCellEditControlShown());
    wxGridCellEditor* editor = Grid(1)->GetCellEditor(0, COLUMN_DESCRIPTION);
    auto* text = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(nullptr, text);
    // The letter after the page key shows when both have arrived.
    Press(WXK_PAGEDOWN);
    Press('x');
    EXPECT_TRUE(DispatchUntil([text] { return text->GetValue() == "x"; }));
    EXPECT_EQ(1, Selection());
    Grid(1)->DisableCellEditControl();
}

TEST_F(KeysTest, StockCommandsWithoutAcceleratorIgnoreTheirUsualKeys)
{
    int commands = 0;
    int stops = 0;
    // Bound last, so they run first and keep the real handlers (Quit among
    // them) from running.
    for (int id : {wxID_SAVEAS, wxID_REVERT_TO_SAVED, wxID_PRINT, wxID_PREVIEW, wxID_EXIT})
        frame->Bind(
            wxEVT_MENU, [&commands](wxCommandEvent&) { ++commands; }, id);
    frame->Bind(
        wxEVT_MENU, [&stops](wxCommandEvent&) { ++stops; }, ID_STOP);
    FocusOn(Grid(0));
    Press('q', wxMOD_CONTROL);
    Press('p', wxMOD_CONTROL);
    Press('p', wxMOD_CONTROL | wxMOD_SHIFT);
    Press('s', wxMOD_CONTROL | wxMOD_SHIFT);
    // Stop keeps its accelerator; once it arrived, so had the keys before it.
    Press(WXK_F5, wxMOD_SHIFT);
    EXPECT_TRUE(DispatchUntil([&stops] { return stops == 1; }));
    EXPECT_EQ(0, commands);
}
