// The OSC server on a loopback socket with a recording session in its place:
// commands posted and replied to, refusals said, senders outside the list
// dropped and counted, floods refused beyond the commands in flight, the
// state to subscribers.
#include "remote/osc_server.h"
#include "remote/osc_subscribers.h"

#include "remote/osc_peer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

// Stands in for the session: records what is posted and answers as told,
// at once or when let go.
class RecordingSession
{
public:
    // The returned callable keeps a plain pointer to this object, so the session has to outlive
    // whatever server holds the callable.
    OscServer::Post Poster()
    {
        // The reply is called with the mutex held unless replies are being held back. The mutex is
        // not recursive, so a reply that came back into this session would block itself.
        return [this](const RunCommand& command, OscServer::Reply reply) {
            std::lock_guard<std::mutex> lock(mutex);
            // Recorded before the reply is given, so a test that has received the reply to a
            // command can count on finding it in the list.
            commands.push_back(command);
            if (holding)
                held.push_back(std::move(reply));
            else
                reply(answer);
            changed.notify_all();
        };
    }

    // Waits until `count` commands were posted.
    bool WaitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before the first wait, so commands posted earlier count too.
        // More than `count` also satisfies it; after five seconds without enough of them the
        // result is false.
        return changed.wait_for(lock, std::chrono::seconds(5),
                                [&] { return commands.size() >= count; });
    }

    // Answers the held commands and ends the holding: commands posted from here on are answered at
    // once.
    void Release()
    {
        std::vector<OscServer::Reply> replies;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The swap empties the list under the lock, so each held reply is called once, and the
            // calls below run without the lock.
            replies.swap(held);
            holding = false;
        }
        for (OscServer::Reply& reply : replies)
            reply(answer);
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<RunCommand> commands;
    std::vector<OscServer::Reply> held;
    // Set this before sending the commands that are to wait; the ones posted earlier have been
    // answered already.
    bool holding = false;
    // Read when the reply is given, not when the command is posted: held commands get the value
    // that stands at Release().
    CommandResult answer = CommandResult::Success();
};

// "running" is 1 in every state made here, so two of these states can differ in "scene" alone.
// That is why the tests below expect a single message after a change.
std::vector<StateMessage> State(int scene, const char* name)
{
    return {{"scene", {StateArgument::Int(scene), StateArgument::String(name)}},
            {"running", {StateArgument::Int(1)}}};
}

class OscServerTest : public ::testing::Test
{
protected:
    // Each test calls this itself instead of SetUp(), because the allow list and the subscriber
    // limit differ between tests.
    void Start(const char* allow = "", std::size_t subscriberLimit = 16)
    {
        OscServerOptions options;
        std::string error;
        // The port 1 only gets the options through; it is replaced before the server starts.
        ASSERT_TRUE(OscOptionsFrom(1, "127.0.0.1", allow, options, error)) << error;
        // The system chooses a free port.
        options.bind.SetPort(0);
        options.subscriberLimit = subscriberLimit;
        // Small enough for a test to fill with a handful of packets: the fifth unanswered command
        // is already too many.
        options.commandsInFlight = 4;
        server = OscServer::Start(options, session.Poster(), State(1, "Intro"), error);
        ASSERT_NE(nullptr, server) << error;
        // The options still say 0, so the port that was really bound has to be asked of the
        // server.
        port = server->Listening().Port();
        ASSERT_GT(port, 0);
    }

    // Declared before the server so that it is destroyed after it: the server holds a callable
    // that points into this session.
    RecordingSession session;
    std::unique_ptr<OscServer> server;
    int port = 0;
};

