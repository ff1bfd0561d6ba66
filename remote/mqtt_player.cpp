/*
 * Ties a show session to an MQTT broker, moving data both ways between the session's thread and
 * the client's network thread. Outgoing, SessionChanged turns the state into text, which Shared
 * keeps so that a new connection can send it again. Incoming, a message is read into a request,
 * checked for a repeated id, then refused, held until its time or posted to the session, whose
 * result comes back as a reply. Start builds what the network thread uses before that thread runs,
 * and Stop ends the thread before taking it down.
 */
#include "remote/mqtt_player.h"

#include "remote/mqtt_client.h"
#include "remote/mqtt_requests.h"
#include "remote/recent_ids.h"
#include "remote/state_json.h"
#include "remote/timed_calls.h"
#include "session/show_session.h"

#include <deque>
#include <mutex>

namespace {

constexpr const char* ONLINE = "online";
constexpr const char* OFFLINE = "offline";
// How long a player that stops waits for its "offline" to go out.
constexpr int GOODBYE_MS = 1000;
// Notices not yet taken; the oldest go first.
constexpr std::size_t NOTICE_LIMIT = 16;

// Gives one line of JSON. Bytes that are not UTF-8 become the replacement character; under the
// library's default handler dump would throw.
std::string StateText(const SessionState& state)
{
    return StateJson(state).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

// The fields above the mutex are set in Start before the network thread begins and stay as they
// are, so they are read without a lock. Those below it change only under the lock once that thread
// runs.
struct MqttPlayer::Shared
{
    ShowSession* session = nullptr;
    TimedCalls* timed = nullptr;
    MqttPlayerOptions options;
    MqttTopics topics;
    std::function<void()> noticeWaker;

    std::mutex mutex;
    std::unique_ptr<MqttClient> client;
    std::string state;
    RecentIds recent;
    std::deque<std::string> notices;
    bool reached = false;
    bool awaySaid = false;

    // The caller holds the mutex. The client is null once Stop has dropped it, and a late reply
    // can still arrive here; its message is then dropped.
    void Publish(const std::string& topic, const std::string& payload, bool retain)
    {
        if (client)
            client->Publish(topic, payload, retain);
    }

    void Notice(const std::string& text)
    {
        notices.push_back(text);
        if (notices.size() > NOTICE_LIMIT)
            notices.pop_front();
    }

    // The network thread's events.
    void Connected()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            Publish(topics.status, ONLINE, true);
            // The whole state, which may have changed while away.
            Publish(topics.state, state, true);
            // awaySaid is looked at before reached, so a first connection that follows failed
            // attempts is also told as "back".
            if (awaySaid)
                Notice("MQTT: the broker at " + options.broker.Text() +
                       " is back; the player is online again");
            else if (!reached)
                Notice("MQTT: connected to " + options.broker.Text() + " as " + options.name);
            reached = true;
            awaySaid = false;
        }
        Wake();
    }

    // Only the first failure since the last connection gives a notice, because awaySaid stays set
    // until Connected clears it. The pause is told in whole seconds: 30000 ms reads "30 s".
    void Away(const std::string& reason)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (awaySaid)
                return;
            awaySaid = true;
            Notice("MQTT: the broker at " + options.broker.Text() + " " + reason +
                   "; the show runs on without it, and it is tried again with growing pauses "
                   "up to " +
                   std::to_string(options.longestRetryMs / 1000) + " s");
        }
        Wake();
    }

    // Called with the mutex released: a waker that went straight on to TakeNotices would otherwise
    // lock it twice on one thread.
    void Wake()
    {
        if (noticeWaker)
            noticeWaker();
    }

    static void Reply(const std::weak_ptr<Shared>& weak, const MqttRequest& request,
                      const RemoteRefusal* refusal)
    {
        if (const std::shared_ptr<Shared> shared = weak.lock()) {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->Publish(shared->topics.reply, MqttReplyText(request, refusal), false);
        }
    }

    static ShowSession::Reply Replier(const std::weak_ptr<Shared>& weak, MqttRequest request)
    {
        return [weak, request](const CommandResult& result) {
            if (result.Done()) {
                Reply(weak, request, nullptr);
                return;
            }
            const RemoteRefusal refusal = {ResultCodeName(result.code),
                                           result.reason.utf8_string()};
            Reply(weak, request, &refusal);
        };
    }

    static void Message(const std::weak_ptr<Shared>& weak, Shared& shared, std::string_view topic,
                        std::string_view payload, bool retained)
    {
        const std::string_view command = TopicCommand(topic);
        const WallClock::time_point now = WallClock::now();
        const MqttRequest request = ReadMqttRequest(command, payload, retained, now);
        // QoS 1 may deliver a message more than once, so a repeated id is answered but not acted
        // on. A request without an id gets no such check.
        if (request.HasId()) {
            bool first = false;
            {
                std::lock_guard<std::mutex> lock(shared.mutex);
                first = shared.recent.FirstTime(request.IdKey());
            }
            if (!first) {
                const RemoteRefusal duplicate = {
                    MQTT_DUPLICATE,
                    "A request with this id came already and was taken once; "
                    "it is not done again."};
                Reply(weak, request, &duplicate);
                return;
            }
        }
        if (request.refused) {
            Reply(weak, request, &request.refusal);
            return;
        }
        ShowSession* session = shared.session;
        // A command due at 20:15:00 and read at 20:14:30 waits 30 s in the timed calls. Read at
        // 20:15:04 it is 4 s late, which ReadMqttRequest still accepts, and goes to the session at
        // once.
        if (request.timed && request.at > now) {
            const bool taken = shared.timed->Add(request.at, [session, weak, request] {
                session->Post(request.run, Replier(weak, request));
            });
            if (!taken) {
                const RemoteRefusal full = {
                    ResultCodeName(ResultCode::QUEUE_FULL),
                    "Too many timed commands wait already; this one was not taken."};
                Reply(weak, request, &full);
            }
            return;
        }
        session->Post(request.run, Replier(weak, request));
    }
};

