/*
 * Turns the person's remote settings into checked options for the MQTT player. MqttOptionsFrom
 * leads: it parses the broker's address, then checks the name, groups and prefix as parts of
 * topics, and last the certificate file and the credentials. The first check that fails ends the
 * work, returning false with a sentence for the person in `error`. Results are gathered in a local
 * copy and handed over only at the end, so a failure leaves the caller's options as they were.
 */
#include "remote/mqtt_settings.h"

#include "remote/network_address.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both limits count bytes, not characters. The refusal sentences below spell them out as 64 and
// 128, so the numbers must change together.
constexpr std::size_t LONGEST_LEVEL = 64;
constexpr std::size_t LONGEST_PREFIX = 128;
// A credentials file is two short lines.
constexpr std::size_t LONGEST_CREDENTIALS = 4096;

bool Fail(std::string& error, const std::string& why)
{
    error = why;
    return false;
}

// wxString::FromUTF8 gives an empty string for bytes it cannot decode, so an empty result from
// text that was not empty means bad UTF-8.
bool ValidUtf8(std::string_view text)
{
    const wxString decoded = wxString::FromUTF8(text.data(), text.size());
    return text.empty() || !decoded.empty();
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string MqttBroker::Text() const
{
    const bool bracketed = host.find(':') != std::string::npos;
    return std::string(tls ? "mqtts://" : "mqtt://") + (bracketed ? "[" + host + "]" : host) + ":" +
           std::to_string(port);
}

bool ParseMqttUrl(std::string_view url, MqttBroker& broker, std::string& error)
{
    // Taken before the pieces are cut off `url`, so that a refusal shows the whole address.
    const std::string quoted = "\"" + std::string(url) + "\"";
    MqttBroker parsed;
    if (url.substr(0, 7) == "mqtt://") {
        url.remove_prefix(7);
        parsed.port = MQTT_PORT;
    } else if (url.substr(0, 8) == "mqtts://") {
        url.remove_prefix(8);
        parsed.tls = true;
        parsed.port = MQTTS_PORT;
    } else {
        return Fail(error, "The MQTT address " + quoted +
                               " is not one: it starts with mqtt:// or mqtts://.");
    }
    if (!url.empty() && url.back() == '/')
        url.remove_suffix(1);
    std::string_view port;
    if (!url.empty() && url.front() == '[') {
        const std::size_t close = url.find(']');
        if (close == std::string_view::npos)
            return Fail(error, "The MQTT address " + quoted + " lacks the \"]\" after its host.");
        parsed.host = std::string(url.substr(1, close - 1));
        // What remains is empty or must start with the port's colon.
        url.remove_prefix(close + 1);
        if (!url.empty() && url.front() != ':')
            return Fail(error, "The MQTT address " + quoted +
                                   " has something after its host that is no port.");
        if (!url.empty())
            port = url.substr(1);
    } else {
        // Without brackets the first colon ends the host, so a bare "::1" leaves an empty host and
        // is refused below.
        const std::size_t colon = url.find(':');
        parsed.host = std::string(url.substr(0, colon));
        if (colon != std::string_view::npos)
            port = url.substr(colon + 1);
    }
    if (parsed.host.empty())
        return Fail(error, "The MQTT address " + quoted + " names no host.");
    // A colon can get this far only from inside brackets; it and the % of a zone belong to IPv6
    // addresses.
    for (const char c : parsed.host) {
        const bool allowed = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                             c == '_' || c == ':' || c == '%';
        if (!allowed)
            return Fail(error, "The MQTT address " + quoted + " has a host with \"" +
                                   std::string(1, c) +
                                   "\" in it; a path, user or query has no place there.");
    }
    if (!port.empty() || url.find(':') != std::string_view::npos) {
        int number = 0;
        const auto [end, problem] = std::from_chars(port.data(), port.data() + port.size(), number);
        // from_chars stops at the first character that is no digit, so "18x3" is caught by the end
        // test, and a number too large for an int by the error code.
        if (problem != std::errc() || end != port.data() + port.size() || number < 1 ||
            number > 65535)
            return Fail(error, "The MQTT address " + quoted + " has no port from 1 to 65535.");
        parsed.port = number;
    }
    broker = parsed;
    return true;
}

// Serves both player names and group names. A player called "all" would have <prefix>/all/cmd/+ as
// its own command topic, the very one that addresses every player.
bool CheckTopicLevel(std::string_view what, std::string_view level, std::string& error)
{
    const std::string quoted = "\"" + std::string(level) + "\"";
    if (level.empty())
        return Fail(error, "The MQTT " + std::string(what) + " is empty.");
    if (level.size() > LONGEST_LEVEL)
        return Fail(error,
                    "The MQTT " + std::string(what) + " " + quoted + " is longer than 64 bytes.");
    if (level == "all" || level == "group")
        return Fail(error, "The MQTT " + std::string(what) + " cannot be " + quoted +
                               ": the topics every player shares use it.");
    for (const char c : level) {
        // The cast matters where char is signed: the bytes of a non-ASCII letter would be negative
        // there and pass for control characters.
        if (c == '/' || c == '+' || c == '#' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return Fail(error, "The MQTT " + std::string(what) + " " + quoted +
                                   " holds a character a topic level cannot: no /, + or #.");
    }
    if (!ValidUtf8(level))
        return Fail(error, "The MQTT " + std::string(what) + " is not UTF-8 text.");
    return true;
}

// Unlike a name, a prefix may have several levels, such as "site/hall". The test for empty comes
// first because front() and back() need at least one character.
bool CheckTopicPrefix(std::string_view prefix, std::string& error)
{
    const std::string quoted = "\"" + std::string(prefix) + "\"";
    if (prefix.empty() || prefix.size() > LONGEST_PREFIX)
        return Fail(error, "The MQTT topic prefix must have 1 to 128 bytes.");
    if (prefix.front() == '/' || prefix.back() == '/' ||
        prefix.find("//") != std::string_view::npos)
        return Fail(error, "The MQTT topic prefix " + quoted +
                               " has an empty level; write it without a leading or trailing /.");
    for (const char c : prefix) {
        if (c == '+' || c == '#' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return Fail(error, "The MQTT topic prefix " + quoted +
                                   " holds a character a topic cannot: no + or #.");
    }
    if (!ValidUtf8(prefix))
        return Fail(error, "The MQTT topic prefix is not UTF-8 text.");
    return true;
}

// The type and mode are asked of the open descriptor, not the path, so they belong to the very
// file that is then read, even if the path is replaced meanwhile.
bool ReadMqttCredentials(const std::string& path, std::string& user, std::string& password,
                         std::string& error)
{
    const std::string named = "The MQTT credentials file " + path;
    // Non-blocking: a FIFO put in its place must not hold the start.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return Fail(error, named + " cannot be read: " + std::strerror(errno) + ".");
    struct stat status = {};
    const bool statted = fstat(fd, &status) == 0;
    if (!statted || !S_ISREG(status.st_mode)) {
        close(fd);
        return Fail(error, named + " is not a regular file.");
    }
    // Any permission bit for group or others refuses the file, not just reading: 0640 and 0601
    // both fail, 0600 and 0400 pass.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        close(fd);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        return Fail(error, named + " may be read by others (mode " + mode +
                               "); it holds a password: chmod 600 it.");
    }
    std::string text;
    char buffer[1024];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Stops soon after the limit, so a huge file is never read whole; the text can exceed the
        // limit by less than one buffer.
        if (text.size() > LONGEST_CREDENTIALS)
            break;
    }
    close(fd);
    if (text.size() > LONGEST_CREDENTIALS)
        return Fail(error, named + " is larger than two lines of a user name and a password.");
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Anything after the second line is ignored. A last line without a newline still counts: `end`
    // becomes the text's size, and `start` then moves past it and ends the loop. A carriage return
    // before the newline is dropped.
    while (start < text.size() && lines.size() < 3) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    if (lines.empty() || Trimmed(lines[0]).empty())
        return Fail(error, named + " has no user name on its first line.");
    if (lines.size() < 2 || lines[1].empty())
        return Fail(error, named + " has no password on its second line.");
    // The user name loses spaces and tabs around it, but the password is kept exactly, since
    // spaces may be part of it.
    user = std::string(Trimmed(lines[0]));
    password = lines[1];
    // libmosquitto takes these as C strings, which end at the first NUL.
    if (user.find('\0') != std::string::npos || password.find('\0') != std::string::npos)
        return Fail(error, named + " holds a NUL byte.");
    return true;
}

