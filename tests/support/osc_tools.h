#pragma once

// The OSC peers no one here wrote, for the tests of remote control: liblo's
// oscsend (a message sent, or its bytes written out) and oscdump (what a
// listener receives, as text), on free loopback ports.
#include "support/free_port.h"
#include "support/spawned_program.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

// `oscsend 127.0.0.1 PORT ADDRESS [TYPES VALUES...]`: true when it sent.
inline bool Oscsend(int port, const std::vector<std::string>& message)
{
    std::vector<std::string> arguments = {"oscsend", "127.0.0.1", std::to_string(port)};
    arguments.insert(arguments.end(), message.begin(), message.end());
    int status = -1;
    RunProgram(arguments, &status);
    return status == 0;
}

// The bytes oscsend makes of a message (`oscsend - ADDRESS TYPES VALUES`).
inline std::vector<unsigned char> OscsendBytes(const std::vector<std::string>& message)
{
    std::vector<std::string> arguments = {"oscsend", "-"};
    arguments.insert(arguments.end(), message.begin(), message.end());
    const std::string bytes = RunProgram(arguments);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// oscdump listening on a free port; its lines as they come, each
// "TIME ADDRESS TYPES VALUES..." with the time of the packet (a bundle's
// messages share one).
class Oscdump
{
public:
    Oscdump()
    {
        // The port is free now; oscdump takes it a moment later.
        for (int attempt = 0; attempt < 5 && !dump; ++attempt)
            Start(FreeUdpPort());
    }

    bool Ok() const { return dump != nullptr; }
    int Port() const { return port; }

    // The next line, without waiting longer than `limit`; empty for none.
    std::string NextLine(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        if (!dump)
            return {};
        const int at = dump->WaitForLine("", taken, limit);
        if (at < 0)
            return {};
        taken = static_cast<std::size_t>(at) + 1;
        return dump->Lines()[taken - 1];
    }

    // The next line without its time.
    std::string NextMessage(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const std::string line = NextLine(limit);
        const std::size_t space = line.find(' ');
        return space == std::string::npos ? line : line.substr(space + 1);
    }

private:
    void Start(int listening)
    {
        auto started = std::make_unique<SpawnedProgram>(
            std::vector<std::string>{"oscdump", "-L", std::to_string(listening)},
            SpawnedProgram::StandardError::InOutput);
        if (!started->Started())
            return;
        // Listening once the port is taken; a port someone else took in
        // the meantime makes it end.
        for (int wait = 0; wait < 200; ++wait) {
            if (started->Ended())
                return;
            if (UdpPortHeld(listening))
                break;
            usleep(10000);
        }
        dump = std::move(started);
        port = listening;
    }

    std::unique_ptr<SpawnedProgram> dump;
    int port = 0;
    // The lines NextLine gave already.
    std::size_t taken = 0;
};
