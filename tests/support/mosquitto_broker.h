#pragma once

// Debian's mosquitto broker for the tests of the MQTT players, started on a
// free loopback port with a password file and an ACL as the README's
// configuration has them, and its own clients (mosquitto_pub,
// mosquitto_sub) as the operator's account.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// A TCP port on 127.0.0.1 that nobody holds now: the system picks it.
inline int FreeTcpPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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

inline bool TcpPortTakes(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool taken = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return taken;
}

// A program found on PATH, running beside the test; its standard output is
// read line by line as it comes (its standard error goes to `errorLog`,
// else nowhere).
class SpawnedProgram
{
public:
    explicit SpawnedProgram(const std::vector<std::string>& arguments,
                            const std::string& errorLog = "/dev/null")
    {
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        outFd = pipeFds[0];
    }

    ~SpawnedProgram()
    {
        Stop(SIGKILL);
        if (outFd >= 0)
            close(outFd);
    }

    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    bool Started() const { return pid > 0; }
    int ExitCode() const { return exitCode; }

    // The signal, then the end; the exit code, or -1 when it ended
    // otherwise.
    int Stop(int signal)
    {
        if (pid <= 0)
            return -1;
        kill(pid, signal);
        return Wait();
    }

    int Wait()
    {
        if (pid <= 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitCode;
    }

    // Reads until a line from `from` on contains `text` (bounded); its
    // index, or -1.
    int WaitForLine(const std::string& text, std::size_t from = 0,
                    std::chrono::milliseconds limit = std::chrono::seconds(15))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            for (std::size_t at = from; at < lines.size(); ++at) {
                if (lines[at].find(text) != std::string::npos)
                    return static_cast<int>(at);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count())))
                return -1;
        }
    }

    // Everything until the program ends (it must end by itself).
    const std::vector<std::string>& ReadToEnd()
    {
        while (ReadSome(-1)) {
        }
        Wait();
        return lines;
    }

    const std::vector<std::string>& Lines() const { return lines; }

    std::string Text() const
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

private:
    bool ReadSome(int milliseconds)
    {
        if (outFd < 0)
            return false;
        pollfd ready = {outFd, POLLIN, 0};
        if (poll(&ready, 1, milliseconds) != 1)
            return false;
        char buffer[4096];
        const ssize_t n = read(outFd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        partial.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = partial.find('\n')) != std::string::npos;) {
            lines.push_back(partial.substr(0, end));
            partial.erase(0, end + 1);
        }
        return true;
    }

    pid_t pid = -1;
    int exitCode = -1;
    int outFd = -1;
    std::string partial;
    std::vector<std::string> lines;
};

// The broker with its accounts: "operator" publishes commands and reads
// everything; each player's account, named as the player, publishes only
// its own state, status and replies and reads only the commands meant for
// it.
class MosquittoBroker
{
public:
    static constexpr const char* OPERATOR = "operator";
    static constexpr const char* OPERATOR_PASSWORD = "cue-them-all";

    // `dir` holds the configuration, the password file and the log.
    MosquittoBroker(const std::string& folder, const std::vector<std::string>& players,
                    const std::string& prefix = "lumidrop")
        : dir(folder), port(FreeTcpPort())
    {
        const std::string passwords = dir + "/passwords";
        RunQuietly({"mosquitto_passwd", "-c", "-b", passwords, OPERATOR, OPERATOR_PASSWORD});
        for (const std::string& player : players)
            RunQuietly({"mosquitto_passwd", "-b", passwords, player, PasswordOf(player)});
        std::ofstream(dir + "/acl") << "user " << OPERATOR << "\n"
                                    << "topic write " << prefix << "/+/cmd/#\n"
                                    << "topic write " << prefix << "/group/+/cmd/#\n"
                                    << "topic read " << prefix << "/#\n"
                                    << "\n"
                                    << "pattern write " << prefix << "/%u/state\n"
                                    << "pattern write " << prefix << "/%u/status\n"
                                    << "pattern write " << prefix << "/%u/reply\n"
                                    << "pattern read " << prefix << "/%u/cmd/#\n"
                                    << "pattern read " << prefix << "/group/+/cmd/#\n"
                                    << "pattern read " << prefix << "/all/cmd/#\n";
        const passwd* me = getpwuid(getuid());
        std::ofstream(dir + "/mosquitto.conf")
            << "listener " << port
            << " 127.0.0.1\n"
            // A cue is a few dozen bytes that must not wait for the
            // acknowledgement of the last one.
            << "set_tcp_nodelay true\n"
            << "allow_anonymous false\n"
            << "password_file " << passwords << "\n"
            << "acl_file " << dir << "/acl\n"
            << "persistence false\n"
            // Run as root, the broker would take another user
            // that cannot read the files here.
            << "user " << (me ? me->pw_name : "root") << "\n"
            << "log_dest stderr\n"
            << "log_type error\n"
            << "log_type warning\n"
            // Each attempt of a player shows in the log.
            << "log_type notice\n"
            << "connection_messages true\n";
        chmod(passwords.c_str(), 0600);
        chmod((dir + "/acl").c_str(), 0600);
    }

