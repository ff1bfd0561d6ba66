// A show session as an MQTT player on a real broker (Debian's mosquitto),
// without a window: commands from mosquitto_pub are served on the session's
// turn and answered; a command still waiting when the player goes is
// served without a reply, and nothing of the player is touched after it
// went.
#include "remote/mqtt_player.h"
#include "session/session_fixture.h"
#include "support/mosquitto_broker.h"

#include <cstdlib>
#include <functional>

namespace {

class MqttPlayerTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumidrop-mqtt-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        dir = pattern;
        broker = std::make_unique<MosquittoBroker>(dir, std::vector<std::string>{"desk"});
        ASSERT_TRUE(broker->Start()) << broker->Log();
        MakeScenes({0.0, 0.0, 0.0});
        OpenLinkAndForget();
        ASSERT_TRUE(ParseMqttUrl(broker->Url(), options.broker, error)) << error;
        options.name = "desk";
        options.user = "desk";
        options.password = MosquittoBroker::PasswordOf("desk");
    }

    void TearDown() override
    {
        broker.reset();
        const std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
        SessionTest::TearDown();
    }

    // The session's turns until `done`, bounded.
    bool Serve(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            session.ServePosted();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    std::vector<std::string> notices;
    bool Noticed(MqttPlayer& player, const std::string& text)
    {
        for (const std::string& notice : player.TakeNotices())
            notices.push_back(notice);
        for (const std::string& notice : notices) {
            if (notice.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    std::string dir;
    std::string error;
    std::unique_ptr<MosquittoBroker> broker;
    MqttPlayerOptions options;
};

TEST_F(MqttPlayerTest, CommandsAreServedOnTheSessionsTurnAndAnswered)
{
    MqttPlayer player(session);
    ASSERT_TRUE(player.Start(options, error)) << error;
    EXPECT_EQ(broker->Url() + " as desk", player.Description());
    ASSERT_TRUE(Serve([&] { return Noticed(player, "MQTT: connected to"); })) << broker->Log();
    const auto replies = broker->Subscribe({"lumidrop/desk/reply"});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    ASSERT_TRUE(broker->Publish("lumidrop/desk/cmd/go", "{\"scene\": 2, \"id\": \"a\"}"));
    ASSERT_TRUE(Serve([&] { return session.State().active == 1; }));
    EXPECT_EQ("F5 00 00 7F 7E F2 00 F5 01 00 01 00 F1 00 F3 00", TakeScenes());
    ASSERT_GE(replies->WaitForLine("lumidrop/desk/reply {\"id\":\"a\",\"command\":\"go\","
                                   "\"ok\":true}"),
              0)
        << replies->Text();
    // The session's own refusal, in its words.
    ASSERT_TRUE(broker->Publish("lumidrop/all/cmd/pause", "{\"id\": \"b\"}"));
    ASSERT_TRUE(Serve([&] {
        return replies->WaitForLine("\"id\":\"b\"", 0, std::chrono::milliseconds(5)) >= 0;
    }));
    EXPECT_NE(std::string::npos, replies->Text().find("\"ok\":false,\"error\":\"No run is going.\","
                                                      "\"code\":\"not_running\""))
        << replies->Text();
}

TEST_F(MqttPlayerTest, ACommandServedAfterThePlayerWentIsDoneWithoutAReply)
{
    const auto replies = broker->Subscribe({"lumidrop/desk/reply", "lumidrop/desk/cmd/+"});
    {
        MqttPlayer player(session);
        ASSERT_TRUE(player.Start(options, error)) << error;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Noticed(player, "MQTT: connected to") && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(broker->Publish("lumidrop/desk/cmd/go", "{\"scene\": 3, \"id\": \"late\"}"));
        // Posted, not yet served: the session has not had its turn. The
        // broker gave the command to the test's client, and to the player
        // at the same time.
        ASSERT_GE(replies->WaitForLine("lumidrop/desk/cmd/go"), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    session.ServePosted();
    EXPECT_EQ(2, session.State().active);
    EXPECT_EQ("offline", broker->Retained("lumidrop/desk/status"));
    EXPECT_EQ(-1, replies->WaitForLine("reply {\"id\":\"late\"", 0, std::chrono::milliseconds(300)))
        << replies->Text();
}

} // namespace
