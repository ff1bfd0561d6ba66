/*
 * Carries the program's settings between an INI file and a Settings object, and derives the board
 * port from them. The frame size travels beside Settings rather than in it: ReadSettings returns
 * it and WriteSettings takes it as its own argument. Reading also notes whether the preview and
 * remote keys held any text, and writing uses those notes to decide which optional keys go back.
 */
#include "session/settings.h"

#include "scenario/ini_file_object.h"
#include "scenario/number_text.h"

// Splits at the first space: "800 600" has it at position 3, so the width comes from "800" and the
// height from "600". Empty text gives the default size; without a space the whole text is the
// width and the height is parsed from an empty string.
FrameSize ParseFrameSize(const wxString& text)
{
    if (text.empty())
        return FrameSize{DEFAULT_FRAME_WIDTH, DEFAULT_FRAME_HEIGHT};
    const int space = text.Find(' ');
    const wxString width = space == wxNOT_FOUND ? text : text.Left(space);
    const wxString height = space == wxNOT_FOUND ? wxString() : text.Mid(space + 1);
    return FrameSize{static_cast<int>(LeadingNumber(width)),
                     static_cast<int>(LeadingNumber(height))};
}

FrameSize ReadSettings(const IniFile& ini, Settings& settings)
{
    settings.com = ini.ReadString("Settings", "com", "");
    settings.baud = ini.ReadLong("Settings", "baud", 0);
    settings.autorun = ini.ReadLong("Settings", "autorun", 1) != 0;
    settings.tip = ini.ReadLong("Settings", "tip", 0);
    // Read as text, since the number alone cannot tell a missing key from preview=0.
    settings.previewKept = !ini.ReadString("Settings", "preview", "").empty();
    settings.preview = ini.ReadLong("Settings", "preview", 0) != 0;
    const FrameSize size = ParseFrameSize(ini.ReadString("Position", "frame", ""));
    settings.activedir = ini.ReadString("Session", "activedir", "");
    settings.copydir = ini.ReadString("Session", "copydir", "");
    settings.file = ini.ReadString("Session", "file", "");
    settings.schedule = ini.ReadString("Session", "schedule", "");
    RemoteSettings& remote = settings.remote;
    remote.oscPort = ini.ReadLong("Remote", "osc_port", 0);
    remote.oscBind = ini.ReadString("Remote", "osc_bind", "");
    remote.oscAllow = ini.ReadString("Remote", "osc_allow", "");
    // Must come before the default address is filled in below, or the bind test would see the
    // default instead of the file's own value. The port is tested as text, so osc_port=0 counts as
    // kept.
    remote.kept = !ini.ReadString("Remote", "osc_port", "").empty() || !remote.oscBind.empty() ||
                  !remote.oscAllow.empty();
    if (remote.oscBind.empty())
        remote.oscBind = DEFAULT_OSC_BIND;
    remote.httpPort = ini.ReadLong("Remote", "http_port", 0);
    remote.httpBind = ini.ReadString("Remote", "http_bind", "");
    remote.httpsCert = ini.ReadString("Remote", "https_cert", "");
    remote.httpsKey = ini.ReadString("Remote", "https_key", "");
    remote.httpConnections = ini.ReadLong("Remote", "http_connections", 64);
    // Adds to the OSC result: one key with text in either group makes WriteSettings write both
    // groups. The connection limit does not count here and is not written.
    remote.kept = remote.kept || !ini.ReadString("Remote", "http_port", "").empty() ||
                  !remote.httpBind.empty() || !remote.httpsCert.empty() ||
                  !remote.httpsKey.empty();
    if (remote.httpBind.empty())
        remote.httpBind = DEFAULT_HTTP_BIND;
    // The MQTT keys are the file's own: the window reads them and never
    // changes them, so nothing writes them back.
    remote.mqttUrl = ini.ReadString("Remote", "mqtt_url", "");
    remote.mqttName = ini.ReadString("Remote", "mqtt_name", "");
    remote.mqttGroups = ini.ReadString("Remote", "mqtt_groups", "");
    remote.mqttCredentials = ini.ReadString("Remote", "mqtt_credentials", "");
    remote.mqttCa = ini.ReadString("Remote", "mqtt_ca", "");
    remote.mqttPrefix = ini.ReadString("Remote", "mqtt_prefix", "lumidrop");
    // The default above serves a missing key; this serves one that is present but empty.
    if (remote.mqttPrefix.empty())
        remote.mqttPrefix = "lumidrop";
    return size;
}

void WriteSettings(IniFile& ini, const Settings& settings, FrameSize frameSize)
{
    ini.WriteString("Settings", "com", settings.com);
    ini.WriteLong("Settings", "baud", settings.baud);
    // Reading takes a nonzero number as on, so autorun=5 comes back as 1.
    ini.WriteLong("Settings", "autorun", settings.autorun ? 1 : 0);
    ini.WriteLong("Settings", "tip", settings.tip);
    if (settings.previewKept)
        ini.WriteLong("Settings", "preview", settings.preview ? 1 : 0);
    ini.WriteString("Session", "activedir", settings.activedir);
    ini.WriteString("Session", "copydir", settings.copydir);
    ini.WriteString("Session", "file", settings.file);
    if (!settings.schedule.empty())
        ini.WriteString("Session", "schedule", settings.schedule);
    ini.WriteString("Position", "frame",
                    wxString::Format("%d %d", frameSize.width, frameSize.height));
    // The bind addresses written here may be the defaults that reading filled in.
    if (settings.remote.kept) {
        ini.WriteLong("Remote", "osc_port", settings.remote.oscPort);
        ini.WriteString("Remote", "osc_bind", settings.remote.oscBind);
        ini.WriteString("Remote", "osc_allow", settings.remote.oscAllow);
        ini.WriteLong("Remote", "http_port", settings.remote.httpPort);
        ini.WriteString("Remote", "http_bind", settings.remote.httpBind);
        ini.WriteString("Remote", "https_cert", settings.remote.httpsCert);
        ini.WriteString("Remote", "https_key", settings.remote.httpsKey);
    }
}

BoardPort SettingsPort(const Settings& settings)
{
    // The second value is true only when baud equals the high setting exactly; other numbers are
    // not rejected, they give false.
    return BoardPort{settings.com, settings.baud == BAUD_SETTING_HIGH};
}
