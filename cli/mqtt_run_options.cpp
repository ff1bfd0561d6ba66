/*
 * Registers three MQTT options on a command, then lays what was given over the settings file's
 * values. Parsing fills the strings first; only afterwards can the option counts set the "given"
 * flags. Those flags decide which settings are replaced, and the merged result is checked and
 * turned into player options.
 */
#include "cli/mqtt_run_options.h"

#include <CLI/CLI.hpp>

void AddMqttRunOptions(CLI::App* run, MqttRunOptions& options)
{
    run->add_option("--mqtt", options.url,
                    "A player on this MQTT broker, mqtt://HOST[:1883] or mqtts://HOST[:8883]; "
                    "\"\" off (default: mqtt_url in the settings file, else off)");
    run->add_option("--name", options.name,
                    "The player's name in its MQTT topics (default: mqtt_name in the settings "
                    "file, else this computer's host name)");
    // Each --group takes one value, split at commas, and repeats add up: "--group a,b --group c"
    // gives a, b and c.
    run->add_option("--group", options.groups,
                    "A group the player answers to besides its name and all; again for "
                    "more (default: mqtt_groups in the settings file)")
        ->expected(1)
        ->delimiter(',')
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void TakeMqttRunOptions(CLI::App* run, MqttRunOptions& options)
{
    // The count tells an empty --mqtt "", which switches the player off, from an option left out,
    // which keeps the file's URL.
    options.urlGiven = run->get_option("--mqtt")->count() > 0;
    options.nameGiven = run->get_option("--name")->count() > 0;
    options.groupsGiven = run->get_option("--group")->count() > 0;
}

RemoteSettings MqttSettingsWith(RemoteSettings settings, const MqttRunOptions& options)
{
    if (options.urlGiven)
        settings.mqttUrl = wxString::FromUTF8(options.url);
    if (options.nameGiven)
        settings.mqttName = wxString::FromUTF8(options.name);
    if (options.groupsGiven) {
        // The settings hold one string, so a and b become "a, b".
        std::string groups;
        for (const std::string& group : options.groups)
            groups += (groups.empty() ? "" : ", ") + group;
        settings.mqttGroups = wxString::FromUTF8(groups);
    }
    return settings;
}

bool MqttPlayerOptionsFor(const RemoteSettings& settings, MqttPlayerOptions& player, bool& on,
                          std::ostream& err)
{
    // No broker is a success with `player` untouched, so callers look at `on` first.
    on = !settings.mqttUrl.empty();
    if (!on)
        return true;
    std::string error;
    if (!MqttOptionsFrom(settings, player, error)) {
        err << "lumidrop-cli: " << error << "\n";
        return false;
    }
    return true;
}
