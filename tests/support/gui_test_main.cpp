// Test entry for the tests on real windows: starts the toolkit with an
// application object that opens no window and shows no tip, with a fresh
// configuration directory, and turns toolkit asserts and unexpected dialogs
// into test failures.
#include "support/dialog_testing.h"
#include "support/print_to_file.h"

#include "app/lumidrop_app.h"
#include "ui/modal_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <wx/init.h>
#include <wx/log.h>

class TestApp : public LumidropApp
{
public:
    bool OnInit() override
    {
        SetApp(this);
        CountModalDialogs();
        PrepareDirectories();
        return true;
    }
};

wxIMPLEMENT_APP_NO_MAIN(TestApp);

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "toolkit assert in " << func.utf8_string() << ": " << cond.utf8_string() << " "
        << message.utf8_string();
}

// Registered first, so consulted after any hook of wxTEST_DIALOG.
class UnexpectedDialogGuard : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        if (PrintToFile::IsLetRun(dialog))
            return wxID_NONE;
        wxString text = dialog->GetTitle();
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            text = box->GetMessage();
        ADD_FAILURE() << "unexpected modal dialog: " << text.utf8_string();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override { }
};

std::string MakeTemporaryDirectory()
{
    char pattern[] = "/tmp/lumidrop-gui-tests-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "/tmp";
}

} // namespace

wxColourData ChosenColour(const wxColour& colour)
{
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(colour);
    for (int i = 0; i < 16; ++i)
        data.SetCustomColour(i, *wxWHITE);
    return data;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    const std::string home = MakeTemporaryDirectory();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);

    if (!wxEntryStart(argc, argv))
        return 2;
    if (!wxTheApp->CallOnInit())
        return 3;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(FailOnAssert);
    UnexpectedDialogGuard guard;
    guard.Register();

    const int result = RUN_ALL_TESTS();

    guard.Unregister();
    wxEntryCleanup();
    return result;
}
