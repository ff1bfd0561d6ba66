#pragma once

// A real main window for each test, with settings that keep it quiet: no
// port, no automatic transfer, no scenario file. The periodic timer is
// stopped so that tests drive ticks themselves.
#include "support/dialog_testing.h"
#include "support/dispatch_until.h"

#include "app/lumidrop_app.h"
#include "link/pseudo_terminal.h"
#include "ui/main_frame.h"

#include <gtest/gtest.h>

#include <memory>

#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/string.h>

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window; tests that need other start-up settings change
    // App() first and call this again.
    void CreateFrame();
    void DestroyFrame();

    // The scene's grid, made if its page was never shown.
    wxGrid* Grid(int scene = 0) const { return frame->SceneGrid(scene); }
    wxString Status(int field) const;
    wxString Cell(int row, int column, int scene = 0) const;

    // Edits a cell as the user does: the editor opens (the editor-shown
    // event), the text is typed, the editor closes (the change event).
    void TypeIntoCell(int row, int column, const wxString& text, int scene = 0);

    // A column's width as dragging its edge sets it.
    void ColumnWidth(int scene, int column, int width);
    // Cells of the model set through the show, as an edit of each row.
    void SetCell(int row, int column, const wxString& text, int scene = 0);

    // Lets posted events (such as the colour request) arrive.
    static void ProcessPendingEvents();

    // Calls a menu handler of the window as its menu item does.
    void Command(void (LumidropFrame::*handler)(wxCommandEvent&), int id = wxID_ANY);

    // Keys as the user types them: through the display server, so that the
    // grid, its editors and the toolkit's own key handling see a keyboard.
    // With no window manager the keyboard goes to the window under the
    // pointer, so the pointer moves onto the window first.
    void FocusOn(wxWindow* window);
    static void Press(int key, int modifiers = wxMOD_NONE);
    // Returns once every key pressed so far has been handled.
    void WaitForKeys();
    // Types `text` into a cell key by key, as the user does, and ends with
    // Enter; the first key opens the cell's editor, as it does on screen.
    void TypeKeysIntoCell(int row, int column, const wxString& text, int scene = 0);

    // Starts a real run from `scene` as Transfer / run does, on a
    // pseudo-terminal of its own unless a port is set; the opening's pauses
    // are not waited for.
    void RunOnALine(int scene = 0);

    LumidropFrame* frame = nullptr;

private:
    std::unique_ptr<PseudoTerminal> runLine;
};

std::string Utf8(const wxString& text);
