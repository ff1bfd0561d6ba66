#pragma once

// What an MQTT player needs to know before it connects, made from the
// [Remote] settings: the broker's address, the player's name and groups,
// the topics' first level, the credentials and the TLS authority. Every
// setting that cannot be used is refused with the sentence that says why.
#include "session/settings.h"

#include <string>
#include <string_view>
#include <vector>

struct MqttBroker
{
    bool tls = false;
    std::string host;
    int port = 0;

    // "mqtt://localhost:1883".
    std::string Text() const;
};

constexpr int MQTT_PORT = 1883;
constexpr int MQTTS_PORT = 8883;

// mqtt://host[:port] or mqtts://host[:port]; a numeric IPv6 host in
// brackets ("mqtt://[::1]:1883"). Nothing may follow but a lone "/".
bool ParseMqttUrl(std::string_view url, MqttBroker& broker, std::string& error);

// A name or a group is one level of a topic: not empty, at most 64 bytes of
// UTF-8, no "/", "+", "#" or control character, and neither "all" nor
// "group", which the shared topics use. `what` names it in the error.
bool CheckTopicLevel(std::string_view what, std::string_view level, std::string& error);
// The first level of every topic; it may hold levels of its own
// ("site1/lumidrop").
bool CheckTopicPrefix(std::string_view prefix, std::string& error);

// The user name (first line) and the password (second line) of a file that
// only its owner may read or write; refused for any other mode, and for
// anything but a regular file.
bool ReadMqttCredentials(const std::string& path, std::string& user, std::string& password,
                         std::string& error);

struct MqttPlayerOptions
{
    MqttBroker broker;
    std::string name;
    std::vector<std::string> groups;
    std::string prefix = "lumidrop";
    std::string user;
    std::string password;
    std::string caFile;
    // The pauses between attempts to reach the broker grow from the first
    // to the longest.
    int firstRetryMs = 1000;
    int longestRetryMs = 30000;
};

// This computer's host name, the name a player goes by when none is set.
std::string HostName();

// The options the settings give; false, with the reason, when one of them
// cannot be used. A password is never sent in the clear to another
// computer: credentials over mqtt:// need the broker on this computer.
bool MqttOptionsFrom(const RemoteSettings& settings, MqttPlayerOptions& options,
                     std::string& error);
