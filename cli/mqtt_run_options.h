#pragma once

// run's --mqtt URL, --name NAME and --group G over the MQTT keys of the
// [Remote] settings.
#include "remote/mqtt_settings.h"
#include "session/settings.h"

#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

struct MqttRunOptions
{
    std::string url;
    bool urlGiven = false;
    std::string name;
    bool nameGiven = false;
    std::vector<std::string> groups;
    bool groupsGiven = false;
};

// Adds the options to `run`; `Taken` tells which were given once parsed.
void AddMqttRunOptions(CLI::App* run, MqttRunOptions& options);
void TakeMqttRunOptions(CLI::App* run, MqttRunOptions& options);

// The settings with the options over them.
RemoteSettings MqttSettingsWith(RemoteSettings settings, const MqttRunOptions& options);

// The player's options; `on` false when no broker is named. False, said on
// err with the reason, when a setting cannot be used.
bool MqttPlayerOptionsFor(const RemoteSettings& settings, MqttPlayerOptions& player, bool& on,
                          std::ostream& err);
