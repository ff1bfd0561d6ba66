#include "app/lumidrop_app.h"

#include "scenario/file_name.h"
#include "scenario/ini_file_object.h"
#include "session/program_directories.h"
#include "ui/modal_dialogs.h"
#include "ui/main_frame.h"

#include <clocale>
#include <csignal>
#include <optional>
#include <string>

namespace {

LumidropApp* g_app = nullptr;
// The first argument as the file system has it; unset without one.
std::optional<std::string> g_commandLineBytes;

// Called from the event loop, not from the signal itself. Neither the show
// nor the settings are saved, as when the window does not close; the
// recovery copy keeps the changes for the next start. The program then ends
// as the signal ends it by default, so that whoever sent it sees that.
void EndOnSignal(int signal)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<LumidropFrame*>(window))
            frame->KeepRecoveryCopy();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void KeepCommandLineBytes(int argc, char** argv)
{
    if (argc > 1 && argv[1] != nullptr)
        g_commandLineBytes = std::string(argv[1]);
}

LumidropApp& App()
{
    return *g_app;
}

void SetApp(LumidropApp* app)
{
    g_app = app;
}

LumidropApp::LumidropApp() = default;

LumidropApp::~LumidropApp()
{
    if (g_app == this)
        g_app = nullptr;
}

void LumidropApp::PrepareDirectories()
{
    executableDirectory = ExecutableDirectory();
    documentationDirectory = FindDocumentationDirectory(executableDirectory);
    userDataDirectory = UserDataDirectory();
    EnsureDirectory(userDataDirectory);
    recoveryDirectory = RecoveryDirectory();
    settingsFile = std::make_unique<IniFile>("lumidrop.ini", userDataDirectory);
}

bool LumidropApp::OnInit()
{
    SetApp(this);
    CountModalDialogs();
    // Files and the boards' texts use a decimal point whatever the user's
    // locale says.
    std::setlocale(LC_NUMERIC, "C");

    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        SetSignalHandler(signal, EndOnSignal);

    PrepareDirectories();
    wxSize size;
    LoadSettings(size);
    if (g_commandLineBytes)
        commandLineScenario = FileNameFromBytes(*g_commandLineBytes);
    else if (argc > 1)
        commandLineScenario = argv[1];

    // The window is painted with the show's first page; its other pages
    // follow once it is on the screen.
    WindowStart start = ForWindow();
    start.pages = StartPages::FirstThenRest;
    auto* frame = new LumidropFrame("Lumidrop configuration", size, start);
    GreetWhenOnScreen(frame);
    frame->Show(true);
    return true;
}

void LumidropApp::GreetWhenOnScreen(LumidropFrame* frame)
{
    frame->WhenOnScreen([this, frame] { GreetUser(frame); });
}

void LumidropApp::GreetUser(LumidropFrame* frame)
{
    // A close requested on the way ends the greeting where it is, and the
    // window closes after it.
    frame->BeginGreeting();
    // A show given on the command line runs as given, with no question in
    // its way; recovery copies wait for the next ordinary start.
    const bool ordinaryStart = commandLineScenario.empty();
    if (ordinaryStart)
        frame->OfferRecovery();
    if (!frame->CloseRequestedDuringGreeting())
        frame->ShowDeferredMessages();
    if (ordinaryStart && tip >= 0 && !frame->CloseRequestedDuringGreeting()) {
        frame->Update();
        frame->ShowingGreetingTip(true);
        frame->ShowTips();
    }
    frame->EndGreeting();
}

void LumidropApp::LoadSettings(wxSize& size)
{
    const FrameSize read = ReadSettings(*settingsFile, *this);
    size = wxSize(read.width, read.height);
}

void LumidropApp::SaveSettings(const wxSize& size)
{
    WriteSettings(*settingsFile, *this, FrameSize{size.GetWidth(), size.GetHeight()});
}

WindowStart LumidropApp::ForWindow()
{
    return WindowStart{*this, documentationDirectory, recoveryDirectory, commandLineScenario,
                       [this](const wxSize& size) { SaveSettings(size); }};
}
