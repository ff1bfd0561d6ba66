#pragma once

#include "session/settings.h"
#include "ui/window_start.h"

#include <memory>

#include <wx/app.h>

class IniFile;
class LumidropFrame;

// The application object: the program's directories and settings for the
// whole run. Other parts read and change the settings fields directly.
class LumidropApp : public wxApp, public Settings
{
public:
    LumidropApp();
    ~LumidropApp() override;

    bool OnInit() override;

    // Directories and the settings file; the first steps of start-up.
    void PrepareDirectories();
    void LoadSettings(wxSize& size);
    void SaveSettings(const wxSize& size);

    // Greets the user (below) once the window is on the screen. Shown
    // before it, the dialogs may end up under the window, where they are not
    // found and the window seems frozen.
    void GreetWhenOnScreen(LumidropFrame* frame);

    // What follows the shown window, one dialog at a time: at an ordinary
    // start the recovery copies a crash left, then the messages raised
    // while the window was built (a port error, the warnings of a load),
    // then at an ordinary start the tip of the day.
    void GreetUser(LumidropFrame* frame);

    // What the main window is started with: these settings, directories and
    // command line.
    WindowStart ForWindow();

    std::unique_ptr<IniFile> settingsFile;
    wxString executableDirectory;
    wxString documentationDirectory;
    wxString userDataDirectory;
    // Where recovery copies of unsaved shows are kept.
    wxString recoveryDirectory;
    wxString commandLineScenario;
};

// Keeps the scenario file named on the command line as bytes, before the
// toolkit converts the arguments.
void KeepCommandLineBytes(int argc, char** argv);

// The one application object, set as the first step of start-up.
LumidropApp& App();
void SetApp(LumidropApp* app);
