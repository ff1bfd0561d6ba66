/*
 * Serves OSC over one UDP socket, on a thread that owns the socket's reading, the subscriber list
 * and the last state sent. OscOptionsFrom checks the settings, Start binds and launches Serve, and
 * Serve loops over poll, state changes, packets and expiry. A packet goes through Receive, Handle
 * and HandleMessage, which answers it at once or posts its command and answers from a callback.
 * Other threads reach the loop through StateChanged, which queues a state under the mutex and
 * writes to an eventfd to end the poll.
 */
#include "remote/osc_server.h"

#include "remote/osc_encoding.h"
#include "remote/osc_requests.h"

#include <cerrno>
#include <cstring>

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The largest UDP payload.
constexpr std::size_t PACKET_BUFFER = 65536;
// Packets read in one turn before the state is looked at again.
constexpr int PACKETS_PER_TURN = 64;
// State changes kept for the thread; each is the whole state.
constexpr std::size_t CHANGES_KEPT = 64;
// Bounds the poll so that subscribers expire and their seconds left are brought up to date even
// when no packet or state change comes.
constexpr int LONGEST_WAIT_MS = 1000;

const char* const TOO_MANY = "Too many commands are waiting; this one was not taken.";

} // namespace

// Owned jointly by the server and by the callback of each posted command, so the socket closes
// when the last of them lets go. The counters are atomic because callbacks may change them on
// other threads while Statistics reads them.
struct OscServer::Shared
{
    int fd = -1;
    // Raised by the server's thread before a post, lowered by the callback that answers it.
    std::atomic<int> inFlight{0};
    std::atomic<std::uint64_t> packets{0};
    std::atomic<std::uint64_t> refused{0};
    std::atomic<std::uint64_t> malformed{0};
    std::atomic<std::uint64_t> overLimit{0};

    // Also closes the socket when Start returns early, since the descriptor is stored here as soon
    // as it is made.
    ~Shared()
    {
        if (fd >= 0)
            close(fd);
    }

    // Never waits: a peer that does not read loses what does not fit.
    void Send(const NetworkAddress& to, const OscBytes& bytes) const
    {
        // UDP can carry an empty datagram, so without this check a message with no bytes would
        // still be sent.
        if (bytes.empty())
            return;
        if (sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL, to.Socket(),
                   to.length) < 0) {
            // UDP: what is lost is lost; the next change is sent again.
        }
    }
};

bool OscOptionsFrom(long port, const std::string& bind, const std::string& allow,
                    OscServerOptions& options, std::string& error)
{
    // Starts from the defaults, so nothing of the caller's earlier options remains, even when a
    // check below fails.
    options = OscServerOptions();
    // Checked as a long, before the cast to int below could change the value.
    if (port < 1 || port > 65535) {
        error = "The OSC port " + std::to_string(port) + " is no port: give one from 1 to 65535.";
        return false;
    }
    const std::string host = bind.empty() ? std::string("127.0.0.1") : bind;
    if (!NetworkAddress::Parse(host, static_cast<int>(port), options.bind)) {
        error = "The OSC address " + host +
                " is not an IPv4 or IPv6 address of this computer (such as 127.0.0.1 or "
                "0.0.0.0).";
        return false;
    }
    std::string listError;
    if (!AllowList::Parse(allow, options.allow, listError)) {
        error = "The OSC allow-list cannot be used: " + listError + ".";
        return false;
    }
    if (!options.bind.IsLoopback() && options.allow.Empty()) {
        error = "OSC on " + host +
                " would let any computer on the network drive the show: name the computers "
                "that may in the allow-list (osc_allow, --osc-allow), or listen on 127.0.0.1 "
                "only.";
        return false;
    }
    return true;
}

