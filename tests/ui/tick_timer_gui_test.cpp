// The window's tick timer on the toolkit: set anew before each tick to the
// time left to the next deadline of its grid.
#include "ui/tick_timer.h"

#include <gtest/gtest.h>

#include <wx/event.h>

namespace {

constexpr int64_t MS = 1000000;

class TickCounter : public wxEvtHandler
{
public:
    TickCounter()
    {
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ticks++; });
    }
    int ticks = 0;
};

TEST(TickTimerTest, EachTickSetsTheTimerToTheNextDeadlineBeforeItIsHandled)
{
    int64_t now = 1000 * MS;
    TickCounter owner;
    TickTimer timer(100, [&now] { return now; });
    timer.SetOwner(&owner);

    timer.StartTicks();
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_TRUE(timer.IsOneShot());
    EXPECT_EQ(100, timer.GetInterval());

    // The toolkit fires 3 ms late: the next wait is 3 ms shorter.
    now += 103 * MS;
    timer.Notify();
    EXPECT_EQ(1, owner.ticks);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(97, timer.GetInterval());

    // Stopped from a tick's handling (a close), it stays stopped.
    owner.Bind(wxEVT_TIMER, [&timer](wxTimerEvent& event) {
        timer.Stop();
        event.Skip();
    });
    now += 97 * MS;
    timer.Notify();
    EXPECT_EQ(2, owner.ticks);
    EXPECT_FALSE(timer.IsRunning());
}

} // namespace
