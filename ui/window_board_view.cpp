/*
 * Passes the player's view calls on to the main window, which holds the state behind them; the
 * frame must outlive this object.
 */
#include "ui/window_board_view.h"

#include "app/lumidrop_app.h"
#include "ui/main_frame.h"

#include <ctime>

int WindowBoardView::ShownScene()
{
    return frame.FindCurrentScene();
}

void WindowBoardView::ShowScene(int position)
{
    frame.SelectPageQuietly(position);
}

void WindowBoardView::EndRun()
{
    frame.StopRun();
}

bool WindowBoardView::IsAutoTransferOn() const
{
    return frame.IsAutoTransferOn();
}

void WindowBoardView::SetAutoTransfer(bool on)
{
    frame.SetAutoTransfer(on);
}

void WindowBoardView::SceneSent(const Scenario& scenario, int position)
{
    // `position` counts from 0 and must be a scene of `scenario`, as the index is not checked.
    frame.live.SceneSent(position, scenario.scenes[static_cast<std::size_t>(position)].name,
                         std::time(nullptr));
}

void WindowBoardView::ShowRunning(bool running)
{
    // When a run ends, the field falls back to "Modified" for a changed show, otherwise to empty.
    frame.SetStatusText(running ? "Running" : frame.show.IsModified() ? "Modified" : "", 1);
}

void WindowBoardView::ShowCountdown(const wxString& text)
{
    frame.SetStatusText(text, 2);
}

BoardPort ConfiguredBoardPort()
{
    return SettingsPort(App());
}
