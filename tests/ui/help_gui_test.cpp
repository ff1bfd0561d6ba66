// The Help menu's user guide and About box: what they show, and that each
// ends a run before anything else.
#include "support/frame_fixture.h"

#include "ui/help.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/hyperlink.h>
#include <wx/mimetype.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

const char* const NAME = "Lumidrop Configuration and Control";
const char* const DESCRIPTION = "A utility to configure and run the Lumidrop boards.";

TEST(AboutInformationTest, HoldsTheListedItems)
{
    const wxAboutDialogInfo info = AboutInformation();
    EXPECT_EQ(NAME, Utf8(info.GetName()));
    EXPECT_EQ("1.0.4319", Utf8(info.GetVersion()));
    EXPECT_EQ(DESCRIPTION, Utf8(info.GetDescription()));
    EXPECT_TRUE(info.HasCopyright());
    EXPECT_EQ(wxNOT_FOUND, info.GetCopyright().Find('\n')) << "one line";
    ASSERT_TRUE(info.HasWebSite());
    EXPECT_TRUE(info.GetWebSiteURL().StartsWith("https://"));
    // The address doubles as the link's label, and the test of the box itself relies on this when
    // it compares the two.
    EXPECT_EQ(Utf8(info.GetWebSiteURL()), Utf8(info.GetWebSiteDescription()));
    ASSERT_TRUE(info.HasIcon());
    EXPECT_EQ(48, info.GetIcon().GetWidth());
    EXPECT_EQ(48, info.GetIcon().GetHeight());
}

// Answers the About box after noting what it shows and whether the run had
// ended when it appeared.
class ExpectAbout : public wxExpectModalBase<wxGenericAboutDialog, ExpectAbout>
{
public:
    explicit ExpectAbout(const LumidropFrame* shownBy) : frame(shownBy) { }

    // Mutable because OnInvoked is const but has to leave what it saw here, for the test to read
    // once the box is gone.
    mutable std::vector<std::string> texts;
    mutable std::vector<std::pair<std::string, std::string>> links; // label, address
    // Starts as true so that a box that never appeared cannot pass for one that came after the
    // run's end.
    mutable bool runningWhenShown = true;

protected:
    int OnInvoked(wxGenericAboutDialog* dialog) const override
    {
        runningWhenShown = frame->Session().State().running;
        Collect(dialog);
        return wxID_OK;
    }

private:
    // Walks the window tree depth first and copies the strings out, so the results do not depend
    // on the dialog's controls. A link goes into the links and not among the texts.
    void Collect(wxWindow* window) const
    {
        for (wxWindow* child : window->GetChildren()) {
            if (auto* link = dynamic_cast<wxHyperlinkCtrl*>(child))
                links.emplace_back(Utf8(link->GetLabel()), Utf8(link->GetURL()));
            else if (auto* text = dynamic_cast<wxStaticText*>(child))
                texts.push_back(Utf8(text->GetLabel()));
            Collect(child);
        }
    }

    const LumidropFrame* frame;
};

// Points the program at a documentation folder without a guide in it, so the guide counts as
// missing until a derived fixture writes it.
class HelpCommandTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        previousDirectory = App().documentationDirectory;
        // A folder of this process's own: test runs may overlap. Digits
        // only, because the toolkit's reading of desktop entries lowercases
        // the program's path.
        directory = wxString::Format("/tmp/lumidrop help doc %ld", wxGetProcessId());
        wxFileName::Mkdir(directory, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        App().documentationDirectory = directory;
        RunOnALine();
    }
    void TearDown() override
    {
        // Restored first, so that the application object does not name a folder that has been
        // removed.
        App().documentationDirectory = previousDirectory;
        // Recursive because a derived fixture fills the folder, and a plain removal fails on one
        // that is not empty.
        wxFileName::Rmdir(directory, wxPATH_RMDIR_RECURSIVE);
        FrameTest::TearDown();
    }

    wxString GuidePath() const { return directory + "/lumidrop_userguide.pdf"; }

    // A blank in the path, as in many a user's folder.
    wxString directory;
    wxString previousDirectory;
};