TEST_F(OscServerTest, CommandsArePostedAndEachSenderGetsItsReply)
{
    Start();
    OscPeer peer;
    ASSERT_TRUE(peer.Ok());
    ASSERT_TRUE(peer.Send(port, FloatMessage("/lumidrop/go", 2.0f)));
    EXPECT_EQ(Strings{"/lumidrop/reply/go s \"ok\""}, peer.Next());
    ASSERT_EQ(1u, session.commands.size());
    EXPECT_EQ(RunCommand::Kind::GO_TO, session.commands[0].kind);
    // Senders count scenes from 1, commands from 0: "go 2" posts scene 1.
    EXPECT_EQ(1, session.commands[0].scene);

    // Changed only after the first reply has arrived, so the first command cannot pick up this
    // refusal.
    session.answer = CommandResult::Refused(ResultCode::NO_SUCH_SCENE,
                                            "There is no scene 9: the show has scenes 1 to 2.");
    ASSERT_TRUE(peer.Send(port, IntMessage("/lumidrop/go/9")));
    EXPECT_EQ(Strings{"/lumidrop/error ss \"/lumidrop/go/9\" \"There is no scene 9: the show has "
                      "scenes 1 to 2.\""},
              peer.Next());

    // Unknown addresses are answered, releases are not, and nothing of
    // either reaches the session.
    ASSERT_TRUE(peer.Send(port, IntMessage("/lumidrop/program")));
    const Strings refused = peer.Next();
    ASSERT_EQ(1u, refused.size());
    EXPECT_EQ(0u, refused[0].find("/lumidrop/error ss \"/lumidrop/program\" \"No such address"))
        << refused[0];
    // A 0 is a button let go. In the next packet the scene is part of the address, so the 0 there
    // is the release as well and not a scene number.
    ASSERT_TRUE(peer.Send(port, FloatMessage("/lumidrop/next", 0.0f)));
    ASSERT_TRUE(peer.Send(port, IntMessage("/lumidrop/go/2", {0})));
    EXPECT_TRUE(peer.Quiet());
    // The two are "go 2" and "go 9". The second was refused by the session, not by the server, so
    // it was posted too.
    EXPECT_EQ(2u, session.commands.size());

    // A bundle's commands act in order, each with its reply.
    ASSERT_TRUE(
        peer.Send(port, Bundle({IntMessage("/lumidrop/stop"), IntMessage("/lumidrop/next")})));
    session.answer = CommandResult::Success();
    EXPECT_EQ(Strings{"/lumidrop/reply/stop s \"ok\""}, peer.Next());
    EXPECT_EQ(Strings{"/lumidrop/reply/next s \"ok\""}, peer.Next());
}

TEST_F(OscServerTest, SendersOutsideTheListAreDroppedAndCounted)
{
    // The list names 127.0.0.1 only: 127.0.0.2 is another computer to it.
    Start("127.0.0.1");
    OscPeer foreign("127.0.0.2");
    OscPeer named("127.0.0.1");
    ASSERT_TRUE(foreign.Ok());
    ASSERT_TRUE(foreign.Send(port, IntMessage("/lumidrop/next")));
    ASSERT_TRUE(foreign.Send(port, IntMessage("/lumidrop/subscribe")));
    // Sent after both foreign packets, and from an address on the list: its reply shows that the
    // server is running and that the silence towards the other sender is deliberate.
    ASSERT_TRUE(named.Send(port, IntMessage("/lumidrop/stop")));
    EXPECT_EQ(Strings{"/lumidrop/reply/stop s \"ok\""}, named.Next());
    EXPECT_TRUE(foreign.Quiet());
    ASSERT_EQ(1u, session.commands.size());
    EXPECT_EQ(RunCommand::Kind::STOP, session.commands[0].kind);
    const OscStatistics statistics = server->Statistics();
    EXPECT_EQ(2u, statistics.refused);
    // Refused packets are counted here as well: two foreign ones and one from the named sender
    // make 3.
    EXPECT_EQ(3u, statistics.packets);
    EXPECT_TRUE(statistics.subscribers.empty());
}

