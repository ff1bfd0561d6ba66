/*
 * Fills a list with a schedule's coming days and hands the show of a chosen line back to the
 * caller. ShowSchedule writes each list line and its number in `entries` together, so a selected
 * line indexes straight into `entries`; EnableStart and OnStart rely on that. `schedule` holds a
 * value only after a successful read, and without one nothing can be started. OnStart sets
 * chosenShow and chosenScene before it closes with SCHEDULE_START_SHOW, so the caller reads them
 * once that code comes back.
 */
#include "ui/schedule_dialog.h"

#include "scenario/file_name.h"
#include "session/schedule_reader.h"
#include "ui/file_dialog.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

const char* const SCHEDULE_WILDCARD = "Schedules (*.ini)|*.ini|All files|*";

} // namespace

ScheduleDialog::ScheduleDialog(wxWindow* parent, const wxString& scheduleFile, Instant at,
                               const TimeZone& timeZone)
    : wxDialog(parent, wxID_ANY, "Schedule", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      file(scheduleFile), now(at), zone(timeZone)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // A path too long for the row loses its beginning, so the file name stays readable.
    fileLabel = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                 wxST_ELLIPSIZE_START);
    chooseButton = new wxButton(this, wxID_OPEN, "C&hoose...");
    top->Add(fileLabel, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    top->Add(chooseButton, 0);

    // The lines line up as in a terminal.
    list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(720, 320));
    list->SetFont(wxSystemSettings::GetFont(wxSYS_ANSI_FIXED_FONT));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    startButton = new wxButton(this, wxID_ANY, "&Start this show");
    startButton->SetToolTip("Run the show of the chosen line now, from its scene");
    closeButton = new wxButton(this, wxID_CLOSE, "&Close");
    buttons->AddStretchSpacer();
    buttons->Add(startButton, 0, wxRIGHT, 8);
    buttons->Add(closeButton, 0);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxALL, 10);
    sizer->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    // Escape acts as a click on Close and so also ends in Finish.
    SetEscapeId(wxID_CLOSE);

    chooseButton->Bind(wxEVT_BUTTON, &ScheduleDialog::OnChoose, this);
    startButton->Bind(wxEVT_BUTTON, &ScheduleDialog::OnStart, this);
    list->Bind(wxEVT_LISTBOX, &ScheduleDialog::OnSelect, this);
    // A double click reaches OnStart even while the Start button is disabled, which is why OnStart
    // makes its own checks.
    list->Bind(wxEVT_LISTBOX_DCLICK, &ScheduleDialog::OnStart, this);
    closeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(wxID_CLOSE); });
    // Must come last: it fills the label, the list and the Start button made above.
    ShowSchedule();
}

void ScheduleDialog::ShowSchedule()
{
    list->Clear();
    entries.clear();
    // Emptied before the early return and the read below, so that a file that fails to load cannot
    // leave the previous schedule startable.
    schedule.reset();
    // Lines are added through this alone: the list box is unsorted, so line n of the list keeps
    // belonging to entries[n].
    const auto add = [this](const std::string& text, int entry) {
        list->Append(wxString::FromUTF8(text));
        entries.push_back(entry);
    };
    if (file.empty()) {
        fileLabel->SetLabel("No schedule chosen yet");
        add("Choose a schedule (schedule.ini) to see its next seven days.", NO_SHOW_ENTRY);
        EnableStart();
        return;
    }
    fileLabel->SetLabel(file);
    const std::string path = FileNameBytes(file);
    Schedule read;
    ScenarioFindings findings;
    const ScheduleReadResult result = ReadSchedule(path, &read, &findings);
    if (result.outcome == ScheduleRead::UNREADABLE) {
        add(path + ": cannot be read: " + result.reason, NO_SHOW_ENTRY);
    } else {
        // Findings come first and do not rule out the days: when the result is also good, both are
        // listed.
        for (const ScenarioFinding& finding : findings)
            add(ScheduleFindingLine(path, finding), NO_SHOW_ENTRY);
        if (result) {
            SchedulePlan plan(read, zone);
            for (const ScheduleLine& line : ScheduleListing(plan, now, DAYS_SHOWN))
                add(line.text, line.entry);
            // The entry numbers just listed index into this same read, so OnStart must look them
            // up here and not in a fresh one.
            schedule = read;
        }
    }
    // The first line that starts a show is the one offered.
    for (std::size_t line = 0; line < entries.size(); ++line) {
        if (entries[line] != NO_SHOW_ENTRY) {
            list->SetSelection(static_cast<int>(line));
            break;
        }
    }
    // Selecting from code sends no event, so the button is brought up to date by hand.
    EnableStart();
}

void ScheduleDialog::EnableStart()
{
    const int line = list->GetSelection();
    // The first two tests guard the index: wxNOT_FOUND is -1 and must not reach `entries`.
    startButton->Enable(schedule && line != wxNOT_FOUND &&
                        entries[static_cast<std::size_t>(line)] != NO_SHOW_ENTRY);
}

void ScheduleDialog::OnSelect(wxCommandEvent&)
{
    EnableStart();
}

void ScheduleDialog::OnChoose(wxCommandEvent&)
{
    const wxFileName current(file);
    const wxString chosen =
        ChooseFilePath(this, "Choose a schedule", current.GetPath(), current.GetFullName(),
                       SCHEDULE_WILDCARD, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // An empty answer keeps the current schedule and its list.
    if (chosen.empty())
        return;
    file = chosen;
    ShowSchedule();
}

void ScheduleDialog::OnStart(wxCommandEvent&)
{
    const int line = list->GetSelection();
    if (!schedule || line == wxNOT_FOUND)
        return;
    const int entry = entries[static_cast<std::size_t>(line)];
    if (entry == NO_SHOW_ENTRY)
        return;
    // IDLE_ENTRY marks the idle show, which is kept outside the schedule's entries, so it is
    // sorted out before the number is used as an index.
    if (entry == IDLE_ENTRY) {
        chosenShow = FileNameFromBytes(schedule->idle.showPath);
        chosenScene = schedule->idle.scene;
    } else {
        const ScheduleEntry& run = schedule->entries[static_cast<std::size_t>(entry)];
        chosenShow = FileNameFromBytes(run.showPath);
        chosenScene = run.scene;
    }
    Finish(SCHEDULE_START_SHOW);
}

void ScheduleDialog::Finish(int code)
{
    // EndModal is only allowed while ShowModal runs. Otherwise the code is stored and the dialog
    // hidden, not destroyed.
    if (IsModal()) {
        EndModal(code);
        return;
    }
    SetReturnCode(code);
    Hide();
}
