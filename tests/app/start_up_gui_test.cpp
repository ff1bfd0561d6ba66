// The dialogs of the start on a real main window: each one owned by the
// window, none before the window is shown, and one after another in a fixed
// order: the recovery question, the messages raised while the window was
// built (a load warning, a port error), then the tip of the day.
#include "support/dispatch_until.h"
#include "support/frame_fixture.h"

#include "board/board_messages.h"
#include "link/link.h"
#include "link/pseudo_terminal.h"
#include "tests/scenario/ini_test_files.h"
#include "ui/modal_dialogs.h"

#include <ctime>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// A dialog of the start: checks its owner and that the window is shown,
// notes its caption in the order seen, and answers.
class ExpectStartDialog : public wxExpectModalBase<wxDialog, ExpectStartDialog>
{
public:
    ExpectStartDialog(const wxString& expectedCaption, int givenAnswer, wxWindow* expectedOwner,
                      std::vector<std::string>& seenCaptions)
        : caption(expectedCaption), answer(givenAnswer), owner(expectedOwner), seen(&seenCaptions)
    {
    }

protected:
    int OnInvoked(wxDialog* dialog) const override
    {
        seen->push_back(Utf8(dialog->GetTitle()));
        EXPECT_EQ(owner, dialog->GetParent()) << Utf8(caption);
        EXPECT_TRUE(owner->IsShownOnScreen()) << Utf8(caption);
        return answer;
    }

    wxString GetDefaultDescription() const override { return "\"" + caption + "\""; }

private:
    wxString caption;
    int answer;
    wxWindow* owner;
    std::vector<std::string>* seen;
};

class StartUpDialogsTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        DestroyFrame();
        LumidropApp& app = App();
        previous = {app.recoveryDirectory, app.documentationDirectory};
        app.recoveryDirectory = wxString::FromUTF8(directory.File("state"));
        app.documentationDirectory = wxString::FromUTF8(directory.Path());
        WriteTextFile(directory.File("lumidrop.tips"), "The only tip\n");
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        LumidropApp& app = App();
        app.recoveryDirectory = previous[0];
        app.documentationDirectory = previous[1];
        app.com.clear();
        app.file.clear();
        app.tip = -1;
    }

    // A copy of the unsaved changes of an untitled show, as a crash leaves
    // it.
    void LeaveRecoveryCopy()
    {
        CreateFrame();
        frame->Session().Recovery()->Store().Write("", frame->Session().Show().scenario,
                                                   std::time(nullptr));
        DestroyFrame();
    }

    // Builds the window as the start does, without showing it.
    void BuildWindow(const wxSize& size = wxSize(480, 320))
    {
        frame = new LumidropFrame("Lumidrop configuration", size, App().ForWindow());
        frame->Timer().Stop();
    }

    TempDirectory directory;
    std::string showPath = directory.File("show.cfg");
    std::vector<wxString> previous;
};

TEST_F(StartUpDialogsTest, OneAfterAnotherOverTheShownWindow)
{
    LeaveRecoveryCopy();
    // A scene past the last one is warned about; the missing port fails the
    // first automatic transfer.
    WriteTextFile(
        showPath,
        "[Scene1]\nname=First\nrange1=3:3; 1; 0\n\n[Scene65]\nname=Far\nrange1=9:9; 2; 0\n");
    LumidropApp& app = App();
    app.file = wxString::FromUTF8(showPath);
    app.com = MISSING_PORT;
    app.autorun = true;
    app.tip = 0;

    // Nothing is asked while the window is built or before it is shown.
    BuildWindow();
    app.GreetWhenOnScreen(frame);
    ProcessPendingEvents();

    std::vector<std::string> seen;
    wxTEST_DIALOG(
        {
            frame->Show();
            DispatchUntil([&] { return seen.size() == 4; });
        },
        ExpectStartDialog("Recover unsaved changes", wxID_NO, frame, seen),
        ExpectStartDialog("Warning", wxID_OK, frame, seen),
        ExpectStartDialog("Error", wxID_OK, frame, seen),
        ExpectStartDialog("Tip of the Day", wxID_CLOSE, frame, seen));
    const std::vector<std::string> order = {"Recover unsaved changes", "Warning", "Error",
                                            "Tip of the Day"};
    EXPECT_EQ(order, seen);

    // Once only: the window drawn again asks nothing.
    frame->GetStatusBar()->Refresh();
    frame->GetStatusBar()->Update();
    wxYield();
}

