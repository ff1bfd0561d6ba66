/*
 * Keeps one connection to an MQTT broker alive through libmosquitto on a thread of its own. Begin
 * starts that thread, which runs Serve: it makes one connection after another through Connection,
 * with growing pauses between them, until Close sets the ending flag. The library's callbacks run
 * inside mosquitto_loop on that thread, note the outcome in the shared fields and hand events on
 * to the owner. The mutex guards those shared fields and is let go before an event is called, so a
 * handler may call Publish or Connected.
 */
#include "remote/mqtt_client.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <mosquitto.h>

namespace {

// libmosquitto keeps global state of its own (the TLS library); it is made
// once for the program and kept.
void InitialiseLibraryOnce()
{
    // A function static is initialised once even when two threads make their first clients
    // together.
    static const int initialised = mosquitto_lib_init();
    (void)initialised;
}

// Only MOSQ_ERR_ERRNO looks at savedErrno, so the caller takes errno before another call can
// change it.
std::string ErrorText(int code, int savedErrno)
{
    if (code == MOSQ_ERR_ERRNO)
        return std::strerror(savedErrno);
    if (code == MOSQ_ERR_TLS)
        return "the TLS connection failed: its certificate is not one the certificate authority "
               "vouches for, or it names another host";
    return mosquitto_strerror(code);
}

} // namespace

MqttClient::MqttClient(const MqttClientOptions& given, Events told)
    : options(given), events(std::move(told))
{
}

// The library keeps the object's address for its callbacks, so the client lives on the heap and is
// not moved. When SetUp fails, the client handle is null and no thread runs, so the destructor has
// nothing to undo.
std::unique_ptr<MqttClient> MqttClient::Make(const MqttClientOptions& options, Events events,
                                             std::string& error)
{
    InitialiseLibraryOnce();
    std::unique_ptr<MqttClient> made(new MqttClient(options, std::move(events)));
    if (!made->SetUp(error))
        return nullptr;
    return made;
}

// A second call changes nothing while the thread exists. Once Close has stopped a running client,
// ending stays set and the client cannot be begun again.
void MqttClient::Begin()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!network.joinable() && !ending)
        network = std::thread([this] { Serve(); });
}

bool MqttClient::SetUp(std::string& error)
{
    // A clean session: commands sent while the player was away are not
    // acted on when it comes back, hours later.
    client = mosquitto_new(options.clientId.c_str(), true, this);
    if (!client) {
        error = std::string("The MQTT client cannot be made: ") + std::strerror(errno) + ".";
        return false;
    }
    // The network thread is ours: a publish from another thread only queues
    // and wakes it.
    mosquitto_threaded_set(client, true);
    mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // A command is a few dozen bytes that must not wait for more.
    mosquitto_int_option(client, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_callback_set(client, OnConnect);
    mosquitto_disconnect_callback_set(client, OnDisconnect);
    mosquitto_message_callback_set(client, OnMessage);
    int result = MOSQ_ERR_SUCCESS;
    if (!options.user.empty())
        result = mosquitto_username_pw_set(client, options.user.c_str(), options.password.c_str());
    // The will travels in the CONNECT packet, so it is set before any connection is made. The
    // broker publishes it, at QoS 1 and retained, when the connection ends without a DISCONNECT.
    if (result == MOSQ_ERR_SUCCESS && !options.willTopic.empty())
        result = mosquitto_will_set(client, options.willTopic.c_str(),
                                    static_cast<int>(options.willPayload.size()),
                                    options.willPayload.data(), 1, true);
    if (result == MOSQ_ERR_SUCCESS && options.broker.tls) {
        // Without a CA file of its own, the client goes by the certificates the operating system
        // trusts.
        if (options.caFile.empty())
            result = mosquitto_int_option(client, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        else
            result = mosquitto_tls_set(client, options.caFile.c_str(), nullptr, nullptr, nullptr,
                                       nullptr);
        // The broker's certificate must be valid and name its host.
        if (result == MOSQ_ERR_SUCCESS)
            result = mosquitto_tls_opts_set(client, 1, nullptr, nullptr);
        if (result == MOSQ_ERR_SUCCESS)
            result = mosquitto_tls_insecure_set(client, false);
    }
    if (result != MOSQ_ERR_SUCCESS) {
        error = "The MQTT client cannot be set up: " + ErrorText(result, errno) + ".";
        mosquitto_destroy(client);
        // Null tells the destructor that the handle is already destroyed.
        client = nullptr;
        return false;
    }
    return true;
}

MqttClient::~MqttClient()
{
    // The empty topic sends no goodbye and the zero wait gives no time for one. After an earlier
    // Close this returns at once. The thread has to be gone before the handle is destroyed, since
    // it uses it.
    Close(std::string(), std::string_view(), 0);
    if (client)
        mosquitto_destroy(client);
}

bool MqttClient::Connected() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return connected;
}

// True means the library took the message, not that the broker has it. While there is no
// connection the message is refused rather than kept for later.
bool MqttClient::Publish(const std::string& topic, std::string_view payload, bool retain)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!connected || ending)
            return false;
    }
    return mosquitto_publish(client, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                             payload.data(), 1, retain) == MOSQ_ERR_SUCCESS;
}

