#pragma once

// The OSC server: a UDP socket of its own on its own thread. It takes the
// packets of the senders it lets in, posts their commands into the session
// and replies to each sender, and sends the state to its subscribers: the
// whole state as one bundle when they subscribe, then what changed.
//
// liblo reads and writes the packets; the socket is ours, because liblo's
// servers (0.31) listen on every interface whatever address they are
// given, and remote control must listen only where it was asked to.
#include "remote/network_address.h"
#include "remote/osc_packet.h"
#include "remote/osc_subscribers.h"
#include "remote/state_messages.h"
#include "session/run_command.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct OscServerOptions
{
    // Where it listens, the port included.
    NetworkAddress bind;
    // Empty: loopback senders only.
    AllowList allow;
    std::size_t subscriberLimit = 16;
    std::chrono::steady_clock::duration subscriberLifetime = std::chrono::seconds(60);
    // Commands posted and not answered yet; one more is refused as too
    // many, so that a flood leaves the session's queue to the others.
    int commandsInFlight = 32;
    OscPacketLimits packetLimits;
};

struct OscStatistics
{
    // "127.0.0.1:9000".
    std::string listening;
    struct Subscriber
    {
        std::string address;
        int secondsLeft = 0;
    };
    std::vector<Subscriber> subscribers;
    std::uint64_t packets = 0;
    // Packets from senders not let in.
    std::uint64_t refused = 0;
    // Packets that were no OSC.
    std::uint64_t malformed = 0;
    // Messages past a packet's limits and commands beyond those in flight.
    std::uint64_t overLimit = 0;
};

class OscServer
{
public:
    using Reply = std::function<void(const CommandResult&)>;
    // Posts a command into the session, from the server's thread; `reply`
    // may be called on any thread, at once or later.
    using Post = std::function<void(const RunCommand& command, Reply reply)>;

    // Binds and starts; none, with `error` saying why, when the socket
    // cannot be had. `state` is the state until StateChanged tells another.
    static std::unique_ptr<OscServer> Start(const OscServerOptions& options, Post post,
                                            std::vector<StateMessage> state, std::string& error);
    ~OscServer();
    OscServer(const OscServer&) = delete;
    OscServer& operator=(const OscServer&) = delete;

    // From any thread: the state now. Subscribers get what changed.
    void StateChanged(std::vector<StateMessage> state);

    OscStatistics Statistics() const;
    const NetworkAddress& Listening() const { return options.bind; }

    // What the socket and the replies of posted commands share: a reply may
    // come after the server has gone.
    struct Shared;

private:
    OscServer(const OscServerOptions& options, Post post, std::vector<StateMessage> state,
              std::shared_ptr<Shared> shared);

    void Serve();
    void Receive();
    void Handle(const unsigned char* data, std::size_t size, const NetworkAddress& from);
    void HandleMessage(const OscMessage& message, const NetworkAddress& from);
    void TakeStateChanges();
    void SendToSubscribers(const std::vector<StateMessage>& changed);
    void UpdateStatistics();

    OscServerOptions options;
    Post post;
    std::shared_ptr<Shared> shared;
    int wake = -1;
    std::atomic<bool> stopping{false};

    // The server's thread alone.
    std::vector<StateMessage> sent;
    std::vector<unsigned char> buffer;
    OscSubscribers subscribers;

    mutable std::mutex mutex;
    // State changes not yet taken by the thread; the oldest go first when
    // too many wait, since each is the whole state.
    std::deque<std::vector<StateMessage>> changes;
    std::vector<OscStatistics::Subscriber> subscriberList;

    std::thread thread;
};

// The settings of OSC, checked: false with a sentence that says why when they
// cannot be used. A bind beyond loopback needs an allow-list.
bool OscOptionsFrom(long port, const std::string& bind, const std::string& allow,
                    OscServerOptions& options, std::string& error);
