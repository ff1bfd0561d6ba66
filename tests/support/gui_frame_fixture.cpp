/*
 * Gives each test a real main window and ways to drive it. SetUp resets the application's settings
 * before CreateFrame reads them, and DestroyFrame takes down both the window and any terminal that
 * RunOnALine made. Some helpers call the window, grid or session directly; the key helpers go
 * through the display server, so their effect shows only once events have been dispatched.
 */
#include "support/frame_fixture.h"

#include "link/link.h"
#include "link/wait_recorder.h"

#include <wx/textctrl.h>
#include <wx/uiaction.h>

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

void FrameTest::SetUp()
{
    LumidropApp& app = App();
    app.com.clear();
    app.baud = 0;
    app.autorun = false;
    app.tip = -1;
    app.preview = false;
    app.previewKept = false;
    app.file.clear();
    app.activedir.clear();
    app.copydir.clear();
    app.schedule.clear();
    app.remote = RemoteSettings();
    app.commandLineScenario.clear();
    CreateFrame();
}

void FrameTest::TearDown()
{
    DestroyFrame();
}

void FrameTest::CreateFrame()
{
    // Replaces the window SetUp made when a test calls this again; on the first call there is none
    // and this returns at once.
    DestroyFrame();
    frame = new LumidropFrame("Lumidrop configuration", wxSize(480, 320), App().ForWindow());
    frame->Timer().Stop();
    frame->Show();
}

void FrameTest::RunOnALine(int scene)
{
    if (App().com.empty()) {
        // Held by the fixture, since the run goes on using the line after this function returns.
        runLine = std::make_unique<PseudoTerminal>();
        ASSERT_TRUE(runLine->Ok());
        App().com = wxString::FromUTF8(runLine->SlaveName());
    }
    WaitRecorder noPauses;
    const CommandResult started = frame->Session().Apply(RunCommand::Start(scene));
    ASSERT_TRUE(started.Done()) << started.reason.utf8_string();
    ASSERT_TRUE(frame->Session().State().running);
}

void FrameTest::DestroyFrame()
{
    if (!frame)
        return;
    frame->Timer().Stop();
    frame->Destroy();
    frame = nullptr;
    // Destroy only queues a top-level window for deletion; idle processing is what deletes it.
    wxTheApp->ProcessIdle();
    if (runLine) {
        // The link is closed while its terminal still exists.
        link_close();
        runLine.reset();
    }
}

void FrameTest::Command(void (LumidropFrame::*handler)(wxCommandEvent&), int id)
{
    // Calling the handler directly means it has finished when Command returns.
    wxCommandEvent command(wxEVT_MENU, id);
    // Through a local pointer: GCC's undefined behaviour sanitizer takes a
    // member pointer call on the fixture's member for one on a null object.
    LumidropFrame* const target = frame;
    (target->*handler)(command);
}

wxString FrameTest::Status(int field) const
{
    return frame->GetStatusBar()->GetStatusText(field);
}

wxString FrameTest::Cell(int row, int column, int scene) const
{
    return Grid(scene)->GetCellValue(row, column);
}

void FrameTest::TypeIntoCell(int row, int column, const wxString& text, int scene)
{
    wxGrid* grid = Grid(scene);
    grid->SetGridCursor(row, column);
    grid->EnableCellEditControl(true);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(grid->IsCellEditControlEnabled());
    wxGridCellEditor* editor = grid->GetCellEditor(row, column);
    auto* control = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    // GetCellEditor added a reference for the caller; the grid keeps its own.
    editor->DecRef();
    ASSERT_NE(control, nullptr);
    control->SetValue(text);
    grid->DisableCellEditControl();
}

void FrameTest::ColumnWidth(int scene, int column, int width)
{
    // SetColSize sends no resize event, so the show is told separately.
    frame->Session().Show().SetColumnWidth(scene, column, width);
    Grid(scene)->SetColSize(column, width);
}

void FrameTest::SetCell(int row, int column, const wxString& text, int scene)
{
    std::vector<SceneRow> rows = frame->SceneAt(scene).rows;
    // Setting row 4 of a two-row scene grows it to five, with rows 2 and 3 left blank.
    if (static_cast<int>(rows.size()) <= row)
        rows.resize(row + 1);
    rows[row].cells[column] = text;
    frame->ApplyEdit(Edit::ReplaceRows(scene, rows));
}

void FrameTest::ProcessPendingEvents()
{
    wxTheApp->ProcessPendingEvents();
}

void FrameTest::FocusOn(wxWindow* window)
{
    frame->Raise();
    wxUIActionSimulator sim;
    sim.MouseMove(frame->GetScreenRect().GetPosition() + wxPoint(10, 60));
    window->SetFocus();
    ASSERT_TRUE(DispatchUntil([window] {
        const wxWindow* focus = wxWindow::FindFocus();
        // A grid hands the focus to a child window, so a focused child counts too.
        return window->HasFocus() || focus == window || (focus && focus->GetParent() == window);
    }));
}

void FrameTest::Press(int key, int modifiers)
{
    wxUIActionSimulator sim;
    sim.Char(key, modifiers);
}

void FrameTest::WaitForKeys()
{
    // A key of no use to the program, taken before anything else sees it:
    // keys arrive in order, so once it has, so have all keys before it.
    const int marker = WXK_F12;
    bool arrived = false;
    const auto take = [&arrived](wxKeyEvent& event) {
        if (event.GetKeyCode() == marker)
            arrived = true;
        else
            event.Skip();
    };
    frame->Bind(wxEVT_CHAR_HOOK, take);
    Press(marker);
    EXPECT_TRUE(DispatchUntil([&arrived] { return arrived; }));
    // Unbind needs the same lambda object that was bound, and the handler must go before `arrived`
    // does.
    frame->Unbind(wxEVT_CHAR_HOOK, take);
}

void FrameTest::TypeKeysIntoCell(int row, int column, const wxString& text, int scene)
{
    if (frame->Notebook()->GetSelection() != scene)
        frame->Notebook()->SetSelection(scene);
    wxGrid* grid = Grid(scene);
    FocusOn(grid);
    grid->SetGridCursor(row, column);
    for (wxUniChar letter : text)
        Press(static_cast<int>(letter.GetValue()));
    Press(WXK_RETURN);
    // The keys are only queued until this dispatches them.
    WaitForKeys();
    EXPECT_FALSE(grid->IsCellEditControlShown());
}
