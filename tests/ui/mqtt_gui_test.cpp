// The window as a player on a real broker (Debian's mosquitto): a command
// from mosquitto_pub puts its scene on the window's line and changes what
// the window shows, the state is retained for mosquitto_sub; a broker that
// is not there is said once in the status bar while the window goes on.
#include "board/board_fixture.h"
#include "support/mosquitto_broker.h"

#include <cstdlib>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

namespace {

std::string SceneBytes(int id)
{
    char text[80];
    std::snprintf(text, sizeof text, "F5 00 00 7F 7E F2 00 F5 %02X 00 01 00 F1 00 F3 00", id - 1);
    return text;
}

class MqttWindowTest : public BoardLinkTest
{
protected:
    void SetUp() override
    {
        BoardLinkTest::SetUp();
        MakeScenes({0.0, 0.0, 0.0});
        OpenLinkAndForget();
        // The pointer off the window, where an earlier test may have left it
        // on a tool: a tool under it blanks the field the notices go to.
        const wxRect shown = frame->GetScreenRect();
        const wxSize screen = wxGetDisplaySize();
        wxUIActionSimulator().MouseMove(shown.GetRight() + 1 < screen.x ? screen.x - 1 : 0,
                                        shown.GetBottom() + 1 < screen.y ? screen.y - 1 : 0);
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumidrop-mqtt-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        dir = pattern;
    }

    void TearDown() override
    {
        frame->Mqtt().Stop();
        App().remote = RemoteSettings();
        broker.reset();
        const std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
        BoardLinkTest::TearDown();
    }

    // The window's loop runs until `done` or the time is up.
    bool Until(const std::function<bool()>& done, int milliseconds = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            wxTheApp->ProcessPendingEvents();
            wxYield();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::string StatusText() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }

    std::string dir;
    std::unique_ptr<MosquittoBroker> broker;
};

TEST_F(MqttWindowTest, ACommandThroughTheBrokerDrivesTheWindowAndItsStateIsRetained)
{
    broker = std::make_unique<MosquittoBroker>(dir, std::vector<std::string>{"window"});
    ASSERT_TRUE(broker->Start()) << broker->Log();
    const std::string credentials = dir + "/window.credentials";
    std::ofstream(credentials) << "window\n" << MosquittoBroker::PasswordOf("window") << "\n";
    chmod(credentials.c_str(), 0600);
    App().remote.mqttUrl = wxString::FromUTF8(broker->Url());
    App().remote.mqttName = "window";
    App().remote.mqttCredentials = wxString::FromUTF8(credentials);
    frame->StartMqtt();
    ASSERT_TRUE(Until([&] { return StatusText().find("MQTT: connected to") == 0; }))
        << StatusText();
    // The remote controls' field names the player beside any other.
    EXPECT_EQ("Remote: MQTT", frame->GetStatusBar()->GetStatusText(3).utf8_string());
    line.TakeWithoutKeepAlive();

    ASSERT_TRUE(broker->Publish("lumidrop/all/cmd/go", "{\"scene\": 3}"));
    ASSERT_TRUE(Until([&] { return frame->Session().State().active == 2; }));
    EXPECT_EQ(SceneBytes(3), line.TakeWithoutKeepAlive());
    EXPECT_EQ(2, frame->Notebook()->GetSelection());
    const nlohmann::json state =
        nlohmann::json::parse(broker->Retained("lumidrop/window/state"), nullptr, false);
    EXPECT_EQ(3, state["active"]) << state;
    EXPECT_EQ("online", broker->Retained("lumidrop/window/status"));
    frame->Mqtt().Stop();
    EXPECT_EQ("offline", broker->Retained("lumidrop/window/status"));
}

TEST_F(MqttWindowTest, ABrokerThatIsNotThereIsSaidOnceAndTheWindowGoesOn)
{
    const std::string url = "mqtt://127.0.0.1:" + std::to_string(FreeTcpPort());
    App().remote.mqttUrl = wxString::FromUTF8(url);
    App().remote.mqttName = "window";
    frame->StartMqtt();
    ASSERT_TRUE(Until([&] { return StatusText().find("MQTT: the broker at") == 0; }))
        << StatusText();
    EXPECT_EQ("MQTT: the broker at " + url +
                  " cannot be reached: Connection refused; the show runs on without it, and it "
                  "is tried again with growing pauses up to 30 s",
              StatusText());
    // The attempts after 1 and 2 s say nothing more.
    frame->SetStatusText("", 0);
    Until([] { return false; }, 3500);
    EXPECT_EQ("", StatusText());
    // The show still goes out as it is told.
    line.TakeWithoutKeepAlive();
    EXPECT_TRUE(frame->Session().Apply(RunCommand::GoTo(1)).Done());
    EXPECT_EQ(SceneBytes(2), line.TakeWithoutKeepAlive());
}

} // namespace
