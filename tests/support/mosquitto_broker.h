#pragma once

// Debian's mosquitto broker for the tests of the MQTT players, started on a
// free loopback port with a password file and an ACL as the README's
// configuration has them, and its own clients (mosquitto_pub,
// mosquitto_sub) as the operator's account.
#include "support/free_port.h"
#include "support/spawned_program.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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
            if (TcpPortListening(port))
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
