#pragma once

// A UDP peer of the OSC server on a loopback address of its choice: sends
// packets and waits for what comes back.
#include "remote/osc_test_packets.h"

#include <chrono>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class OscPeer
{
public:
    explicit OscPeer(const char* host = "127.0.0.1")
    {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, host, &address.sin_addr);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            fd = -1;
            return;
        }
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~OscPeer()
    {
        if (fd >= 0)
            close(fd);
    }
    OscPeer(const OscPeer&) = delete;
    OscPeer& operator=(const OscPeer&) = delete;

    bool Ok() const { return fd >= 0; }
    int Port() const { return port; }

    bool Send(int serverPort, const Packet& packet) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(serverPort));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        return sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to),
                      sizeof to) == static_cast<ssize_t>(packet.size());
    }

    // The next packet, or none within the time.
    bool Receive(Packet& packet, std::chrono::milliseconds limit = std::chrono::seconds(5)) const
    {
        pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(limit.count())) != 1)
            return false;
        packet.resize(65536);
        const ssize_t size = recv(fd, packet.data(), packet.size(), 0);
        if (size < 0)
            return false;
        packet.resize(static_cast<std::size_t>(size));
        return true;
    }

    // The texts of the next packet's messages; empty for none.
    std::vector<std::string> Next(std::chrono::milliseconds limit = std::chrono::seconds(5)) const
    {
        Packet packet;
        if (!Receive(packet, limit))
            return {};
        return PacketTexts(packet);
    }

    // Nothing more comes within a short while.
    bool Quiet() const
    {
        Packet packet;
        return !Receive(packet, std::chrono::milliseconds(150));
    }

private:
    int fd = -1;
    int port = 0;
};
