// Recovery copies on a real main window: written while the show is modified,
// removed when its changes are saved or let go, and offered at the next
// start after the window went without closing, as in a crash.
#include "support/frame_fixture.h"

#include "scenario/scenario_writer.h"
#include "tests/scenario/ini_test_files.h"
#include "ui/file_dialog.h"

#include <wx/datetime.h>
#include <wx/textctrl.h>

#include <unistd.h>

namespace {

// Tests compare the show's file with this text byte for byte to prove that a recovery copy or a
// restore did not write to it.
const char* const TWO_SCENES =
    "[Scene1]\nname=First\nrange1=3:3; 1; 0\n\n"
    "[Scene2]\nname=Second\nrange1=4:4; 2; 0\n";

// F_OK asks only whether the path exists, not whether it can be read.
bool Exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

// Builds the question the greeting must ask, such as "Recover the unsaved changes of show.cfg from
// 14:05?". The default time is taken anew at each call.
wxString RecoveryQuestion(const wxString& show, std::time_t made = std::time(nullptr))
{
    return "Recover the unsaved changes of " + show + " from " +
           wxDateTime(static_cast<time_t>(made)).Format("%H:%M") + "?";
}

} // namespace

// Gives each test its own recovery directory and a window with the two-scene show loaded.
// DestroyFrame followed by CreateFrame plays the crash and the next start; App().GreetUser then
// makes the offer.
class RecoveryTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The application object outlives a single test, so its directory is remembered here and
        // put back in TearDown.
        previousDirectory = App().recoveryDirectory;
        App().recoveryDirectory = wxString::FromUTF8(directory.File("state"));
        // The window is created after the directory is set, so that its recovery store works in
        // the temporary directory and not in the user's.
        CreateFrame();
        WriteTextFile(showPath, TWO_SCENES);
        ASSERT_TRUE(frame->LoadScenario(wxString::FromUTF8(showPath)));
        frame->UpdateTitle();
    }
    void TearDown() override
    {
        // The window goes first, while the recovery directory still points into the temporary one.
        FrameTest::TearDown();
        App().recoveryDirectory = previousDirectory;
    }

    // An empty `show` asks for the copy of an untitled show. The path comes from the current
    // window's store, so a test that needs it after DestroyFrame has to fetch it before.
    std::string Copy(const std::string& show)
    {
        return frame->Session().Recovery()->Store().CopyPathFor(show);
    }
    // Calls the timer handler directly, so delays of seconds or a minute pass without waiting.
    void Ticks(int count)
    {
        for (int tick = 0; tick < count; ++tick)
            frame->TimerTick();
    }

    TempDirectory directory;
    wxString previousDirectory;
    std::string showPath = directory.File("show.cfg");
};

TEST_F(RecoveryTest, AnEditIsCopiedTwoSecondsLater)
{
    TypeIntoCell(0, COLUMN_DESCRIPTION, "soon");
    // One tick short of the delay there must be no copy yet; the next tick writes it. The pair of
    // checks fixes the delay exactly.
    Ticks(ShowRecovery::COPY_DELAY_TICKS - 1);
    EXPECT_FALSE(Exists(Copy(showPath)));
    Ticks(1);
    EXPECT_EQ(ScenarioText(frame->Session().Show().scenario), ReadTextFile(Copy(showPath)));
}