    ~MosquittoBroker() { Stop(); }

    // A TLS listener instead of the plain one, with a certificate for
    // "localhost" signed by a certificate authority of its own, made with
    // openssl; the authority's certificate is `CaFile()`. False when openssl
    // could not make them.
    bool UseTls()
    {
        const std::string ca = dir + "/ca", server = dir + "/server";
        const std::string extensions = dir + "/server.ext";
        std::ofstream(extensions) << "subjectAltName=DNS:localhost\n";
        const std::vector<std::vector<std::string>> steps = {
            {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca + ".key",
             "-out", ca + ".pem", "-subj", "/CN=Lumidrop test authority", "-days", "2"},
            {"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", server + ".key", "-out",
             server + ".csr", "-subj", "/CN=localhost"},
            {"openssl", "x509", "-req", "-in", server + ".csr", "-CA", ca + ".pem", "-CAkey",
             ca + ".key", "-CAcreateserial", "-out", server + ".pem", "-days", "2", "-extfile",
             extensions},
        };
        for (const std::vector<std::string>& step : steps) {
            if (RunQuietly(step) != 0)
                return false;
        }
        std::ofstream(dir + "/mosquitto.conf", std::ios::app) << "cafile " << ca << ".pem\n"
                                                              << "certfile " << server << ".pem\n"
                                                              << "keyfile " << server << ".key\n";
        tls = true;
        return true;
    }

    std::string CaFile() const { return dir + "/ca.pem"; }

    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    static std::string PasswordOf(const std::string& player) { return "secret-of-" + player; }

    int Port() const { return port; }
    std::string Url() const
    {
        return tls ? "mqtts://localhost:" + std::to_string(port)
                   : "mqtt://127.0.0.1:" + std::to_string(port);
    }

    // Starts it (again) and waits, bounded, until it takes connections.
    bool Start()
    {
        broker = std::make_unique<SpawnedProgram>(
            std::vector<std::string>{"mosquitto", "-c", dir + "/mosquitto.conf"},
            dir + "/mosquitto.log");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (TcpPortTakes(port))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    void Stop()
    {
        if (broker)
            broker->Stop(SIGTERM);
        broker.reset();
    }

    std::vector<std::string> ClientArguments(const std::string& program) const
    {
        std::vector<std::string> arguments = {program,
                                              "-h",
                                              tls ? "localhost" : "127.0.0.1",
                                              "-p",
                                              std::to_string(port),
                                              "-u",
                                              OPERATOR,
                                              "-P",
                                              OPERATOR_PASSWORD,
                                              "-q",
                                              "1"};
        if (tls)
            arguments.insert(arguments.end(), {"--cafile", CaFile()});
        return arguments;
    }
    // mosquitto_pub as the operator; true when it published.
    bool Publish(const std::string& topic, const std::string& payload) const
    {
        std::vector<std::string> arguments = ClientArguments("mosquitto_pub");
        arguments.insert(arguments.end(), {"-t", topic, "-m", payload});
        return RunQuietly(arguments) == 0;
    }

    // mosquitto_sub as the operator, printing "topic payload" lines, from
    // now until stopped.
    std::unique_ptr<SpawnedProgram> Subscribe(const std::vector<std::string>& topics) const
    {
        std::vector<std::string> arguments = ClientArguments("mosquitto_sub");
        arguments.push_back("-v");
        for (const std::string& topic : topics)
            arguments.insert(arguments.end(), {"-t", topic});
        return std::make_unique<SpawnedProgram>(arguments);
    }

    // The payload retained on `topic` now, read with mosquitto_sub's
    // --retained-only; empty when none came within a few seconds.
    std::string Retained(const std::string& topic) const
    {
        std::vector<std::string> arguments = ClientArguments("mosquitto_sub");
        arguments.insert(arguments.end(), {"--retained-only", "-C", "1", "-W", "3", "-t", topic});
        SpawnedProgram sub(arguments);
        const std::vector<std::string>& lines = sub.ReadToEnd();
        return lines.empty() ? std::string() : lines.front();
    }

    std::string Log() const
    {
        std::ifstream in(dir + "/mosquitto.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    static int RunQuietly(const std::vector<std::string>& arguments)
    {
        SpawnedProgram program(arguments);
        program.ReadToEnd();
        return program.ExitCode();
    }

    std::string dir;
    int port = 0;
    bool tls = false;
    std::unique_ptr<SpawnedProgram> broker;
};
