// Control > Schedule...: the schedule's coming days, and a show started from
// it with the window in front.
#include "ui/main_frame.h"

#include "ui/schedule_dialog.h"

#include <ctime>

#include <wx/msgdlg.h>

void LumidropFrame::OnSchedule(wxCommandEvent&)
{
    Settings& settings = session.ProgramSettings();
    ScheduleDialog dialog(this, settings.schedule, std::time(nullptr), TimeZone::System());
    const int answer = dialog.ShowModal();
    settings.schedule = dialog.File();
    if (answer == SCHEDULE_START_SHOW)
        StartScheduledShow(dialog.ChosenShow(), dialog.ChosenScene());
}

bool LumidropFrame::StartScheduledShow(const wxString& path, int scene)
{
    // As Open: the run ends and unsaved changes are saved first.
    StopRun();
    if (!SaveScenario(false, false, false))
        return false;
    ScenarioReadResult read;
    if (!LoadScenario(path, &read, true)) {
        ShowLoadFailure(path, read, "The current scenario stays open.");
        return false;
    }
    ClearUndoHistory();
    UpdateTitle();
    SetModified(false);
    Raise();
    const CommandResult started = session.Apply(RunCommand::Start(scene - 1));
    // A port that fails says so itself.
    if (started.code == ResultCode::NO_SUCH_SCENE || started.code == ResultCode::NO_SHOW) {
        ShowMessage(started.reason, "Error", wxICON_ERROR);
        return false;
    }
    if (started.Done() && timer.IsRunning())
        timer.StartTicks();
    return started.Done();
}