// The last message is retained and sent here because a proper DISCONNECT makes the broker drop the
// will. This joins the network thread, so it must not be called from an event, which runs on that
// thread.
void MqttClient::Close(const std::string& topic, std::string_view payload, int waitMs)
{
    bool wasConnected = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!network.joinable())
            return;
        wasConnected = connected;
    }
    if (wasConnected && !topic.empty())
        mosquitto_publish(client, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                          payload.data(), 1, true);
    {
        std::lock_guard<std::mutex> lock(mutex);
        ending = true;
        // Set under the same lock as ending, so the loop never sees one without the other. The
        // loop looks between waits of up to 250 ms: a waitMs of 500 can take about 750 ms.
        closeBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    }
    // The goodbye goes out before the DISCONNECT queued behind it, which
    // ends the loop once written; a broker that does not read ends it at
    // the deadline.
    if (wasConnected)
        mosquitto_disconnect(client);
    // Cuts short a pause between two attempts, which could otherwise hold up the join for its
    // whole length.
    wake.notify_all();
    network.join();
    // Whatever is still queued goes with the socket.
    mosquitto_disconnect(client);
}

void MqttClient::PauseBeforeRetry(int milliseconds)
{
    std::unique_lock<std::mutex> lock(mutex);
    // The condition is also tested before waiting, so an ending set just earlier is not missed.
    wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return ending; });
}

void MqttClient::Serve()
{
    const int first = std::max(1, options.firstRetryMs);
    const int longest = std::max(first, options.longestRetryMs);
    int pause = first;
    for (;;) {
        const Ended ended = Connection();
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (ending)
                break;
        }
        // Told without the lock, and not told when the connection ended because of Close.
        if (events.away)
            events.away(ended.reason);
        // A connection that worked starts the pauses again from the first.
        if (ended.hadConnected)
            pause = first;
        PauseBeforeRetry(pause);
        // With a first pause of 1000 ms and a longest of 5000, failed attempts are followed by
        // 1000, 2000, 4000, 5000 and again 5000 ms.
        pause = std::min(pause * 2, longest);
        std::lock_guard<std::mutex> lock(mutex);
        if (ending)
            break;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // A goodbye that ran into its deadline leaves the loop with connected still true.
    connected = false;
    wake.notify_all();
}

// Runs one connection from the attempt to its end and returns why it ended and whether it ever
// worked. The mutex is not held during mosquitto_loop, because the callbacks called from it lock
// it themselves.
MqttClient::Ended MqttClient::Connection()
{
    using Clock = std::chrono::steady_clock;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A refusal left from the attempt before would otherwise be given as the reason for this
        // one.
        refusal.clear();
    }
    Ended ended;
    int result = mosquitto_connect_async(client, options.broker.host.c_str(), options.broker.port,
                                         options.keepAliveSeconds);
    if (result != MOSQ_ERR_SUCCESS) {
        ended.reason = "cannot be reached: " + ErrorText(result, errno);
        return ended;
    }
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(options.connectTimeoutMs);
    for (;;) {
        // A short wait: the end of the client is noticed within it while a
        // connection is still being made.
        result = mosquitto_loop(client, 250, 1);
        // Taken at once, before locking or building strings can overwrite it.
        const int savedErrno = errno;
        std::lock_guard<std::mutex> lock(mutex);
        ended.hadConnected = ended.hadConnected || connected;
        if (result != MOSQ_ERR_SUCCESS) {
            connected = false;
            wake.notify_all();
            // The most telling reason comes first: the broker's own words noted by OnConnect, then
            // the loss of a working connection, then the ways an attempt can fail.
            if (!refusal.empty())
                ended.reason = "refused the connection: " + refusal;
            else if (ended.hadConnected)
                ended.reason = "was lost";
            else if (result == MOSQ_ERR_CONN_LOST || result == MOSQ_ERR_NO_CONN)
                ended.reason = "cannot be reached: the connection was closed";
            else
                ended.reason = "cannot be reached: " + ErrorText(result, savedErrno);
            return ended;
        }
        // Without a connection there is no goodbye to wait for. With one, the loop goes on until
        // OnDisconnect clears connected or closeBy passes.
        if (ending && (!connected || Clock::now() > closeBy))
            return ended;
        if (!connected && Clock::now() > deadline) {
            ended.reason =
                "did not answer within " + std::to_string(options.connectTimeoutMs / 1000) + " s";
            return ended;
        }
    }
}

void MqttClient::OnConnect(mosquitto* client, void* self, int code)
{
    auto* owner = static_cast<MqttClient*>(self);
    if (code != 0) {
        std::lock_guard<std::mutex> lock(owner->mutex);
        // "Connection Refused: not authorised." as "not authorised".
        std::string said = mosquitto_connack_string(code);
        const std::string head = "Connection Refused: ";
        if (said.compare(0, head.size(), head) == 0)
            said.erase(0, head.size());
        if (!said.empty() && said.back() == '.')
            said.pop_back();
        owner->refusal = said;
        return;
    }
    // A clean session leaves no subscriptions at the broker, so they are made anew after each
    // connect.
    for (const std::string& topic : owner->options.subscriptions)
        mosquitto_subscribe(client, nullptr, topic.c_str(), 1);
    {
        std::lock_guard<std::mutex> lock(owner->mutex);
        // Set before the event, so that a Publish from its handler is accepted.
        owner->connected = true;
    }
    if (owner->events.connected)
        owner->events.connected();
}

void MqttClient::OnDisconnect(mosquitto*, void* self, int)
{
    auto* owner = static_cast<MqttClient*>(self);
    std::lock_guard<std::mutex> lock(owner->mutex);
    owner->connected = false;
    owner->wake.notify_all();
}

void MqttClient::OnMessage(mosquitto*, void* self, const mosquitto_message* message)
{
    auto* owner = static_cast<MqttClient*>(self);
    if (!owner->events.message || !message || !message->topic)
        return;
    // An empty message may come with a null payload and becomes an empty view. The view points
    // into the library's memory, which is freed after the callback, so a handler copies what it
    // wants to keep.
    const std::string_view payload(static_cast<const char*>(message->payload),
                                   message->payload ? static_cast<std::size_t>(message->payloadlen)
                                                    : 0);
    owner->events.message(message->topic, payload, message->retain);
}
