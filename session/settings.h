#pragma once

// The persisted settings of the program, as kept in lumidrop.ini: one reader
// and one writer, with one set of rules, for the window and the tool alike.
#include "board/board_operations.h"

#include <ostream>

#include <wx/string.h>

class IniFile;

// Remote control, the [Remote] section: off until switched on, on this
// computer only until a network and the computers that may talk are named.
struct RemoteSettings
{
    // 0: OSC is off.
    long oscPort = 0;
    wxString oscBind = "127.0.0.1";
    // Addresses and networks ("192.168.1.20, 10.0.0.0/24"); empty lets in
    // this computer only.
    wxString oscAllow;
    // 0: the HTTP API and the phone page are off.
    long httpPort = 0;
    wxString httpBind = "127.0.0.1";
    // A certificate and its key (PEM files): HTTPS instead of HTTP.
    wxString httpsCert;
    wxString httpsKey;
    // At most this many connections at once (the phone pages' event streams
    // among them); those past it are answered 503.
    long httpConnections = 64;
    // The section is written: it was in the file, or was changed.
    bool kept = false;

    // MQTT: empty is off; mqtt://host[:1883] or mqtts://host[:8883].
    wxString mqttUrl;
    // The player's name in its topics; empty: this computer's host name.
    wxString mqttName;
    // The groups it answers to besides its name and all ("front, windows").
    wxString mqttGroups;
    // A file with the user name on its first line and the password on its
    // second, readable by its owner alone.
    wxString mqttCredentials;
    // The certificate authority a TLS broker is checked against; empty:
    // the system's.
    wxString mqttCa;
    // The first level of every topic.
    wxString mqttPrefix = "lumidrop";
};

constexpr const char* DEFAULT_OSC_BIND = "127.0.0.1";
constexpr const char* DEFAULT_HTTP_BIND = "127.0.0.1";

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
    // The schedule the window's Schedule dialog shows; written only once
    // one was chosen.
    wxString schedule;
    RemoteSettings remote;
};

// The main window's outer size as the settings keep it.
struct FrameSize
{
    int width = 0;
    int height = 0;

    bool operator==(const FrameSize& other) const
    {
        return width == other.width && height == other.height;
    }
};

inline std::ostream& operator<<(std::ostream& out, const FrameSize& size)
{
    return out << size.width << " x " << size.height;
}

constexpr int DEFAULT_FRAME_WIDTH = 480;
constexpr int DEFAULT_FRAME_HEIGHT = 320;

// The `baud` setting of the high speed, 115200 baud.
constexpr long BAUD_SETTING_HIGH = 1;

// Reads every key; missing or empty keys give the defaults. Returns the
// main window's size.
FrameSize ReadSettings(const IniFile& ini, Settings& settings);

// Writes the eight keys in their fixed order, `preview` when it is kept,
// `schedule` when one was chosen and the [Remote] section when it is kept;
// write failures are ignored.
void WriteSettings(IniFile& ini, const Settings& settings, FrameSize frameSize);

// "%d %d" as the frame size is stored; the defaults only for an empty text.
FrameSize ParseFrameSize(const wxString& text);

// The port the settings name and its speed.
BoardPort SettingsPort(const Settings& settings);
