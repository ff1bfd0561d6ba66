// The window as a player on an MQTT broker: joined at the start when the
// settings name a broker, its notices in the status bar.
#include "ui/main_frame.h"

void LumidropFrame::StartMqtt()
{
    mqtt.Stop();
    const RemoteSettings& settings = session.ProgramSettings().remote;
    MqttPlayerOptions options;
    std::string error;
    if (!settings.mqttUrl.empty()) {
        // Told on the network thread; shown on the window's.
        mqtt.SetNoticeWaker([this] { CallAfter([this] { ShowMqttNotices(); }); });
        if (!MqttOptionsFrom(settings, options, error) || !mqtt.Start(options, error))
            ShowMessage(wxString::FromUTF8(error) + "\n\nThe MQTT player is off.", "Warning",
                        wxICON_WARNING);
    }
    ShowRemoteSign();
}

void LumidropFrame::ShowMqttNotices()
{
    for (const std::string& notice : mqtt.TakeNotices())
        SetStatusText(wxString::FromUTF8(notice), 0);
}
