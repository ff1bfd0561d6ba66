#pragma once

// A connection to an MQTT broker through libmosquitto, on a network thread
// of its own that keeps it up: a broker that cannot be reached, that goes
// away or that refuses the credentials is tried again with pauses that grow
// to the longest, for as long as the client lives. The last will is the
// broker's to publish when the connection dies without a goodbye. Every
// message goes with QoS 1.
#include "remote/mqtt_settings.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct mosquitto;
struct mosquitto_message;

struct MqttClientOptions
{
    MqttBroker broker;
    std::string clientId;
    std::string user;
    std::string password;
    std::string caFile;
    // Published by the broker, retained, when the connection dies.
    std::string willTopic;
    std::string willPayload;
    // Subscribed to on every connection.
    std::vector<std::string> subscriptions;
    int firstRetryMs = 1000;
    int longestRetryMs = 30000;
    int keepAliveSeconds = 10;
    // A connection that the broker has not taken within this time is
    // given up and tried again.
    int connectTimeoutMs = 10000;
};

class MqttClient
{
public:
    // Told on the network thread.
    struct Events
    {
        // The broker took the connection and the subscriptions are asked.
        std::function<void()> connected;
        // An attempt failed or the connection was lost: why, in a sentence.
        std::function<void(const std::string& reason)> away;
        std::function<void(std::string_view topic, std::string_view payload, bool retained)>
            message;
    };

    // Null, with the reason, when libmosquitto cannot make the client.
    static std::unique_ptr<MqttClient> Make(const MqttClientOptions& options, Events events,
                                            std::string& error);
    // Starts the network thread, which connects (the broker need not be
    // there yet).
    void Begin();
    ~MqttClient();
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    // From any thread; false while not connected (nothing is kept for
    // later: the whole state goes out again on the next connection).
    bool Publish(const std::string& topic, std::string_view payload, bool retain);
    // Publishes a last message (the goodbye that stands in for the will),
    // disconnects and ends the thread, waiting at most `waitMs` for the
    // message to go out.
    void Close(const std::string& topic, std::string_view payload, int waitMs);
    bool Connected() const;

private:
    MqttClient(const MqttClientOptions& options, Events events);
    bool SetUp(std::string& error);
    void Serve();
    struct Ended
    {
        // Why, for the person; empty when the client ends.
        std::string reason;
        // The broker had taken the connection.
        bool hadConnected = false;
    };
    // One connection from its first attempt to its end.
    Ended Connection();
    void PauseBeforeRetry(int milliseconds);

    static void OnConnect(mosquitto* client, void* self, int code);
    static void OnDisconnect(mosquitto* client, void* self, int code);
    static void OnMessage(mosquitto* client, void* self, const mosquitto_message* message);

    MqttClientOptions options;
    Events events;
    mosquitto* client = nullptr;
    std::thread network;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool ending = false;
    // When a client that ends stops waiting for its goodbye to go out.
    std::chrono::steady_clock::time_point closeBy;
    bool connected = false;
    // The broker's answer that refused the last attempt, if it did.
    std::string refusal;
};