TEST_F(HelpCommandTest, AboutEndsTheRunAndShowsTheItems)
{
    ExpectAbout expectation(frame);
    wxCommandEvent command(wxEVT_MENU, wxID_ABOUT);
    wxTEST_DIALOG(frame->OnAbout(command), expectation);

    EXPECT_FALSE(expectation.runningWhenShown);
    EXPECT_FALSE(frame->Session().State().running);
    const std::vector<std::string>& texts = expectation.texts;
    auto shows = [&texts](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    // The box joins name and version in one text, here "Lumidrop Configuration and Control
    // 1.0.4319".
    EXPECT_TRUE(shows(std::string(NAME) + " 1.0.4319"));
    EXPECT_TRUE(shows(DESCRIPTION));
    EXPECT_TRUE(shows(Utf8(AboutInformation().GetCopyrightToDisplay())));
    ASSERT_EQ(1u, expectation.links.size());
    EXPECT_EQ(expectation.links[0].second, expectation.links[0].first);
    EXPECT_EQ(Utf8(AboutInformation().GetWebSiteURL()), expectation.links[0].second);
}

TEST_F(HelpCommandTest, UserGuideEndsTheRunAndSaysWhenTheGuideIsMissing)
{
    bool runningWhenShown = true;
    wxCommandEvent command(wxEVT_MENU, wxID_HELP);
    wxTEST_DIALOG(frame->OnUserGuide(command),
                  ExpectMessage("The user guide \"" + GuidePath() + "\" is missing.", wxOK, "Error")
                      .WhileOpen([&] { runningWhenShown = frame->Session().State().running; }));
    EXPECT_FALSE(runningWhenShown);
    EXPECT_FALSE(frame->Session().State().running);
}

// The user guide exists; which programs can open it is set up by each test:
// the user's part of the desktop database and the search path are the test's
// own. The system's part stays (the toolkit's other lookups rely on it), so
// a system with a PDF viewer of its own skips the tests without one.
class UserGuideOpenerTest : public HelpCommandTest
{
protected:
    // The old environment has to be read before the two variables are replaced. PATH then names a
    // single folder that starts empty, so a program is found by name only if a test puts it there.
    void SetUp() override
    {
        HelpCommandTest::SetUp();
        std::ofstream(GuidePath().utf8_string()) << "%PDF-1.4\n";
        for (Variable& variable : saved)
            variable.present = wxGetEnv(variable.name, &variable.value);
        wxFileName::Mkdir(Applications(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(Bin(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxSetEnv("XDG_DATA_HOME", directory + "/data");
        wxSetEnv("PATH", Bin());
    }
    void TearDown() override
    {
        for (const Variable& variable : saved) {
            // A variable that was not set is removed again, since an empty value is not the same
            // as none.
            if (variable.present)
                wxSetEnv(variable.name, variable.value);
            else
                wxUnsetEnv(variable.name);
        }
        // The MIME manager is global to the process, so it is read anew once the environment is
        // back; otherwise later tests could still see this test's viewer.
        ReloadDesktopDatabase();
        HelpCommandTest::TearDown();
    }

    wxString Applications() const { return directory + "/data/applications"; }
    wxString Bin() const { return directory + "/bin"; }

    // The manager keeps what it has read, so files and variables changed since then have no effect
    // until it is emptied and filled again. Tests call this after their programs and entries are
    // in place.
    static void ReloadDesktopDatabase()
    {
        wxTheMimeTypesManager->ClearData();
        wxTheMimeTypesManager->Initialize();
    }

    // A program that starts and ends at once.
    static void WriteProgram(const wxString& file)
    {
        // The temporary stream closes at the end of the statement, so the script is complete
        // before it is made executable and run.
        std::ofstream(file.utf8_string()) << "#!/bin/sh\nexit 0\n";
        wxFileName(file).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_WRITE |
                                        wxPOSIX_USER_EXECUTE);
    }

    // A PDF viewer registered in the desktop database.
    void RegisterViewer(const wxString& program)
    {
        // This only writes files; the caller must reload the database afterwards. The program's
        // path contains blanks, so Exec puts it in quotes, and %f marks where the file to open
        // goes.
        WriteProgram(program);
        std::ofstream((Applications() + "/viewer.desktop").utf8_string())
            << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=\"" << program.utf8_string()
            << "\" %f\nMimeType=application/pdf;\n";
        std::ofstream((Applications() + "/mimeapps.list").utf8_string())
            << "[Default Applications]\napplication/pdf=viewer.desktop\n";
    }

    struct Variable
    {
        const char* name;
        wxString value;
        bool present;
    };
    std::vector<Variable> saved{
        {"PATH", {}, false}, {"XDG_DATA_HOME", {}, false}, {"XDG_DATA_DIRS", {}, false}};
};

TEST_F(UserGuideOpenerTest, OpensItWithTheRegisteredViewer)
{
    const wxString viewer = directory + "/viewer";
    RegisterViewer(viewer);
    ReloadDesktopDatabase();
    // With process number 42 this is "/tmp/lumidrop help doc 42/viewer" "/tmp/lumidrop help doc
    // 42/lumidrop_userguide.pdf", each part quoted so that the blanks do not split it.
    EXPECT_EQ(Utf8("\"" + viewer + "\" \"" + GuidePath() + "\""),
              Utf8(PdfOpenCommand(GuidePath())));
    wxCommandEvent command(wxEVT_MENU, wxID_HELP);
    // With nothing expected, any message box fails the test.
    TestDialogHook noDialog(__FILE__, __LINE__, "");
    frame->OnUserGuide(command);
    EXPECT_FALSE(frame->Session().State().running);
}

TEST_F(UserGuideOpenerTest, FallsBackOnTheDesktopOpenerWithoutAMessage)
{
    // As PATH holds only this folder, the stub is found in place of the system's own opener.
    WriteProgram(Bin() + "/xdg-open");
    ReloadDesktopDatabase();
    // A command that is not empty means the system's own entries name a viewer, so the fallback
    // would not be reached.
    if (!PdfOpenCommand(GuidePath()).empty())
        GTEST_SKIP() << "this system has a viewer registered for PDF files";
    wxCommandEvent command(wxEVT_MENU, wxID_HELP);
    TestDialogHook noDialog(__FILE__, __LINE__, "");
    frame->OnUserGuide(command);
    EXPECT_FALSE(frame->Session().State().running);
}

// Bin stays empty and no viewer is registered, so both ways of opening fail. The guide does exist,
// so the box is a warning that says where it is, unlike the error for a missing guide.
TEST_F(UserGuideOpenerTest, SaysWhenNothingCanOpenIt)
{
    ReloadDesktopDatabase();
    if (!PdfOpenCommand(GuidePath()).empty())
        GTEST_SKIP() << "this system has a viewer registered for PDF files";
    wxCommandEvent command(wxEVT_MENU, wxID_HELP);
    wxTEST_DIALOG(frame->OnUserGuide(command),
                  ExpectMessage("No program to display the user guide was found. The user guide "
                                "is the PDF file \"" +
                                    GuidePath() + "\".",
                                wxOK, "Warning"));
    EXPECT_FALSE(frame->Session().State().running);
}

} // namespace
