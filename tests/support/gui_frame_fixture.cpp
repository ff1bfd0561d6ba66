#include "support/frame_fixture.h"

#include <wx/textctrl.h>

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
    app.file.clear();
    app.activedir.clear();
    app.copydir.clear();
    app.commandLineScenario.clear();
    CreateFrame();
}

void FrameTest::TearDown()
{
    DestroyFrame();
}

void FrameTest::CreateFrame()
{
    DestroyFrame();
    frame = new LumidropFrame("Lumidrop configuration", wxSize(480, 320));
    frame->timer.Stop();
    frame->Show();
}

void FrameTest::DestroyFrame()
{
    if (!frame)
        return;
    frame->timer.Stop();
    frame->Destroy();
    frame = nullptr;
    wxTheApp->ProcessIdle();
}

void FrameTest::Command(void (LumidropFrame::*handler)(wxCommandEvent&), int id)
{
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
    ASSERT_TRUE(grid->IsCellEditControlEnabled());
    wxGridCellEditor* editor = grid->GetCellEditor(row, column);
    auto* control = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(control, nullptr);
    control->SetValue(text);
    grid->DisableCellEditControl();
}

void FrameTest::ProcessPendingEvents()
{
    wxTheApp->ProcessPendingEvents();
}