TEST_F(StartUpDialogsTest, AShowOnTheCommandLineGetsOnlyTheMessages)
{
    LeaveRecoveryCopy();
    WriteTextFile(showPath, "[Scene1]\nname=First\nrange1=3:3; 1; 0\n");
    LumidropApp& app = App();
    app.commandLineScenario = wxString::FromUTF8(showPath);
    app.com = MISSING_PORT;
    app.tip = 0;

    BuildWindow();
    app.GreetWhenOnScreen(frame);
    std::vector<std::string> seen;
    wxTEST_DIALOG(
        {
            frame->Show();
            DispatchUntil([&] { return seen.size() == 1; });
        },
        ExpectStartDialog("Error", wxID_OK, frame, seen));
    app.commandLineScenario.clear();
}

// An error box of the start, owned by the shown window: notes its text.
class ExpectStartError : public wxExpectModalBase<wxMessageDialog, ExpectStartError>
{
public:
    ExpectStartError(wxWindow* expectedOwner, std::string& seenMessage)
        : owner(expectedOwner), seen(&seenMessage)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        *seen = Utf8(box->GetMessage());
        EXPECT_EQ("Error", Utf8(box->GetTitle()));
        EXPECT_EQ(owner, box->GetParent());
        EXPECT_TRUE(owner->IsShownOnScreen());
        return wxID_OK;
    }

    wxString GetDefaultDescription() const override { return "the start's error box"; }

private:
    wxWindow* owner;
    std::string* seen;
};

// A show named on the command line that cannot be read: the window opens
// with its empty scene and says in a box which file and why; nothing runs
// and nothing goes to the boards.
TEST_F(StartUpDialogsTest, AShowOnTheCommandLineThatCannotBeReadIsToldAndNotRun)
{
    PseudoTerminal boards;
    ASSERT_TRUE(boards.Ok());
    const std::string folder = directory.File("folder.cfg");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    const std::string notShow = directory.File("notes.cfg");
    WriteTextFile(notShow, "shopping list\n");
    const std::string missing = directory.File("missing.cfg");
    const struct
    {
        std::string file;
        std::vector<std::string> inMessage;
    } cases[] = {
        {missing,
         {missing, "does not exist or cannot be read. It was not run.",
          "No such file or directory"}},
        {folder, {folder, "It was not run.", "Is a directory"}},
        {notShow, {notShow, "is not a Lumidrop scenario. It was not run."}},
    };
    LumidropApp& app = App();
    app.com = wxString::FromUTF8(boards.SlaveName());
    app.autorun = true;
    app.tip = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        app.commandLineScenario = wxString::FromUTF8(c.file);
        BuildWindow();
        app.GreetWhenOnScreen(frame);
        std::string message;
        wxTEST_DIALOG(
            {
                frame->Show();
                DispatchUntil([&] { return !message.empty(); });
            },
            ExpectStartError(frame, message));
        for (const std::string& part : c.inMessage)
            EXPECT_NE(std::string::npos, message.find(part)) << message;
        EXPECT_FALSE(frame->Session().State().running);
        EXPECT_EQ("", Utf8(frame->GetStatusBar()->GetStatusText(1)));
        EXPECT_EQ("Failed to load recent scenario", Utf8(frame->GetStatusBar()->GetStatusText(0)));
        EXPECT_TRUE(frame->GetTitle().EndsWith("[Untitled]")) << Utf8(frame->GetTitle());
        EXPECT_EQ(1, frame->SceneCount());
        EXPECT_FALSE(link_isopen());
        EXPECT_TRUE(boards.Received().empty());
        DestroyFrame();
    }
    app.commandLineScenario.clear();
}

