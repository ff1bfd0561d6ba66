#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class IniFile;

// The persisted settings of the program, as kept in lumidrop.ini.
struct Settings
{
    wxString com;
    long baud = 0;
    bool autorun = true;
    long tip = 0;
    // The board preview pane is shown.
    bool preview = false;
    // The `preview` key is written: it was in the file, or the pane has
    // been shown.
    bool previewKept = false;
    wxString activedir;
    wxString copydir;
    wxString file;
};

constexpr int DEFAULT_FRAME_WIDTH = 480;
constexpr int DEFAULT_FRAME_HEIGHT = 320;

// Reads every key; missing or empty keys give the defaults. Returns the
// main window's size.
wxSize ReadSettings(const IniFile& ini, Settings& settings);

// Writes the eight keys in their fixed order, and `preview` when it is
// kept; write failures are ignored.
void WriteSettings(IniFile& ini, const Settings& settings, const wxSize& frameSize);

// "%d %d" as the frame size is stored; the defaults only for an empty text.
wxSize ParseFrameSize(const wxString& text);