TEST_F(OscServerTest, AListWithoutThisComputerKeepsItOut)
{
    // An address from the range reserved for documentation. Once a list is given, the loopback
    // address has to be on it like any other.
    Start("192.0.2.7");
    OscPeer peer;
    ASSERT_TRUE(peer.Send(port, IntMessage("/lumidrop/next")));
    EXPECT_TRUE(peer.Quiet());
    EXPECT_TRUE(session.commands.empty());
    EXPECT_EQ(1u, server->Statistics().refused);
}

TEST_F(OscServerTest, CommandsBeyondThoseInFlightAreRefusedAndMalformedPacketsCounted)
{
    Start();
    // Has to be set before the first packet: a command answered at once would free its place, and
    // the limit of four would not be reached.
    session.holding = true;
    OscPeer peer;
    for (int command = 0; command < 6; ++command)
        ASSERT_TRUE(peer.Send(port, IntMessage("/lumidrop/next")));
    // All four places are taken from here on. They stay taken until Release(), so the refusals
    // have to be read before it.
    ASSERT_TRUE(session.WaitFor(4));
    // Four wait for the session; the two beyond are refused at once.
    for (int refusal = 0; refusal < 2; ++refusal) {
        const Strings said = peer.Next();
        ASSERT_EQ(1u, said.size());
        EXPECT_EQ(
            "/lumidrop/error ss \"/lumidrop/next\" \"Too many commands are waiting; this "
            "one was not taken.\"",
            said[0]);
    }
    session.Release();
    for (int reply = 0; reply < 4; ++reply)
        EXPECT_EQ(Strings{"/lumidrop/reply/next s \"ok\""}, peer.Next());
    // The two refused commands never reached the session, not even after places became free.
    EXPECT_EQ(4u, session.commands.size());

    // Three bytes cannot be an OSC packet, whose size is a multiple of four.
    ASSERT_TRUE(peer.Send(port, {'/', 'x', 0}));
    // The element's size field says 9, but the packet ends right after it.
    ASSERT_TRUE(peer.Send(
        port, {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 9}));
    ASSERT_TRUE(peer.Send(port, Bundle(std::vector<Packet>(100, IntMessage("/lumidrop/state")))));
    // The state goes back for the sixteen messages taken, no more.
    for (int state = 0; state < 16; ++state)
        EXPECT_EQ(2u, peer.Next().size()) << state;
    EXPECT_TRUE(peer.Quiet());
    const OscStatistics statistics = server->Statistics();
    // The short message and the bundle with the missing element, one each.
    EXPECT_EQ(2u, statistics.malformed);
    // Two refused commands and one for the bundle: it counts once, although 84 of its 100 messages
    // were left out.
    EXPECT_EQ(2u + 1u, statistics.overLimit);
}