TEST_F(RecoveryTest, AModifiedShowIsCopiedAtAPageChangeAndEveryMinute)
{
    // Unmodified: neither a page change nor a minute writes anything.
    frame->Notebook()->SetSelection(1);
    Ticks(ShowRecovery::COPY_INTERVAL_TICKS);
    EXPECT_FALSE(Exists(Copy(showPath)));

    // The last argument picks the second page, the one selected above.
    TypeIntoCell(0, COLUMN_DESCRIPTION, "wash", 1);
    // No tick runs between the edit and the check, so the page change alone must have written the
    // copy.
    frame->Notebook()->SetSelection(0);
    EXPECT_EQ(ScenarioText(frame->Session().Show().scenario), ReadTextFile(Copy(showPath)));
    EXPECT_NE(std::string::npos, ReadTextFile(Copy(showPath)).find("wash"));

    // A fade typed and left in its field is taken over by the next minute's
    // copy, as by a save.
    ::unlink(Copy(showPath).c_str());
    // The copy was deleted by hand, so a new one shows that the interval writes again while the
    // show is still modified, even with no further edit. The full interval is checked at its edge,
    // one tick before and at the tick.
    Ticks(ShowRecovery::COPY_INTERVAL_TICKS - 1);
    EXPECT_FALSE(Exists(Copy(showPath)));
    Ticks(1);
    EXPECT_EQ(ScenarioText(frame->Session().Show().scenario), ReadTextFile(Copy(showPath)));
    // The show's own file is never touched.
    EXPECT_EQ(TWO_SCENES, ReadTextFile(showPath));
}