// Stored as "800" (no height), the window shows its menus and tools only,
// and nothing of its own is ever drawn.
TEST_F(StartUpDialogsTest, AWindowTooSmallForItsStatusBarIsGreetedAllTheSame)
{
    App().tip = 0;
    BuildWindow(wxSize(800, 0));
    App().GreetWhenOnScreen(frame);
    frame->Show();
    ProcessPendingEvents();
    ASSERT_TRUE(frame->OnScreenFallback().IsRunning());

    std::vector<std::string> seen;
    wxTEST_DIALOG(frame->OnScreenFallback().Notify(),
                  ExpectStartDialog("Tip of the Day", wxID_CLOSE, frame, seen));
    EXPECT_FALSE(frame->OnScreenFallback().IsRunning());
}

// The start paints the window with the show's first page; the other pages
// come once it is on the screen, or before anything that could need them
// is handled. The scenario is whole from the first.
class StartPagesTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        DestroyFrame();
        WriteTextFile(showPath,
                      "[Scene1]\nname=A\nrange1=1:2; 5; 0\n[Scene2]\nname=B\n"
                      "range1=3:3; 7; 0\n[Scene3]\nname=C\n");
        App().file = wxString::FromUTF8(showPath);
        WindowStart start = App().ForWindow();
        start.pages = StartPages::FirstThenRest;
        frame = new LumidropFrame("Lumidrop configuration", wxSize(480, 320), start);
        frame->Timer().Stop();
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        App().file.clear();
    }

    std::vector<std::string> Tabs() const
    {
        std::vector<std::string> tabs;
        for (std::size_t page = 0; page < frame->Notebook()->GetPageCount(); ++page)
            tabs.push_back(Utf8(frame->Notebook()->GetPageText(page)));
        return tabs;
    }

    TempDirectory directory;
    std::string showPath = directory.File("show.cfg");
};

TEST_F(StartPagesTest, TheOtherPagesComeOnceTheWindowIsOnTheScreen)
{
    EXPECT_EQ(3, frame->SceneCount());
    EXPECT_EQ(std::vector<std::string>{"A"}, Tabs());
    ASSERT_NE(nullptr, frame->Grids()[0]);
    EXPECT_EQ("1", Utf8(frame->Grids()[0]->GetCellValue(0, COLUMN_FROM)));

    frame->WhenOnScreen({});
    frame->Show();
    ASSERT_TRUE(DispatchUntil([this] { return frame->Notebook()->GetPageCount() == 3; }));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), Tabs());
    EXPECT_EQ(0, frame->Notebook()->GetSelection());
    EXPECT_EQ(nullptr, frame->Grids()[1]) << "a page's grid is made when it is shown";
    EXPECT_EQ("3", Utf8(frame->SceneGrid(1)->GetCellValue(0, COLUMN_FROM)));
    EXPECT_EQ("Lumidrop - show.cfg", Utf8(frame->GetTitle()));
}

TEST_F(StartPagesTest, ACommandBeforeThemMakesThemFirst)
{
    EXPECT_EQ(1u, frame->Notebook()->GetPageCount());
    // Next page, as the menu sends it: the pages are there when it runs.
    wxCommandEvent next(wxEVT_MENU, wxID_FORWARD);
    next.SetEventObject(frame);
    frame->ProcessWindowEvent(next);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), Tabs());
    // Nothing is made twice once the window is on the screen.
    bool onScreen = false;
    frame->WhenOnScreen([&onScreen] { onScreen = true; });
    frame->Show();
    ASSERT_TRUE(DispatchUntil([&onScreen] { return onScreen; }));
    EXPECT_EQ(3u, frame->Notebook()->GetPageCount());
}

// A close settled before the window was drawn leaves the greeting out: its
// paint (or the fallback) still comes, and a tip then would stand over no
// window and keep the program from ending until it is dismissed.
TEST_F(StartUpDialogsTest, ACloseBeforeTheGreetingLeavesItOut)
{
    App().tip = 0;
    BuildWindow();
    App().GreetWhenOnScreen(frame);
    frame->Show();
    ASSERT_TRUE(frame->Close());
    // Any dialog now fails the test.
    frame->OnScreenFallback().Notify();
    ProcessPendingEvents();
    EXPECT_EQ(nullptr, InnermostModalDialog());
    // The window goes at the next idle time.
    frame = nullptr;
    wxTheApp->ProcessIdle();
}

} // namespace