TEST_F(OscServerTest, SubscribersGetTheWholeStateThenWhatChanged)
{
    // With two places, the listener and the third peer fill the list and the fourth is turned
    // away. The sender takes no place, since it subscribes another port.
    Start("", 2);
    OscPeer sender;
    OscPeer listener;
    OscPeer third;
    OscPeer fourth;
    // The argument is the port the state goes to, so the reply and the state arrive at different
    // sockets.
    ASSERT_TRUE(sender.Send(port, IntMessage("/lumidrop/subscribe", {listener.Port()})));
    EXPECT_EQ(Strings{"/lumidrop/reply/subscribe s \"ok\""}, sender.Next());
    EXPECT_EQ((Strings{"/lumidrop/state/scene is 1 \"Intro\"", "/lumidrop/state/running i 1"}),
              listener.Next());

    server->StateChanged(State(2, "Finale"));
    // "running" is the same as before and is left out.
    EXPECT_EQ(Strings{"/lumidrop/state/scene is 2 \"Finale\""}, listener.Next());
    // The same state again sends nothing: the next packet the listener gets is already the one for
    // scene 3.
    server->StateChanged(State(2, "Finale"));
    server->StateChanged(State(3, "Encore"));
    EXPECT_EQ(Strings{"/lumidrop/state/scene is 3 \"Encore\""}, listener.Next());

    // The state once, to the sender itself.
    ASSERT_TRUE(third.Send(port, IntMessage("/lumidrop/state")));
    EXPECT_EQ((Strings{"/lumidrop/state/scene is 3 \"Encore\"", "/lumidrop/state/running i 1"}),
              third.Next());

    // Its own port; then the list is full.
    ASSERT_TRUE(third.Send(port, FloatMessage("/lumidrop/subscribe", 1.0f)));
    EXPECT_EQ(Strings{"/lumidrop/reply/subscribe s \"ok\""}, third.Next());
    // A new subscriber gets both messages of the state, right after the reply.
    EXPECT_EQ(2u, third.Next().size());
    ASSERT_TRUE(fourth.Send(port, IntMessage("/lumidrop/subscribe")));
    EXPECT_EQ(Strings{"/lumidrop/error ss \"/lumidrop/subscribe\" \"There are 2 subscribers "
                      "already; no more are taken.\""},
              fourth.Next());
    EXPECT_EQ(2u, server->Statistics().subscribers.size());

    // The entry belongs to the listener's port, so the sender has to name that port here as it did
    // when subscribing.
    ASSERT_TRUE(sender.Send(port, IntMessage("/lumidrop/unsubscribe", {listener.Port()})));
    EXPECT_EQ(Strings{"/lumidrop/reply/unsubscribe s \"ok\""}, sender.Next());
    server->StateChanged(State(1, "Intro"));
    // The third peer's update shows that the change was sent out, so the listener's silence
    // afterwards means it was removed.
    EXPECT_EQ(Strings{"/lumidrop/state/scene is 1 \"Intro\""}, third.Next());
    EXPECT_TRUE(listener.Quiet());
}

// The times are passed in, so a lifetime of a minute is tested without waiting.
TEST(OscSubscribersTest, SubscribersLastTheirLifetimeFromTheLastSubscribe)
{
    using Clock = OscSubscribers::Clock;
    OscSubscribers list(2, std::chrono::seconds(60));
    NetworkAddress first;
    NetworkAddress second;
    NetworkAddress third;
    ASSERT_TRUE(NetworkAddress::Parse("127.0.0.1", 9001, first));
    ASSERT_TRUE(NetworkAddress::Parse("127.0.0.1", 9002, second));
    // It shares its port with the first address. It is later added, not renewed, while the first
    // is still listed, so the host counts as well as the port.
    ASSERT_TRUE(NetworkAddress::Parse("192.0.2.1", 9001, third));
    const Clock::time_point start = Clock::now();
    using std::chrono::seconds;
    EXPECT_EQ(OscSubscribers::Added::ADDED, list.Add(first, start));
    EXPECT_EQ(OscSubscribers::Added::ADDED, list.Add(second, start + seconds(10)));
    EXPECT_EQ(OscSubscribers::Added::FULL, list.Add(third, start + seconds(20)));
    // A renewal works although the list is full. It moves the first one's end from 60 to 110
    // seconds.
    EXPECT_EQ(OscSubscribers::Added::RENEWED, list.Add(first, start + seconds(50)));
    // The second was added at 10 and is exactly 60 seconds old, which is enough to go; the first,
    // renewed at 50, is 20 seconds old.
    list.Expire(start + seconds(70));
    ASSERT_EQ(1u, list.All().size());
    EXPECT_EQ(first, list.All()[0].address);
    // The place that freed up is taken again.
    EXPECT_EQ(OscSubscribers::Added::ADDED, list.Add(third, start + seconds(71)));
    // The first has now reached 60 seconds since its renewal; the third, added at 71, has had 39.
    list.Expire(start + seconds(110));
    ASSERT_EQ(1u, list.All().size());
    EXPECT_EQ(third, list.All()[0].address);
    EXPECT_TRUE(list.Remove(third));
    // Removing an address that is not listed returns false and does no more.
    EXPECT_FALSE(list.Remove(third));
    EXPECT_TRUE(list.All().empty());
}

} // namespace
