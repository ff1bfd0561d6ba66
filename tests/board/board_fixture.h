#pragma once

// A real main window whose serial port is a pseudo-terminal, with the line
// recorded as a timeline of bytes, pauses and message boxes.
#include "board/line_timeline.h"
#include "support/frame_fixture.h"

#include "link/link.h"
#include "ui/scene_table.h"

#include <initializer_list>
#include <string>

#include <wx/utils.h>

// The line's status texts and busy state as the window shows them.
inline void WatchFrame(LineTimeline& line, wxFrame* frame)
{
    line.Watch([frame] { return Utf8(frame->GetStatusBar()->GetStatusText(0)); },
               [] { return wxIsBusy(); });
}

// A message box with its text, caption, OK button, icon and owner; it also
// takes its place in the line's timeline.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox>
{
public:
    ExpectBox(LineTimeline& timeline, wxWindow* expectedOwner, const wxString& expectedMessage,
              const wxString& expectedCaption, long expectedIcon)
        : line(&timeline), owner(expectedOwner), message(expectedMessage), caption(expectedCaption),
          icon(expectedIcon)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(Utf8(message), Utf8(dialog->GetMessage()));
        EXPECT_EQ(Utf8(caption), Utf8(dialog->GetTitle()));
        const long buttonsAndIcon = wxOK | wxCANCEL | wxYES_NO | wxICON_MASK;
        EXPECT_EQ(wxOK | icon, dialog->GetMessageDialogStyle() & buttonsAndIcon);
        EXPECT_EQ(owner, dialog->GetParent());
        line->Note("box " + Utf8(caption));
        return wxID_OK;
    }

    wxString GetDefaultDescription() const override { return "message box \"" + message + "\""; }

private:
    LineTimeline* line;
    wxWindow* owner;
    wxString message;
    wxString caption;
    long icon;
};

struct RowCells
{
    const char* from;
    const char* to;
    int colour;
    const char* blink;
};

class BoardLinkTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_TRUE(pty.Ok());
        App().com = wxString::FromUTF8(pty.SlaveName());
        WatchFrame(line, frame);
    }

    void TearDown() override
    {
        // The next test starts with the link closed.
        link_close();
        FrameTest::TearDown();
    }

    ExpectBox Box(const wxString& message, const wxString& caption = "Error",
                  long icon = wxICON_ERROR)
    {
        return ExpectBox(line, frame, message, caption, icon);
    }

    // The fixture's scenes and rows are the show as it starts: not modified.
    void AddScene()
    {
        frame->CreateSceneGrid(frame->SceneCount(), "", false);
        frame->SetModified(false);
    }

    // The first rows of a scene, through the show as an edit.
    void SetRows(int scene, std::initializer_list<RowCells> rows)
    {
        std::vector<SceneRow> held = frame->SceneAt(scene).rows;
        if (held.size() < rows.size())
            held.resize(rows.size());
        int row = 0;
        for (const RowCells& cells : rows) {
            SceneRow& set = held[row++];
            set.cells[COLUMN_FROM] = cells.from;
            set.cells[COLUMN_TO] = cells.to;
            set.cells[COLUMN_COLOUR] = " ";
            set.cells[COLUMN_BLINK] = cells.blink;
            set.background = CubeColour(cells.colour);
        }
        frame->ApplyEdit(Edit::ReplaceRows(scene, held));
        frame->SetModified(false);
    }

    // Values of a scene that is not the shown one; the shown one's come
    // from the fields.
    void SetTimes(int scene, int fade, double hold)
    {
        frame->SceneAt(scene).fade = fade;
        frame->SceneAt(scene).hold = hold;
    }

    // Scenes with the given holds; scene p holds board p + 1.
    void MakeScenes(std::initializer_list<double> holds)
    {
        int scene = 0;
        for (double hold : holds) {
            if (scene > 0)
                AddScene();
            const std::string id = std::to_string(scene + 1);
            SetRows(scene, {{id.c_str(), "", 0, ""}});
            frame->SceneAt(scene).hold = hold;
            ++scene;
        }
        frame->ShowSceneFields(0);
    }

    void Ticks(int count)
    {
        for (int tick = 0; tick < count; ++tick)
            frame->TimerTick();
    }

    void OpenLinkAndForget()
    {
        Command(&LumidropFrame::OnResetBoards);
        ASSERT_TRUE(link_isopen());
        line.Take();
    }

    PseudoTerminal pty;
    LineTimeline line{pty};
};