// One byte less is offered than the buffer has, so a name that was cut short still ends in a zero.
// "shop-1.local" gives "shop-1"; a dot at the very start is left alone, as cutting there would
// leave nothing.
std::string HostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "lumidrop";
    // The short name: dots are allowed in a level, but the first label is
    // what people call the machine.
    std::string text = name;
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos && dot > 0)
        text.resize(dot);
    return text;
}

// `options` is read as well as written: its retry pauses are carried over, since they do not come
// from the settings.
bool MqttOptionsFrom(const RemoteSettings& settings, MqttPlayerOptions& options, std::string& error)
{
    MqttPlayerOptions made;
    made.firstRetryMs = options.firstRetryMs;
    made.longestRetryMs = options.longestRetryMs;
    if (!ParseMqttUrl(settings.mqttUrl.utf8_string(), made.broker, error))
        return false;
    // The computer's name is checked like a typed one, as it may also be unfit for a topic.
    made.name = settings.mqttName.empty() ? HostName() : settings.mqttName.utf8_string();
    if (!CheckTopicLevel("name", made.name, error))
        return false;
    const std::string groups = settings.mqttGroups.utf8_string();
    std::size_t start = 0;
    // Commas and spaces both separate, and the empty pieces between them are skipped: "a, b a"
    // gives a and b, the repeated a being dropped so that its topic is subscribed to once.
    while (start <= groups.size()) {
        std::size_t end = groups.find_first_of(", ", start);
        if (end == std::string::npos)
            end = groups.size();
        const std::string group = groups.substr(start, end - start);
        if (!group.empty()) {
            if (!CheckTopicLevel("group", group, error))
                return false;
            bool seen = false;
            for (const std::string& other : made.groups)
                seen = seen || other == group;
            if (!seen)
                made.groups.push_back(group);
        }
        start = end + 1;
    }
    made.prefix = settings.mqttPrefix.empty() ? "lumidrop" : settings.mqttPrefix.utf8_string();
    if (!CheckTopicPrefix(made.prefix, error))
        return false;
    made.caFile = settings.mqttCa.utf8_string();
    if (!made.caFile.empty() && !made.broker.tls)
        return Fail(error,
                    "An MQTT certificate authority (mqtt_ca) is for a TLS broker: use "
                    "an mqtts:// address.");
    if (!made.caFile.empty() && access(made.caFile.c_str(), R_OK) != 0)
        return Fail(error, "The MQTT certificate authority " + made.caFile +
                               " cannot be read: " + std::strerror(errno) + ".");
    if (!settings.mqttCredentials.empty()) {
        if (!ReadMqttCredentials(settings.mqttCredentials.utf8_string(), made.user, made.password,
                                 error))
            return false;
        NetworkAddress address;
        const bool loopback = NetworkAddress::Parse(made.broker.host, made.broker.port, address) &&
                              address.IsLoopback();
        if (!made.broker.tls && !loopback)
            return Fail(error, "A password over " + made.broker.Text() +
                                   " would cross the network in the clear: use mqtts:// "
                                   "(TLS) for a broker on another computer.");
    }
    options = made;
    return true;
}
