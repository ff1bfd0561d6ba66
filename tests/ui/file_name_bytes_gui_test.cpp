// A show file whose name is no valid text in the locale's encoding
// (caf\xe9.cfg: a Latin-1 byte, not UTF-8) goes out and comes back byte for
// byte through every path a name takes in the window: the command line,
// Open, Save As, the remembered file, the recovery copy and its record, and
// Revert's look at the file.
#include "support/dialog_testing.h"
#include "support/frame_fixture.h"

#include "scenario/file_name.h"
#include "scenario/ini_file_object.h"
#include "tests/scenario/ini_test_files.h"
#include "ui/file_dialog.h"

#include <functional>
#include <string>

#include <unistd.h>

namespace {

const char* const SHOW_TEXT = "[Scene1]\nname=Bytes\nrange1=1:1; 0; 0\n";

class FileNameBytesTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        previousRecovery = App().recoveryDirectory;
        App().recoveryDirectory = FileNameFromBytes(directory.File("state"));
        WriteTextFile(showPath, SHOW_TEXT);
        CreateFrame();
    }
    void TearDown() override
    {
        SetFileDialogHook(previousHook);
        FrameTest::TearDown();
        App().recoveryDirectory = previousRecovery;
        App().commandLineScenario.clear();
        App().file.clear();
    }

    // Every file dialog answers with `path`.
    void AnswerDialogsWith(const std::string& path)
    {
        previousHook =
            SetFileDialogHook([path](const FileDialogRequest&) { return FileNameFromBytes(path); });
    }

    std::string ShowFile() { return FileNameBytes(frame->Session().Show().File()); }

    // The window goes without closing, as in a crash, leaving its copy.
    void LeaveCopyBehind()
    {
        TypeIntoCell(0, COLUMN_DESCRIPTION, "unsaved");
        frame->KeepRecoveryCopy();
        frame->Destroy();
        frame = nullptr;
        wxTheApp->ProcessIdle();
    }

    TempDirectory directory;
    const std::string showPath = directory.File("caf\xe9.cfg");
    wxString previousRecovery;
    FileDialogHook previousHook;
};

enum class NamePath
{
    COMMAND_LINE,
    RECOVERY_RECORD_OF_THE_COMMAND_LINE,
    OPEN,
    SAVE_AS,
    REMEMBERED_FILE,
    RECOVERY_COPY,
    REVERT,
};

const char* const PATH_NAMES[] = {"CommandLine",    "RecoveryRecordOfTheCommandLine",
                                  "Open",           "SaveAs",
                                  "RememberedFile", "RecoveryCopy",
                                  "Revert"};

void PrintTo(NamePath path, std::ostream* out)
{
    *out << PATH_NAMES[static_cast<int>(path)];
}

class FileNameBytesPathTest : public FileNameBytesTest,
                              public ::testing::WithParamInterface<NamePath>
{
protected:
    void Open()
    {
        AnswerDialogsWith(showPath);
        Command(&LumidropFrame::OnOpen, wxID_OPEN);
        EXPECT_EQ("Bytes", frame->SceneAt(0).name.utf8_string());
    }

    // Takes the name along the case's path; the bytes it came back as.
    std::string RoundTrip(NamePath path)
    {
        switch (path) {
        case NamePath::COMMAND_LINE:
            // As the program's start keeps the argument's bytes.
            App().commandLineScenario = FileNameFromBytes(showPath);
            CreateFrame();
            EXPECT_EQ("Bytes", frame->SceneAt(0).name.utf8_string());
            return ShowFile();
        case NamePath::RECOVERY_RECORD_OF_THE_COMMAND_LINE: {
            App().commandLineScenario = FileNameFromBytes(showPath);
            CreateFrame();
            LeaveCopyBehind();
            RecoveryStore other(FileNameBytes(App().recoveryDirectory));
            const std::vector<RecoveryCopy> offered = other.Offered();
            return offered.empty() ? std::string("no copy") : offered[0].showPath;
        }
        case NamePath::OPEN:
            Open();
            return ShowFile();
        case NamePath::SAVE_AS:
            ::unlink(showPath.c_str());
            // Chosen without the extension, which the save adds.
            AnswerDialogsWith(showPath.substr(0, showPath.size() - 4));
            TypeIntoCell(0, COLUMN_FROM, "7");
            Command(&LumidropFrame::OnSaveAs, wxID_SAVEAS);
            EXPECT_EQ(0, ::access(showPath.c_str(), F_OK));
            EXPECT_NE(std::string::npos, ReadTextFile(showPath).find("range1=7:7"));
            return ShowFile();
        case NamePath::REMEMBERED_FILE: {
            Open();
            // Closed as the user closes it: the settings are written.
            frame->Close();
            frame = nullptr;
            wxTheApp->ProcessIdle();
            Settings read;
            ReadSettings(*App().settingsFile, read);
            EXPECT_EQ(showPath, FileNameBytes(read.file));
            // The next start opens it again.
            App().file = read.file;
            CreateFrame();
            EXPECT_EQ("Bytes", frame->SceneAt(0).name.utf8_string());
            return ShowFile();
        }
        case NamePath::RECOVERY_COPY:
            Open();
            LeaveCopyBehind();
            CreateFrame();
            wxTEST_DIALOG(frame->OfferRecovery(),
                          wxExpectModal<wxMessageDialog>(wxYES).Describe("the recovery question"));
            EXPECT_TRUE(frame->Session().Show().IsModified());
            EXPECT_EQ("unsaved", Utf8(frame->SceneAt(0).rows[0].Text(COLUMN_DESCRIPTION)));
            return ShowFile();
        case NamePath::REVERT:
            Open();
            TypeIntoCell(0, COLUMN_FROM, "9");
            // The file is found where it is and read again, without a word.
            Command(&LumidropFrame::OnRevert, wxID_REVERT_TO_SAVED);
            EXPECT_EQ("Reloaded saved scenario", Utf8(Status(0)));
            EXPECT_EQ("1", Utf8(frame->SceneAt(0).rows[0].Text(COLUMN_FROM)));
            return ShowFile();
        }
        return std::string();
    }
};

TEST_P(FileNameBytesPathTest, TheNameComesBackByteForByte)
{
    EXPECT_EQ(showPath, RoundTrip(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Paths, FileNameBytesPathTest,
                         ::testing::Values(NamePath::COMMAND_LINE,
                                           NamePath::RECOVERY_RECORD_OF_THE_COMMAND_LINE,
                                           NamePath::OPEN, NamePath::SAVE_AS,
                                           NamePath::REMEMBERED_FILE, NamePath::RECOVERY_COPY,
                                           NamePath::REVERT),
                         [](const ::testing::TestParamInfo<NamePath>& info) {
                             return std::string(PATH_NAMES[static_cast<int>(info.param)]);
                         });

} // namespace
