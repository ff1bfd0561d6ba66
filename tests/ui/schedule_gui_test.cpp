// Control > Schedule... on a real main window: the next seven days as
// `lumidrop-cli schedule next` lists them, another schedule chosen, and a
// show started from a line, its scene on the boards with the window in
// front.
#include "support/frame_fixture.h"
#include "support/temp_folder.h"
#include "ui/dialog_controls.h"

#include "link/link.h"
#include "session/schedule_listing.h"
#include "session/schedule_reader.h"
#include "ui/file_dialog.h"
#include "ui/schedule_dialog.h"

#include <wx/listbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

using Look = std::function<int(ScheduleDialog&)>;

// Stands in for the user while the schedule dialog is open. The dialog is gone once the command
// returns, so its controls have to be checked and clicked inside the function given here; what
// that function returns becomes the result of the modal call.
class ExpectSchedule : public wxExpectModalBase<ScheduleDialog, ExpectSchedule>
{
public:
    explicit ExpectSchedule(Look look) : whileOpen(std::move(look)) { }

protected:
    int OnInvoked(ScheduleDialog* dialog) const override
    {
        EXPECT_EQ("Schedule", dialog->GetTitle().utf8_string());
        return whileOpen(*dialog);
    }
    wxString GetDefaultDescription() const override { return "schedule dialog"; }

private:
    Look whileOpen;
};

// Copies the texts out as UTF-8 strings, so that a whole list can be compared at once and stays
// usable apart from the control.
std::vector<std::string> Lines(const wxListBox* list)
{
    std::vector<std::string> lines;
    for (unsigned line = 0; line < list->GetCount(); ++line)
        lines.push_back(list->GetString(line).utf8_string());
    return lines;
}

// Selects a line as a click on it does.
void SelectLine(wxListBox* list, int line)
{
    // SetSelection does not send an event. The event is sent by hand, as otherwise the dialog
    // would not learn of the selection and the start button would keep its state.
    list->SetSelection(line);
    wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
    selected.SetEventObject(list);
    selected.SetInt(line);
    list->ProcessWindowEvent(selected);
}

class ScheduleWindowTest : public FrameTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, as it sets up the window. The schedules name these shows
        // without a folder, so they are written next to the schedule file.
        FrameTest::SetUp();
        Write("window.cfg",
              "[Scene1]\nname=Open\nrange1=1:4; 180; 0\n"
              "[Scene2]\nname=Sale\nhold=0\nrange1=1:4; 30; 0\n");
        Write("night.cfg", "[Scene1]\nname=Night\nrange1=1:4; 0; 0\n");
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        return folder.Write(name, text);
    }

    TempFolder folder;
};

// Entry1 covers the whole day and Entry2 one hour of it, so the two overlap from 12:00 to 13:00.
// The scene number counts from 1 here.
const char* const SHOP =
    "[Entry1]\ndays=daily\nstart=00:00\nend=24:00\nshow=window.cfg\nscene=2\n"
    "[Entry2]\ndays=daily\nstart=12:00\nend=13:00\nshow=night.cfg\n";

TEST_F(ScheduleWindowTest, ListsTheNextSevenDaysAndStartsAShowFromALine)
{
    const std::string schedule = Write("schedule.ini", SHOP);
    App().schedule = wxString::FromUTF8(schedule);
    // The pseudo terminal takes the place of the serial line, so the started show can send and the
    // test can read what arrived.
    PseudoTerminal line;
    ASSERT_TRUE(line.Ok());
    App().com = wxString::FromUTF8(line.SlaveName());

    wxTEST_DIALOG(Command(&LumidropFrame::OnSchedule), ExpectSchedule([&](ScheduleDialog& dialog) {
                      // The lines of `schedule next` for seven days from now.
                      Schedule read;
                      EXPECT_TRUE(ReadSchedule(schedule, &read, nullptr));
                      SchedulePlan plan(read, TimeZone::System());
                      std::vector<std::string> expected;
                      for (const ScheduleLine& text : ScheduleListing(plan, std::time(nullptr), 7))
                          expected.push_back(text.text);
                      EXPECT_EQ(expected, Lines(dialog.list));
                      // Two lines a day for seven days make 14, and two more stand before them,
                      // the header being the first.
                      EXPECT_EQ(2u + 14u, expected.size());
                      EXPECT_EQ(schedule, dialog.fileLabel->GetLabel().utf8_string());
                      // The header starts nothing; a line of Entry1 does.
                      SelectLine(dialog.list, 0);
                      EXPECT_FALSE(dialog.startButton->IsEnabled());
                      const int entry1 =
                          Lines(dialog.list)[1].find("Entry1") != std::string::npos ? 1 : 2;
                      SelectLine(dialog.list, entry1);
                      EXPECT_TRUE(dialog.startButton->IsEnabled());
                      Click(dialog.startButton);
                      return dialog.GetReturnCode();
                  }));

    const SessionState state = frame->Session().State();
    EXPECT_EQ("window.cfg", state.title.utf8_string());
    EXPECT_TRUE(state.running);
    // Scene 2 of the schedule is index 1 in the session.
    EXPECT_EQ(1, state.active);
    frame->Session().StopRun();
    link_close();
    EXPECT_FALSE(line.WaitForBytes(1).empty());
}

TEST_F(ScheduleWindowTest, AnotherScheduleIsChosenAndRememberedAndItsProblemsListed)
{
    const std::string broken = Write("broken.ini", "[Entry1]\ndays=Moon\n");
    // The hook answers in place of the file dialog. It refers to a local variable of this test, so
    // the previous hook has to be put back before the test ends.
    const FileDialogHook previous =
        SetFileDialogHook([&](const FileDialogRequest&) { return wxString::FromUTF8(broken); });
    wxTEST_DIALOG(
        Command(&LumidropFrame::OnSchedule), ExpectSchedule([&](ScheduleDialog& dialog) {
            // No schedule has been set in this test, so the list holds a single line of advice,
            // which must not be startable.
            EXPECT_EQ(std::vector<std::string>{"Choose a schedule (schedule.ini) to "
                                               "see its next seven days."},
                      Lines(dialog.list));
            EXPECT_FALSE(dialog.startButton->IsEnabled());
            Click(dialog.chooseButton);
            const std::vector<std::string> lines = Lines(dialog.list);
            const std::string days = broken + ":2: [Entry1] days: 'Moon' names no days";
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& text) {
                // Checks that the line begins with the file, the line number and the problem; any
                // text after that is left open.
                return text.rfind(days, 0) == 0;
            })) << lines.size();
            EXPECT_FALSE(dialog.startButton->IsEnabled());
            Click(dialog.closeButton);
            return dialog.GetReturnCode();
        }));
    SetFileDialogHook(previous);
    // The chosen file is remembered even though it has problems.
    EXPECT_EQ(broken, App().schedule.utf8_string());
    EXPECT_FALSE(frame->Session().State().running);
}

} // namespace