// Makes the socket, binds it, builds the server and starts its thread last, so a failure on the
// way has no thread to stop. Each early return releases what was made so far through its owner.
std::unique_ptr<OscServer> OscServer::Start(const OscServerOptions& options, Post post,
                                            std::vector<StateMessage> state, std::string& error)
{
    auto shared = std::make_shared<Shared>();
    const int family = options.bind.Family();
    shared->fd = socket(family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (shared->fd < 0) {
        error = std::string("No socket for OSC: ") + std::strerror(errno) + ".";
        return nullptr;
    }
    if (family == AF_INET6) {
        // IPv4 senders would come in disguised as IPv6 addresses, which the
        // allow-list would not know.
        const int on = 1;
        // Has to be set before the bind, after which the system no longer accepts the change.
        setsockopt(shared->fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    }
    if (bind(shared->fd, options.bind.Socket(), options.bind.length) != 0) {
        // Kept at once, because the calls that build the message may overwrite errno.
        const int reason = errno;
        const std::string where = options.bind.Text();
        if (reason == EADDRINUSE)
            error = "The OSC port " + std::to_string(options.bind.Port()) + " on " +
                    options.bind.Host() + " is in use by another program: choose another port.";
        else if (reason == EADDRNOTAVAIL)
            error = "OSC cannot listen on " + options.bind.Host() +
                    ": it is not an address of this computer.";
        else if (reason == EACCES)
            error = "OSC cannot listen on " + where +
                    ": ports below 1024 are for the system. Choose a port from 1024 on.";
        else
            error = "OSC cannot listen on " + where + ": " + std::strerror(reason) + ".";
        return nullptr;
    }
    // A port of 0 in the address is left to the system to choose.
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    OscServerOptions used = options;
    // The options kept by the server carry the port really bound, so that Listening and Statistics
    // do not show 0.
    if (getsockname(shared->fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0)
        used.bind.SetPort(NetworkAddress::From(reinterpret_cast<sockaddr*>(&bound), length).Port());
    std::unique_ptr<OscServer> server(
        new OscServer(used, std::move(post), std::move(state), std::move(shared)));
    if (server->wake < 0) {
        error = std::string("OSC cannot make its wake-up: ") + std::strerror(errno) + ".";
        return nullptr;
    }
    // Serve uses the members from its first turn, so it starts only once the constructor is done
    // and the eventfd is known to exist.
    server->thread = std::thread([raw = server.get()] { raw->Serve(); });
    return server;
}

OscServer::OscServer(const OscServerOptions& serverOptions, Post poster,
                     std::vector<StateMessage> state, std::shared_ptr<Shared> socket)
    : options(serverOptions), post(std::move(poster)), shared(std::move(socket)),
      sent(std::move(state)), buffer(PACKET_BUFFER),
      subscribers(serverOptions.subscriberLimit, serverOptions.subscriberLifetime)
{
    // Nonblocking, so that neither a write to a full counter nor a read of an empty one can hold
    // up a thread. Start checks for failure.
    wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

// Stops the loop, then waits for its thread. Commands still unanswered keep Shared alive and can
// reply after this returns.
OscServer::~OscServer()
{
    // Set before the wake-up: the thread tests the flag right after poll returns, and woken
    // earlier it could go back to waiting for up to LONGEST_WAIT_MS.
    stopping = true;
    if (wake >= 0) {
        const uint64_t one = 1;
        if (write(wake, &one, sizeof one) < 0) {
            // The counter is full: the thread is woken already.
        }
    }
    if (thread.joinable())
        thread.join();
    // Closed only after the join, because the thread polls and reads this descriptor until it
    // ends.
    if (wake >= 0)
        close(wake);
}

void OscServer::StateChanged(std::vector<StateMessage> state)
{
    {
        // The lock covers the queue alone. Dropping the oldest state loses no final value: the
        // thread compares the next one with what it last sent, so the differences still come out.
        std::lock_guard<std::mutex> lock(mutex);
        if (changes.size() >= CHANGES_KEPT)
            changes.pop_front();
        changes.push_back(std::move(state));
    }
    const uint64_t one = 1;
    if (write(wake, &one, sizeof one) < 0) {
        // The counter is full: the thread is woken already.
    }
}

// Copies the list that the thread last published, so the subscribers may be one turn old. The
// counters are read one by one and need not all belong to the same moment.
OscStatistics OscServer::Statistics() const
{
    OscStatistics statistics;
    statistics.listening = options.bind.Text();
    {
        std::lock_guard<std::mutex> lock(mutex);
        statistics.subscribers = subscriberList;
    }
    statistics.packets = shared->packets;
    statistics.refused = shared->refused;
    statistics.malformed = shared->malformed;
    statistics.overLimit = shared->overLimit;
    return statistics;
}

// One turn takes state changes before packets, so that someone who subscribes in this turn is sent
// the newest state taken, not the one before it.
void OscServer::Serve()
{
    while (!stopping) {
        pollfd fds[2] = {{shared->fd, POLLIN, 0}, {wake, POLLIN, 0}};
        const int ready = poll(fds, 2, LONGEST_WAIT_MS);
        if (stopping)
            break;
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            uint64_t count = 0;
            // The counter is emptied before the queue is taken. In the other order, a change
            // queued between the two steps would lose its wake-up and wait for the next one or the
            // timeout.
            if (read(wake, &count, sizeof count) < 0) {
                // Taken already; the changes are looked at all the same.
            }
        }
        TakeStateChanges();
        if (ready > 0 && (fds[0].revents & POLLIN))
            Receive();
        subscribers.Expire(OscSubscribers::Clock::now());
        UpdateStatistics();
    }
}

void OscServer::Receive()
{
    // The limit keeps a stream of packets from holding up state changes. With 100 packets waiting,
    // 64 are read now; poll then returns at once for the other 36, as the socket is still
    // readable.
    for (int packet = 0; packet < PACKETS_PER_TURN && !stopping; ++packet) {
        sockaddr_storage from{};
        socklen_t length = sizeof from;
        // One byte more than the largest packet, zero, so that no reading
        // of a string runs past the data.
        const ssize_t size = recvfrom(shared->fd, buffer.data(), buffer.size() - 1, 0,
                                      reinterpret_cast<sockaddr*>(&from), &length);
        // The socket is nonblocking, so this is the usual way out once no packet is left.
        if (size < 0)
            return;
        // At most 65535 bytes were asked for, so this index is at most 65535, the last of the
        // buffer.
        buffer[static_cast<std::size_t>(size)] = 0;
        ++shared->packets;
        Handle(buffer.data(), static_cast<std::size_t>(size),
               NetworkAddress::From(reinterpret_cast<sockaddr*>(&from), length));
    }
}

// Decides by the sender's address before any byte is parsed; a sender not let in is counted and
// gets no answer.
void OscServer::Handle(const unsigned char* data, std::size_t size, const NetworkAddress& from)
{
    const bool allowed = options.allow.Empty() ? from.IsLoopback() : options.allow.Allows(from);
    if (!allowed) {
        ++shared->refused;
        return;
    }
    // One packet may hold several messages; each is handled during this call, with the same
    // sender.
    const OscPacketReport report =
        ReadOscPacket(data, size, options.packetLimits,
                      [&](const OscMessage& message) { HandleMessage(message, from); });
    if (report.malformed)
        ++shared->malformed;
    shared->overLimit += static_cast<std::uint64_t>(report.dropped);
}

// Confirmations and errors go to the port the sender used, the state to the port it asked for. A
// sender on port 5000 that subscribes with port 9001 gets its reply on 5000 and the state on 9001.
void OscServer::HandleMessage(const OscMessage& message, const NetworkAddress& from)
{
    const OscRequest request = ReadOscRequest(message);
    NetworkAddress target = from;
    if (request.port != 0)
        target.SetPort(request.port);
    switch (request.kind) {
    case OscRequest::Kind::RELEASE:
        return;
    case OscRequest::Kind::REFUSED:
        shared->Send(from, OscError(message.address, request.reason));
        return;
    case OscRequest::Kind::STATE:
        shared->Send(target, OscState(sent));
        return;
    case OscRequest::Kind::SUBSCRIBE: {
        // A renewal takes the same path as a new subscription, so it also brings the whole state
        // again.
        const auto added = subscribers.Add(target, OscSubscribers::Clock::now());
        if (added == OscSubscribers::Added::FULL) {
            shared->Send(
                from, OscError(message.address, "There are " + std::to_string(subscribers.Limit()) +
                                                    " subscribers already; no more are taken."));
            return;
        }
        shared->Send(from, OscReply(request.name));
        shared->Send(target, OscState(sent));
        return;
    }
    case OscRequest::Kind::UNSUBSCRIBE:
        // The address is matched with its port, so a client that subscribed with a port must name
        // the same one here. The reply is the same whether or not it was subscribed.
        subscribers.Remove(target);
        shared->Send(from, OscReply(request.name));
        return;
    case OscRequest::Kind::COMMAND:
        break;
    }
    // Only this thread raises the count, so it cannot pass the limit between this test and the
    // increment; callbacks can only lower it.
    if (shared->inFlight >= options.commandsInFlight) {
        ++shared->overLimit;
        shared->Send(from, OscError(message.address, TOO_MANY));
        return;
    }
    // Counted before the post, because the reply may be called within it. Each post needs exactly
    // one reply: without one its place stays taken, and a second would lower the count too far.
    ++shared->inFlight;
    // The reply may come on the session's thread after this server has
    // gone: it holds the socket itself.
    std::shared_ptr<Shared> socket = shared;
    // Copied for the callback, as the request and the message may be gone when it runs.
    const std::string name = request.name;
    const std::string address = message.address;
    post(request.command, [socket, from, name, address](const CommandResult& result) {
        --socket->inFlight;
        if (result.code == ResultCode::QUEUE_FULL)
            ++socket->overLimit;
        socket->Send(from, result.Done() ? OscReply(name)
                                         : OscError(address, result.reason.utf8_string()));
    });
}

// Swaps the queue out under the lock and does the comparing and sending without it, so
// StateChanged is not held up by the network.
void OscServer::TakeStateChanges()
{
    std::deque<std::vector<StateMessage>> taken;
    {
        std::lock_guard<std::mutex> lock(mutex);
        taken.swap(changes);
    }
    for (std::vector<StateMessage>& state : taken) {
        // Compared before the move replaces the old state. The new state is kept even with no
        // subscribers, since later ones are sent it whole.
        const std::vector<StateMessage> changed = ChangedStateMessages(sent, state);
        sent = std::move(state);
        if (!changed.empty())
            SendToSubscribers(changed);
    }
}

void OscServer::SendToSubscribers(const std::vector<StateMessage>& changed)
{
    subscribers.Expire(OscSubscribers::Clock::now());
    if (subscribers.All().empty())
        return;
    // Encoded once, as all subscribers get the same bytes.
    const OscBytes bytes = OscState(changed);
    for (const OscSubscribers::Subscriber& subscriber : subscribers.All())
        shared->Send(subscriber.address, bytes);
}

// The list is built without the lock, since the subscribers belong to this thread, and then
// swapped in under it for Statistics.
void OscServer::UpdateStatistics()
{
    const auto now = OscSubscribers::Clock::now();
    std::vector<OscStatistics::Subscriber> list;
    for (const OscSubscribers::Subscriber& subscriber : subscribers.All()) {
        // Cut to whole seconds: 59.9 seconds left shows as 59.
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(subscriber.until - now);
        list.push_back({subscriber.address.Text(), static_cast<int>(left.count())});
    }
    std::lock_guard<std::mutex> lock(mutex);
    subscriberList = std::move(list);
}
