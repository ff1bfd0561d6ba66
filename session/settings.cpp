#include "session/settings.h"

#include "scenario/ini_file_object.h"
#include "scenario/number_text.h"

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
    settings.previewKept = !ini.ReadString("Settings", "preview", "").empty();
    settings.preview = ini.ReadLong("Settings", "preview", 0) != 0;
    const FrameSize size = ParseFrameSize(ini.ReadString("Position", "frame", ""));
    settings.activedir = ini.ReadString("Session", "activedir", "");
    settings.copydir = ini.ReadString("Session", "copydir", "");
    settings.file = ini.ReadString("Session", "file", "");
    settings.schedule = ini.ReadString("Session", "schedule", "");
    return size;
}

void WriteSettings(IniFile& ini, const Settings& settings, FrameSize frameSize)
{
    ini.WriteString("Settings", "com", settings.com);
    ini.WriteLong("Settings", "baud", settings.baud);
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
}

BoardPort SettingsPort(const Settings& settings)
{
    return BoardPort{settings.com, settings.baud == BAUD_SETTING_HIGH};
}
