#pragma once

// The OSC peers no one here wrote, for the tests of remote control: liblo's
// oscsend (a message sent, or its bytes written out) and oscdump (what a
// listener receives, as text), on free loopback ports.
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// A UDP port on 127.0.0.1 that nobody holds now: the system picks it.
inline int FreeUdpPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// Runs a program found on PATH to its end; its standard output, and its
// exit status in `status` (-1 when it could not run or was killed).
inline std::string RunProgram(const std::vector<std::string>& arguments, int* status = nullptr)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int waited = 0;
    if (spawned == 0)
        waitpid(pid, &waited, 0);
    if (status)
        *status = spawned == 0 && WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
    return out;
}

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
        for (int attempt = 0; attempt < 5 && pid < 0; ++attempt)
            Start(FreeUdpPort());
    }
    ~Oscdump()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (fd >= 0)
            close(fd);
    }
    Oscdump(const Oscdump&) = delete;
    Oscdump& operator=(const Oscdump&) = delete;

    bool Ok() const { return pid > 0; }
    int Port() const { return port; }

    // The next line, without waiting longer than `limit`; empty for none.
    std::string NextLine(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const std::size_t newline = partial.find('\n');
            if (newline != std::string::npos) {
                const std::string line = partial.substr(0, newline);
                partial.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count())))
                return {};
        }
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
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        const std::string portText = std::to_string(listening);
        char* argv[] = {const_cast<char*>("oscdump"), const_cast<char*>("-L"),
                        const_cast<char*>(portText.c_str()), nullptr};
        pid_t started = -1;
        const int spawned = posix_spawnp(&started, "oscdump", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        if (spawned != 0) {
            close(pipeFds[0]);
            return;
        }
        // Listening once the port is taken; a port someone else took in
        // the meantime makes it end.
        for (int wait = 0; wait < 200; ++wait) {
            int status = 0;
            if (waitpid(started, &status, WNOHANG) == started) {
                close(pipeFds[0]);
                return;
            }
            if (PortTaken(listening))
                break;
            usleep(10000);
        }
        pid = started;
        fd = pipeFds[0];
        port = listening;
    }

    static bool PortTaken(int listening)
    {
        const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(listening));
        const bool taken = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
        close(probe);
        return taken;
    }

    bool ReadSome(int milliseconds)
    {
        pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, milliseconds) != 1)
            return false;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        partial.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid = -1;
    int fd = -1;
    int port = 0;
    std::string partial;
};
