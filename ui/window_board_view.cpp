#include "ui/window_board_view.h"

#include "app/lumidrop_app.h"
#include "ui/main_frame.h"

namespace {

constexpr long BAUD_SETTING_HIGH = 1;

} // namespace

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

BoardPort ConfiguredBoardPort()
{
    return BoardPort{App().com, App().baud == BAUD_SETTING_HIGH};
}
