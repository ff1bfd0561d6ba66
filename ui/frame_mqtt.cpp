// The window as a player on an MQTT broker: joined at the start when the
// settings name a broker, its notices in the status bar.
#include "ui/main_frame.h"

void LumidropFrame::StartMqtt()
{
    mqtt.Stop();
    const RemoteSettings& settings = session.ProgramSettings().remote;
    if (settings.mqttUrl.empty())
        return;
    MqttPlayerOptions options;
    std::string error;
    if (!MqttOptionsFrom(settings, options, error)) {
        ShowMessage(wxString::FromUTF8(error) + "\n\nThe MQTT player is off.", "Warning",
                    wxICON_WARNING);
        return;
    }
    // Told on the network thread; shown on the window's.
    mqtt.SetNoticeWaker([this] { CallAfter([this] { ShowMqttNotices(); }); });
    if (!mqtt.Start(options, error))
        ShowMessage(wxString::FromUTF8(error) + "\n\nThe MQTT player is off.", "Warning",
                    wxICON_WARNING);
}

void LumidropFrame::ShowMqttNotices()
{
    for (const std::string& notice : mqtt.TakeNotices())
        SetStatusText(wxString::FromUTF8(notice), 0);
}
