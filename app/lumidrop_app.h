#pragma once

#include "app/settings.h"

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

    // The tip of the day, from the next tip on; updates the next tip.
    void ShowTips(wxWindow* parent);

    std::unique_ptr<IniFile> settingsFile;
    wxString executableDirectory;
    wxString documentationDirectory;
    wxString userDataDirectory;
    wxString commandLineScenario;
};

// The one application object, set as the first step of start-up.
LumidropApp& App();
void SetApp(LumidropApp* app);
