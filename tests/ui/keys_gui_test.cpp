// Keys typed into the main window as a user types them: through the
// display server, so that the grid and the toolkit's own key handling see
// them as they would see a keyboard.
#include "board/fake_adapter.h"
#include "link/fake_sysfs.h"
#include "support/frame_fixture.h"

#include "link/port_scan.h"
#include "ui/command_ids.h"
#include "ui/settings_dialog.h"

#include <string>

#include <wx/colordlg.h>
#include <wx/textctrl.h>

namespace {

// A dialog closed with Cancel; counts how often it opened.
template <class Dialog> class ExpectOpened : public wxExpectModalBase<Dialog, ExpectOpened<Dialog>>
{
public:
    explicit ExpectOpened(int* count) : opened(count) { }

protected:
    int OnInvoked(Dialog*) const override
    {
        ++*opened;
        return wxID_CANCEL;
    }

private:
    int* opened;
};

using ExpectSettingsOpened = ExpectOpened<LumidropSettingsDlg>;
using ExpectColourChooserOpened = ExpectOpened<wxColourDialog>;

// The settings dialog lists the ports of an empty device tree and no
// adapters while the object lives, not those of the machine.
struct NoPorts
{
    NoPorts()
    {
        FakeAdapter().listed.clear();
        previousRoot = SetSysfsRoot(sysfs.Root());
    }
    ~NoPorts() { SetSysfsRoot(previousRoot); }

    FakeAdapterInstalled adapter;
    FakeSysfs sysfs;
    std::string previousRoot;
};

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

    int Selection() const { return frame->Notebook()->GetSelection(); }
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
    FocusOn(frame->HoldField());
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
    for (int id :
         {wxID_SAVEAS, wxID_REVERT_TO_SAVED, wxID_PRINT, wxID_PREVIEW, wxID_EXIT, wxID_HELP})
        frame->Bind(
            wxEVT_MENU, [&commands](wxCommandEvent&) { ++commands; }, id);
    frame->Bind(
        wxEVT_MENU, [&stops](wxCommandEvent&) { ++stops; }, ID_STOP);
    FocusOn(Grid(0));
    Press('q', wxMOD_CONTROL);
    Press('p', wxMOD_CONTROL);
    Press('p', wxMOD_CONTROL | wxMOD_SHIFT);
    Press('s', wxMOD_CONTROL | wxMOD_SHIFT);
    Press(WXK_F1);
    // Stop keeps its accelerator; once it arrived, so had the keys before it.
    Press(WXK_F5, wxMOD_SHIFT);
    EXPECT_TRUE(DispatchUntil([&stops] { return stops == 1; }));
    EXPECT_EQ(0, commands);
}

TEST_F(KeysTest, F2OpensTheSettingsWhileTheGridHasTheFocus)
{
    // The state after start: the grid has the focus and its cursor is on a
    // number cell, whose editor F2 would otherwise open.
    NoPorts ports;
    FocusOn(Grid(0));
    int opened = 0;
    wxTEST_DIALOG(
        {
            Press(WXK_F2);
            EXPECT_TRUE(DispatchUntil([&opened] { return opened == 1; }));
        },
        ExpectSettingsOpened(&opened));
    WaitForKeys();
    EXPECT_EQ(1, opened);
    EXPECT_FALSE(Grid(0)->IsCellEditControlShown());

    FocusOn(frame->FadeField());
    wxTEST_DIALOG(
        {
            Press(WXK_F2);
            EXPECT_TRUE(DispatchUntil([&opened] { return opened == 2; }));
        },
        ExpectSettingsOpened(&opened));
}

TEST_F(KeysTest, F2InsideACellEditorOpensNothing)
{
    NoPorts ports;
    FocusOn(Grid(0));
    Grid(0)->SetGridCursor(0, COLUMN_DESCRIPTION);
    Grid(0)->EnableCellEditControl(true);
    ASSERT_TRUE(Grid(0)->IsCellEditControlShown());
    wxGridCellEditor* editor = Grid(0)->GetCellEditor(0, COLUMN_DESCRIPTION);
    auto* text = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(nullptr, text);
    int opened = 0;
    wxTEST_DIALOG(
        {
            Press(WXK_F2);
            Press('x');
            EXPECT_TRUE(DispatchUntil([text] { return text->GetValue() == "x"; }));
            WaitForKeys();
        },
        ExpectSettingsOpened(&opened).Optional());
    EXPECT_EQ(0, opened);
    EXPECT_TRUE(Grid(0)->IsCellEditControlShown());
    Grid(0)->DisableCellEditControl();
}

// What the user guide and the tips tell: Space or any typed key on a Colour
// cell opens the colour chooser, and Enter moves down a row.
TEST_F(KeysTest, SpaceOrATypedKeyOnAColourCellOpensTheChooserAndEnterMovesDown)
{
    TypeKeysIntoCell(0, COLUMN_FROM, "5");
    ASSERT_EQ(2, Grid(0)->GetNumberRows());
    int opened = 0;
    for (int key : {int(' '), int('a'), int('7')}) {
        SCOPED_TRACE(key);
        Grid(0)->SetGridCursor(0, COLUMN_COLOUR);
        const int before = opened;
        wxTEST_DIALOG(
            {
                Press(key);
                WaitForKeys();
                EXPECT_TRUE(DispatchUntil([&] {
                    ProcessPendingEvents();
                    return opened == before + 1;
                }));
            },
            ExpectColourChooserOpened(&opened));
        EXPECT_FALSE(Grid(0)->IsCellEditControlShown());
    }

    Grid(0)->SetGridCursor(0, COLUMN_COLOUR);
    const int before = opened;
    wxTEST_DIALOG(
        {
            Press(WXK_RETURN);
            WaitForKeys();
            ProcessPendingEvents();
        },
        ExpectColourChooserOpened(&opened).Optional());
    EXPECT_EQ(before, opened);
    EXPECT_EQ(1, Grid(0)->GetGridCursorRow());
    EXPECT_EQ(COLUMN_COLOUR, Grid(0)->GetGridCursorCol());
}
