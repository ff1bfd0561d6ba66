#pragma once

// Control > Schedule...: the next seven days of a schedule as a list, the
// same lines as `lumidrop-cli schedule next`, and the show of a line started
// from it. The dialog only shows and chooses; the window starts the show.
#include "session/schedule_listing.h"
#include "session/time_zone.h"

#include <optional>
#include <vector>

#include <wx/dialog.h>

class wxButton;
class wxListBox;
class wxStaticText;

// The return code of ShowModal when a line's show is to be started.
constexpr int SCHEDULE_START_SHOW = 130;

class ScheduleDialog : public wxDialog
{
public:
    static constexpr int DAYS_SHOWN = 7;

    // `file` is the schedule shown first (none when empty); the days count
    // from `now` in `zone`.
    ScheduleDialog(wxWindow* parent, const wxString& file, Instant now, const TimeZone& zone);

    // The schedule shown, which Choose... may have changed.
    const wxString& File() const { return file; }
    // The show and the scene (from 1) of the line chosen to start.
    const wxString& ChosenShow() const { return chosenShow; }
    int ChosenScene() const { return chosenScene; }

    wxStaticText* fileLabel = nullptr;
    wxButton* chooseButton = nullptr;
    wxListBox* list = nullptr;
    wxButton* startButton = nullptr;
    wxButton* closeButton = nullptr;

private:
    // Reads the schedule and lists its days, or its problems.
    void ShowSchedule();
    void OnChoose(wxCommandEvent& event);
    void OnStart(wxCommandEvent& event);
    void OnSelect(wxCommandEvent& event);
    void EnableStart();
    void Finish(int code);

    wxString file;
    Instant now;
    TimeZone zone;
    std::optional<Schedule> schedule;
    // The entry each line starts, by line.
    std::vector<int> entries;
    wxString chosenShow;
    int chosenScene = 1;
};