MqttPlayer::MqttPlayer(ShowSession& served) : session(served)
{
    session.AddObserver(*this);
}

MqttPlayer::~MqttPlayer()
{
    Stop();
    session.RemoveObserver(*this);
}

bool MqttPlayer::Start(const MqttPlayerOptions& options, std::string& error)
{
    Stop();
    timed = std::make_unique<TimedCalls>();
    auto made = std::make_shared<Shared>();
    made->session = &session;
    made->timed = timed.get();
    made->options = options;
    made->topics = MakeMqttTopics(options.prefix, options.name, options.groups);
    made->noticeWaker = noticeWaker;
    made->state = StateText(session.State());

    MqttClientOptions client;
    client.broker = options.broker;
    client.clientId = "lumidrop-" + options.name;
    client.user = options.user;
    client.password = options.password;
    client.caFile = options.caFile;
    client.willTopic = made->topics.status;
    client.willPayload = OFFLINE;
    client.subscriptions = made->topics.commands;
    client.firstRetryMs = options.firstRetryMs;
    client.longestRetryMs = options.longestRetryMs;

    // The client lives inside what its events reach, and is closed before
    // that goes: a plain pointer serves them.
    Shared* events = made.get();
    // Replies may outlive the player, so they hold Shared weakly. A shared pointer in the client's
    // events would make a ring, since Shared owns the client, and neither would ever be freed.
    const std::weak_ptr<Shared> weak = made;
    MqttClient::Events told;
    told.connected = [events] { events->Connected(); };
    told.away = [events](const std::string& reason) { events->Away(reason); };
    told.message = [events, weak](std::string_view topic, std::string_view payload, bool retained) {
        Shared::Message(weak, *events, topic, payload, retained);
    };
    std::unique_ptr<MqttClient> connection = MqttClient::Make(client, std::move(told), error);
    if (!connection) {
        timed.reset();
        return false;
    }
    MqttClient* begun = connection.get();
    // The client must be in place before Begin: Connected publishes through it, and would silently
    // send nothing if it found it null.
    made->client = std::move(connection);
    shared = made;
    begun->Begin();

    description = options.broker.Text() + " as " + options.name;
    if (!options.groups.empty()) {
        description += options.groups.size() == 1 ? ", group " : ", groups ";
        for (std::size_t i = 0; i < options.groups.size(); ++i)
            description += (i ? ", " : "") + options.groups[i];
    }
    return true;
}

void MqttPlayer::Stop()
{
    if (!shared)
        return;
    // The goodbye goes out while the network thread may still reach what
    // it shares; once it is joined nothing else does.
    MqttClient* client = shared->client.get();
    // Called without the mutex: Close waits for the network thread to end, and that thread may
    // itself be waiting for the mutex in Connected, Away or a reply.
    client->Close(shared->topics.status, OFFLINE, GOODBYE_MS);
    // Only after the thread has ended, since Message reaches the timed calls through a plain
    // pointer.
    timed.reset();
    {
        // A reply on another thread may have locked its weak pointer already and be about to use
        // the client.
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->client.reset();
    }
    shared.reset();
}

std::string MqttPlayer::Description() const
{
    return description;
}

std::vector<std::string> MqttPlayer::TakeNotices()
{
    if (!shared)
        return {};
    std::lock_guard<std::mutex> lock(shared->mutex);
    std::vector<std::string> taken(shared->notices.begin(), shared->notices.end());
    shared->notices.clear();
    return taken;
}

// Start copies the waker, so one set while the player is on takes effect at the next Start.
void MqttPlayer::SetNoticeWaker(std::function<void()> wake)
{
    noticeWaker = std::move(wake);
}

// The new text is kept even when it cannot be sent, because Connected publishes whatever is stored
// here. A change that leaves the text the same is not published again.
void MqttPlayer::SessionChanged(const SessionState& state)
{
    if (!shared)
        return;
    std::string text = StateText(state);
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (text == shared->state)
        return;
    shared->state = std::move(text);
    shared->Publish(shared->topics.state, shared->state, true);
}