TEST_F(RecoveryTest, TheCopyGoesWithSaveRevertAndChangesLetGoAtExit)
{
    // Each case edits, makes the copy and then ends the modified state in its own way. The second
    // starts from what the first saved.
    const struct
    {
        const char* name;
        std::function<void()> end;
    } cases[] = {
        {"save", [this] { Command(&LumidropFrame::OnSave, wxID_SAVE); }},
        {"revert", [this] { Command(&LumidropFrame::OnRevert, wxID_REVERT); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TypeIntoCell(0, COLUMN_DESCRIPTION, c.name);
        // Writes the copy at once, without the ticks that a running window would need.
        frame->KeepRecoveryCopy();
        ASSERT_TRUE(Exists(Copy(showPath)));
        c.end();
        EXPECT_FALSE(frame->Session().Show().IsModified());
        EXPECT_FALSE(Exists(Copy(showPath)));
    }

    // An untitled show whose save the user cancels, then goes on to exit.
    Command(&LumidropFrame::OnNew, wxID_NEW);
    TypeIntoCell(0, COLUMN_DESCRIPTION, "lost on purpose");
    frame->KeepRecoveryCopy();
    ASSERT_TRUE(Exists(Copy("")));
    // The hook answers the file dialog with an empty path, as a user who cancels it, so the save
    // does not happen and the exit has to ask its own question.
    const FileDialogHook previous =
        SetFileDialogHook([](const FileDialogRequest&) { return wxString(); });
    wxTEST_DIALOG(Command(&LumidropFrame::OnExit, wxID_EXIT),
                  ExpectMessage("The file was not saved. If you continue, you will\nloose recent "
                                "changes.\nContinue?",
                                wxYES, "Exit & loose changes?"));
    SetFileDialogHook(previous);
    // Copy() still needs the window here, so this check comes before ProcessIdle, which deletes
    // it.
    EXPECT_FALSE(Exists(Copy("")));
    wxTheApp->ProcessIdle();
    // The window has been deleted by its own exit; the fixture must not be left with a pointer to
    // it at teardown.
    frame = nullptr;
}

TEST_F(RecoveryTest, AfterACrashTheNextStartOffersTheCopyAndYesRestoresTheModifiedShow)
{
    frame->Notebook()->SetSelection(1);
    TypeIntoCell(0, COLUMN_DESCRIPTION, "saved by the copy", 1);
    frame->Notebook()->SetSelection(0);
    // Read before the window goes, because Copy() needs it. The page change just above wrote this
    // copy.
    const std::string copied = ReadTextFile(Copy(showPath));
    // The window goes without closing, as in a crash.
    DestroyFrame();
    App().file = wxString::FromUTF8(showPath);
    CreateFrame();
    // The start itself restores nothing; only the answer to the question below may change the
    // show.
    EXPECT_FALSE(frame->Session().Show().IsModified());

    wxTEST_DIALOG(App().GreetUser(frame),
                  ExpectMessage(RecoveryQuestion("show.cfg"), wxYES, "Recover unsaved changes"));

    EXPECT_EQ(wxString::FromUTF8(showPath), frame->Session().Show().File());
    EXPECT_EQ("Lumidrop - show.cfg", Utf8(frame->GetTitle()));
    // The restored show counts as modified, because its file still holds the old text, as the
    // check of TWO_SCENES confirms.
    EXPECT_TRUE(frame->Session().Show().IsModified());
    EXPECT_EQ("Modified", Utf8(Status(1)));
    EXPECT_EQ("saved by the copy", Utf8(Cell(0, COLUMN_DESCRIPTION, 1)));
    EXPECT_EQ(TWO_SCENES, ReadTextFile(showPath));

    // Saving writes the show's own file, and the copy has served.
    Command(&LumidropFrame::OnSave, wxID_SAVE);
    // The saved file equals the copy byte for byte, so nothing was lost or reordered on the way
    // through the restore.
    EXPECT_EQ(copied, ReadTextFile(showPath));
    EXPECT_FALSE(Exists(Copy(showPath)));
    // The application object serves the later tests too, so the file name is not left in it.
    App().file.clear();
}

TEST_F(RecoveryTest, NoDeletesTheCopyAndKeepsTheShowAsItsFileHasIt)
{
    TypeIntoCell(0, COLUMN_DESCRIPTION, "not wanted");
    frame->KeepRecoveryCopy();
    // The path is kept because the next window is asked about it only after the old one is gone.
    const std::string copy = Copy(showPath);
    DestroyFrame();
    CreateFrame();

    wxTEST_DIALOG(App().GreetUser(frame),
                  ExpectMessage(RecoveryQuestion("show.cfg"), wxNO, "Recover unsaved changes"));

    // A No deletes the copy at once, so the second greeting below has nothing to ask. A dialog
    // there would fail the test, as none is expected.
    EXPECT_FALSE(Exists(copy));
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ("Lumidrop - [Untitled]", Utf8(frame->GetTitle()));
    // Nothing left to offer at the start after.
    App().GreetUser(frame);
}

TEST_F(RecoveryTest, AnUntitledShowComesBackUntitledAndEachCopyIsAskedAtMostOnce)
{
    TypeIntoCell(0, COLUMN_DESCRIPTION, "named show");
    frame->KeepRecoveryCopy();
    Command(&LumidropFrame::OnRevert, wxID_REVERT); // its copy goes
    // Writes the named show's copy straight into the store, dated a minute back. The untitled copy
    // made below is then surely the newer one and must be offered first.
    frame->Session().Recovery()->Store().Write(showPath, frame->Session().Show().scenario,
                                               std::time(nullptr) - 60);
    const std::string olderCopy = Copy(showPath);
    Command(&LumidropFrame::OnNew, wxID_NEW);
    TypeIntoCell(0, COLUMN_FROM, "17");
    frame->KeepRecoveryCopy();
    DestroyFrame();
    CreateFrame();

    // The newest copy first; after a Yes the other waits for the next start.
    wxTEST_DIALOG(App().GreetUser(frame), ExpectMessage(RecoveryQuestion("an untitled scenario"),
                                                        wxYES, "Recover unsaved changes"));
    EXPECT_TRUE(frame->Session().Show().File().empty());
    EXPECT_TRUE(frame->Session().Show().IsModified());
    EXPECT_EQ("17", Utf8(Cell(0, COLUMN_FROM)));
    // The Yes ended the questions; the older copy was neither asked about nor deleted.
    EXPECT_TRUE(Exists(olderCopy));
}

TEST_F(RecoveryTest, TwoWindowsKeepTheirOwnCopiesAndBothAreOfferedWhenBothAreGone)
{
    // The first window's copy is the older one.
    const std::time_t earlier = std::time(nullptr) - 1;
    // The two times are fixed one second apart and given to the windows' clocks, so the order of
    // the offers does not depend on how fast the test runs.
    const std::time_t later = earlier + 1;
    Command(&LumidropFrame::OnNew, wxID_NEW);
    TypeIntoCell(0, COLUMN_FROM, "17");
    frame->Session().Recovery()->clock = [earlier] { return earlier; };
    frame->KeepRecoveryCopy();
    // The fixture follows one window only, so the first is kept in a pointer of its own and
    // destroyed by the test further down.
    LumidropFrame* const first = frame;
    frame = nullptr;
    CreateFrame(); // a second window beside the first
    // A copy whose window is still alive must not be offered, or a second window could take over
    // work that is being edited.
    EXPECT_TRUE(frame->Session().Recovery()->Store().Offered().empty()) << "the first window lives";
    Command(&LumidropFrame::OnNew, wxID_NEW);
    TypeIntoCell(0, COLUMN_FROM, "18");
    frame->Session().Recovery()->clock = [later] { return later; };
    frame->KeepRecoveryCopy();
    // Both shows are untitled, yet their copies must have different paths, or one window would
    // overwrite the other's work.
    EXPECT_NE(first->Session().Recovery()->Store().CopyPathFor(""), Copy(""));
    // Letting one window's changes go leaves the other's copy alone.
    const std::string secondCopy = Copy("");
    frame->Session().Recovery()->Discard();
    EXPECT_FALSE(Exists(secondCopy));
    EXPECT_EQ(ScenarioText(first->Session().Scenes()),
              ReadTextFile(first->Session().Recovery()->Store().CopyPathFor("")));
    // Writes the discarded copy again, so that both copies are there when the windows go.
    frame->KeepRecoveryCopy();

    // Neither window is closed in the ordinary way, so neither removes its copy.
    first->Destroy();
    DestroyFrame();
    CreateFrame();
    // The newer copy, with 18, is asked about first and refused; then the older one, with 17, is
    // accepted. Both questions read alike, so the 17 in the cell is what proves the order.
    wxTEST_DIALOG(
        App().GreetUser(frame),
        ExpectMessage(RecoveryQuestion("an untitled scenario"), wxNO, "Recover unsaved changes"),
        ExpectMessage(RecoveryQuestion("an untitled scenario"), wxYES, "Recover unsaved changes"));
    EXPECT_TRUE(frame->Session().Show().IsModified());
    EXPECT_EQ("17", Utf8(Cell(0, COLUMN_FROM)));
}

TEST_F(RecoveryTest, ACopyThatCannotBeReadIsSetAsideAndAskedAboutOnce)
{
    TypeIntoCell(0, COLUMN_DESCRIPTION, "damaged later");
    frame->KeepRecoveryCopy();
    const std::string copy = Copy(showPath);
    DestroyFrame();
    // The file is damaged only after the window has gone, so no later write of that window can
    // repair it.
    WriteTextFile(copy, "no scenario here");
    CreateFrame();

    // The Yes comes first and the reading fails after it, so the error box follows the question
    // within the same greeting.
    wxTEST_DIALOG(App().GreetUser(frame),
                  ExpectMessage(RecoveryQuestion("show.cfg"), wxYES, "Recover unsaved changes"),
                  ExpectMessage("The recovery copy\n" + wxString::FromUTF8(copy) +
                                    "\ncannot be read. It was set aside as\n" +
                                    wxString::FromUTF8(copy) + ".broken",
                                wxOK, "Error"));
    // The unreadable text is kept under the new name, so the user can still look at it.
    EXPECT_EQ("no scenario here", ReadTextFile(copy + ".broken"));
    EXPECT_FALSE(Exists(copy));
    EXPECT_FALSE(frame->Session().Show().IsModified());
    DestroyFrame();
    // A further start finds only the .broken file, which must not count as a copy to offer.
    CreateFrame();
    App().GreetUser(frame); // any dialog fails the test
}

TEST_F(RecoveryTest, AStartWithAShowOnTheCommandLineAsksNothing)
{
    TypeIntoCell(0, COLUMN_DESCRIPTION, "kept for later");
    frame->KeepRecoveryCopy();
    App().commandLineScenario = wxString::FromUTF8(showPath);

    App().GreetUser(frame); // any dialog fails the test

    // Cleared because the application object outlives the test; a later greeting would otherwise
    // stay silent too.
    App().commandLineScenario.clear();
    // Asking nothing must not mean deleting: the copy waits for a start without a show on the
    // command line.
    EXPECT_TRUE(Exists(Copy(showPath)));
}
